/*
 * Plays mouse and key input on a canvas editor and checks the picture, cell values, previews,
 * cursor, position label and undo history that result. A Gesture describes the input and run()
 * sends it to a CanvasRig; an Outcome lists what should differ afterwards, and the table test
 * builds its expected picture and cells from that before playing the row. The tests outside the
 * table look at a drag halfway through, change the tool, or send events that a Gesture cannot
 * express. Every test builds its own rig, so no map or history passes from one to the next.
 */
#include "canvas/positionlabel.h"
#include "support/canvasrig.h"
#include "support/popupmenus.h"
#include "support/testmain.h"

#include <QMenu>
#include <QPainter>
#include <QScrollBar>

namespace {

// How a drag's modifiers reach the editor: on the events themselves, or only
// through the key state, as when the keys went down over another control.
enum class HeldBy { Events, KeyState };

// One pointer gesture over the canvas, from its press through its moves to its release.
struct Gesture
{
    // The order of the members matters: the tests fill this struct by position, from the button to
    // the Escape flag.
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers;
    HeldBy heldBy = HeldBy::Events;
    // Must hold at least one point, because run() reads first() and last(). A lone point is a
    // click with no move; with more points, the last one gets a move and then the release.
    QList<QPoint> path; // view points: the press, the moves, the release
    // The release is sent even when this is set, so the test also sees what a release does after
    // its drag was cancelled.
    bool escapeBeforeRelease = false;
};

// What a gesture leaves: the corners the picked tile is stamped at and the
// cells set to the current value (1), and the steps of the history.
struct Outcome
{
    // Corners are canvas pixels whatever the zoom. Their order does not matter to the expected
    // picture as long as the tiles do not overlap.
    QList<QPoint> tiles;
    // Counted in cells, not pixels: QRect(0, 0, 3, 2) is columns 0 to 2 and rows 0 to 1, six
    // cells.
    QList<QRect> cells;
    // Undo steps for the gesture as a whole: 1 for a stroke of four tiles, 0 for a cancelled drag.
    int steps = 0;
};

} // namespace

// QTest::addColumn() and QFETCH carry values through Qt's meta-types. The macro has to stand
// outside the unnamed namespace, as it specialises a template of Qt's.
Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Outcome)

class TestCanvasGestures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableOfGestures_data();
    void tableOfGestures();
    void previewsShowWhileDragged();
    void escapeEndsAPanWhereItBegan();
    void secondButtonDuringADragChangesNothing();
    void positionFollowsThePointer();
    void eraserClearsBlocksAndCells();

private:
    static void run(CanvasRig &rig, const Gesture &gesture);
};

// The keys go down before the press and come up after the release, so that they are held for the
// whole of the mouse sequence.
void TestCanvasGestures::run(CanvasRig &rig, const Gesture &gesture)
{
    const bool byKeys = gesture.heldBy == HeldBy::KeyState;
    // With HeldBy::KeyState the mouse events claim no modifiers, so the editor can learn of Shift
    // and Ctrl only from the key events sent before the press.
    const Qt::KeyboardModifiers onEvents = byKeys ? Qt::NoModifier : gesture.modifiers;
    if (byKeys && (gesture.modifiers & Qt::ShiftModifier))
        sendKey(&rig.box, Qt::Key_Shift, true);
    if (byKeys && (gesture.modifiers & Qt::ControlModifier))
        sendKey(&rig.box, Qt::Key_Control, true);
    rig.sendToCanvas(QEvent::MouseButtonPress, gesture.button, gesture.path.first(), onEvents);
    for (const QPoint point : gesture.path.mid(1))
        rig.sendToCanvas(QEvent::MouseMove, gesture.button, point, onEvents);
    // Escape comes with the modifiers the drag holds.
    if (gesture.escapeBeforeRelease)
        QTest::keyClick(&rig.box, Qt::Key_Escape, onEvents);
    rig.sendToCanvas(QEvent::MouseButtonRelease, gesture.button, gesture.path.last(), onEvents);
    if (byKeys && (gesture.modifiers & Qt::ControlModifier))
        sendKey(&rig.box, Qt::Key_Control, false);
    if (byKeys && (gesture.modifiers & Qt::ShiftModifier))
        sendKey(&rig.box, Qt::Key_Shift, false);
}

// Paths are in view points, outcomes in canvas pixels or cells. At zoom 1 a point falls to the
// multiple of 64 at or below it, so (100, 130) gives the corner (64, 128).
void TestCanvasGestures::tableOfGestures_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("gridShown");
    QTest::addColumn<QString>("level");
    QTest::addColumn<Outcome>("outcome");

    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ShiftModifier | Qt::ControlModifier;
    const auto left = [](QList<QPoint> path, Qt::KeyboardModifiers modifiers = {}, HeldBy by = HeldBy::Events) {
        return Gesture{Qt::LeftButton, modifiers, by, std::move(path)};
    };
    const auto right = [](QList<QPoint> path, Qt::KeyboardModifiers modifiers = {}, HeldBy by = HeldBy::Events) {
        return Gesture{Qt::RightButton, modifiers, by, std::move(path)};
    };
    // Works on its own copy of the gesture, so it can wrap what left() or right() returns.
    const auto escaped = [](Gesture gesture) {
        gesture.escapeBeforeRelease = true;
        return gesture;
    };
    // The test looks for "1/2" and "2" and takes the default zoom for any other string, so this
    // one selects the default.
    const QString one = QStringLiteral("1");

    // Stamps: a release of any button on the bare canvas, the left one on the grid.
    QTest::newRow("left click stamps") << left({{100, 130}}) << false << one << Outcome{{{64, 128}}, {}, 1};
    QTest::newRow("right click stamps without the grid")
        << right({{100, 130}}) << false << one << Outcome{{{64, 128}}, {}, 1};
    QTest::newRow("middle click stamps without the grid")
        << Gesture{Qt::MiddleButton, {}, HeldBy::Events, {{100, 130}}} << false << one << Outcome{{{64, 128}}, {}, 1};
    QTest::newRow("left click stamps on the grid") << left({{100, 130}}) << true << one << Outcome{{{64, 128}}, {}, 1};
    // The press and the move play no part in the place: at the release 200 falls to 192 and 300 to
    // 256.
    QTest::newRow("press and release far apart stamp at the release")
        << left({{10, 10}, {300, 20}, {200, 300}}) << false << one << Outcome{{{192, 256}}, {}, 1};
    // At half size the view point (50, 65) is canvas point (100, 130), hence the corner of the
    // plain click.
    QTest::newRow("stamp at 1/2") << left({{50, 65}}) << false << QStringLiteral("1/2") << Outcome{{{64, 128}}, {}, 1};
    // At double size the view point is halved: (200, 260) is canvas point (100, 130) again.
    QTest::newRow("stamp at 2") << left({{200, 260}}) << true << QStringLiteral("2") << Outcome{{{64, 128}}, {}, 1};
    QTest::newRow("Shift alone on a click: a stroke of one tile")
        << left({{100, 130}}, shift) << false << one << Outcome{{{64, 128}}, {}, 1};

    // Strokes and rectangles of tiles, with the modifiers on the events or in the key state.
    for (const auto &[by, name] : {std::pair{HeldBy::Events, "events"}, {HeldBy::KeyState, "key state"}}) {
        // The first move jumps from column 0 to column 2, so the tile at (64, 0) has to be filled
        // in between. The second goes down one row, to (128, 64).
        QTest::addRow("stroke, %s", name) << left({{10, 10}, {140, 10}, {140, 70}}, shift, by) << false << one
                                          << Outcome{{{0, 0}, {64, 0}, {128, 0}, {128, 64}}, {}, 1};
        // Dragged up and to the left, yet the result is the full block between the press and the
        // last point: columns 0 to 2 by rows 0 to 1.
        QTest::addRow("rectangle, %s", name)
            << left({{140, 70}, {90, 30}, {10, 10}}, ctrlShift, by) << false << one
            << Outcome{{{0, 0}, {64, 0}, {128, 0}, {0, 64}, {64, 64}, {128, 64}}, {}, 1};
        // With the grid shown the right button sets cells instead of stamping: x from 10 to 140
        // passes columns 0 to 2 of row 0.
        QTest::addRow("cell stroke, %s", name)
            << right({{10, 10}, {140, 10}}, shift, by) << true << one << Outcome{{}, {QRect(0, 0, 3, 1)}, 1};
        QTest::addRow("cell rectangle, %s", name)
            << right({{140, 70}, {10, 10}}, ctrlShift, by) << true << one << Outcome{{}, {QRect(0, 0, 3, 2)}, 1};
    }
    // Doubled, the path runs from (10, 10) to (140, 10), which is three tiles on the canvas.
    QTest::newRow("stroke on the grid at 1/2") << left({{5, 5}, {70, 5}}, shift) << true << QStringLiteral("1/2")
                                               << Outcome{{{0, 0}, {64, 0}, {128, 0}}, {}, 1};
    // 600 falls to 576 and 400 to 384. The far corner lies outside, so the expected tiles run from
    // the press to the edge: one column of two rows.
    QTest::newRow("rectangle released beyond the canvas reaches its edge")
        << left({{600, 400}, {900, 700}}, ctrlShift) << false << one << Outcome{{{576, 384}, {576, 448}}, {}, 1};
    // Shift makes no stroke here: there is one stamp, at the release point (140, 10), whose corner
    // is (128, 0).
    QTest::newRow("Shift and the right button without the grid stamp")
        << right({{10, 10}, {140, 10}}, shift) << false << one << Outcome{{{128, 0}}, {}, 1};

    // Escape during a drag leaves everything as it was, and its release does nothing.
    QTest::newRow("Escape during a stroke") << escaped(left({{10, 10}, {140, 10}}, shift)) << false << one << Outcome{};
    QTest::newRow("Escape during a rectangle")
        << escaped(left({{10, 10}, {140, 70}}, ctrlShift)) << true << one << Outcome{};
    QTest::newRow("Escape during a cell stroke")
        << escaped(right({{10, 10}, {140, 10}}, shift)) << true << one << Outcome{};
    QTest::newRow("Escape during a cell rectangle")
        << escaped(right({{10, 10}, {140, 70}}, ctrlShift)) << true << one << Outcome{};
    // A plain press can be cancelled as well, so Escape takes back a click while the button is
    // still down.
    QTest::newRow("Escape before a plain release") << escaped(left({{100, 130}})) << false << one << Outcome{};
}

// The undo count comes after the comparisons, because counting undoes the very changes they look
// at.
void TestCanvasGestures::tableOfGestures()
{
    QFETCH(Gesture, gesture);
    QFETCH(bool, gridShown);
    QFETCH(QString, level);
    QFETCH(Outcome, outcome);

    CanvasRig rig;
    rig.box.activateWindow();
    // Rows may press keys, so the window has to be active, not merely exposed, before the gesture
    // is played.
    QVERIFY(QTest::qWaitForWindowActive(&rig.box));
    const QImage tile = numberedTile(QSize(64, 64));
    rig.pickTile(tile);
    if (gridShown)
        rig.showGrid();
    const ZoomLevel zoom = level == QStringLiteral("1/2") ? ZoomLevel().smaller()
        : level == QStringLiteral("2")                    ? ZoomLevel().larger()
                                                          : ZoomLevel();
    rig.canvas->setZoom(zoom);
    // A deep copy taken before the gesture, so that what the gesture does to the map cannot reach
    // the expected picture.
    QImage expected = rig.map.picture().copy();
    {
        QPainter painter(&expected);
        for (const QPoint corner : outcome.tiles)
            painter.drawImage(corner, tile);
    }
    CellGrid cells = rig.map.cellValues();
    for (const QRect &area : outcome.cells) {
        // right() and bottom() of a QRect are the last column and row inside it, hence the <=. The
        // grid is indexed by column first, then row.
        for (int column = area.left(); column <= area.right(); ++column) {
            for (int row = area.top(); row <= area.bottom(); ++row)
                cells[column][row] = 1;
        }
    }

    run(rig, gesture);

    QCOMPARE(rig.map.picture(), expected);
    QCOMPARE(rig.map.cellValues(), cells);
    // Whether the gesture was released or cancelled, no drag and no frame may be left behind.
    QCOMPARE(rig.gestures().dragging(), GestureKind::None);
    QVERIFY(!rig.canvas->dragFrame());
    // Counts all that can be undone, so nothing in the set-up above may add a step of its own.
    int steps = 0;
    for (; rig.history.canUndo(); ++steps)
        rig.history.undo();
    QCOMPARE(steps, outcome.steps);
}

// Looks at the screen in the middle of a drag, when the preview must be visible while the map is
// still unchanged.
void TestCanvasGestures::previewsShowWhileDragged()
{
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.map.fill(Qt::green);
    const QImage tile = numberedTile(QSize(64, 64));
    rig.pickTile(tile);
    rig.showGrid();

    // A stroke shows its tiles over the grid before they are stamped.
    rig.sendToCanvas(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10), Qt::ShiftModifier);
    rig.sendToCanvas(QEvent::MouseMove, Qt::LeftButton, QPoint(140, 10), Qt::ShiftModifier);
    QCOMPARE(rig.gestures().dragging(), GestureKind::TileStroke);
    // Canvas point (130, 30) lies in the tile at (128, 0), two pixels from its left edge, so it
    // shows tile pixel (2, 30).
    QCOMPARE(rig.view(QRect(130, 30, 1, 1)).pixel(0, 0), tile.pixel(2, 30));
    QCOMPARE(rig.map.picture().pixelColor(130, 30), QColor(Qt::green));
    // Ends the stroke without a key or a release; the preview has to leave the canvas and the fill
    // show again.
    rig.gestures().cancel();
    QCOMPARE(rig.view(QRect(130, 30, 1, 1)).pixelColor(0, 0), QColor(Qt::green));

    // A rectangle shows its frame round the tiles it would stamp.
    rig.sendToCanvas(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10), Qt::ShiftModifier | Qt::ControlModifier);
    rig.sendToCanvas(QEvent::MouseMove, Qt::LeftButton, QPoint(140, 70), Qt::ShiftModifier | Qt::ControlModifier);
    // Columns 0 to 2 and rows 0 to 1: 3 * 64 = 192 wide and 2 * 64 = 128 high. The frame goes
    // round whole tiles, not round the two pointer positions.
    QCOMPARE(rig.canvas->dragFrame(), QRect(0, 0, 192, 128));
    QVERIFY(rig.view(QRect(192, 100, 1, 1)).pixelColor(0, 0) != QColor(Qt::green));
    rig.sendToCanvas(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(140, 70),
                     Qt::ShiftModifier | Qt::ControlModifier);
    QVERIFY(!rig.canvas->dragFrame());
    QCOMPARE(rig.map.picture().copy(QRect(128, 64, 64, 64)), tile);
}

// Points are kept in viewport coordinates and mapped to the canvas when an event is sent, because
// the canvas moves under the viewport as it scrolls.
void TestCanvasGestures::escapeEndsAPanWhereItBegan()
{
    // Large enough for both scroll bars to reach the values set below.
    CanvasRig rig(QSize(2048, 2048));
    rig.box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.box));
    QScrollBar &horizontal = *rig.box.horizontalScrollBar();
    QScrollBar &vertical = *rig.box.verticalScrollBar();
    horizontal.setValue(500);
    vertical.setValue(400);
    QWidget *viewport = rig.box.viewport();
    const QPoint start(200, 150);
    QCursor::setPos(viewport->mapToGlobal(start));
    // Space has to be down before the press for the left button to start a pan.
    sendKey(&rig.box, Qt::Key_Space, true);
    QTest::mousePress(rig.canvas, Qt::LeftButton, {}, rig.canvas->mapFrom(viewport, start));
    QCOMPARE(rig.gestures().dragging(), GestureKind::Pan);
    QTest::mouseMove(viewport, start - QPoint(50, 40));
    // The pointer went 50 left and 40 up and the canvas goes with it, so the scroll values grow by
    // as much: 500 + 50 and 400 + 40.
    QCOMPARE(QPoint(horizontal.value(), vertical.value()), QPoint(550, 440));
    QTest::keyClick(&rig.box, Qt::Key_Escape);
    QCOMPARE(QPoint(horizontal.value(), vertical.value()), QPoint(500, 400));
    // Space is still held, so the open hand stays until that key comes up.
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::OpenHandCursor);
    QTest::mouseRelease(rig.canvas, Qt::LeftButton, {}, rig.canvas->mapFrom(viewport, start));
    sendKey(&rig.box, Qt::Key_Space, false);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!rig.history.canUndo());
}

// Presses the right button during a left-button stroke, first with the left button still down,
// then as if its release had been lost. The buttons held in the second press tell the two cases
// apart.
void TestCanvasGestures::secondButtonDuringADragChangesNothing()
{
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.pickTile(numberedTile(QSize(64, 64)));
    rig.showGrid();
    // A right click in the middle of a stroke neither stamps nor opens the menu.
    rig.sendToCanvas(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10), Qt::ShiftModifier);
    QVERIFY(!answerMenu(
        [&] {
            // With the left button still held.
            const QPointF at(300, 300);
            const QPointF global(rig.canvas->mapToGlobal(QPoint(300, 300)));
            // Built by hand because this press needs two buttons in its held state, while
            // sendToCanvas() is given one.
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::LeftButton | Qt::RightButton,
                              Qt::NoModifier);
            QApplication::sendEvent(rig.canvas, &press);
            // On a release the held buttons leave out the one that came up, so the left one alone
            // remains.
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::LeftButton,
                                Qt::NoModifier);
            QApplication::sendEvent(rig.canvas, &release);
        },
        dismissMenu()));
    QVERIFY(!rig.history.canUndo());
    // The stroke outlived the right click: its own release stamps the tile under (10, 10) and
    // makes the step.
    rig.sendToCanvas(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(10, 10), Qt::ShiftModifier);
    QVERIFY(rig.history.canUndo());

    // A drag whose release went elsewhere ends with nothing changed at the next press.
    rig.history.undo();
    rig.grid().racsmutatoGombMouseUp(); // the right button stamps again
    rig.sendToCanvas(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10), Qt::ShiftModifier);
    // The right button alone is held, so the left one must have come up unseen. The unfinished
    // stroke is dropped and a stamp begins.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 130), QPointF(rig.canvas->mapToGlobal(QPoint(100, 130))),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(rig.canvas, &press);
    QCOMPARE(rig.gestures().dragging(), GestureKind::Stamp);
    rig.sendToCanvas(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(100, 130));
    QCOMPARE(rig.gestures().dragging(), GestureKind::None);
    QVERIFY(rig.history.canUndo()); // the stamp of the right button, no stroke
    // One undo has to empty the history; a second step would mean that the abandoned stroke was
    // stamped too.
    rig.history.undo();
    QVERIFY(!rig.history.canUndo());
}

void TestCanvasGestures::positionFollowsThePointer()
{
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    // Cell (1, 2) is the one under canvas point (100, 130), as 100 / 64 is 1 and 130 / 64 is 2.
    rig.map.setCellValues({QRect(1, 2, 1, 1)}, 7);
    auto *label = rig.box.findChild<PositionLabel *>();
    QVERIFY(label);
    QVERIFY(!label->isVisible());
    // Paints still waiting from showing the window are delivered before the spy starts to record.
    QCoreApplication::processEvents();
    PaintSpy painted(rig.canvas);
    // The second value counts zoom steps from the default. One step down is 50 %, so (100, 130) is
    // canvas point (200, 260) in cell (3, 4). Three steps down is 12.5 %, so (75, 57) times 8 is
    // (600, 456), where the text names no cell. Language 0 writes a decimal comma.
    for (const auto &[language, level, at, shown] :
         {std::tuple{0, 0, QPoint(100, 130), "100, 130 · (1, 2) = 7 · 100 %"},
          {1, -1, QPoint(100, 130), "200, 260 · (3, 4) = 0 · 50 %"},
          {0, -3, QPoint(75, 57), "600, 456 · 12,5 %"}}) {
        rig.state.window.languageIndex = std::uint8_t(language);
        rig.canvas->setZoom(ZoomLevel::atIndex(ZoomLevel().index() + level));
        QCoreApplication::processEvents();
        // The change of zoom may repaint the canvas, so the record is emptied after it and before
        // the move under test.
        painted.painted = QRegion();
        rig.sendToCanvas(QEvent::MouseMove, Qt::NoButton, at);
        QCOMPARE(label->text(), QString::fromUtf8(shown));
        QVERIFY(label->isVisible());
        QCOMPARE(label->accessibleName(),
                 language == 0 ? QStringLiteral("A mutató helye") : QStringLiteral("Pointer position"));
        QCoreApplication::processEvents();
        QVERIFY(painted.painted.isEmpty()); // the canvas beneath is not repainted
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rig.canvas, &leave);
    QVERIFY(!label->isVisible());
}

// The eraser works along a plain drag, without the Shift that a stroke of stamps needs. The ground
// is laid through the history, below the two erasing steps that are undone at the end.
void TestCanvasGestures::eraserClearsBlocksAndCells()
{
    CanvasRig rig;
    rig.box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.box));
    rig.pickTile(numberedTile(QSize(64, 64)));
    rig.history.fill(Qt::green);
    rig.history.setCellValues({QRect(0, 0, 4, 2)}, 5);
    // Both baselines are taken after the set-up, since undoing the two erasing steps must lead
    // back to exactly this state.
    const QImage green = rig.map.picture().copy();
    const CellGrid cells = rig.map.cellValues();
    rig.showGrid();

    QTest::keyClick(&rig.box, Qt::Key_E);
    QCOMPARE(rig.gestures().tool(), CanvasTool::Eraser);
    QCOMPARE(rig.canvas->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(rig.zoomer().label().text(), QStringLiteral("Radír (E)"));

    // Escape during an erasing drag leaves everything as it was.
    const Gesture escaped{Qt::LeftButton, {}, HeldBy::Events, {{10, 10}, {140, 10}}, true};
    run(rig, escaped);
    QCOMPARE(rig.map.picture(), green);

    // The blocks of the tile size passed take the background colour (black at start), as one step.
    run(rig, Gesture{Qt::LeftButton, {}, HeldBy::Events, {{10, 10}, {140, 10}}});
    QImage expected = green.copy();
    // The path covers columns 0 to 2 of row 0, so 3 * 64 = 192 by 64 pixels. The temporary painter
    // ends with this statement, before the image is compared.
    QPainter(&expected).fillRect(QRect(0, 0, 192, 64), Qt::black);
    QCOMPARE(rig.map.picture(), expected);
    // The cells passed with the right button go to 0, as one step.
    run(rig, Gesture{Qt::RightButton, {}, HeldBy::Events, {{10, 70}, {140, 70}}});
    // y = 70 is row 1 and x from 10 to 140 is columns 0 to 2. Column 3 and row 0 lie off the path
    // and keep their 5.
    QCOMPARE(rig.map.cellValues()[0][1], 0);
    QCOMPARE(rig.map.cellValues()[2][1], 0);
    QCOMPARE(rig.map.cellValues()[3][1], 5);
    QCOMPARE(rig.map.cellValues()[0][0], 5);
    // Undo runs backwards: the cells were erased last, so they return first and the picture
    // second.
    rig.history.undo();
    QCOMPARE(rig.map.cellValues(), cells);
    rig.history.undo();
    QCOMPARE(rig.map.picture(), green);

    // B goes back to the stamp and its pointer.
    QTest::keyClick(&rig.box, Qt::Key_B);
    QCOMPARE(rig.gestures().tool(), CanvasTool::Stamp);
    QCOMPARE(rig.canvas->cursor().shape(), Qt::ArrowCursor);
    // The tile picked before the eraser was chosen is still the one stamped.
    run(rig, Gesture{Qt::LeftButton, {}, HeldBy::Events, {{100, 130}}});
    QCOMPARE(rig.map.picture().copy(QRect(64, 128, 64, 64)), numberedTile(QSize(64, 64)));
}

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
PLATKO_TEST_MAIN(TestCanvasGestures)
#include "tst_canvasgestures.moc"
