/*
 * Puts every kind of edit through a history and through a plain map set up the same way, and takes
 * the plain map as the measure of what the history should have done. An edit is written once as a
 * generic call, so the two sides cannot drift apart. Whole map states are copied as bytes before
 * and after, and undo and redo must land on them exactly. Other cases watch the byte cap, the
 * saved marks, the change signals and the wait during large steps. Most cases are table rows, so a
 * new edit usually needs only a row and the change its undo should report.
 */
#include "core/maphistory.h"
#include "core/rowworkers.h"
#include "core/terrainmap.h"
#include "platform/bitmap.h"
#include "support/mapchanges.h"

#include <QTest>

#include <functional>
#include <limits>

namespace {

// An edit written once for both the map and the history, whose edits have the
// same names and results.
struct Edit
{
    // The same lambda fills both fields. Its parameter is auto, so it is compiled once against the
    // map and once against the history.
    std::function<MapChange(TerrainMap &)> onMap;
    std::function<MapChange(MapHistory &)> onHistory;
};

// Call must accept either target and return a MapChange for both. It is copied into each
// std::function, so whatever it captured by value is still there when the test runs, after the
// function that filled the table has returned.
template<typename Call>
Edit edit(const Call &call)
{
    return {call, call};
}

// What is done to a history in the saved-state cases.
enum Action {
    // Stamp to Redo change the map and Clear only the history, while the last two move a saved
    // mark. What each one stands for is spelled out in the switch of savedState.
    Stamp,
    Fill,
    Cell,
    OtherCell,
    CanvasSize,
    // From 96 x 80 to 100 x 86 a grid of 8 x 8 stays at 12 columns and 10 rows, as only whole
    // cells count: 100 / 8 and 86 / 8 round down to 12 and 10.
    CanvasSizeSameGrid, // a canvas size that leaves the 8 x 8 grid its columns and rows
    GridSize,
    // Goes back to the 16 x 16 that setUp gives, so it is a change only after GridSize.
    OtherGridSize,
    ReplaceMap,
    ReplaceCells,
    Undo,
    Redo,
    Clear,
    SavePicture,
    SaveCells
};

// The three low bytes read the same from either end, so the key matches the bytes FF 00 FF that
// holedTile writes whichever way round a pixel holds its colours.
constexpr std::uint32_t magenta = 0x00FF00FF;

// Every byte set from its place and seed, so that a byte put back in the
// wrong place or left out shows.
QImage patterned(QSize size, int seed)
{
    // Two seeds less than 256 apart differ in every byte, since the seed adds a multiple of the
    // odd number 31. A stamp of seed 2 over a map of seed 1 therefore changes every pixel it
    // covers, and none can pass as restored by luck.
    QImage picture = newPicture(size.width(), size.height());
    for (int y = 0; y < picture.height(); ++y) {
        uchar *row = picture.scanLine(y);
        // Three bytes to a pixel. The padding at the end of a row is not written here, though
        // MapState does compare it.
        for (int i = 0; i < picture.width() * 3; ++i)
            row[i] = uchar((i * 7 + y * 13 + (i * y) / 5 + seed * 31) & 0xFF);
    }
    return picture;
}

// Pseudo-random bytes, which do not compress.
QImage noise(QSize size)
{
    QImage picture = newPicture(size.width(), size.height());
    // A fixed start gives the same bytes on every run, so the map and its reference can each be
    // set up from a separate call.
    std::uint32_t state = 12345;
    for (int y = 0; y < picture.height(); ++y) {
        uchar *row = picture.scanLine(y);
        for (int i = 0; i < picture.width() * 3; ++i) {
            // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. Only the top
            // byte is used, as the low bits of such a generator repeat after a short while.
            state = state * 1664525 + 1013904223;
            row[i] = uchar(state >> 24);
        }
    }
    return picture;
}

// A tile with every other pixel in the transparent colour.
QImage holedTile(QSize size)
{
    QImage tile = patterned(size, 3);
    for (int y = 0; y < tile.height(); ++y) {
        // Starting at y % 2 makes a chequerboard: row 0 has holes at 0, 2, 4 and row 1 at 1, 3, 5.
        // Every kept pixel thus has holes beside it, and a copy of whole runs of pixels would
        // show.
        for (int x = (y % 2); x < tile.width(); x += 2)
            std::memcpy(tile.scanLine(y) + qsizetype(x) * 3, "\xFF\x00\xFF", 3);
    }
    return tile;
}

// Cells for canvas and cell with a third of them holding a value from seed.
CellGrid valuedCells(QSize canvas, QSize cell, int seed = 1)
{
    // Only whole cells count: 96 x 80 in cells of 16 x 16 gives 6 columns and 5 rows, and 701 x
    // 700 gives 43 by 43. A canvas 0 wide has no columns, so the loops below do nothing.
    CellGrid cells = CellGrid::zeroed(canvas.width(), canvas.height(), cell.width(), cell.height());
    for (int column = 0; column < cells.columns(); ++column) {
        for (int row = 0; row < cells.rows(); ++row) {
            // With seed 1 the cell at column 1, row 2 holds 10 + 2 + 1 = 13, while column 1, row 1
            // stays 0. Values wrap at 256, so on a large grid a chosen cell can hold 0 too: column
            // 25, row 5 gives 256.
            if ((column + row) % 3 == 0)
                cells[column][row] = std::uint8_t(column * 10 + row + seed);
        }
    }
    return cells;
}

// A map of canvas with cells of cell, its picture patterned and, with values,
// a third of its cells holding one.
void setUp(TerrainMap &map, QSize canvas, QSize cell = QSize(16, 16), bool values = true,
           const QImage &content = QImage())
{
    // The order matters. The canvas must have its size before the stamp, which is clipped to it,
    // and the values go in last because a new grid size leaves every cell 0.
    map.setGridSize(cell);
    map.resizeCanvas(canvas);
    // A content given by the caller should be as large as the canvas, for one stamp at the top
    // left is all that is drawn.
    map.stampTiles(content.isNull() ? patterned(canvas, 1) : content, {QPoint(0, 0)});
    if (values)
        map.restoreGrid(cell, valuedCells(canvas, cell));
}

// All there is of a map, the picture's row padding included.
struct MapState
{
    QSize canvas;
    QSize grid;
    qsizetype bytesPerLine = 0;
    QByteArray picture;
    QByteArray cells;

    // QByteArray copies the bytes it is given here, so a state taken before an edit stays as it
    // was while the map goes on changing.
    static MapState of(const TerrainMap &map)
    {
        const auto bytes = map.cellValues().bytes();
        return {map.canvasSize(), map.gridSize(), map.picture().bytesPerLine(),
                QByteArray(reinterpret_cast<const char *>(map.picture().constBits()), map.picture().sizeInBytes()),
                QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()))};
    }
};

// A failed check returns from this function alone. The test is marked as failed, but its caller
// runs on to its next line.
void compareStates(const MapState &actual, const MapState &expected)
{
    // Sizes come first so that a wrong canvas or grid is reported with its numbers, and not just
    // as bytes that differ.
    QCOMPARE(actual.canvas, expected.canvas);
    QCOMPARE(actual.grid, expected.grid);
    QCOMPARE(actual.bytesPerLine, expected.bytesPerLine);
    // Compared with == and a short message, as printing the bytes of two pictures would tell
    // nobody anything.
    QVERIFY2(actual.picture == expected.picture, "the picture differs");
    QVERIFY2(actual.cells == expected.cells, "the cell values differ");
}

Edit stamp(const QImage &tile, QPoint corner, std::optional<std::uint32_t> key = std::nullopt)
{
    return edit([tile, corner, key](auto &target) { return target.stampTiles(tile, {corner}, key); });
}

// All the corners go in one call, so the history makes one step of them and a single undo takes
// the whole stroke back.
Edit stamps(const QImage &tile, const QList<QPoint> &corners, std::optional<std::uint32_t> key = std::nullopt)
{
    return edit([tile, corners, key](auto &target) { return target.stampTiles(tile, corners, key); });
}

// Areas count cells and not pixels: QRect(3, 2, 3, 3) covers columns 3 to 5 and rows 2 to 4.
Edit cells(const QList<QRect> &areas, std::uint8_t value)
{
    return edit([areas, value](auto &target) { return target.setCellValues(areas, value); });
}

Edit fill(const QColor &colour)
{
    return edit([colour](auto &target) { return target.fill(colour); });
}

Edit cell(int column, int row, std::uint8_t value)
{
    return edit([column, row, value](auto &target) { return target.setCellValues({QRect(column, row, 1, 1)}, value); });
}

Edit canvasSize(QSize size)
{
    return edit([size](auto &target) { return target.resizeCanvas(size); });
}

Edit gridSize(QSize cell)
{
    return edit([cell](auto &target) { return target.setGridSize(cell); });
}

// The map replaced by a picture of size from seed, with cells of cell holding values from seed.
Edit replaceMap(QSize size, QSize cell, int seed)
{
    // An empty size, such as 0 x 80, goes with a null picture and a grid without columns.
    const QImage picture = size.isEmpty() ? QImage() : patterned(size, seed);
    const CellGrid cells = valuedCells(size, cell, seed);
    return edit([=](auto &target) { return target.replaceMap(size, picture, cell, cells); });
}

// The map itself has no replaceCells: restoreGrid is what the history's does to it.
Edit replaceCells(QSize canvas, QSize cell, int seed)
{
    // The canvas given here must be the one the map has when the edit is done, since the number of
    // columns and rows is worked out from it.
    const CellGrid cells = valuedCells(canvas, cell, seed);
    return {[=](TerrainMap &map) { return map.restoreGrid(cell, cells); },
            [=](MapHistory &history) { return history.replaceCells(cell, cells); }};
}

// The bytes one step of a 32 x 32 stamp takes in a history.
std::size_t stampStepBytes()
{
    // Measured and not written down as a number, so that the caps built on it follow the way steps
    // are stored. The stamp lies wholly on the canvas, as a clipped one would keep fewer pixels.
    TerrainMap map;
    setUp(map, QSize(96, 80));
    MapHistory history(map);
    history.stampTiles(patterned(QSize(32, 32), 2), {QPoint(0, 0)});
    return history.byteSize();
}

} // namespace

// Table columns carry their values in a QVariant, which has to know these types. The macro must
// stand outside every namespace.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(QList<Action>)

class TestMapHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name without it
    // once for each row. The two must agree on column names and types, which are only checked at
    // run time.
    void stepTakenBackAndDoneAgain_data();
    void stepTakenBackAndDoneAgain();
    void editChangingNothingKeepsNothing_data();
    void editChangingNothingKeepsNothing();
    void newEditDiscardsRedo();
    void oldestStepsGoPastTheCap();
    void starvedHistoryStillEdits_data();
    void starvedHistoryStillEdits();
    void sizeThatCannotBeHadLeavesTheMap();
    void savedState_data();
    void savedState();
    void stateChangedOnlyWhenItChanges();
    void largeStepMadeWhileTheCallerWaits_data();
    void largeStepMadeWhileTheCallerWaits();
};

void TestMapHistory::stepTakenBackAndDoneAgain_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QImage>("content");
    QTest::addColumn<Edit>("edit");
    // The change that undo should report, in terms of the map it brings back: after a canvas
    // shrunk from 96 x 80 it names all 96 x 80 pixels and all 6 x 5 cells. The change expected
    // from redo is not listed, as it is the one the edit itself reports.
    QTest::addColumn<MapChange>("undone");

    const QSize canvas(96, 80);
    const QSize grid(16, 16);
    const QRect allPixels(0, 0, 96, 80);
    const QRect allCells(0, 0, 6, 5);
    const QImage tile = patterned(QSize(32, 32), 2);
    // 701 pixels make rows of 2103 bytes padded to 2104, and 700 of them more
    // than one piece of compressed rows.
    const QSize large(701, 700);

    QTest::newRow("stamp inside") << canvas << grid << QImage() << stamp(tile, QPoint(10, 20))
                                  << drawn(QRect(10, 20, 32, 32));
    QTest::newRow("stamp clipped at the right and bottom")
        << canvas << grid << QImage() << stamp(tile, QPoint(80, 70)) << drawn(QRect(80, 70, 16, 10));
    // Of the 32 pixels each way 5 fall off at the left and 7 at the top, which leaves 27 x 25.
    QTest::newRow("stamp clipped at the left and top")
        << canvas << grid << QImage() << stamp(tile, QPoint(-5, -7)) << drawn(QRect(0, 0, 27, 25));
    QTest::newRow("transparent stamp") << canvas << grid << QImage()
                                       << stamp(holedTile(QSize(32, 32)), QPoint(4, 4), magenta)
                                       << drawn(QRect(4, 4, 32, 32));
    // A row of 97 pixels takes 291 bytes and is padded to 292, so copying the stamp's rows as one
    // block would have to reckon with the padding.
    QTest::newRow("stamp as wide as a canvas with padded rows")
        << QSize(97, 80) << grid << QImage() << stamp(patterned(QSize(97, 16), 2), QPoint(0, 10))
        << drawn(QRect(0, 10, 97, 16));
    QTest::newRow("stamp large enough to be compressed")
        << QSize(400, 300) << grid << QImage() << stamp(patterned(QSize(200, 150), 2), QPoint(100, 100))
        << drawn(QRect(100, 100, 200, 150));
    // The last corner, at x = 96, is just past the canvas and adds nothing. The other three span
    // 96 x 64, which is the one area reported for the whole stroke.
    QTest::newRow("stamps of a stroke, partly off the canvas")
        << canvas << grid << QImage() << stamps(tile, {QPoint(0, 0), QPoint(32, 32), QPoint(64, 32), QPoint(96, 32)})
        << drawn(QRect(0, 0, 96, 64));
    QTest::newRow("transparent stamps of a rectangle")
        << canvas << grid << QImage()
        << stamps(holedTile(QSize(32, 32)), {QPoint(0, 0), QPoint(32, 0), QPoint(0, 32), QPoint(32, 32)}, magenta)
        << drawn(QRect(0, 0, 64, 64));
    QTest::newRow("stamps of a rectangle large enough to be compressed")
        << QSize(400, 300) << grid << QImage()
        << stamps(patterned(QSize(100, 100), 2), {QPoint(0, 0), QPoint(100, 0), QPoint(0, 100), QPoint(100, 100)})
        << drawn(QRect(0, 0, 200, 200));
    // Stamps far apart make many small areas, kept as they are on several
    // threads at once; whole rows of them make one large area, copied in
    // pieces of rows on several threads.
    QList<QPoint> board;
    // The first 22 rows of tiles are full and make one area of 2048 x 704. Below them every other
    // tile is left out, down to row 49.
    QList<QPoint> boardUnderRows;
    for (int y = 0; y < 1600; y += 32) {
        for (int x = 0; x < 2048; x += 32) {
            // Half of 64 x 32 places, so 1024 stamps that touch only at their corners. The first
            // and the last place are both taken, which is why the reported area is the full 2048 x
            // 1024.
            if (y < 1024 && (x / 32 + y / 32) % 2 == 0)
                board.append(QPoint(x, y));
            if (y / 32 < 22 || (x / 32 + y / 32) % 2 == 0)
                boardUnderRows.append(QPoint(x, y));
        }
    }
    QTest::newRow("stamps of a long stroke far apart")
        << QSize(2050, 1030) << grid << QImage() << stamps(tile, board) << drawn(QRect(0, 0, 2048, 1024));
    QTest::newRow("transparent stamps of a long stroke far apart")
        << QSize(2050, 1030) << grid << QImage() << stamps(holedTile(QSize(32, 32)), board, magenta)
        << drawn(QRect(0, 0, 2048, 1024));
    QTest::newRow("stamps of a long stroke far apart under whole rows")
        << QSize(2050, 1600) << grid << QImage() << stamps(tile, boardUnderRows) << drawn(QRect(0, 0, 2048, 1600));
    QTest::newRow("fill") << canvas << grid << QImage() << fill(Qt::blue) << drawn(allPixels);
    QTest::newRow("fill of a canvas compressed in pieces")
        << large << grid << QImage() << fill(Qt::blue) << drawn(QRect(QPoint(0, 0), large));
    // Pieces whose rows are all alike keep one row; the odd pixel makes one piece differ.
    QImage plain = newPicture(large.width(), large.height());
    fillPixels(plain, plain.rect(), QColor(40, 120, 60));
    // At (500, 650) the pixel lies in a late row and outside the 400 x 100 that the shrunk canvas
    // keeps, so undo has to bring it back from what the history holds.
    fillPixels(plain, QRect(500, 650, 1, 1), Qt::white);
    QTest::newRow("fill over one colour but a pixel")
        << large << grid << plain << fill(Qt::blue) << drawn(QRect(QPoint(0, 0), large));
    QTest::newRow("canvas of one colour but a pixel shrunk")
        << large << grid << plain << canvasSize(QSize(400, 100))
        << resized(QRect(QPoint(0, 0), large), QRect(0, 0, 43, 43));
    // Beyond 8 MB the parts are kept by a worker thread after the edit has
    // returned; the first undo comes while it may still be at work.
    const QSize kept(2048, 1600);
    QTest::newRow("canvas shrunk, its lost parts kept by a worker")
        << kept << grid << QImage() << canvasSize(QSize(100, 100))
        << resized(QRect(QPoint(0, 0), kept), QRect(0, 0, 128, 100));
    QTest::newRow("map kept by a worker replaced")
        << kept << grid << QImage() << replaceMap(QSize(50, 40), QSize(8, 8), 5)
        << resized(QRect(QPoint(0, 0), kept), QRect(0, 0, 128, 100));
    QTest::newRow("cell given a value") << canvas << grid << QImage() << cell(2, 3, 9) << cellsSet(QRect(2, 3, 1, 1));
    // The cell at column 0, row 0 starts at 1, so setting it to 0 is a true change.
    QTest::newRow("cell set back to 0") << canvas << grid << QImage() << cell(0, 0, 0) << cellsSet(QRect(0, 0, 1, 1));
    // The cells lie apart, but the change names the smallest area around them all: columns 0 to 5
    // and rows 0 to 4.
    QTest::newRow("cells of a stroke and a rectangle")
        << canvas << grid << QImage() << cells({QRect(0, 0, 1, 1), QRect(1, 1, 1, 1), QRect(3, 2, 3, 3)}, 9)
        << cellsSet(QRect(0, 0, 6, 5));
    QTest::newRow("cells enough to be compressed")
        << QSize(400, 300) << QSize(1, 1) << QImage() << cells({QRect(10, 10, 300, 250)}, 200)
        << cellsSet(QRect(10, 10, 300, 250));
    QTest::newRow("canvas shrunk") << canvas << grid << QImage() << canvasSize(QSize(50, 30))
                                   << resized(allPixels, allCells);
    QTest::newRow("canvas narrower") << canvas << grid << QImage() << canvasSize(QSize(40, 80))
                                     << resized(allPixels, allCells);
    QTest::newRow("canvas lower") << canvas << grid << QImage() << canvasSize(QSize(96, 33))
                                  << resized(allPixels, allCells);
    QTest::newRow("canvas shrunk, its lost parts compressed in pieces")
        << large << grid << QImage() << canvasSize(QSize(300, 200))
        << resized(QRect(QPoint(0, 0), large), QRect(0, 0, 43, 43));
    QTest::newRow("canvas shrunk to 0 wide")
        << canvas << grid << QImage() << canvasSize(QSize(0, 80)) << resized(allPixels, allCells);
    QTest::newRow("canvas grown") << canvas << grid << QImage() << canvasSize(QSize(130, 100))
                                  << resized(allPixels, allCells);
    QTest::newRow("canvas grown, what it keeps copied in pieces")
        << large << grid << QImage() << canvasSize(QSize(800, 750))
        << resized(QRect(QPoint(0, 0), large), QRect(0, 0, 43, 43));
    // Undo goes back to a map with no pixels and no cells, so both areas are empty.
    QTest::newRow("canvas grown from nothing")
        << QSize(0, 0) << grid << QImage() << canvasSize(QSize(64, 48)) << resized(QRect(), QRect());
    // The size stays the same, yet this is a step because there are cell values to lose. The same
    // call without values is among the edits that change nothing.
    QTest::newRow("canvas given its own size over cell values")
        << canvas << grid << QImage() << canvasSize(canvas) << resized(allPixels, allCells);
    // The picture is not touched by a new grid, so its area is empty and only the cells are
    // reported.
    QTest::newRow("grid changed") << canvas << grid << QImage() << gridSize(QSize(10, 20))
                                  << resized(QRect(), allCells);
    QTest::newRow("grid of cells enough to be compressed")
        << QSize(400, 300) << QSize(1, 1) << QImage() << gridSize(QSize(8, 8))
        << resized(QRect(), QRect(0, 0, 400, 300));
    QTest::newRow("map replaced by a larger one with another grid")
        << canvas << grid << QImage() << replaceMap(QSize(130, 100), QSize(10, 20), 5) << resized(allPixels, allCells);
    QTest::newRow("map replaced by a smaller one with padded rows")
        << canvas << grid << QImage() << replaceMap(QSize(33, 17), QSize(16, 16), 5) << resized(allPixels, allCells);
    QTest::newRow("map compressed in pieces replaced")
        << large << grid << QImage() << replaceMap(QSize(50, 40), QSize(8, 8), 5)
        << resized(QRect(QPoint(0, 0), large), QRect(0, 0, 43, 43));
    QTest::newRow("map replaced by one compressed in pieces")
        << canvas << grid << QImage() << replaceMap(large, QSize(100, 100), 5) << resized(allPixels, allCells);
    QTest::newRow("map replaced by one 0 wide")
        << canvas << grid << QImage() << replaceMap(QSize(0, 80), grid, 5) << resized(allPixels, allCells);
    QTest::newRow("map 0 wide replaced") << QSize(0, 80) << grid << QImage() << replaceMap(QSize(64, 48), grid, 5)
                                         << resized(QRect(), QRect());
    // A cell of 97 x 81 does not fit once in 96 x 80, so the new grid has neither columns nor
    // rows.
    QTest::newRow("map replaced by one with no whole cell")
        << canvas << grid << QImage() << replaceMap(QSize(96, 80), QSize(97, 81), 5) << resized(allPixels, allCells);
    QTest::newRow("cells replaced at another grid size")
        << canvas << grid << QImage() << replaceCells(canvas, QSize(8, 40), 5) << resized(QRect(), allCells);
    QTest::newRow("cells replaced at the same grid size")
        << canvas << grid << QImage() << replaceCells(canvas, grid, 5) << resized(QRect(), allCells);
    QTest::newRow("cells of a grid enough to be compressed replaced")
        << QSize(400, 300) << QSize(1, 1) << QImage() << replaceCells(QSize(400, 300), QSize(1, 2), 5)
        << resized(QRect(), QRect(0, 0, 400, 300));
}

void TestMapHistory::stepTakenBackAndDoneAgain()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, cell);
    QFETCH(QImage, content);
    QFETCH(Edit, edit);
    QFETCH(MapChange, undone);

    TerrainMap reference;
    setUp(reference, canvas, cell, true, content);
    // Done straight on the map, with no history near it, this gives both the change and the state
    // that the history has to match.
    const MapChange change = edit.onMap(reference);
    const MapState after = MapState::of(reference);

    TerrainMap map;
    setUp(map, canvas, cell, true, content);
    const MapState before = MapState::of(map);
    MapHistory history(map);
    QList<MapChange> announced;
    // Connected after setUp, so its changes are not gathered. The edit's own change is, which is
    // why the list is cleared before each undo and redo.
    connect(&map, &TerrainMap::changed, this, [&announced](const MapChange &next) { announced.append(next); });

    QCOMPARE(edit.onHistory(history), change);
    compareStates(MapState::of(map), after);
    QVERIFY(history.canUndo());
    QVERIFY(history.byteSize() > 0);

    // Twice both ways: a step that swaps what it holds must stay right.
    for (int round = 0; round < 2; ++round) {
        announced.clear();
        QCOMPARE(history.undo(), undone);
        // Exactly one change must be announced, the same as the one returned, or a listener would
        // repaint too little or too often.
        QCOMPARE(announced, QList<MapChange>{undone});
        compareStates(MapState::of(map), before);
        QVERIFY(!history.canUndo());
        QVERIFY(history.canRedo());

        announced.clear();
        QCOMPARE(history.redo(), change);
        QCOMPARE(announced, QList<MapChange>{change});
        compareStates(MapState::of(map), after);
        QVERIFY(history.canUndo());
        QVERIFY(!history.canRedo());
    }
}

void TestMapHistory::editChangingNothingKeepsNothing_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<bool>("values");
    QTest::addColumn<Edit>("edit");

    const QSize canvas(96, 80);
    const QImage tile = patterned(QSize(32, 32), 2);
    QTest::newRow("stamp beside the canvas") << canvas << true << stamp(tile, QPoint(96, 0));
    QTest::newRow("stamp of no tile") << canvas << true << stamp(QImage(), QPoint(0, 0));
    QTest::newRow("stamps all beside the canvas") << canvas << true << stamps(tile, {QPoint(96, 0), QPoint(128, 0)});
    QTest::newRow("fill of a canvas 0 high") << QSize(96, 0) << true << fill(Qt::blue);
    // The grid has columns 0 to 5, so column 6 is the first one outside.
    QTest::newRow("cell right of the grid") << canvas << true << cell(6, 0, 7);
    // Relies on seed 1 in setUp, which puts 1 in the first cell.
    QTest::newRow("cell given the value it has") << canvas << true << cell(0, 0, 1);
    QTest::newRow("canvas given its own size, no cell values") << canvas << false << canvasSize(canvas);
    QTest::newRow("grid given its own size, no cell values") << canvas << false << gridSize(QSize(16, 16));
    // Seed 1 makes the same picture and values as setUp, so the replacement is equal byte for byte
    // though it is a different object.
    QTest::newRow("map replaced by what it holds") << canvas << true << replaceMap(canvas, QSize(16, 16), 1);
    QTest::newRow("cells replaced by what they hold") << canvas << true << replaceCells(canvas, QSize(16, 16), 1);
}

void TestMapHistory::editChangingNothingKeepsNothing()
{
    QFETCH(QSize, canvas);
    QFETCH(bool, values);
    QFETCH(Edit, edit);

    TerrainMap reference;
    setUp(reference, canvas, QSize(16, 16), values);
    const MapChange change = edit.onMap(reference);

    TerrainMap map;
    setUp(map, canvas, QSize(16, 16), values);
    MapHistory history(map);
    QCOMPARE(edit.onHistory(history), change);
    compareStates(MapState::of(map), MapState::of(reference));
    QVERIFY(!history.canUndo());
    QCOMPARE(history.byteSize(), std::size_t(0));
    // An edit that kept no step must not mark the map as unsaved either, or a user would be asked
    // to save what is already on disk.
    QVERIFY(!history.pictureUnsaved());
    QVERIFY(!history.cellsUnsaved());
}

void TestMapHistory::newEditDiscardsRedo()
{
    TerrainMap map;
    setUp(map, QSize(96, 80));
    MapHistory history(map);
    const QImage tile = patterned(QSize(32, 32), 2);
    const MapState start = MapState::of(map);
    history.stampTiles(tile, {QPoint(0, 0)});
    const MapState afterFirst = MapState::of(map);
    history.stampTiles(tile, {QPoint(20, 20)});
    // Taken before the undo, as the measure for both stamps. Later one stamp and one cell are
    // held, which must come to less.
    const std::size_t twoSteps = history.byteSize();
    history.undo();

    // An edit that changes nothing leaves what there is to do again.
    history.stampTiles(tile, {QPoint(500, 500)});
    QVERIFY(history.canRedo());

    history.setCellValues({QRect(1, 1, 1, 1)}, 42);
    QVERIFY(!history.canRedo());
    QVERIFY(history.byteSize() < twoSteps);
    history.undo();
    // The cell's step now stands where the second stamp's was, so taking it back must lead to the
    // state after the first stamp.
    compareStates(MapState::of(map), afterFirst);
    history.undo();
    compareStates(MapState::of(map), start);
    QVERIFY(!history.canUndo());
}

void TestMapHistory::oldestStepsGoPastTheCap()
{
    const std::size_t step = stampStepBytes();
    // Room for three and a half steps: three fit, and a fourth pushes the oldest out. The half
    // leaves no doubt about which side of the cap a step falls on.
    const std::size_t cap = 3 * step + step / 2;
    TerrainMap map;
    setUp(map, QSize(96, 80));
    MapHistory history(map, cap);
    QCOMPARE(history.byteCap(), cap);

    QList<MapState> states{MapState::of(map)};
    for (int i = 0; i < 5; ++i) {
        // The last corner is (48, 36), so the tile ends at 80 x 68 and none of the five is
        // clipped. All steps are then equally large, as the check for 3 * step needs.
        history.stampTiles(patterned(QSize(32, 32), 10 + i), {QPoint(i * 12, i * 9)});
        states.append(MapState::of(map));
        QVERIFY(history.byteSize() <= cap);
    }
    QCOMPARE(history.byteSize(), 3 * step);

    int undone = 0;
    while (history.canUndo()) {
        history.undo();
        ++undone;
    }
    QCOMPARE(undone, 3);
    // Five stamps gave states 0 to 5. With the two oldest steps gone, three undos lead from state
    // 5 to state 2 and no further.
    compareStates(MapState::of(map), states.at(2));

    // A step too large for the cap is not kept, and the ones before it go, but the edit is done.
    history.redo();
    // After the redo there is one step to take back and two to do again, and the fill must drop
    // them all. It covers every pixel, so a freshly set up map with the same fill is a fair
    // reference.
    history.fill(Qt::green);
    TerrainMap reference;
    setUp(reference, QSize(96, 80));
    reference.fill(Qt::green);
    compareStates(MapState::of(map), MapState::of(reference));
    QVERIFY(!history.canUndo());
    QVERIFY(!history.canRedo());
    QCOMPARE(history.byteSize(), std::size_t(0));
}

void TestMapHistory::starvedHistoryStillEdits_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<bool>("noisy");
    QTest::addColumn<Edit>("edit");

    const QSize canvas(96, 80);
    const QSize grid(16, 16);
    const QSize large(701, 700);
    QTest::newRow("stamp") << canvas << grid << false << stamp(patterned(QSize(32, 32), 2), QPoint(5, 5));
    QTest::newRow("transparent stamp") << canvas << grid << false
                                       << stamp(holedTile(QSize(32, 32)), QPoint(5, 5), magenta);
    QTest::newRow("fill") << canvas << grid << false << fill(Qt::blue);
    // Compressing stops in the middle, on several threads.
    QTest::newRow("fill of noise in pieces") << large << grid << true << fill(Qt::blue);
    QTest::newRow("canvas shrunk") << canvas << grid << false << canvasSize(QSize(30, 20));
    QTest::newRow("canvas of noise shrunk in pieces") << large << grid << true << canvasSize(QSize(20, 20));
    QTest::newRow("grid of many cells changed") << QSize(400, 300) << QSize(1, 1) << false << gridSize(QSize(8, 8));
    QTest::newRow("map of noise replaced") << large << grid << true << replaceMap(QSize(30, 20), grid, 5);
}

void TestMapHistory::starvedHistoryStillEdits()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, cell);
    QFETCH(bool, noisy);
    QFETCH(Edit, edit);

    const QImage content = noisy ? noise(canvas) : QImage();
    TerrainMap reference;
    setUp(reference, canvas, cell, true, content);
    // The reference gets the cell too, since the history's map keeps that value even when its step
    // is dropped.
    reference.setCellValues({QRect(0, 1, 1, 1)}, 200);
    const MapChange change = edit.onMap(reference);

    TerrainMap map;
    setUp(map, canvas, cell, true, content);
    // Room for a cell's step, not for the edit's.
    MapHistory history(map, 1024);
    history.setCellValues({QRect(0, 1, 1, 1)}, 200);
    QVERIFY(history.canUndo());

    QCOMPARE(edit.onHistory(history), change);
    compareStates(MapState::of(map), MapState::of(reference));
    // The cell's step has to go as well. Taken back past an edit that was not kept, it would make
    // a map that never existed.
    QVERIFY(!history.canUndo());
    QCOMPARE(history.byteSize(), std::size_t(0));
}

void TestMapHistory::sizeThatCannotBeHadLeavesTheMap()
{
    TerrainMap map;
    setUp(map, QSize(96, 80));
    MapHistory history(map);
    history.stampTiles(patterned(QSize(32, 32), 2), {QPoint(0, 0)});
    const MapState before = MapState::of(map);

    // A picture of 2^31 x 2^31 pixels cannot be had, not even with the history cleared.
    constexpr int huge = std::numeric_limits<int>::max();
    QVERIFY_THROWS_EXCEPTION(std::exception, history.resizeCanvas(QSize(huge, huge)));
    compareStates(MapState::of(map), before);
    // The steps were given up to make room for the new size. The stamp itself is still in the map,
    // so the picture stays unsaved although nothing can be taken back.
    QVERIFY(!history.canUndo());
    QVERIFY(history.pictureUnsaved());
}

void TestMapHistory::savedState_data()
{
    QTest::addColumn<std::size_t>("cap");
    QTest::addColumn<QList<Action>>("actions");
    QTest::addColumn<bool>("pictureUnsaved");
    QTest::addColumn<bool>("cellsUnsaved");

    // 16 MB, far more than these short rows use, so the cap plays no part in them.
    const std::size_t plenty = std::size_t(1) << 24;
    // Two stamps fit and a third does not. The 100 bytes over are less than a stamp, so they never
    // let a third one in.
    const std::size_t twoStamps = 2 * stampStepBytes() + 100;
    const auto row = [](const char *name, std::size_t cap, const QList<Action> &actions, bool picture, bool cells) {
        QTest::newRow(name) << cap << actions << picture << cells;
    };

    row("at the start", plenty, {}, false, false);
    row("a stamp", plenty, {Stamp}, true, false);
    row("a stamp taken back", plenty, {Stamp, Undo}, false, false);
    row("saved after a stamp", plenty, {Stamp, SavePicture}, false, false);
    row("saved after a stamp, then taken back", plenty, {Stamp, SavePicture, Undo}, true, false);
    row("saved after a stamp, taken back and done again", plenty, {Stamp, SavePicture, Undo, Redo}, false, false);
    row("a fill", plenty, {Fill}, true, false);
    row("a cell", plenty, {Cell}, false, true);
    row("a cell taken back", plenty, {Cell, Undo}, false, false);
    row("cells saved after a cell", plenty, {Cell, SaveCells}, false, false);
    row("the picture saved leaves the cells unsaved", plenty, {Cell, Stamp, SavePicture}, false, true);
    row("a canvas size over cell values", plenty, {CanvasSize}, true, true);
    // The cell-value file holds the grid's columns and rows, so new ones are a change even with every cell 0.
    row("a canvas size over no cell values", plenty, {GridSize, SaveCells, CanvasSize}, true, true);
    row("a canvas size keeping the grid over no cell values", plenty, {GridSize, SaveCells, CanvasSizeSameGrid}, true,
        false);
    row("a grid size over no cell values", plenty, {GridSize, SaveCells, OtherGridSize}, false, true);
    row("a grid size over no cell values, taken back", plenty, {GridSize, SaveCells, OtherGridSize, Undo}, false,
        false);
    row("a grid size over cell values", plenty, {GridSize}, false, true);
    row("a map replaced", plenty, {ReplaceMap}, true, true);
    row("a map replaced and saved", plenty, {ReplaceMap, SavePicture, SaveCells}, false, false);
    row("a map replaced and saved, then taken back", plenty, {ReplaceMap, SavePicture, SaveCells, Undo}, true, true);
    row("cells replaced", plenty, {ReplaceCells}, false, true);
    row("cells replaced and saved, then taken back", plenty, {ReplaceCells, SaveCells, Undo}, false, true);
    // The picture was saved after the stamp, and the fill threw that step away. No undo or redo
    // can reach the saved picture again, so even the start counts as unsaved.
    row("the saved place in steps done over", plenty, {Stamp, SavePicture, Undo, Fill, Undo}, true, false);
    // The saved place is lost here too, but only a cell step lay between it and the start. The
    // picture is the same at both, so it still counts as saved.
    row("the saved place past cell steps done over", plenty, {Cell, SavePicture, Undo, OtherCell}, false, true);
    row("cleared where it was saved", plenty, {Stamp, SavePicture, Clear}, false, false);
    row("cleared after a stamp", plenty, {Stamp, Clear}, true, false);
    row("cleared after a stamp taken back", plenty, {Stamp, Undo, Clear}, false, false);
    // Two of three steps are kept, so two undos end after the first stamp and not at the start,
    // where the picture was saved. The stamps draw the same pixels each time and still make a step
    // each.
    row("the steps since saving dropped by the cap", twoStamps, {Stamp, Stamp, Stamp, Undo, Undo}, true, false);
    row("stamps dropped by the cap leave the cells saved", twoStamps, {Cell, SaveCells, Stamp, Stamp, Stamp}, true,
        false);
    // No step fits in 16 bytes, so nothing can be taken back, but the edit was done and has to be
    // saved all the same.
    row("a stamp too large for the cap", 16, {Stamp}, true, false);
    row("a cell too large for the cap", 16, {Cell}, false, true);
}

void TestMapHistory::savedState()
{
    QFETCH(std::size_t, cap);
    QFETCH(QList<Action>, actions);
    QFETCH(bool, pictureUnsaved);
    QFETCH(bool, cellsUnsaved);

    TerrainMap map;
    setUp(map, QSize(96, 80));
    MapHistory history(map, cap);
    const QImage tile = patterned(QSize(32, 32), 2);
    for (const Action action : actions) {
        // Every action has fixed arguments, so a row means the same wherever it is read. Cell and
        // OtherCell change cells that hold 0 and 31 at the start, so both are true changes.
        switch (action) {
        case Stamp:
            history.stampTiles(tile, {QPoint(8, 8)});
            break;
        case Fill:
            history.fill(Qt::red);
            break;
        case Cell:
            history.setCellValues({QRect(2, 2, 1, 1)}, 77);
            break;
        case OtherCell:
            history.setCellValues({QRect(3, 0, 1, 1)}, 5);
            break;
        case CanvasSize:
            history.resizeCanvas(QSize(80, 80));
            break;
        case CanvasSizeSameGrid:
            history.resizeCanvas(QSize(100, 86));
            break;
        case GridSize:
            history.setGridSize(QSize(8, 8));
            break;
        case OtherGridSize:
            history.setGridSize(QSize(16, 16));
            break;
        case ReplaceMap:
            history.replaceMap(QSize(64, 48), patterned(QSize(64, 48), 7), QSize(16, 16),
                               valuedCells(QSize(64, 48), QSize(16, 16), 7));
            break;
        case ReplaceCells:
            // The values are laid out for a canvas of 96 x 80, so this action belongs in rows that
            // have not changed the canvas size before it.
            history.replaceCells(QSize(32, 16), valuedCells(QSize(96, 80), QSize(32, 16), 7));
            break;
        case Undo:
            history.undo();
            break;
        case Redo:
            history.redo();
            break;
        case Clear:
            history.clear();
            break;
        case SavePicture:
            history.markPictureSaved();
            break;
        case SaveCells:
            history.markCellsSaved();
            break;
        }
    }
    QCOMPARE(history.pictureUnsaved(), pictureUnsaved);
    QCOMPARE(history.cellsUnsaved(), cellsUnsaved);
}

void TestMapHistory::stateChangedOnlyWhenItChanges()
{
    TerrainMap map;
    setUp(map, QSize(96, 80));
    MapHistory history(map);
    int signals = 0;
    // Counted right after each call, so the signal must have been delivered by the time the call
    // returns.
    connect(&history, &MapHistory::stateChanged, this, [&signals] { ++signals; });
    const auto count = [&signals](const std::function<void()> &action) {
        signals = 0;
        action();
        return signals;
    };
    const QImage tile = patterned(QSize(32, 32), 2);

    // Each check goes on from the state the one before it left, so their order cannot be changed.
    // Here two things change at once, and one signal must cover both.
    QCOMPARE(count([&] { history.stampTiles(tile, {QPoint(0, 0)}); }), 1); // can undo, picture unsaved
    QCOMPARE(count([&] { history.stampTiles(tile, {QPoint(9, 9)}); }), 0);
    QCOMPARE(count([&] { history.stampTiles(tile, {QPoint(200, 0)}); }), 0); // changes nothing
    // The first stamp can still be taken back and the picture is still unsaved, so being able to
    // redo is the only thing that changes.
    QCOMPARE(count([&] { history.undo(); }), 1); // can redo
    QCOMPARE(count([&] { history.markPictureSaved(); }), 1);
    QCOMPARE(count([&] { history.markPictureSaved(); }), 0);
    QCOMPARE(count([&] { history.setCellValues({QRect(0, 1, 1, 1)}, 3); }), 1); // cannot redo, cells unsaved
    QCOMPARE(count([&] { history.clear(); }), 1); // cannot undo
    QCOMPARE(count([&] { history.clear(); }), 0);
}

void TestMapHistory::largeStepMadeWhileTheCallerWaits_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("undo");

    // The map is 4096 x 1600 before either edit, so undo makes the larger map and redo the smaller
    // one. Even the smallest, 2048 x 1500, has 9,216,000 bytes of pixels.
    QTest::newRow("resize taken back") << canvasSize(QSize(2048, 1600)) << true;
    QTest::newRow("resize done again") << canvasSize(QSize(2048, 1600)) << false;
    QTest::newRow("map replaced, taken back") << replaceMap(QSize(2048, 1500), QSize(8, 8), 5) << true;
    QTest::newRow("map replaced, done again") << replaceMap(QSize(2048, 1500), QSize(8, 8), 5) << false;
}

void TestMapHistory::largeStepMadeWhileTheCallerWaits()
{
    QFETCH(Edit, edit);
    QFETCH(bool, undo);

    // Over 8 MB of pixels each way, more than a window's wait shows its dialog for.
    const QSize large(4096, 1600);
    TerrainMap map;
    setUp(map, large);
    MapHistory history(map);
    edit.onHistory(history);
    // Done before the wait is watched, so that only the redo under test is counted.
    if (!undo)
        history.undo();
    // The state the step starts from, which the map has to show until the new one is ready: after
    // the edit for an undo, and before it for a redo.
    const MapState before = MapState::of(map);
    TerrainMap expected;
    setUp(expected, large);
    if (!undo)
        edit.onMap(expected);

    // The window's thread waits, painting the map as it is, while the next
    // one is made; it is only switched to once made.
    std::size_t mostPieces = 0;
    int waits = 0;
    bool mapKept = true;
    {
        // Watches for as long as it lives, so the braces end it before the results are read. The
        // variables it writes to are declared outside them.
        const WhileWorkersRun waiting([&](std::size_t pieces) {
            ++waits;
            mostPieces = std::max(mostPieces, pieces);
            // Once false it stays false. The canvas is compared before the bytes, so that memcmp
            // never reads past a picture smaller than the saved one.
            mapKept = mapKept && map.canvasSize() == before.canvas && map.picture().constBits() != nullptr
                && std::memcmp(map.picture().constBits(), before.picture.constData(),
                               std::size_t(before.picture.size()))
                    == 0;
        });
        if (undo)
            history.undo();
        else
            history.redo();
    }

    // Without this check the two below could pass or fail without the wait having been seen at
    // all.
    QVERIFY(waits > 0);
    QVERIFY2(mostPieces >= 8, "the wait was told of too little work to show its dialog");
    QVERIFY2(mapKept, "the map changed while its next state was being made");
    compareStates(MapState::of(map), MapState::of(expected));
}

// Makes a main without an application object, so there is no event loop and signals have to arrive
// by direct call. The moc file is included below because the class is defined in this source file
// and not in a header.
QTEST_APPLESS_MAIN(TestMapHistory)
#include "tst_maphistory.moc"
