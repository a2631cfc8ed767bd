#include "support/editorwindow.h"
#include "support/testmain.h"
#include "tiles/tcsempek.h"
#include "tiles/tmutatoteglalap.h"

#include <QMenu>
#include <QScrollBar>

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
    void otherButtonDropsTheTileAndOpensTheMenu();
    void releaseOnTheMarkerChangesNothing();
    void heldArrowNudgesTileAndMarker();
    void transparencyIsFixedAtThePick();
    void scrolledColumnFindsTheLowerPicture();

private:
    Tcsempek *image(int index) const { return editor->state().sourceImages[std::size_t(index)]; }
    ImageControl *openColourPickWindow();

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<EditorWindow> editor;
};

void TestTileSelection::init()
{
    dir = std::make_unique<QTemporaryDir>();
    editor = std::make_unique<EditorWindow>();
    editor->addPicture(writePicture(*dir, QStringLiteral("sheet.png"), QSize(256, 192)));
}

void TestTileSelection::cleanup()
{
    QCOMPARE(editor->dialogs.unexpected, QStringList());
    editor.reset();
}

void TestTileSelection::leftReleasePicksTheRegion_data()
{
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPoint>("corner");

    QTest::newRow("free") << false << QPoint(70, 130);
    QTest::newRow("Ctrl snaps to whole tiles") << true << QPoint(64, 128);
}

void TestTileSelection::leftReleasePicksTheRegion()
{
    QFETCH(bool, ctrl);
    QFETCH(QPoint, corner);

    if (ctrl)
        editor->pressKey(Qt::Key_Control);
    EditorWindow::releaseAt(image(0), Qt::LeftButton, QPoint(70, 130));
    if (ctrl)
        editor->releaseKey(Qt::Key_Control);

    const EditorState &state = editor->state();
    QVERIFY(state.tileSelected);
    QCOMPARE(state.selectedImage, 0);
    QCOMPARE(QPoint(state.selectionX, state.selectionY), corner);
    QVERIFY(!state.tileBitmap->transparent);
    QCOMPARE(state.tileBitmap->pixels, image(0)->picture().copy(QRect(corner, QSize(64, 64))));
    QCOMPARE(state.selectionMarker->geometry(), QRect(image(0)->pos() + corner, QSize(64, 64)));
    QCOMPARE(state.selectionMarker->parentWidget(), image(0)->parentWidget());
}

void TestTileSelection::regionPastThePictureEdgeIsBlack()
{
    EditorWindow::releaseAt(image(0), Qt::LeftButton, QPoint(230, 170));
    const QImage &tile = editor->state().tileBitmap->pixels;
    QCOMPARE(tile.size(), QSize(64, 64));
    QCOMPARE(tile.pixel(25, 21), image(0)->picture().pixel(255, 191));
    QCOMPARE(tile.pixel(26, 0), qRgb(0, 0, 0));
    QCOMPARE(tile.pixel(0, 22), qRgb(0, 0, 0));
}

void TestTileSelection::markerShowsTheTileWithADottedFrame()
{
    EditorWindow::releaseAt(image(0), Qt::LeftButton, QPoint(10, 20));
    const QImage &tile = editor->state().tileBitmap->pixels;
    const QImage &marker = editor->state().selectionMarker->picture();
    const auto inverted = [](QRgb pixel) { return qRgb(255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel)); };
    QCOMPARE(marker.pixel(0, 0), inverted(tile.pixel(0, 0)));
    QCOMPARE(marker.pixel(1, 0), tile.pixel(1, 0));
    QCOMPARE(marker.pixel(2, 0), inverted(tile.pixel(2, 0)));
    QCOMPARE(marker.pixel(63, 63), inverted(tile.pixel(63, 63)));
    QCOMPARE(marker.pixel(0, 2), inverted(tile.pixel(0, 2)));
    QCOMPARE(marker.pixel(1, 1), tile.pixel(1, 1)); // inside the frame
    QCOMPARE(marker.pixel(30, 30), tile.pixel(30, 30));
}

void TestTileSelection::otherButtonDropsTheTileAndOpensTheMenu()
{
    editor->addPicture(writePicture(*dir, QStringLiteral("second.png"), QSize(50, 50)));
    EditorWindow::releaseAt(image(0), Qt::LeftButton, QPoint(5, 5));
    QVERIFY(editor->state().tileSelected);

    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        EditorWindow::releaseAt(image(1), button, QPoint(10, 10));
        const EditorState &state = editor->state();
        QVERIFY(!state.tileSelected);
        QVERIFY(!state.tileBitmap);
        QVERIFY(!state.selectionMarker);
        QCOMPARE(state.selectedImage, 1);
        QCOMPARE(QPoint(state.selectionX, state.selectionY), QPoint(5, 5)); // kept
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->close();
    }
    QVERIFY(image(0)->parentWidget()->findChildren<Tmutatoteglalap *>().isEmpty());
}

void TestTileSelection::releaseOnTheMarkerChangesNothing()
{
    EditorWindow::releaseAt(image(0), Qt::LeftButton, QPoint(10, 10));
    Tmutatoteglalap *marker = editor->state().selectionMarker;
    const QImage tile = editor->state().tileBitmap->pixels;

    EditorWindow::releaseAt(marker, Qt::LeftButton, QPoint(30, 30));
    EditorWindow::releaseAt(marker, Qt::RightButton, QPoint(30, 30));
    QVERIFY(editor->state().tileSelected);
    QCOMPARE(editor->state().selectionMarker, marker);
    QCOMPARE(QPoint(editor->state().selectionX, editor->state().selectionY), QPoint(10, 10));
    QCOMPARE(editor->state().tileBitmap->pixels, tile);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestTileSelection::heldArrowNudgesTileAndMarker()
{
    EditorWindow::releaseAt(image(0), Qt::LeftButton, QPoint(190, 10));
    editor->pressKey(Qt::Key_Right);
    // 190 + 64 reaches 254 of 256: two more ticks move it to the edge, then it stops.
    QTRY_COMPARE(editor->state().selectionX, 192);
    QTest::qWait(100);
    editor->releaseKey(Qt::Key_Right);
    QCOMPARE(editor->state().selectionX, 192);
    QCOMPARE(editor->state().tileBitmap->pixels, image(0)->picture().copy(192, 10, 64, 64));
    QCOMPARE(editor->state().selectionMarker->pos(), QPoint(192, 10));

    editor->pressKey(Qt::Key_Down);
    QTRY_VERIFY(editor->state().selectionY >= 12);
    editor->releaseKey(Qt::Key_Down);
    const int y = editor->state().selectionY;
    QTest::qWait(100);
    QCOMPARE(editor->state().selectionY, y); // released keys stop the nudging
    QCOMPARE(editor->state().tileBitmap->pixels, image(0)->picture().copy(192, y, 64, 64));
}

ImageControl *TestTileSelection::openColourPickWindow()
{
    // Switching transparency on opens a colour-pick window holding a copy of the picture.
    EditorWindow::releaseAt(image(0), Qt::RightButton, QPoint(1, 1));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    menu->close();
    menu->actions().at(0)->trigger();
    const QList<QWidget *> windows = editor->colourPickWindows();
    return windows.isEmpty() ? nullptr : windows.constLast()->findChild<ImageControl *>();
}

void TestTileSelection::transparencyIsFixedAtThePick()
{
    image(0)->picture().setPixel(255, 99, qRgb(255, 255, 255));
    image(0)->picture().setPixel(255, 98, qRgb(0x12, 0x34, 0x56));
    ImageControl *picker = openColourPickWindow();
    QVERIFY(picker);
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(255, 99));
    QCOMPARE(editor->state().transparentColor, 0x00FFFFFFu);

    EditorWindow::releaseAt(image(0), Qt::LeftButton, QPoint(0, 0));
    QVERIFY(editor->state().tileBitmap->transparent);
    QCOMPARE(editor->state().tileBitmap->transparentColor, 0x00FFFFFFu);

    editor->pressKey(Qt::Key_Right);
    QTRY_VERIFY(editor->state().selectionX > 0);
    editor->releaseKey(Qt::Key_Right);
    QVERIFY(editor->state().tileBitmap->transparent); // nudging only replaces pixels

    // Another colour picked meanwhile leaves the existing tile alone; the next pick uses it.
    QTest::mousePress(picker, Qt::RightButton, {}, QPoint(255, 98));
    QCOMPARE(editor->state().transparentColor, 0x00563412u);
    QCOMPARE(editor->state().tileBitmap->transparentColor, 0x00FFFFFFu);
    EditorWindow::releaseAt(image(0), Qt::LeftButton, QPoint(3, 3));
    QCOMPARE(editor->state().tileBitmap->transparentColor, 0x00563412u);
    QCOMPARE(editor->dialogs.messages().size(), 2);
}

void TestTileSelection::scrolledColumnFindsTheLowerPicture()
{
    editor->addPicture(writePicture(*dir, QStringLiteral("tall.png"), QSize(100, 3000)));
    editor->addPicture(writePicture(*dir, QStringLiteral("low.png"), QSize(120, 200)));
    auto *column = editor->control<QScrollArea>("forrascsempelista");
    column->ensureWidgetVisible(image(2), 0, 0);
    QTRY_VERIFY(column->verticalScrollBar()->value() > 2000);

    EditorWindow::releaseAt(image(2), Qt::LeftButton, QPoint(20, 30));
    QVERIFY(editor->state().tileSelected);
    QCOMPARE(editor->state().selectedImage, 2);
    QCOMPARE(QPoint(editor->state().selectionX, editor->state().selectionY), QPoint(20, 30));
}

PLATKO_TEST_MAIN(TestTileSelection)
#include "tst_tileselection.moc"
