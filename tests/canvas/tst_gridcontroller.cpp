/*
 * Drives the cell grid drawn over a map canvas the way a user would, with mouse, key and menu
 * events, and checks the pixels, the cell values and the dialogs that result. Tests with a _data
 * partner run once for each row of its table. The tests build their own CanvasRig, so no cell
 * value or current value passes from one to the next, and the grid has no overlay until showGrid
 * is called. Cells are 64 pixels square and only whole ones hold a value: a 640 x 480 canvas has
 * 10 columns and 7 rows, with a strip of 32 pixels left over at the bottom. Menu choices go
 * through chooseFromMenu, and a test that picks tag 2 must queue a reply in rig.dialogs first.
 */
#include "support/canvasrig.h"
#include "support/popupmenus.h"
#include "support/testmain.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace {

// An exact match on opaque blue: qRgb sets alpha to 255, so a transparent or blended pixel does
// not count as part of a line.
bool isBluePixel(const QImage &image, int x, int y)
{
    return image.pixel(x, y) == qRgb(0, 0, 255);
}

bool isWhite(const QImage &image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

} // namespace

class TestGridController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overlayLiesOverTheCanvas();
    void linesAndNumbers_data();
    void linesAndNumbers();
    void linesAndNumbersNearFarEdge_data();
    void linesAndNumbersNearFarEdge();
    void numbersFollowTheCells();
    void cellValueRepaintsOnlyItsCell();
    void cellWhereMenuOpened();
    void shiftAndRightButtonSetCurrentValue_data();
    void shiftAndRightButtonSetCurrentValue();
    void otherValue_data();
    void otherValue();
    void menuInCurrentLanguage_data();
    void menuInCurrentLanguage();
    void pointOutsideFullCellsSetsOnlyTheCurrentValue_data();
    void pointOutsideFullCellsSetsOnlyTheCurrentValue();
    void togglingKeepsCellValues();
    void rebuildTakesNewCanvasSize();

private:
    // Opens the cell menu with a right release at openAt, then chooses the item
    // with tag while the pointer is at chooseAt.
    static void chooseFromMenu(CanvasRig &rig, QPoint openAt, QPoint chooseAt, int tag);
};

// The release runs in the first callback and the choice in the second, while the menu is open. The
// two points are in overlay coordinates and may lie in different cells, which lets a test tell the
// cell under the click from the cell under the pointer.
void TestGridController::chooseFromMenu(CanvasRig &rig, QPoint openAt, QPoint chooseAt, int tag)
{
    QWidget *overlay = rig.state.grid.gridOverlay();
    const QObject *owner = nullptr;
    QVERIFY(answerMenu([&] { QTest::mouseRelease(overlay, Qt::RightButton, heldModifiers(), openAt); },
                       [&](QMenu &menu) {
                           // The parent is noted while the menu still exists and compared after it
                           // has closed.
                           owner = menu.parent();
                           QCursor::setPos(overlay->mapToGlobal(chooseAt));
                           chooseWithKeys(tag)(menu);
                       }));
    QCOMPARE(owner, overlay);
    QVERIFY(overlay->findChildren<QMenu *>().isEmpty()); // a menu goes once it has been used
}

// Before showGrid there is no overlay at all, not a hidden one. Afterwards it is a sibling of the
// canvas with the same geometry, and it must not make their common parent grow.
void TestGridController::overlayLiesOverTheCanvas()
{
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    QVERIFY(!rig.state.grid.gridOverlay());
    rig.showGrid();
    QWidget *overlay = rig.state.grid.gridOverlay();
    QVERIFY(overlay);
    QCOMPARE(overlay->parentWidget(), rig.contents);
    QCOMPARE(overlay->geometry(), rig.canvas->geometry());
    QCOMPARE(rig.contents->children().last(), overlay); // topmost
    QVERIFY(overlay->isVisible());
    // The first and last pixels of the canvas and one in the middle: at each, the overlay is the
    // child that Qt finds under the point, so it is the one to get mouse events there.
    for (const QPoint at : {QPoint(0, 0), QPoint(320, 240), QPoint(639, 479)})
        QCOMPARE(rig.contents->childAt(at), overlay);
    QCOMPARE(rig.contents->size(), QSize(640, 480));
}

// The lists hold the inner cell borders, with none at 0. Numbers counts whole cells only: 640 x
// 480 gives 10 x 7 = 70, and 480 / 64 leaves a strip below the last line at 448.
void TestGridController::linesAndNumbers_data()
{
    QTest::addColumn<QSize>("canvasSize");
    QTest::addColumn<QList<int>>("verticalLines");
    QTest::addColumn<QList<int>>("horizontalLines");
    QTest::addColumn<int>("numbers");

    const QList<int> sevenRows = {64, 128, 192, 256, 320, 384, 448};
    QTest::newRow("640 x 480") << QSize(640, 480) << QList<int>{64, 128, 192, 256, 320, 384, 448, 512, 576} << sevenRows
                               << 70;
    // The ten extra pixels make room for the line that closes the tenth column at 640, but not for
    // an eleventh column, so there are still 70 numbers.
    QTest::newRow("650 wide: a line at 640")
        << QSize(650, 480) << QList<int>{64, 128, 192, 256, 320, 384, 448, 512, 576, 640} << sevenRows << 70;
    // With no whole column there is no cell to number, yet the horizontal lines are still drawn
    // across the 50 pixels.
    QTest::newRow("narrower than a cell") << QSize(50, 480) << QList<int>{} << sevenRows << 0;
}

void TestGridController::linesAndNumbers()
{
    QFETCH(QSize, canvasSize);
    QFETCH(QList<int>, verticalLines);
    QFETCH(QList<int>, horizontalLines);
    QFETCH(int, numbers);

    CanvasRig rig(canvasSize);
    rig.showGrid();
    const QImage grid = rig.overlayOnly(QRect(QPoint(0, 0), canvasSize));

    // Along a row and a column that no number box reaches.
    QList<int> vertical;
    // Every x is tested, not just multiples of 64, so a line that is too thick or out of place
    // fails the comparison as well.
    for (int x = 0; x < grid.width(); ++x) {
        if (isBluePixel(grid, x, 40))
            vertical.append(x);
    }
    QList<int> horizontal;
    for (int y = 0; y < grid.height(); ++y) {
        if (isBluePixel(grid, 40, y))
            horizontal.append(y);
    }
    QCOMPARE(vertical, verticalLines);
    QCOMPARE(horizontal, horizontalLines);
    // The guard is for the 50 pixel canvas, where first() would be called on an empty list. The
    // last pixel row lies in the strip below the whole cells, so the line has to run on past them.
    if (!verticalLines.isEmpty())
        QVERIFY(isBluePixel(grid, verticalLines.first(), canvasSize.height() - 1)); // the whole height

    // A white box at the corner of every full cell, covering the lines there.
    int boxes = 0;
    // Steps from corner to corner. Corners of cut-off cells are visited too, such as y = 448 on a
    // canvas 480 high, and must not be white for the count to match.
    for (int x = 0; x < grid.width(); x += 64) {
        for (int y = 0; y < grid.height(); y += 64)
            boxes += isWhite(grid, x, y);
    }
    QCOMPARE(boxes, numbers);
    QCOMPARE(qAlpha(grid.pixel(40, 40)), 0); // the canvas shows through elsewhere
}

void TestGridController::linesAndNumbersNearFarEdge_data()
{
    QTest::addColumn<QSize>("canvasSize");
    QTest::newRow("40000 x 100") << QSize(40000, 100);
    QTest::newRow("100 x 40000") << QSize(100, 40000);
}

// Checks that lines and numbers stay exact at large coordinates, in either direction. The far
// lines lie beyond 32767, so a coordinate held in 16 signed bits could not reach them.
void TestGridController::linesAndNumbersNearFarEdge()
{
    QFETCH(QSize, canvasSize);
    const bool wide = canvasSize.width() > canvasSize.height();
    // Lets one set of numbers serve both shapes: far runs along the long side and across along the
    // short one, so along(624, 0) is column 624 on the wide canvas and row 624 on the tall one.
    auto along = [wide](int far, int across) { return wide ? QPoint(far, across) : QPoint(across, far); };

    CanvasRig rig(canvasSize);
    // 40000 div 64 = 625 cells along; the last one starts at 39936.
    const QPoint lastCell = along(624, 0);
    // The first and last cells get the same value, so that their number boxes can be compared
    // pixel by pixel.
    rig.map.setCellValues({QRect(lastCell.x(), lastCell.y(), 1, 1)}, 7);
    rig.map.setCellValues({QRect(0, 0, 1, 1)}, 7);
    rig.showGrid();

    const QImage nearOrigin = rig.overlayOnly(QRect(QPoint(0, 0), QSize(along(64, 100).x(), along(64, 100).y())));
    // Starts one cell before the last, at 39872, and runs to the canvas edge at 40000. The last
    // cell therefore begins at offset 64 in this image.
    const QImage grid = rig.overlayOnly(QRect(along(39936 - 64, 0), QSize(along(128, 100).x(), along(128, 100).y())));

    for (const int far : {0, 64}) {
        const QPoint line = along(far, 40);
        QVERIFY2(isBluePixel(grid, line.x(), line.y()), "lines at 39872 and at 39936");
    }
    QCOMPARE(qAlpha(grid.pixel(along(100, 40))), 0);
    // The last cell's "7" looks exactly like the first cell's.
    int boxPixels = 0;
    for (int y = 0; y < nearOrigin.height(); ++y) {
        for (int x = 0; x < nearOrigin.width(); ++x) {
            // Leaves only the pixels of the number box to compare. Lines are skipped because the
            // two cells differ there: the last one has a line on its leading edge, the first one
            // has none at 0.
            if (qAlpha(nearOrigin.pixel(x, y)) == 0 || isBluePixel(nearOrigin, x, y))
                continue;
            ++boxPixels;
            QCOMPARE(grid.pixel(along(64, 0) + QPoint(x, y)), nearOrigin.pixel(x, y));
        }
    }
    // Without this the loop would also pass if no number had been drawn and nothing had been
    // compared.
    QVERIFY(boxPixels > 20);
}

// Takes the number corner of cell (1, 1) before and after its value changes, with the grid already
// showing. Cell (2, 1), given the same value, must then look identical at its own corner, 64
// pixels further right.
void TestGridController::numbersFollowTheCells()
{
    CanvasRig rig;
    rig.showGrid();
    const QImage zero = rig.overlayOnly(QRect(64, 64, 30, 20));
    rig.map.setCellValues({QRect(1, 1, 1, 1)}, 255);
    const QImage other = rig.overlayOnly(QRect(64, 64, 30, 20));
    QVERIFY(zero != other);
    rig.map.setCellValues({QRect(2, 1, 1, 1)}, 255);
    QCOMPARE(rig.overlayOnly(QRect(128, 64, 30, 20)), other);
}

void TestGridController::cellValueRepaintsOnlyItsCell()
{
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.showGrid();
    PaintSpy spy(rig.state.grid.gridOverlay());
    // The first paint covers more than one cell, so it has to arrive and be cleared before the
    // change, or it would be counted as part of the repaint below.
    QTRY_VERIFY(!spy.painted.isEmpty()); // the new grid's first paint
    spy.painted = QRegion();
    rig.map.setCellValues({QRect(3, 2, 1, 1)}, 255);
    QTRY_VERIFY(!spy.painted.isEmpty());
    // Column 3, row 2 starts at 3 * 64 = 192 and 2 * 64 = 128. The bounding box of all that was
    // painted must fit in that cell.
    QVERIFY2(QRect(192, 128, 64, 64).contains(spy.painted.boundingRect()),
             qPrintable(QStringLiteral("painted %1 x %2 at %3, %4")
                            .arg(spy.painted.boundingRect().width())
                            .arg(spy.painted.boundingRect().height())
                            .arg(spy.painted.boundingRect().x())
                            .arg(spy.painted.boundingRect().y())));
}

void TestGridController::cellWhereMenuOpened()
{
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.showGrid();
    // The pointer has moved on to another cell when the item is chosen.
    chooseFromMenu(rig, QPoint(70, 70), QPoint(200, 130), 1);
    QCOMPARE(rig.map.cellValues()[1][1], 1);
    QCOMPARE(rig.map.cellValues()[3][2], 0);

    chooseFromMenu(rig, QPoint(200, 130), QPoint(200, 130), 0);
    QCOMPARE(rig.map.cellValues()[3][2], 0);
    // Tags 0 and 1 set their value at once; only tag 2 asks for a number.
    QVERIFY(rig.dialogs.shown.empty());
}

void TestGridController::shiftAndRightButtonSetCurrentValue_data()
{
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QList<QPoint>>("pointer"); // the press, the motion, the release
    QTest::addColumn<QRect>("cells");

    QTest::newRow("click") << false << QList<QPoint>{QPoint(200, 130)} << QRect(3, 2, 1, 1);
    // 10 / 64 = 0 and 300 / 64 = 4, so the stroke must fill columns 0 to 4, including those
    // between the points that no event touched.
    QTest::newRow("stroke along a row, one motion event")
        << false << QList<QPoint>{QPoint(10, 10), QPoint(300, 10), QPoint(300, 10)} << QRect(0, 0, 5, 1);
    // The end, 470 / 64 = 7, is below the last whole row, 6. The stroke still sets rows 4 to 6 of
    // column 9.
    QTest::newRow("stroke with no motion event, off the grid at the end")
        << false << QList<QPoint>{QPoint(600, 300), QPoint(600, 470)} << QRect(9, 4, 1, 3);
    // Only the press in cell (3, 2) and the release in cell (1, 1) count: they span columns 1 to 3
    // and rows 1 to 2. The detour through cell (6, 0) must leave nothing behind.
    QTest::newRow("rectangle") << true << QList<QPoint>{QPoint(200, 140), QPoint(400, 20), QPoint(70, 70)}
                               << QRect(1, 1, 3, 2);
    // The release falls in column 10, row 7, where there is no cell. The rectangle is cut to
    // columns 7 to 9 and rows 4 to 6.
    QTest::newRow("rectangle past the grid's edge")
        << true << QList<QPoint>{QPoint(500, 300), QPoint(700, 470)} << QRect(7, 4, 3, 3);
    QTest::newRow("click in the strip below the cells") << false << QList<QPoint>{QPoint(100, 460)} << QRect();
}

void TestGridController::shiftAndRightButtonSetCurrentValue()
{
    QFETCH(bool, ctrl);
    QFETCH(QList<QPoint>, pointer);
    QFETCH(QRect, cells);

    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.showGrid();
    // 7 becomes the current value.
    rig.dialogs.inputReplies.emplace_back(QStringLiteral("7"));
    // This also writes 7 into cell (0, 6), which none of the drags covers. The snapshot is taken
    // afterwards, so it includes that cell.
    chooseFromMenu(rig, QPoint(10, 400), QPoint(10, 400), 2);
    QCOMPARE(rig.grid().currentCellValue(), 7);
    const CellGrid before = rig.map.cellValues();
    QWidget *overlay = rig.state.grid.gridOverlay();

    // The keys go down before the press and up after the release, so that heldModifiers is asked
    // while they are held for both mouse events.
    sendKey(&rig.box, Qt::Key_Shift, true);
    if (ctrl)
        sendKey(&rig.box, Qt::Key_Control, true);
    QTest::mousePress(overlay, Qt::RightButton, heldModifiers(), pointer.first());
    for (const QPoint point : pointer.mid(1))
        QTest::mouseMove(overlay, point);
    QTest::mouseRelease(overlay, Qt::RightButton, heldModifiers(), pointer.last());
    sendKey(&rig.box, Qt::Key_Shift, false);
    if (ctrl)
        sendKey(&rig.box, Qt::Key_Control, false);
    QCoreApplication::processEvents();

    QVERIFY(overlay->findChildren<QMenu *>().isEmpty()); // no menu
    for (int column = 0; column < rig.map.cellValues().columns(); ++column) {
        // Checks the whole map, so a cell set outside the expected area fails too. Values are
        // indexed by column first, then row.
        for (int row = 0; row < rig.map.cellValues().rows(); ++row)
            QCOMPARE(rig.map.cellValues()[column][row], cells.contains(column, row) ? 7 : before[column][row]);
    }
    // When no cell is expected to change, the drag has nothing of its own to take back.
    if (cells.isEmpty())
        return;
    // One undo must bring back every cell of the drag together, while the 7 set through the menu
    // stays.
    rig.history.undo();
    QCOMPARE(rig.map.cellValues(), before);
}

void TestGridController::otherValue_data()
{
    QTest::addColumn<std::optional<QString>>("reply");
    QTest::addColumn<int>("value");

    // 99 is the value the cell had: what is no value from 0 to 255 changes nothing.
    QTest::newRow("7") << std::optional(QStringLiteral("7")) << 7;
    QTest::newRow("0") << std::optional(QStringLiteral("0")) << 0;
    QTest::newRow("255") << std::optional(QStringLiteral("255")) << 255;
    QTest::newRow("300") << std::optional(QStringLiteral("300")) << 99;
    QTest::newRow("-1") << std::optional(QStringLiteral("-1")) << 99;
    QTest::newRow("256") << std::optional(QStringLiteral("256")) << 99;
    QTest::newRow("abc") << std::optional(QStringLiteral("abc")) << 99;
    // An empty text that was confirmed, unlike the row below, where the optional holds nothing
    // because the question was cancelled. Both leave the cell alone.
    QTest::newRow("empty") << std::optional(QString()) << 99;
    QTest::newRow("cancel") << std::optional<QString>() << 99;
}

void TestGridController::otherValue()
{
    QFETCH(std::optional<QString>, reply);
    QFETCH(int, value);

    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.map.setCellValues({QRect(3, 2, 1, 1)}, 99);
    rig.showGrid();
    rig.dialogs.inputReplies.push_back(reply);
    chooseFromMenu(rig, QPoint(200, 130), QPoint(200, 130), 2);
    QCOMPARE(rig.map.cellValues()[3][2], value);
    // A value taken becomes the one Shift and the right button set.
    QCOMPARE(rig.grid().currentCellValue(), value == 99 ? 1 : value);
    // Exactly one dialog in every case: a refused reply brings up neither a message nor a second
    // question.
    QCOMPARE(rig.dialogs.kinds(), QStringList{QStringLiteral("input")});
    QCOMPARE(rig.dialogs.shown.front().texts.at(2), QString()); // the field starts empty
}

void TestGridController::menuInCurrentLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("question");

    QTest::newRow("Hungarian") << 0
                               << QStringList{QStringLiteral("0 (Üres)"), QStringLiteral("1 (Akadály)"),
                                              QStringLiteral("Egyéb érték")}
                               << QStringList{QStringLiteral("Egy 2-255 közötti szám."),
                                              QStringLiteral("Gépelj be egy 2-255 közötti számot:")};
    QTest::newRow("English") << 1
                             << QStringList{QStringLiteral("0 (Empty)"), QStringLiteral("1 (Obstacle)"),
                                            QStringLiteral("Other value")}
                             << QStringList{QStringLiteral("A number between 2-255."),
                                            QStringLiteral("Type a number between 2-255:")};
}

void TestGridController::menuInCurrentLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, question);
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.showGrid();
    // The language changes after the overlay has been built, so the captions and the question must
    // be looked up when the menu is used, not when the grid is shown.
    rig.state.window.languageIndex = std::uint8_t(language);
    rig.dialogs.inputReplies.emplace_back(QStringLiteral("5"));
    QStringList shown;
    QList<int> tags;
    QVERIFY(answerMenu(
        [&] { QTest::mouseRelease(rig.state.grid.gridOverlay(), Qt::RightButton, heldModifiers(), QPoint(10, 10)); },
        [&](QMenu &menu) {
            for (const QAction *item : menu.actions()) {
                shown.append(item->text());
                tags.append(item->data().toInt());
            }
            QCursor::setPos(rig.state.grid.gridOverlay()->mapToGlobal(QPoint(10, 10)));
            chooseWithKeys(2)(menu);
        }));
    QCOMPARE(shown, captions);
    // The tags are what the other tests choose by, so their order is fixed here together with the
    // captions.
    QCOMPARE(tags, (QList<int>{0, 1, 2}));
    QCOMPARE(rig.dialogs.kinds(), QStringList{QStringLiteral("input")});
    QCOMPARE(rig.dialogs.shown.front().texts.mid(0, 2), question);
    QCOMPARE(rig.map.cellValues()[0][0], 5);
}

void TestGridController::pointOutsideFullCellsSetsOnlyTheCurrentValue_data()
{
    QTest::addColumn<QPoint>("openAt");
    // Integer division rounds towards zero, so -5 / 64 is 0 and this point could pass for cell (0,
    // 1). Negative coordinates need a check of their own.
    QTest::newRow("left of the canvas") << QPoint(-5, 100);
    QTest::newRow("above the canvas") << QPoint(100, -5);
    QTest::newRow("bottom strip") << QPoint(100, 460);
    QTest::newRow("right of the canvas") << QPoint(645, 100);
}

// A choice in a menu opened outside the whole cells sets no cell, but its
// value becomes the one the drags set, as a choice over a cell does.
void TestGridController::pointOutsideFullCellsSetsOnlyTheCurrentValue()
{
    QFETCH(QPoint, openAt);
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    // Cell (0, 1) is also where the pointer is when each item is chosen, at (10, 70). No choice
    // below sets 9, so a value wrongly written there would show at the end.
    rig.map.setCellValues({QRect(0, 1, 1, 1)}, 9);
    const CellGrid before = rig.map.cellValues();
    rig.showGrid();
    rig.dialogs.inputReplies.emplace_back(QStringLiteral("7"));
    // Each value differs from the one before it, starting from the initial 1, so every step proves
    // that the current value really changed. Only tag 2 asks, hence a single queued reply.
    for (const auto &[tag, value] : {std::pair{2, 7}, std::pair{0, 0}, std::pair{1, 1}, std::pair{0, 0}}) {
        chooseFromMenu(rig, openAt, QPoint(10, 70), tag);
        QCOMPARE(rig.grid().currentCellValue(), value);
    }
    QCOMPARE(rig.map.cellValues(), before);
    QCOMPARE(rig.dialogs.kinds(), QStringList{QStringLiteral("input")});
}

void TestGridController::togglingKeepsCellValues()
{
    CanvasRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(&rig.box));
    rig.map.setCellValues({QRect(2, 3, 1, 1)}, 9);
    rig.showGrid();
    QVERIFY(answerMenu(
        [&] { QTest::mouseRelease(rig.state.grid.gridOverlay(), Qt::RightButton, heldModifiers(), QPoint(10, 10)); },
        dismissMenu()));
    // A QPointer turns null when its widget is destroyed, which shows below that switching the
    // grid off deletes the overlay at once and does not just hide it.
    QPointer<QWidget> overlay = rig.state.grid.gridOverlay();

    // The grid is visible here, so this call switches it off.
    rig.grid().racsmutatoGombMouseUp();
    QVERIFY(!rig.state.grid.gridVisible());
    QVERIFY(!rig.state.grid.gridOverlay());
    QVERIFY(!overlay);
    QVERIFY(rig.contents->findChildren<GridOverlay *>().isEmpty());

    rig.showGrid();
    // The values belong to the map, not to the overlay, and so outlive it.
    QCOMPARE(rig.map.cellValues()[2][3], 9);
    QVERIFY(rig.state.grid.gridOverlay()->findChildren<QMenu *>().isEmpty());
}

void TestGridController::rebuildTakesNewCanvasSize()
{
    CanvasRig rig;
    rig.showGrid();
    QPointer<QWidget> old = rig.state.grid.gridOverlay();
    // Resizing while the grid is visible replaces the overlay: the old one is gone when the call
    // returns, and exactly one new one lies on top at the new size.
    rig.map.resizeCanvas(QSize(700, 500));
    QVERIFY(!old);
    QVERIFY(rig.state.grid.gridVisible());
    QCOMPARE(rig.state.grid.gridOverlay()->geometry(), QRect(0, 0, 700, 500));
    QCOMPARE(rig.contents->children().last(), rig.state.grid.gridOverlay());
    QCOMPARE(rig.contents->findChildren<GridOverlay *>().size(), 1);
    QVERIFY(isBluePixel(rig.overlayOnly(QRect(0, 0, 700, 500)), 640, 40)); // 700 wide: a line at 640
}

// The Q_OBJECT class is declared in a source file, so the code moc generates for it has to be
// included here, after the class.
PLATKO_TEST_MAIN(TestGridController)
#include "tst_gridcontroller.moc"
