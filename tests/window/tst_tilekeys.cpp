/*
 * Drives the whole editor window with synthetic keys and mouse releases, then compares the map's
 * pixels and the editor's state with values worked out in the test. Each test first adds a sheet
 * and picks a tile from it by a left release; a later release on the canvas stamps that tile. Qt
 * Test runs init and cleanup around every test function and every data row, so no picked tile,
 * zoom or map carries over. Field values, zoom and pointer position are inputs too, and must be
 * set before the key or release that depends on them.
 */
#include "canvas/canvasview.h"
#include "platform/bitmap.h"
#include "support/editorwindow.h"
#include "support/popupmenus.h"
#include "support/testmain.h"
#include "tiles/tmutatoteglalap.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

/// The keys and stamps of the picked tile in the main window: alpha sheets
/// laid over the canvas, a tile taken from the canvas, mirrors and turns.
class TestTileKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void alphaTileIsLaidOverTheCanvas();
    void keyITakesTheRegionUnderThePointer_data();
    void keyITakesTheRegionUnderThePointer();
    void turnedTileStampsWithItsTurnedSize();
    void focusedFieldTakesTheLetters();

private:
    template<typename T = QWidget>
    T *control(const char *name) const
    {
        return m_editor->control<T>(name);
    }
    const EditorState &state() const { return m_editor->state(); }
    void fillCanvas(const QColor &colour);
    void pointAtCanvas(QPoint at) { QCursor::setPos(control("terepVaszon")->mapToGlobal(at)); }

    // Declared before the editor, so the editor is destroyed first and the folder outlives it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindow> m_editor;
};

void TestTileKeys::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_editor = std::make_unique<EditorWindow>();
}

void TestTileKeys::cleanup()
{
    // Needs the live editor, so it comes before the reset. The folder stays until the next init
    // replaces it.
    m_editor->verifyDialogsAndErrors();
    m_editor.reset();
}

void TestTileKeys::fillCanvas(const QColor &colour)
{
    // The answer is queued before the click, since the click is what asks for the colour.
    m_editor->dialogs.colourAnswers.emplace_back(colour);
    QTest::mouseClick(control("htszinGomb"), Qt::LeftButton);
}

void TestTileKeys::alphaTileIsLaidOverTheCanvas()
{
    // A row of alphas 0, 64 and 200, and the key colour (black) at alpha 128, below an opaque one.
    QImage sheet(4, 2, QImage::Format_ARGB32);
    // The top row stays opaque white, so a tile cut from the wrong row would show up as white on
    // the map.
    sheet.fill(Qt::white);
    sheet.setPixel(0, 1, qRgba(255, 255, 255, 0));
    sheet.setPixel(1, 1, qRgba(200, 100, 0, 64));
    sheet.setPixel(2, 1, qRgba(0, 0, 250, 200));
    sheet.setPixel(3, 1, qRgba(0, 0, 0, 128));
    const QString path = m_dir->filePath(QStringLiteral("alpha.png"));
    QVERIFY(sheet.save(path));
    m_editor->addPicture(path);
    fillCanvas(QColor(10, 120, 240));
    // Tiles of the sheet's size, through the fields.
    for (const auto &[name, value] : {std::pair("csszelErtek", "4"), std::pair("csmagErtek", "1")}) {
        auto *field = control<QLineEdit>(name);
        field->setFocus();
        field->setText(QString::fromLatin1(value));
        QTest::keyClick(field, Qt::Key_Return);
    }
    // (A release at 0, 0 would be taken as one at the sheet's middle.)
    EditorWindow::releaseAt(state().sources.sourceImages()[0], Qt::LeftButton, QPoint(0, 1));
    QCOMPARE(state().picked.tileBitmap()->pixels.format(), alphaPictureFormat);

    // Expected colour, one channel at a time. The alpha is a separate argument because qRgb always
    // gives alpha 255.
    const auto over = [](QRgb source, QColor under, int alpha) {
        return QColor(sourceOver(std::uint8_t(qRed(source)), std::uint8_t(under.red()), std::uint8_t(alpha)),
                      sourceOver(std::uint8_t(qGreen(source)), std::uint8_t(under.green()), std::uint8_t(alpha)),
                      sourceOver(std::uint8_t(qBlue(source)), std::uint8_t(under.blue()), std::uint8_t(alpha)));
    };
    const QColor background(10, 120, 240);
    EditorWindow::releaseAt(control("terepVaszon"), Qt::LeftButton, QPoint(8, 3));
    const QImage &map = m_editor->map().picture();
    // The 4 x 1 tile lands on x 8 to 11 of row 3. Its first pixel has alpha 0, so the background
    // shows there unchanged and not the pixel's white.
    QCOMPARE(map.pixelColor(8, 3), background);
    QCOMPARE(map.pixelColor(9, 3), over(qRgb(200, 100, 0), background, 64));
    QCOMPARE(map.pixelColor(10, 3), over(qRgb(0, 0, 250), background, 200));
    QCOMPARE(map.pixelColor(11, 3), over(qRgb(0, 0, 0), background, 128));
    // A second stamp lays the tile over the first one's result.
    const QColor once = map.pixelColor(10, 3);
    EditorWindow::releaseAt(control("terepVaszon"), Qt::LeftButton, QPoint(8, 3));
    QCOMPARE(map.pixelColor(10, 3), over(qRgb(0, 0, 250), once, 200));

    // With transparency on, the key colour is left out whatever its alpha.
    QVERIFY(answerMenu(
        [&] {
            EditorWindow::releaseAt(state().sources.sourceImages()[0], Qt::RightButton, {1, 0});
        },
        chooseWithKeys(0)));
    QCOMPARE(state().sources.transparencyFlags()[0], 1);
    EditorWindow::releaseAt(state().sources.sourceImages()[0], Qt::LeftButton, QPoint(0, 1));
    // A spot not stamped before, so the expected colours are again blends over the plain
    // background. The tile covers x 20 to 23, which puts the black pixel at 23.
    EditorWindow::releaseAt(control("terepVaszon"), Qt::LeftButton, QPoint(20, 3));
    QCOMPARE(map.pixelColor(23, 3), background);
    QCOMPARE(map.pixelColor(22, 3), over(qRgb(0, 0, 250), background, 200));
    QCOMPARE(m_editor->map().picture().format(), pictureFormat);
}

void TestTileKeys::keyITakesTheRegionUnderThePointer_data()
{
    QTest::addColumn<int>("zoomIns"); // Ctrl+= presses
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPoint>("mapPoint");
    QTest::addColumn<QPoint>("corner");

    // With 64 x 64 tiles, 70 snaps down to 64 and 130 to 128; with Ctrl the corner is the pointed
    // pixel itself.
    QTest::newRow("snapped") << 0 << false << QPoint(70, 130) << QPoint(64, 128);
    QTest::newRow("at the pointer with Ctrl") << 0 << true << QPoint(70, 130) << QPoint(70, 130);
    QTest::newRow("snapped at 2") << 1 << false << QPoint(70, 130) << QPoint(64, 128);
    QTest::newRow("at the pointer at 2") << 1 << true << QPoint(71, 33) << QPoint(71, 33);
}

void TestTileKeys::keyITakesTheRegionUnderThePointer()
{
    QFETCH(int, zoomIns);
    QFETCH(bool, ctrl);
    QFETCH(QPoint, mapPoint);
    QFETCH(QPoint, corner);

    m_editor->addPicture(writePicture(*m_dir, QStringLiteral("sheet.png"), QSize(256, 192)));
    EditorWindow::releaseAt(state().sources.sourceImages()[0], Qt::LeftButton, QPoint(1, 1));
    // Something to take: the sheet's tile stamped over and over.
    for (int y = 0; y < 256; y += 64) {
        for (int x = 0; x < 256; x += 64)
            EditorWindow::releaseAt(control("terepVaszon"), Qt::LeftButton, QPoint(x, y));
    }
    // The pick from the sheet leaves a marker, without which the later check that it is gone would
    // prove nothing.
    QVERIFY(state().picked.selectionMarker());
    for (int i = 0; i < zoomIns; ++i)
        m_editor->typeKey(Qt::Key_Equal, Qt::ControlModifier);
    auto *view = control<CanvasView>("terepVaszon");
    // Scrolled back after the zoom, so that the canvas's top left part, where the pointer goes, is
    // in view.
    control<QScrollArea>("tvScrBox")->horizontalScrollBar()->setValue(0);
    control<QScrollArea>("tvScrBox")->verticalScrollBar()->setValue(0);
    const int level = zoomIns == 0 ? 1 : 2;
    QCOMPARE(view->zoom().magnification(), level);
    // Points at the last screen pixel of the map pixel's block: at zoom 2, map x 70 gives 141,
    // which must come back as 70 and not round up to 71.
    pointAtCanvas(mapPoint * level + QPoint(level - 1, level - 1));
    // A copy, so it keeps these pixels when the later stamp changes the map.
    const QImage before = m_editor->map().picture();
    m_editor->typeKey(Qt::Key_I, ctrl ? Qt::ControlModifier : Qt::NoModifier);

    QVERIFY(state().picked.tileSelected());
    QVERIFY(state().picked.takenFromMap());
    QVERIFY(!state().picked.selectionMarker());
    QVERIFY(control("forrascsempelistaContents")->findChildren<Tmutatoteglalap *>().isEmpty());
    QCOMPARE(state().picked.tileBitmap()->pixels, before.copy(QRect(corner, QSize(64, 64))));
    QCOMPARE(m_editor->map().picture(), before);
    // Nothing was undone in this test, so a redo step would mean the key had undone a stamp.
    QVERIFY(!m_editor->history().canRedo());

    // Stamps then use it; the pointer off the canvas takes nothing. Qt keeps
    // the modifiers of the last key event, which for Ctrl+I's release still
    // holds Ctrl.
    QTest::keyRelease(m_editor->window->windowHandle(), Qt::Key_Control);
    control<QScrollArea>("tvScrBox")->verticalScrollBar()->setValue(0);
    // Map y 300 snaps down to 256, the row just below the area stamped earlier.
    EditorWindow::releaseAt(view, Qt::LeftButton, QPoint(0, 300 * level));
    QCOMPARE(m_editor->map().picture().copy(0, 256, 64, 64), before.copy(QRect(corner, QSize(64, 64))));
    QCursor::setPos(control("gombKepAd")->mapToGlobal(QPoint(2, 2)));
    const TileBitmap *taken = state().picked.tileBitmap();
    m_editor->typeKey(Qt::Key_I);
    // Compares addresses: the same bitmap object must still be picked, not an equal new one.
    QCOMPARE(state().picked.tileBitmap(), taken);
}

void TestTileKeys::turnedTileStampsWithItsTurnedSize()
{
    m_editor->addPicture(writePicture(*m_dir, QStringLiteral("sheet.png"), QSize(256, 192)));
    auto *width = control<QLineEdit>("csszelErtek");
    width->setFocus();
    width->setText(QStringLiteral("32"));
    QTest::keyClick(width, Qt::Key_Return);
    EditorWindow::releaseAt(state().sources.sourceImages()[0], Qt::LeftButton, QPoint(10, 20));
    // Cut at exactly 10, 20, as a pick from a sheet does not snap. The height is still 64, since
    // only the width field was changed.
    const QImage region = state().sources.sourceImages()[0]->picture().copy(10, 20, 32, 64);
    m_editor->typeKey(Qt::Key_Z);
    m_editor->typeKey(Qt::Key_X);
    m_editor->typeKey(Qt::Key_Z, Qt::ShiftModifier);
    m_editor->typeKey(Qt::Key_Y);
    // The four keys compose into one turn.
    const TileTurn turn = TileTurn().turnedClockwise().mirroredLeftRight().turnedCounterClockwise().mirroredTopBottom();
    QCOMPARE(state().picked.turn, turn);
    // The first three keys amount to a top-bottom mirror, which the fourth undoes. This fifth key
    // therefore leaves a single clockwise turn, and the 32 x 64 region becomes 64 x 32.
    m_editor->typeKey(Qt::Key_Z);
    const QImage tile = turnedPicture(region, turn.turnedClockwise());
    QCOMPARE(tile.size(), QSize(64, 32));
    QCOMPARE(state().picked.tileBitmap()->pixels, tile);

    // Snapped by the fields' 32 x 64, drawn at 64 x 32.
    EditorWindow::releaseAt(control("terepVaszon"), Qt::LeftButton, QPoint(40, 70));
    // The release at 40, 70 snaps to 32, 64, and the turned tile fills x 32 to 95 and y 64 to 95.
    // Row 96, still inside the unturned cell, must stay black.
    QCOMPARE(m_editor->map().picture().copy(32, 64, 64, 32), tile);
    QCOMPARE(m_editor->map().picture().pixelColor(32, 96), QColor(Qt::black));
}

void TestTileKeys::focusedFieldTakesTheLetters()
{
    m_editor->addPicture(writePicture(*m_dir, QStringLiteral("sheet.png"), QSize(256, 192)));
    // A tile is picked first, so that the turning keys would have something to change if they got
    // past the field.
    EditorWindow::releaseAt(state().sources.sourceImages()[0], Qt::LeftButton, QPoint(10, 20));
    control("csszelErtek")->setFocus();
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_Y, Qt::Key_Z, Qt::Key_I})
        m_editor->typeKey(key);
    m_editor->typeKey(Qt::Key_I, Qt::ControlModifier);
    QVERIFY(state().picked.turn.isNone());
    QVERIFY(!state().picked.takenFromMap());
}

PLATKO_TEST_MAIN(TestTileKeys)
#include "tst_tilekeys.moc"
