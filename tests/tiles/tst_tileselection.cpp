/*
 * Tests how a tile is picked from a sheet and what happens to it afterwards: nudging with the
 * arrows, turning, transparency and the marker drawn over the sheet. A left release on a picture
 * fills state.picked with the region's corner, its pixels and a marker widget; arrow keys then
 * shift the region, re-reading the pixels from the picture, while the nudge timer repeats held
 * ones. Most tests use a TilesRig with one 256 x 192 sheet and compare the tile with a direct copy
 * of the same region. The focus test drops that rig and drives a whole editor window instead.
 */
#include "core/tileturn.h"
#include "platform/bitmap.h"
#include "support/editorwindow.h"
#include "support/pointerinput.h"
#include "support/popupmenus.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "support/tilesrig.h"
#include "tiles/tcsempek.h"
#include "tiles/tmutatoteglalap.h"

#include <QDeadlineTimer>
#include <QMenu>
#include <QScrollBar>

// Lets SheetGrid travel in a QVariant, which is how addColumn and QFETCH hand over the values of a
// data row.
Q_DECLARE_METATYPE(SheetGrid)

class TestTileSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void leftReleasePicksTheRegion_data();
    void leftReleasePicksTheRegion();
    void regionPastThePictureEdgeIsBlack();
    void markerShowsTheTileWithADottedFrame();
    void focusFrame_data();
    void focusFrame();
    void otherButtonDropsTheTileAndOpensTheMenu();
    void releaseOnTheMarkerChangesNothing();
    void tapOfAnArrowMovesOnePixel_data();
    void tapOfAnArrowMovesOnePixel();
    void heldArrowNudgesTileAndMarker();
    void transparencyIsFixedAtThePick();
    void scrolledColumnFindsTheLowerPicture();
    void heldArrowsMoveNothingButTheTile_data();
    void heldArrowsMoveNothingButTheTile();
    void ctrlSnapsToTheSheetsMarginAndSpacing_data();
    void ctrlSnapsToTheSheetsMarginAndSpacing();
    void turnsKeepThroughNudgesAndEndWithANewPick();
    void tileTakenFromAPictureIsOpaqueAndUnmarked();
    void alphaSheetGivesAnAlphaTileAndAFlatMarker();

private:
    ImageControl *image(int index) const { return m_rig->image(std::size_t(index)); }
    ImageControl *openColourPickWindow();

    std::unique_ptr<QTemporaryDir> m_dir;
    // The source column alone; the one test of the whole window makes its own.
    std::unique_ptr<TilesRig> m_rig;
};

void TestTileSelection::init()
{
    // Made before the rig because the sheet is written into it. The sheet holds 4 x 3 tiles of the
    // 64 x 64 size that the tests expect unless they set another.
    m_dir = std::make_unique<QTemporaryDir>();
    m_rig = std::make_unique<TilesRig>();
    // Held arrows are repeated by this timer, and the tap test counts its ticks.
    m_rig->startNudgeTimer();
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("sheet.png"), QSize(256, 192)));
}

void TestTileSelection::cleanup()
{
    // The rig is null after the test that uses a whole editor window; that test checks its own
    // dialogs.
    if (m_rig)
        m_rig->verifyDialogsAndErrors();
    m_rig.reset();
}

void TestTileSelection::leftReleasePicksTheRegion_data()
{
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPoint>("corner");

    QTest::newRow("free") << false << QPoint(70, 130);
    // Ctrl rounds each coordinate down to a multiple of the tile size: 70 / 64 = 1 gives 64, and
    // 130 / 64 = 2 gives 128.
    QTest::newRow("Ctrl snaps to whole tiles") << true << QPoint(64, 128);
}

void TestTileSelection::leftReleasePicksTheRegion()
{
    QFETCH(bool, ctrl);
    QFETCH(QPoint, corner);

    if (ctrl)
        m_rig->pressKey(Qt::Key_Control);
    releaseAt(image(0), Qt::LeftButton, QPoint(70, 130));
    // Ctrl goes up before the first check, as a failed check returns at once and would leave the
    // key down.
    if (ctrl)
        m_rig->releaseKey(Qt::Key_Control);

    const EditorState &state = m_rig->state;
    QVERIFY(state.picked.tileSelected());
    QCOMPARE(state.picked.selectedImage, 0);
    QCOMPARE(QPoint(state.picked.selectionX, state.picked.selectionY), corner);
    QVERIFY(!state.picked.tileBitmap()->transparent);
    QCOMPARE(state.picked.tileBitmap()->pixels, image(0)->picture().copy(QRect(corner, QSize(64, 64))));
    // The marker's geometry is in its parent's coordinates, so the picture's own position is added
    // to the corner. That holds because both have the same parent, as the next check confirms.
    QCOMPARE(state.picked.selectionMarker()->geometry(), QRect(image(0)->pos() + corner, QSize(64, 64)));
    QCOMPARE(state.picked.selectionMarker()->parentWidget(), image(0)->parentWidget());
}

void TestTileSelection::regionPastThePictureEdgeIsBlack()
{
    // From (230, 170) only 256 - 230 = 26 columns and 192 - 170 = 22 rows lie on the sheet. Tile
    // pixel (25, 21) is therefore the sheet's last one, while column 26 and row 22 are the first
    // beyond it. The tile keeps its full size.
    releaseAt(image(0), Qt::LeftButton, QPoint(230, 170));
    const QImage &tile = m_rig->state.picked.tileBitmap()->pixels;
    QCOMPARE(tile.size(), QSize(64, 64));
    QCOMPARE(tile.pixel(25, 21), image(0)->picture().pixel(255, 191));
    QCOMPARE(tile.pixel(26, 0), qRgb(0, 0, 0));
    QCOMPARE(tile.pixel(0, 22), qRgb(0, 0, 0));
}

void TestTileSelection::markerShowsTheTileWithADottedFrame()
{
    releaseAt(image(0), Qt::LeftButton, QPoint(10, 20));
    const QImage &tile = m_rig->state.picked.tileBitmap()->pixels;
    auto *marker = qobject_cast<Tmutatoteglalap *>(m_rig->state.picked.selectionMarker());
    QVERIFY(marker);
    QCOMPARE(marker->picture(), tile); // the tile's pixels stay as picked
    // Qt paints later siblings over earlier ones, so being last among the children puts the marker
    // on top.
    QVERIFY(marker->parentWidget()->children().constLast() == marker); // above the pictures

    // Renders the widget, frame included, to compare it with the tile, whose own pixels must not
    // carry the frame.
    const QImage shown = marker->grab().toImage();
    const auto inverted = [](QRgb pixel) { return qRgb(255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel)); };
    // A frame pixel lies on the border and has an even sum of coordinates: (63, 1) sums to 64 and
    // is inverted, (1, 0) sums to 1 and is not. (1, 1) and (30, 30) have even sums but lie inside,
    // so they show the tile as it is.
    const std::pair<QPoint, bool> pixels[] = {
        {{0, 0}, true}, {{1, 0}, false}, {{2, 0}, true},  {{63, 63}, true},
        {{0, 2}, true}, {{63, 1}, true}, {{1, 1}, false}, {{30, 30}, false},
    };
    for (const auto &[at, isFrame] : pixels) {
        const QRgb expected = isFrame ? inverted(tile.pixel(at)) : tile.pixel(at);
        QCOMPARE(shown.pixel(at), expected);
    }
}

void TestTileSelection::focusFrame_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("count");

    // A 4 x 4 border has 12 pixels, and every second one belongs to the frame.
    QTest::newRow("4 x 4") << QSize(4, 4) << QRect(0, 0, 4, 4) << 6;
    // The single pixel belongs to all four sides at once and must still be listed once.
    QTest::newRow("one pixel") << QSize(1, 1) << QRect(0, 0, 1, 1) << 1;
    // Columns 0, 2 and 4. The top and bottom sides are the same row here.
    QTest::newRow("one row") << QSize(5, 1) << QRect(0, 0, 5, 1) << 3;
    QTest::newRow("one column") << QSize(1, 5) << QRect(0, 0, 1, 5) << 3;
    // Only row 0 of the area touches the border, and of its columns 10 to 13 the even ones count:
    // 10 and 12.
    QTest::newRow("only the exposed part") << QSize(64, 64) << QRect(10, 0, 4, 4) << 2;
    QTest::newRow("inside, off the edge") << QSize(64, 64) << QRect(10, 10, 20, 20) << 0;
    // The top row gives 50 pixels and the left column 50, with the shared corner counted once: 99.
    // The other two sides lie far outside the area.
    QTest::newRow("huge tile, small view") << QSize(65535, 65535) << QRect(0, 0, 100, 100) << 99;
}

void TestTileSelection::focusFrame()
{
    QFETCH(QSize, size);
    QFETCH(QRect, area);
    QFETCH(int, count);

    const QList<QPoint> pixels = focusFramePixels(size, area);
    QCOMPARE(pixels.size(), count);
    for (const QPoint pixel : pixels) {
        QVERIFY(area.contains(pixel));
        // Together with the parity check below, this pins down which pixels may appear; the count
        // then makes sure that none is missing.
        QVERIFY(pixel.x() == 0 || pixel.y() == 0 || pixel.x() == size.width() - 1 || pixel.y() == size.height() - 1);
        QCOMPARE((pixel.x() + pixel.y()) % 2, 0);
    }
    QCOMPARE(QSet<QPoint>(pixels.cbegin(), pixels.cend()).size(), count); // each once
}

void TestTileSelection::otherButtonDropsTheTileAndOpensTheMenu()
{
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("second.png"), QSize(50, 50)));
    releaseAt(image(0), Qt::LeftButton, QPoint(5, 5));
    QVERIFY(m_rig->state.picked.tileSelected());

    // The right button comes first and drops the tile. The middle button then starts with no tile
    // picked, and must open the menu all the same.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        bool tileDropped = false;
        QVERIFY(answerMenu(
            [&] {
                releaseAt(image(1), button, QPoint(10, 10));
                // Dropped by the release itself, before the menu opens.
                tileDropped = !m_rig->state.picked.tileSelected();
            },
            dismissMenu()));
        const EditorState &state = m_rig->state;
        QVERIFY(tileDropped);
        QVERIFY(!state.picked.tileSelected());
        QVERIFY(!state.picked.tileBitmap());
        QVERIFY(!state.picked.selectionMarker());
        // The clicked picture becomes the selected one although no tile is picked from it.
        QCOMPARE(state.picked.selectedImage, 1);
        QCOMPARE(QPoint(state.picked.selectionX, state.picked.selectionY), QPoint(5, 5)); // kept
    }
    QVERIFY(image(0)->parentWidget()->findChildren<Tmutatoteglalap *>().isEmpty());
}

// The marker covers part of the picture and takes the releases made on it. At (10, 10), its point
// (30, 30) lies over (40, 40) of the sheet, so a release passed on to the picture would move the
// corner there.
void TestTileSelection::releaseOnTheMarkerChangesNothing()
{
    releaseAt(image(0), Qt::LeftButton, QPoint(10, 10));
    QWidget *marker = m_rig->state.picked.selectionMarker();
    const QImage tile = m_rig->state.picked.tileBitmap()->pixels;

    releaseAt(marker, Qt::LeftButton, QPoint(30, 30));
    // answerMenu returns false when no menu appears, which is what is wanted here.
    QVERIFY(!answerMenu([marker] { releaseAt(marker, Qt::RightButton, QPoint(30, 30)); }, dismissMenu()));
    QVERIFY(m_rig->state.picked.tileSelected());
    QCOMPARE(m_rig->state.picked.selectionMarker(), marker);
    QCOMPARE(QPoint(m_rig->state.picked.selectionX, m_rig->state.picked.selectionY), QPoint(10, 10));
    QCOMPARE(m_rig->state.picked.tileBitmap()->pixels, tile);
}

void TestTileSelection::tapOfAnArrowMovesOnePixel_data()
{
    // Counted in ticks of the nudge timer, which a loaded machine may delay.
    QTest::addColumn<int>("ticks");
    // A key held for up to two ticks still counts as a tap: the press moves the tile by one pixel,
    // and the repeats must not have begun yet.
    for (const int held : {0, 1, 2})
        QTest::addRow("held over %d ticks", held) << held;
}

void TestTileSelection::tapOfAnArrowMovesOnePixel()
{
    QFETCH(int, ticks);
    releaseAt(image(0), Qt::LeftButton, QPoint(20, 10));
    int ticked = 0;
    const QMetaObject::Connection counting =
        connect(m_rig->state.nudgeTimer.get(), &QTimer::timeout, this, [&ticked] { ++ticked; });
    m_rig->pressKey(Qt::Key_Right);
    // One pass of the event loop at a time, so that no tick beyond the counted
    // ones is handled while the key is down: QTRY_VERIFY's waits of 50 ms would
    // let two ticks by between its looks.
    const QDeadlineTimer deadline(10000);
    while (ticked < ticks && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Exact on purpose: a surplus tick while the key is down would make it another row's case.
    QCOMPARE(ticked, ticks);
    m_rig->releaseKey(Qt::Key_Right);
    const int released = ticked;
    // Three more ticks after the release would show a repeat that had not stopped.
    QTRY_VERIFY(ticked >= released + 3);
    // The lambda holds a reference to the local counter, so it must not outlive this function.
    disconnect(counting);
    QCOMPARE(m_rig->state.picked.selectionX, 21);
    QCOMPARE(m_rig->state.picked.tileBitmap()->pixels, image(0)->picture().copy(21, 10, 64, 64));
}

void TestTileSelection::heldArrowNudgesTileAndMarker()
{
    // Two pixels short of the limit: a 64 pixel tile on a 256 pixel wide sheet can start at 192 at
    // most.
    releaseAt(image(0), Qt::LeftButton, QPoint(190, 10));
    m_rig->pressKey(Qt::Key_Right);
    // 190 + 64 reaches 254 of 256: two more ticks move it to the edge, then it stops.
    QTRY_COMPARE(m_rig->state.picked.selectionX, 192);
    // The key stays down while further ticks pass, so a missing limit would carry the tile past
    // 192.
    QTest::qWait(100);
    m_rig->releaseKey(Qt::Key_Right);
    QCOMPARE(m_rig->state.picked.selectionX, 192);
    QCOMPARE(m_rig->state.picked.tileBitmap()->pixels, image(0)->picture().copy(192, 10, 64, 64));
    QCOMPARE(m_rig->state.picked.selectionMarker()->pos(), QPoint(192, 10));

    m_rig->pressKey(Qt::Key_Down);
    // At least two steps from 10. The exact row depends on how many ticks pass between two looks,
    // so it is read only after the release and used from there on.
    QTRY_VERIFY(m_rig->state.picked.selectionY >= 12);
    m_rig->releaseKey(Qt::Key_Down);
    const int y = m_rig->state.picked.selectionY;
    QTest::qWait(100);
    QCOMPARE(m_rig->state.picked.selectionY, y); // released keys stop the nudging
    QCOMPARE(m_rig->state.picked.tileBitmap()->pixels, image(0)->picture().copy(192, y, 64, 64));
}

// Opens the window through item 0 of the picture's menu and returns the control to press on, or
// null if no menu or window came. That item is a toggle, so transparency must be off beforehand.
// The right-button release also drops a picked tile, so call this before picking one.
ImageControl *TestTileSelection::openColourPickWindow()
{
    // Switching transparency on opens a colour-pick window holding a copy of the picture.
    if (!answerMenu([this] { releaseAt(image(0), Qt::RightButton, QPoint(1, 1)); }, chooseWithKeys(0)))
        return nullptr;
    const QList<QWidget *> windows = m_rig->colourPickWindows();
    return windows.isEmpty() ? nullptr : windows.constLast()->findChild<ImageControl *>();
}

void TestTileSelection::transparencyIsFixedAtThePick()
{
    // The colours are written before the window opens, since the window copies the picture at that
    // moment. Both pixels lie outside the region picked later.
    image(0)->picture().setPixel(255, 99, qRgb(255, 255, 255));
    image(0)->picture().setPixel(255, 98, qRgb(0x12, 0x34, 0x56));
    ImageControl *picker = openColourPickWindow();
    QVERIFY(picker);
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(255, 99));
    // Blue is the highest of the three colour bytes and red the lowest. White reads the same
    // either way, but the second colour, 12 34 56, is stored as 0x00563412.
    QTRY_COMPARE(m_rig->state.sources.transparentColor, 0x00FFFFFFu);

    releaseAt(image(0), Qt::LeftButton, QPoint(0, 0));
    QVERIFY(m_rig->state.picked.tileBitmap()->transparent);
    QCOMPARE(m_rig->state.picked.tileBitmap()->transparentColor, 0x00FFFFFFu);

    m_rig->pressKey(Qt::Key_Right);
    QTRY_VERIFY(m_rig->state.picked.selectionX > 0);
    m_rig->releaseKey(Qt::Key_Right);
    QVERIFY(m_rig->state.picked.tileBitmap()->transparent); // nudging only replaces pixels

    // Another colour picked meanwhile leaves the existing tile alone; the next pick uses it.
    QTest::mousePress(picker, Qt::RightButton, {}, QPoint(255, 98));
    QTRY_COMPARE(m_rig->state.sources.transparentColor, 0x00563412u);
    QCOMPARE(m_rig->state.picked.tileBitmap()->transparentColor, 0x00FFFFFFu);
    // Only a fresh pick takes over the current colour, into a new tile.
    releaseAt(image(0), Qt::LeftButton, QPoint(3, 3));
    QCOMPARE(m_rig->state.picked.tileBitmap()->transparentColor, 0x00563412u);
    // One message for each of the two colour picks.
    QCOMPARE(m_rig->dialogs.messages().size(), 2);
}

void TestTileSelection::scrolledColumnFindsTheLowerPicture()
{
    // With this sheet and the first one, at least 3192 pixels lie above the third picture, so it
    // can only be reached by scrolling.
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("tall.png"), QSize(100, 3000)));
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("low.png"), QSize(120, 200)));
    auto *column = m_rig->column;
    column->ensureWidgetVisible(image(2), 0, 0);
    QTRY_VERIFY(column->verticalScrollBar()->value() > 2000);

    releaseAt(image(2), Qt::LeftButton, QPoint(20, 30));
    QVERIFY(m_rig->state.picked.tileSelected());
    QCOMPARE(m_rig->state.picked.selectedImage, 2);
    // The corner is counted from the picture's own top left, whatever the scroll position.
    QCOMPARE(QPoint(m_rig->state.picked.selectionX, m_rig->state.picked.selectionY), QPoint(20, 30));
}

void TestTileSelection::heldArrowsMoveNothingButTheTile_data()
{
    QTest::addColumn<QString>("focusedBy");
    // The first two values stand for clicks; the others are object names of the controls that
    // receive the focus directly.
    QTest::newRow("a click on the picture") << QStringLiteral("pick");
    QTest::newRow("a click on the canvas") << QStringLiteral("stamp");
    QTest::newRow("Tab to the column") << QStringLiteral("forrascsempelista");
    QTest::newRow("Tab to the canvas box") << QStringLiteral("tvScrBox");
    QTest::newRow("a focused button") << QStringLiteral("gombKepAd");
}

// The arrows go where the keyboard focus is, through the window, as a held
// key's repeated presses do; only the picked tile may move.
void TestTileSelection::heldArrowsMoveNothingButTheTile()
{
    QFETCH(QString, focusedBy);

    // The editor window replaces the rig, and cleanup skips its own check when the rig is null.
    m_rig.reset();
    EditorWindow editor;
    editor.addPicture(writePicture(*m_dir, QStringLiteral("sheet.png"), QSize(256, 192)));
    // Larger than both views, so that both could scroll either way.
    editor.addPicture(writePicture(*m_dir, QStringLiteral("tall.png"), QSize(1500, 3000)));
    auto *column = editor.control<QScrollArea>("forrascsempelista");
    auto *canvasBox = editor.control<QScrollArea>("tvScrBox");
    QWindow *window = editor.window->windowHandle();
    // Clicks through the window, as the window system's own go, focus included.
    const auto click = [&](QWidget *widget, QPoint at) {
        // The cursor is moved along with the event, so code that asks for the pointer position and
        // code that reads the event agree.
        QCursor::setPos(widget->mapToGlobal(at));
        QTest::mouseClick(window, Qt::LeftButton, {}, widget->mapTo(editor.window.get(), at));
    };
    // Every row begins by picking at (100, 100) on the large sheet, as there must be a tile for
    // the arrows to move. The focus is placed after that.
    click(editor.state().sources.sourceImages()[1], QPoint(100, 100));
    QVERIFY(editor.state().picked.tileSelected());
    if (focusedBy == QStringLiteral("stamp"))
        click(editor.control("terepVaszon"), QPoint(100, 100));
    else if (focusedBy != QStringLiteral("pick"))
        editor.control(qPrintable(focusedBy))->setFocus(Qt::TabFocusReason);
    QWidget *focus = QApplication::focusWidget();
    const QList<QScrollBar *> bars = {column->horizontalScrollBar(), column->verticalScrollBar(),
                                      canvasBox->horizontalScrollBar(), canvasBox->verticalScrollBar()};
    // Read only now, because clicking and focusing may scroll a view by themselves.
    QList<int> scrolled;
    for (const QScrollBar *bar : bars)
        scrolled.append(bar->value());

    // Six presses with one release at the end resemble the repeats of a held key. The pauses let
    // the event loop and the nudge timer run in between.
    for (Qt::Key arrow : {Qt::Key_Right, Qt::Key_Down}) {
        for (int press = 0; press < 6; ++press) {
            QTest::keyPress(window, arrow);
            QTest::qWait(30);
        }
        QTest::keyRelease(window, arrow);
    }
    // How far the tile moves depends on timing, so only the direction is checked.
    QVERIFY(editor.state().picked.selectionX > 100);
    QVERIFY(editor.state().picked.selectionY > 100);
    QList<int> after;
    for (const QScrollBar *bar : bars)
        after.append(bar->value());
    QCOMPARE(after, scrolled);
    // Arrow keys can also move the focus between controls, and that must not happen either.
    QCOMPARE(QApplication::focusWidget(), focus);
    editor.verifyDialogsAndErrors();
}

void TestTileSelection::ctrlSnapsToTheSheetsMarginAndSpacing_data()
{
    QTest::addColumn<SheetGrid>("grid");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("corner");

    // Tiles of 16 x 8: a grid of margin 3 and spacing 2 starts them at 3, 21, 39 ... and 3, 13, 23 ...
    QTest::newRow("none") << SheetGrid{} << QPoint(40, 20) << QPoint(32, 16);
    QTest::newRow("in the first tile") << SheetGrid{3, 2} << QPoint(10, 5) << QPoint(3, 3);
    // A point before the first tile belongs to the first tile; it does not snap to the sheet's
    // corner.
    QTest::newRow("in the margin") << SheetGrid{3, 2} << QPoint(1, 1) << QPoint(3, 3);
    // Tiles repeat every 16 + 2 = 18 pixels across and 8 + 2 = 10 down. (40 - 3) / 18 = 2 gives 3
    // + 36 = 39, and (24 - 3) / 10 = 2 gives 3 + 20 = 23.
    QTest::newRow("in a tile further on") << SheetGrid{3, 2} << QPoint(40, 24) << QPoint(39, 23);
    // The gap belongs to the tile before it: the second column covers 21 to 36, so 37 still snaps
    // to 21. Likewise 12 lies just below the first row, which covers 3 to 10, and snaps to 3.
    QTest::newRow("in the spacing") << SheetGrid{3, 2} << QPoint(37, 12) << QPoint(21, 3);
}

void TestTileSelection::ctrlSnapsToTheSheetsMarginAndSpacing()
{
    QFETCH(SheetGrid, grid);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, corner);

    m_rig->state.sizes.tileWidth = 16;
    m_rig->state.sizes.tileHeight = 8;
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("spaced.png"), QSize(100, 60)));
    // The grid is the second sheet's alone.
    m_rig->state.sources.setSheetGrid(1, grid);
    m_rig->pressKey(Qt::Key_Control);
    releaseAt(image(1), Qt::LeftButton, pointer);
    // A pick on the first sheet in between shows that it ignores the other sheet's grid. Its
    // corner is saved next, before the last pick overwrites it.
    releaseAt(image(0), Qt::LeftButton, pointer);
    const QPoint onFirst(m_rig->state.picked.selectionX, m_rig->state.picked.selectionY);
    releaseAt(image(1), Qt::LeftButton, pointer);
    m_rig->releaseKey(Qt::Key_Control);
    // The pointer's moves reach Qt later, with Ctrl held as it was then; a
    // click beside the column after them lets it go for what follows.
    QCoreApplication::processEvents();
    QTest::mouseClick(&m_rig->window, Qt::LeftButton, Qt::NoModifier, QPoint(1190, 995));
    const PickedTile &picked = m_rig->state.picked;
    // Without a grid the snapping is plain integer division: a pointer at (40, 24) gives (32, 24).
    QCOMPARE(onFirst, QPoint(pointer.x() / 16 * 16, pointer.y() / 8 * 8));
    QCOMPARE(QPoint(picked.selectionX, picked.selectionY), corner);
    QCOMPARE(picked.tileBitmap()->pixels, image(1)->picture().copy(QRect(corner, QSize(16, 8))));
    // Arrows still move one pixel.
    m_rig->pressKey(Qt::Key_Down);
    m_rig->releaseKey(Qt::Key_Down);
    QCOMPARE(QPoint(picked.selectionX, picked.selectionY), corner + QPoint(0, 1));
}

void TestTileSelection::turnsKeepThroughNudgesAndEndWithANewPick()
{
    m_rig->state.sizes.tileWidth = 16;
    m_rig->state.sizes.tileHeight = 8;
    releaseAt(image(0), Qt::LeftButton, QPoint(20, 30));
    // A reference, so the checks further down see the tile as it is after each step.
    const PickedTile &picked = m_rig->state.picked;
    const QImage region = image(0)->picture().copy(20, 30, 16, 8);
    m_rig->selection->turnClockwise();
    m_rig->selection->mirrorLeftRight();
    // Built in the same order as the two calls above; mirroring first and turning afterwards would
    // give a different result.
    const TileTurn turn = TileTurn().turnedClockwise().mirroredLeftRight();
    QCOMPARE(picked.turn, turn);
    // A quarter turn swaps the sides of the 16 x 8 tile.
    QCOMPARE(picked.tileBitmap()->pixels.size(), QSize(8, 16));
    QCOMPARE(picked.tileBitmap()->pixels, turnedPicture(region, turn));
    // The marker still shows the region on the sheet.
    auto *marker = static_cast<Tmutatoteglalap *>(picked.selectionMarker());
    QCOMPARE(marker->geometry(), QRect(image(0)->pos() + QPoint(20, 30), QSize(16, 8)));
    QCOMPARE(marker->picture(), region);

    m_rig->pressKey(Qt::Key_Right);
    m_rig->releaseKey(Qt::Key_Right);
    QCOMPARE(picked.turn, turn);
    // The nudge reads the region one pixel further right and applies the same turn to it, instead
    // of shifting the pixels already turned.
    QCOMPARE(picked.tileBitmap()->pixels, turnedPicture(image(0)->picture().copy(21, 30, 16, 8), turn));

    releaseAt(image(0), Qt::LeftButton, QPoint(5, 6));
    // A new pick starts without any turn.
    QVERIFY(picked.turn.isNone());
    QCOMPARE(picked.tileBitmap()->pixels, image(0)->picture().copy(5, 6, 16, 8));
}

void TestTileSelection::tileTakenFromAPictureIsOpaqueAndUnmarked()
{
    // Gives the column a marker for takeFrom to remove. The transparency flag set next would make
    // a tile picked from this sheet transparent, but must not affect one taken from a picture.
    releaseAt(image(0), Qt::LeftButton, QPoint(20, 30));
    m_rig->state.sources.setTransparencyFlag(0, 1);
    QImage map = newPicture(100, 90);
    fillPixels(map, QRect(0, 0, 100, 90), QColor(1, 2, 3));
    fillPixels(map, QRect(70, 70, 30, 20), QColor(200, 0, 0));

    // The map is 100 x 90, so only 36 columns and 26 rows of the tile lie on it. The red patch
    // starts at (70, 70), which is (6, 6) in the tile.
    m_rig->selection->takeFrom(map, QPoint(64, 64));
    const PickedTile &picked = m_rig->state.picked;
    QVERIFY(picked.tileSelected());
    QVERIFY(picked.takenFromMap());
    QVERIFY(!picked.tileBitmap()->transparent);
    QVERIFY(image(0)->parentWidget()->findChildren<Tmutatoteglalap *>().isEmpty());
    // The part past the picture's edge is black.
    QCOMPARE(picked.tileBitmap()->pixels, [&] {
        QImage expected = newPicture(64, 64);
        copyPixels(map, QRect(64, 64, 64, 64), expected, QPoint(0, 0));
        return expected;
    }());
    QCOMPARE(picked.tileBitmap()->pixels.pixelColor(63, 63), QColor(Qt::black));
    // Arrows have no region to move; turns work.
    m_rig->pressKey(Qt::Key_Left);
    m_rig->releaseKey(Qt::Key_Left);
    m_rig->selection->mirrorTopBottom();
    // Tile pixel (10, 10) is map pixel (74, 74), inside the red patch. Mirroring top to bottom
    // moves it to row 63 - 10 = 53, in the same column.
    QCOMPARE(picked.tileBitmap()->pixels.pixelColor(10, 63 - 10), QColor(200, 0, 0));
    QVERIFY(picked.takenFromMap());
}

void TestTileSelection::alphaSheetGivesAnAlphaTileAndAFlatMarker()
{
    QImage sheet(40, 20, QImage::Format_ARGB32);
    sheet.fill(qRgba(250, 0, 0, 100));
    const QString path = m_dir->filePath(QStringLiteral("alpha.png"));
    QVERIFY(sheet.save(path));
    m_rig->addPicture(path);
    m_rig->state.sizes.tileWidth = 8;
    m_rig->state.sizes.tileHeight = 8;
    // The 8 x 8 region ends before (10, 11), well within the 40 x 20 sheet, so no filler from past
    // the edge gets into the tile.
    releaseAt(image(1), Qt::LeftButton, QPoint(2, 3));
    const QImage &tile = m_rig->state.picked.tileBitmap()->pixels;
    QCOMPARE(tile.format(), alphaPictureFormat);
    QCOMPARE(tile.pixel(0, 0), qRgba(250, 0, 0, 100));
    const auto *marker = static_cast<const Tmutatoteglalap *>(m_rig->state.picked.selectionMarker());
    // The tile keeps its alpha, while the marker shows the same pixels already blended over the
    // window colour of the picture's palette.
    QCOMPARE(marker->picture(), flattenedOver(tile, image(1)->palette().window().color()));
}

PLATKO_TEST_MAIN(TestTileSelection)
#include "tst_tileselection.moc"
