/*
 * Checks what reaches the map's picture and the screen when tiles are stamped singly, dragged with
 * Shift, or covered by a colour fill. The tests set up a CanvasRig, send mouse and key events to
 * the canvas or to the grid overlay above it, and compare the picture with one worked out
 * separately: by a plain painter, by a second TerrainMap or pixel by pixel. Some also grab the
 * widgets, to see that the screen agrees with the picture. Keys are sent as events of their own,
 * before the mouse events that depend on them, and let go afterwards.
 */
#include "support/canvasrig.h"
#include "support/optionalpoint.h"
#include "support/testmain.h"

#include <QPainter>
#include <QScrollBar>

namespace {

// The picture with tile drawn on it the plain way, whatever falls off clipped.
QImage withTileAt(const QImage &picture, const QImage &tile, QPoint corner)
{
    // A deep copy, so the caller can go on using its picture as the state before the stamp.
    QImage expected = picture.copy();
    QPainter painter(&expected);
    painter.drawImage(corner, tile);
    return expected;
}

// Every pixel of the picture is colour, read back byte by byte.
bool allPixelsAre(const QImage &picture, const QColor &colour)
{
    const std::uint32_t value = colourValue(colour);
    // Stops at the first pixel that differs. An empty picture has none and gives true.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (pixelValue(picture, x, y) != value)
                return false;
        }
    }
    return true;
}

} // namespace

// A slot with a _data partner runs once for each row of its table, and every run builds a fresh
// CanvasRig.
class TestCanvasPainting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void releaseOnCanvasStamps_data();
    void releaseOnCanvasStamps();
    void stampRepaintsOnlyItsRectangle();
    void nothingWithoutATile();
    void transparentColourShowsCanvas_data();
    void transparentColourShowsCanvas();
    void fillCoversCanvasAtOnce_data();
    void fillCoversCanvasAtOnce();
    void fillDialogRemembersColour();
    void farBeyond32767_data();
    void farBeyond32767();
    void dragWithShiftStampsTiles_data();
    void dragWithShiftStampsTiles();
    void strokeShowsWhileDrawn();
};

// The grid column decides which widget gets the events, and ctrl turns a stroke into a rectangle.
// Corners are canvas pixels for a tile of 64 x 64.
void TestCanvasPainting::dragWithShiftStampsTiles_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QList<QPoint>>("pointer"); // the press, the motion, the release
    QTest::addColumn<QList<QPoint>>("corners");

    // From x = 10 to 300 the pointer passes columns 0 to 4, as 300 / 64 is 4: five corners, the
    // last at 256.
    const QList<QPoint> row{QPoint(0, 0), QPoint(64, 0), QPoint(128, 0), QPoint(192, 0), QPoint(256, 0)};
    QTest::newRow("stroke along a row, one motion event: no gap")
        << false << false << QList<QPoint>{QPoint(10, 10), QPoint(300, 10), QPoint(300, 10)} << row;
    QTest::newRow("stroke on the grid, no motion event between press and release")
        << true << false << QList<QPoint>{QPoint(10, 10), QPoint(300, 10)} << row;
    // The path crosses column and row borders at the same points, so it steps from (0, 0) straight
    // to (64, 64) without touching (64, 0) or (0, 64).
    QTest::newRow("stroke along a diagonal") << false << false << QList<QPoint>{QPoint(10, 10), QPoint(140, 140)}
                                             << QList<QPoint>{QPoint(0, 0), QPoint(64, 64), QPoint(128, 128)};
    // 150 falls to 128, so the way out covers three places and the way back adds none.
    QTest::newRow("stroke back over itself: each place once")
        << true << false << QList<QPoint>{QPoint(10, 10), QPoint(150, 10), QPoint(10, 10)}
        << QList<QPoint>{QPoint(0, 0), QPoint(64, 0), QPoint(128, 0)};
    // 600 falls to 576 and 700 to 640. Whatever lies beyond the edge is cut off in the expected
    // map as well.
    QTest::newRow("stroke off the canvas: clipped") << false << false << QList<QPoint>{QPoint(600, 10), QPoint(700, 10)}
                                                    << QList<QPoint>{QPoint(576, 0), QPoint(640, 0)};
    QTest::newRow("a click with Shift stamps once")
        << false << false << QList<QPoint>{QPoint(100, 130)} << QList<QPoint>{QPoint(64, 128)};
    // x from 70 to 200 is columns 1 to 3 and y from 70 to 140 is rows 1 and 2, so six tiles. The
    // next four rows drag between different corners of this same block.
    const QList<QPoint> block{QPoint(64, 64),  QPoint(128, 64),  QPoint(192, 64),
                              QPoint(64, 128), QPoint(128, 128), QPoint(192, 128)};
    // The motion passes (250, 20), which is in row 0, but the rectangle reaches to the last point,
    // so nothing of row 0 is stamped.
    QTest::newRow("rectangle down and right")
        << false << true << QList<QPoint>{QPoint(70, 70), QPoint(250, 20), QPoint(200, 140)} << block;
    QTest::newRow("rectangle up and left") << true << true << QList<QPoint>{QPoint(200, 140), QPoint(70, 70)} << block;
    QTest::newRow("rectangle up and right")
        << false << true << QList<QPoint>{QPoint(70, 140), QPoint(200, 70)} << block;
    QTest::newRow("rectangle down and left")
        << true << true << QList<QPoint>{QPoint(200, 70), QPoint(70, 140)} << block;
    // -30 is left of the canvas and 600 below it, so the block is cut to columns 0 and 1 and to
    // the rows at 384 and 448.
    QTest::newRow("rectangle past the left and bottom edges")
        << false << true << QList<QPoint>{QPoint(70, 400), QPoint(-30, 600)}
        << QList<QPoint>{QPoint(0, 384), QPoint(64, 384), QPoint(0, 448), QPoint(64, 448)};
}

// Settles where the tiles of a drag go and that they make one undo step. The expected map draws
// with stampTiles() too, so the handling of single transparent pixels is left to
// transparentColourShowsCanvas().
void TestCanvasPainting::dragWithShiftStampsTiles()
{
    QFETCH(bool, grid);
    QFETCH(bool, ctrl);
    QFETCH(QList<QPoint>, pointer);
    QFETCH(QList<QPoint>, corners);

    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    const QImage tile = numberedTile(QSize(64, 64), true);
    rig.pickTile(tile, true, magentaValue);
    rig.map.fill(Qt::darkGreen);
    // Emptied after the set-up, so that the undo at the end speaks of the drag alone.
    rig.history.clear();
    if (grid)
        rig.showGrid();
    // With the grid shown the overlay lies over the canvas and is what a user's pointer would
    // meet.
    QWidget *target = grid ? rig.state.grid.gridOverlay() : rig.canvas;
    const QImage before = rig.map.picture().copy();

    // The keys must be down before heldModifiers() is read for the press. QTest::mouseMove() takes
    // no modifiers, so during the motion they are known from the key state alone.
    sendKey(&rig.box, Qt::Key_Shift, true);
    if (ctrl)
        sendKey(&rig.box, Qt::Key_Control, true);
    QTest::mousePress(target, Qt::LeftButton, heldModifiers(), pointer.first());
    for (const QPoint point : pointer.mid(1))
        QTest::mouseMove(target, point);
    QTest::mouseRelease(target, Qt::LeftButton, heldModifiers(), pointer.last());
    sendKey(&rig.box, Qt::Key_Shift, false);
    if (ctrl)
        sendKey(&rig.box, Qt::Key_Control, false);

    // Drawn as single stamps are, leaving out the transparent colour.
    TerrainMap expected;
    expected.setGridSize(QSize(64, 64));
    // Same canvas size and ground colour as the rig's map, or the two pictures could not be equal.
    expected.resizeCanvas(before.size());
    expected.fill(Qt::darkGreen);
    for (const QPoint corner : corners)
        expected.stampTiles(tile, {corner}, magentaValue);
    QCOMPARE(rig.map.picture(), expected.picture());

    // One step takes all of it back.
    rig.history.undo();
    QCOMPARE(rig.map.picture(), before);
    QVERIFY(!rig.history.canUndo());
}

// The drag from x = 10 to 80 covers two tiles, at 0 and 64, and is examined once before and once
// after the release.
void TestCanvasPainting::strokeShowsWhileDrawn()
{
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    const QImage tile = numberedTile(QSize(64, 64));
    rig.pickTile(tile);
    const QImage before = rig.map.picture().copy();
    sendKey(&rig.box, Qt::Key_Shift, true);
    QTest::mousePress(rig.canvas, Qt::LeftButton, heldModifiers(), QPoint(10, 10));
    QTest::mouseMove(rig.canvas, QPoint(80, 10));

    // The map is as it was until the release, but the canvas shows the stroke.
    QCOMPARE(rig.map.picture(), before);
    // The repaint comes through the event loop, so the comparison is retried until it holds.
    // QImage equality also asks for the same format, hence the conversion of the grab.
    QTRY_COMPARE(rig.view(QRect(0, 0, 128, 64)).convertToFormat(QImage::Format_RGB888),
                 withTileAt(withTileAt(before, tile, QPoint(0, 0)), tile, QPoint(64, 0)).copy(0, 0, 128, 64));
    QTest::mouseRelease(rig.canvas, Qt::LeftButton, heldModifiers(), QPoint(80, 10));
    sendKey(&rig.box, Qt::Key_Shift, false);
    QCOMPARE(rig.map.picture(), withTileAt(withTileAt(before, tile, QPoint(0, 0)), tile, QPoint(64, 0)));
}

// The corner is where the tile should land; an empty OptionalPoint means that the release must
// change nothing.
void TestCanvasPainting::releaseOnCanvasStamps_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QSize>("tileSize");
    QTest::addColumn<OptionalPoint>("corner");

    const QSize square(64, 64);
    QTest::newRow("snapped") << Qt::LeftButton << QPoint(100, 130) << false << square << OptionalPoint(QPoint(64, 128));
    // Ctrl switches the snapping off, so the pointer itself becomes the corner.
    QTest::newRow("ctrl: free") << Qt::LeftButton << QPoint(100, 130) << true << square
                                << OptionalPoint(QPoint(100, 130));
    // Snapping goes by the tile's own size: 70 falls to 2 * 32 = 64 across and to 1 * 48 = 48
    // down.
    QTest::newRow("32 x 48 tile") << Qt::LeftButton << QPoint(70, 70) << false << QSize(32, 48)
                                  << OptionalPoint(QPoint(64, 48));
    QTest::newRow("right button") << Qt::RightButton << QPoint(100, 130) << false << square
                                  << OptionalPoint(QPoint(64, 128));
    QTest::newRow("middle button") << Qt::MiddleButton << QPoint(100, 130) << false << square
                                   << OptionalPoint(QPoint(64, 128));
    // The tile would reach to (664, 514), so only the part on the canvas is drawn.
    QTest::newRow("clipped at the right and bottom")
        << Qt::LeftButton << QPoint(600, 450) << true << square << OptionalPoint(QPoint(600, 450));
    // -30 is less than one tile outside and still counts as column 0, while 100 falls to 64 as
    // usual.
    QTest::newRow("released just left") << Qt::LeftButton << QPoint(-30, 100) << false << square
                                        << OptionalPoint(QPoint(0, 64));
    // -70 is more than one tile outside, and nothing is stamped.
    QTest::newRow("released further left") << Qt::LeftButton << QPoint(-70, 100) << false << square << OptionalPoint();
    // Without snapping there is no such margin: 5 pixels above the canvas is already outside.
    QTest::newRow("released above, ctrl") << Qt::LeftButton << QPoint(100, -5) << true << square << OptionalPoint();
}

void TestCanvasPainting::releaseOnCanvasStamps()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, pointer);
    QFETCH(bool, ctrl);
    QFETCH(QSize, tileSize);
    QFETCH(OptionalPoint, corner);

    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    const QImage tile = numberedTile(tileSize);
    rig.pickTile(tile);
    const QImage before = rig.map.picture().copy();
    if (ctrl)
        sendKey(&rig.box, Qt::Key_Control, true);
    // Pressed on the canvas, so that the release comes to it wherever it is.
    QTest::mousePress(rig.canvas, button, heldModifiers(), QPoint(10, 10));
    QTest::mouseRelease(rig.canvas, button, heldModifiers(), pointer);
    if (ctrl)
        sendKey(&rig.box, Qt::Key_Control, false);

    QCOMPARE(rig.map.picture(), corner ? withTileAt(before, tile, *corner) : before);
}

void TestCanvasPainting::stampRepaintsOnlyItsRectangle()
{
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.pickTile(numberedTile(QSize(64, 64)));
    // Paints left over from showing the window are delivered first, or the spy would record them
    // as the stamp's.
    QCoreApplication::processEvents();
    PaintSpy spy(rig.canvas);
    // A release with no press before it is enough to stamp; (100, 130) snaps to (64, 128).
    QTest::mouseRelease(rig.canvas, Qt::LeftButton, heldModifiers(), QPoint(100, 130));
    // The repaint is delivered by the event loop, so the test waits for it instead of looking at
    // once.
    QTRY_VERIFY(!spy.painted.isEmpty());
    QVERIFY(QRegion(QRect(64, 128, 64, 64)).contains(spy.painted.boundingRect()));
}

// No tile is picked here, so a release must leave the picture alone, first on the bare canvas and
// then on the overlay.
void TestCanvasPainting::nothingWithoutATile()
{
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.map.fill(Qt::green);
    const QImage before = rig.map.picture().copy();
    QTest::mouseRelease(rig.canvas, Qt::LeftButton, heldModifiers(), QPoint(100, 130));
    rig.showGrid();
    QTest::mouseRelease(rig.state.grid.gridOverlay(), Qt::LeftButton, heldModifiers(), QPoint(100, 130));
    QCOMPARE(rig.map.picture(), before);
}

void TestCanvasPainting::transparentColourShowsCanvas_data()
{
    QTest::addColumn<bool>("gridShown");
    QTest::newRow("grid hidden") << false;
    QTest::newRow("grid shown") << true;
}

// The tile is a chequer of its own pixels and magenta ones, and magenta is given as the
// transparent colour. The stamp must therefore leave the green fill showing at every second pixel.
void TestCanvasPainting::transparentColourShowsCanvas()
{
    QFETCH(bool, gridShown);
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.map.fill(Qt::green);
    const QImage tile = numberedTile(QSize(64, 64), true);
    rig.pickTile(tile, true, magentaValue);
    if (gridShown) {
        rig.showGrid();
        // Makes sure that the overlay is on top at the release point; otherwise this row would
        // only repeat the one without the grid.
        QCOMPARE(rig.contents->childAt(100, 130), rig.state.grid.gridOverlay());
    }

    // With the grid shown the release goes to the overlay lying over the canvas.
    rig.releaseOnCanvas(QPoint(100, 130));

    const QImage &picture = rig.map.picture();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Pixels whose x + y is even are transparent and keep the fill: (0, 0) does, (1, 0)
            // takes the tile's colour.
            const std::uint32_t expected = (x + y) % 2 == 0 ? colourValue(Qt::green) : pixelValue(tile, x, y);
            QCOMPARE(pixelValue(picture, 64 + x, 128 + y), expected);
        }
    }
    // What is on screen is the picture, away from the grid's lines and numbers.
    const QImage shown = rig.view(QRect(64 + 30, 128 + 30, 30, 30));
    // The view begins at tile pixel (30, 30), an even sum, so green. The next pixel is (31, 30),
    // an odd sum, so the tile's own.
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(shown.pixelColor(1, 0), tile.pixelColor(31, 30));
}

void TestCanvasPainting::fillCoversCanvasAtOnce_data()
{
    QTest::addColumn<bool>("gridShown");
    QTest::newRow("grid hidden") << false;
    QTest::newRow("grid shown") << true;
}

// A stamp and a cell value are put in place first, so that the fill has something to cover and
// something it must not touch.
void TestCanvasPainting::fillCoversCanvasAtOnce()
{
    QFETCH(bool, gridShown);
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.pickTile(numberedTile(QSize(64, 64)));
    QTest::mouseRelease(rig.canvas, Qt::LeftButton, heldModifiers(), QPoint(100, 130));
    rig.map.setCellValues({QRect(3, 2, 1, 1)}, 7);
    const CellGrid cellsBefore = rig.map.cellValues();
    if (gridShown)
        rig.showGrid();

    // The answer has to be queued before the click, which opens the colour dialog and fills with
    // what it returns.
    rig.dialogs.colourAnswers.emplace_back(QColor(Qt::red));
    rig.painting().htszinGombClick();

    QVERIFY(allPixelsAre(rig.map.picture(), Qt::red));
    QCOMPARE(rig.map.cellValues(), cellsBefore);
    QCoreApplication::processEvents();
    const QImage shown = rig.box.viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(100, 150), QColor(Qt::red)); // where the stamp was
    // x = 64 is a grid line, drawn in blue over the fill; with the grid hidden the same point
    // shows the fill.
    QCOMPARE(shown.pixelColor(64, 100), gridShown ? QColor(0, 0, 255) : QColor(Qt::red));
}

void TestCanvasPainting::fillDialogRemembersColour()
{
    CanvasRig rig;
    // One answer for each of the three clicks below, in order; std::nullopt stands for a cancelled
    // dialog.
    rig.dialogs.colourAnswers = {QColor(Qt::red), std::nullopt, QColor(Qt::blue)};
    rig.painting().htszinGombClick();
    rig.painting().htszinGombClick(); // cancelled: nothing changes
    QVERIFY(allPixelsAre(rig.map.picture(), Qt::red));
    rig.painting().htszinGombClick();
    QVERIFY(allPixelsAre(rig.map.picture(), Qt::blue));

    // The text recorded for a dialog is the colour it opened with: black at first, then the red
    // just chosen, then red again because the cancelled dialog chose nothing.
    const QStringList opened = {rig.dialogs.shown.at(0).texts.at(0), rig.dialogs.shown.at(1).texts.at(0),
                                rig.dialogs.shown.at(2).texts.at(0)};
    QCOMPARE(opened, (QStringList{QStringLiteral("#000000"), QStringLiteral("#ff0000"), QStringLiteral("#ff0000")}));
}

// 32767 is the largest signed 16-bit number. The canvases pass it in one direction at a time, so a
// coordinate cut to 16 bits would show up on either axis.
void TestCanvasPainting::farBeyond32767_data()
{
    QTest::addColumn<QSize>("canvasSize");
    QTest::addColumn<bool>("gridShown");
    QTest::newRow("40000 x 100") << QSize(40000, 100) << false;
    QTest::newRow("40000 x 100, grid") << QSize(40000, 100) << true;
    QTest::newRow("100 x 40000") << QSize(100, 40000) << false;
    QTest::newRow("100 x 40000, grid") << QSize(100, 40000) << true;
}

void TestCanvasPainting::farBeyond32767()
{
    QFETCH(QSize, canvasSize);
    QFETCH(bool, gridShown);
    const bool wide = canvasSize.width() > canvasSize.height();
    // Lets one body serve both shapes: along(39900, 10) is (39900, 10) on the wide canvas and (10,
    // 39900) on the tall one.
    auto along = [wide](int far, int across) { return wide ? QPoint(far, across) : QPoint(across, far); };

    CanvasRig rig(canvasSize);
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.dialogs.colourAnswers.emplace_back(QColor(Qt::green));
    rig.painting().htszinGombClick();
    QVERIFY(allPixelsAre(rig.map.picture(), Qt::green));
    const QImage tile = numberedTile(QSize(64, 64), true);
    rig.pickTile(tile, true, magentaValue);
    if (gridShown)
        rig.showGrid();

    // Scroll to the far end and release there, as a user would.
    QScrollBar *bar = wide ? rig.box.horizontalScrollBar() : rig.box.verticalScrollBar();
    bar->setValue(bar->maximum());
    // With Ctrl the tile lands at 39900 exactly; snapped, it would fall to 623 * 64 = 39872.
    sendKey(&rig.box, Qt::Key_Control, true);
    rig.releaseOnCanvas(along(39900, 10));
    sendKey(&rig.box, Qt::Key_Control, false);
    // Scrolls so that 39000 lies 50 pixels inside the viewport, which the screen comparison at the
    // end relies on as well.
    bar->setValue(39000 - 50);
    sendKey(&rig.box, Qt::Key_Control, true);
    rig.releaseOnCanvas(along(39000, 10));
    sendKey(&rig.box, Qt::Key_Control, false);

    const QImage &picture = rig.map.picture();
    for (const QPoint corner : {along(39900, 10), along(39000, 10)}) {
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const QPoint at = corner + QPoint(x, y);
                if (!picture.rect().contains(at))
                    continue;
                // The same chequer as in transparentColourShowsCanvas(): an even sum keeps the
                // fill, an odd one takes the tile's pixel.
                const std::uint32_t expected = (x + y) % 2 == 0 ? colourValue(Qt::green) : pixelValue(tile, x, y);
                QCOMPARE(pixelValue(picture, at.x(), at.y()), expected);
            }
        }
    }
    // The pixel just before the stamp still has the fill, so the tile did not land even one pixel
    // too early.
    QCOMPARE(pixelValue(picture, along(38999, 10).x(), along(38999, 10).y()), colourValue(Qt::green));

    // On screen, the stamp at 39000 shows where it is, pixel for pixel, with the
    // grid's line at 38976 (a multiple of 64) left of it. The window compared
    // stays clear of the grid's lines and numbers.
    QCoreApplication::processEvents();
    const QImage shown = rig.box.viewport()->grab().toImage();
    const QPoint corner = rig.canvas->mapTo(rig.box.viewport(), along(39000, 10));
    // These offsets cover 39020 to 39039 along the canvas and 30 to 59 across it. The next grid
    // lines are at 610 * 64 = 39040 and at 64, so the window ends short of both.
    for (int far = 20; far < 40; ++far) {
        for (int across = 20; across < 50; ++across) {
            const QPoint offset = along(far, across);
            // The mask drops the alpha byte, leaving the three colour channels to be compared.
            QCOMPARE(shown.pixel(corner + offset) & 0xFFFFFF, picture.pixel(along(39000, 10) + offset) & 0xFFFFFF);
        }
    }
    // 38976 is 24 pixels before the stamp, so without the grid the plain fill has to show there.
    const QPoint line = rig.canvas->mapTo(rig.box.viewport(), along(38976, 60));
    QCOMPARE(shown.pixelColor(line), gridShown ? QColor(0, 0, 255) : QColor(Qt::green));
}

// The class has Q_OBJECT and is defined in a source file, so its moc output is included here to be
// compiled with it.
PLATKO_TEST_MAIN(TestCanvasPainting)
#include "tst_canvaspainting.moc"
