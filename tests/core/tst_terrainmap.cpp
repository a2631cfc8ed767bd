/*
 * Exercises the terrain map's edits: stamping tiles, filling, setting cell values, resizing,
 * restoring and replacing. Many cases are stored as functions in data tables, then run on a
 * freshly built map while its changed signal is recorded, so that the returned change, the
 * announced change and the map's state can be compared. Edits that must raise share one check that
 * the map stays as it was. Further tests cover how tiles join into rectangles, and that stamping
 * many tiles in one call draws the same pixels as stamping them singly.
 */
#include "core/terrainmap.h"
#include "core/tiledareas.h"
#include "platform/bitmap.h"
#include "support/mapchanges.h"

#include <QTest>

#include <functional>
#include <limits>

namespace {

using MapEdit = std::function<MapChange(TerrainMap &)>;

// A 64 x 64 tile of one colour.
QImage tileOf(const QColor &colour)
{
    QImage tile = newPicture(64, 64);
    fillPixels(tile, tile.rect(), colour);
    return tile;
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace. It makes
// the function type usable as a test data column.
Q_DECLARE_METATYPE(MapEdit)

class TestTerrainMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsSayWhatChanged_data();
    void editsSayWhatChanged();
    void resizeThatCannotBeHadChangesNothing();
    void restoreRefusesWhatDoesNotFit_data();
    void restoreRefusesWhatDoesNotFit();
    void overlappingTilesAreRefused();
    void tilesJoinIntoFewAreas_data();
    void tilesJoinIntoFewAreas();
    void cellsOfAreasTakeTheValue();
    void manyAreasDrawAsTheirStampsOneByOne_data();
    void manyAreasDrawAsTheirStampsOneByOne();

private:
    // Kept out of the slots section because Qt Test runs private slots as tests; this one needs an
    // argument and is called by the refusal tests.
    void checkRefusalChangesNothing(const std::function<void(TerrainMap &)> &refused);
};

// refused is an edit of a map with a stamp and a cell value that must raise;
// the map must then be as it was, and nothing announced.
void TestTerrainMap::checkRefusalChangesNothing(const std::function<void(TerrainMap &)> &refused)
{
    TerrainMap map;
    map.setGridSize(QSize(64, 64));
    map.resizeCanvas(QSize(640, 480));
    map.stampTiles(tileOf(Qt::red), {QPoint(0, 0)});
    map.setCellValues({QRect(1, 1, 1, 1)}, 7);
    // copy() gives the snapshot pixels of its own, so an edit that writes into the map's picture
    // cannot change what it is compared with.
    const QImage pictureBefore = map.picture().copy();
    const CellGrid cellsBefore = map.cellValues();
    QList<MapChange> announced;
    // Connected only after the setup edits, so their changes are not in the list. The connection
    // is direct, as all runs on one thread, and the list is complete as soon as the edit returns.
    connect(&map, &TerrainMap::changed, this, [&announced](const MapChange &next) { announced.append(next); });

    refused(map);
    // A failed QVERIFY inside the callback returns from the callback alone, so the failure has to
    // be looked up here to stop the checks below.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(map.canvasSize(), QSize(640, 480));
    QCOMPARE(map.gridWidth(), 64);
    QCOMPARE(map.picture(), pictureBefore);
    QVERIFY(map.cellValues() == cellsBefore);
    QCOMPARE(announced, QList<MapChange>());
}

void TestTerrainMap::editsSayWhatChanged_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<MapEdit>("edit");
    QTest::addColumn<MapChange>("change");

    const QSize canvas(640, 480);
    // These helpers only build edits; they run later, on the map that editsSayWhatChanged() makes.
    // They capture by value because the locals of this function are gone by then.
    const auto stamp = [](QPoint corner) {
        return MapEdit([corner](TerrainMap &map) { return map.stampTiles(tileOf(Qt::red), {corner}); });
    };
    const auto cell = [](int column, int row) {
        return MapEdit([column, row](TerrainMap &map) { return map.setCellValues({QRect(column, row, 1, 1)}, 7); });
    };
    const auto resize = [](QSize size) { return MapEdit([size](TerrainMap &map) { return map.resizeCanvas(size); }); };
    const auto grid = [](QSize size) { return MapEdit([size](TerrainMap &map) { return map.setGridSize(size); }); };

    QTest::newRow("stamp inside") << canvas << stamp(QPoint(64, 128)) << drawn(QRect(64, 128, 64, 64));
    // Only the part on the canvas is reported: 640 - 600 = 40 wide and 480 - 450 = 30 high.
    QTest::newRow("stamp clipped at the right and bottom")
        << canvas << stamp(QPoint(600, 450)) << drawn(QRect(600, 450, 40, 30));
    // The corner moves to 0, 0 and the size shrinks by what is cut off: 64 - 10 = 54 and 64 - 20 =
    // 44.
    QTest::newRow("stamp clipped at the left and top")
        << canvas << stamp(QPoint(-10, -20)) << drawn(QRect(0, 0, 54, 44));
    QTest::newRow("stamp beside the canvas") << canvas << stamp(QPoint(640, 0)) << MapChange{};
    QTest::newRow("stamp on a canvas 0 wide") << QSize(0, 480) << stamp(QPoint(0, 0)) << MapChange{};
    // The key is the tile's own colour, so no pixel of it is opaque to the stamp, yet the full
    // rectangle is reported: the change says where a stamp went, not which pixels differ.
    QTest::newRow("transparent stamp: its whole rectangle") << canvas << MapEdit([](TerrainMap &map) {
        return map.stampTiles(tileOf(Qt::red), {QPoint(10, 10)}, colourValue(Qt::red));
    }) << drawn(QRect(10, 10, 64, 64));
    QTest::newRow("fill") << canvas << MapEdit([](TerrainMap &map) { return map.fill(Qt::blue); })
                          << drawn(QRect(0, 0, 640, 480));
    QTest::newRow("fill a canvas 0 high")
        << QSize(640, 0) << MapEdit([](TerrainMap &map) { return map.fill(Qt::blue); }) << MapChange{};
    QTest::newRow("cell") << canvas << cell(3, 2) << cellsSet(QRect(3, 2, 1, 1));
    // Only whole cells count: 640 / 64 = 10 columns and 480 / 64 = 7 rows, so the last cell is 9,
    // 6. The 32 pixels left at the bottom belong to no cell, which is why row 7 below changes
    // nothing.
    QTest::newRow("last cell") << canvas << cell(9, 6) << cellsSet(QRect(9, 6, 1, 1));
    QTest::newRow("cell right of the grid") << canvas << cell(10, 0) << MapChange{};
    QTest::newRow("cell in the bottom strip") << canvas << cell(0, 7) << MapChange{};
    QTest::newRow("cell left of the grid") << canvas << cell(-1, 0) << MapChange{};
    const auto stamps = [](const QList<QPoint> &corners) {
        return MapEdit([corners](TerrainMap &map) { return map.stampTiles(tileOf(Qt::red), corners); });
    };
    // One rectangle bounds all the stamps, 3 * 64 = 192 each way, including the corners off the
    // diagonal that were not drawn on.
    QTest::newRow("stamps along a diagonal: all they drew on")
        << canvas << stamps({QPoint(0, 0), QPoint(64, 64), QPoint(128, 128)}) << drawn(QRect(0, 0, 192, 192));
    // The second stamp starts at the right edge, x = 640, and must not widen the reported
    // rectangle.
    QTest::newRow("stamps partly off the canvas")
        << canvas << stamps({QPoint(576, 0), QPoint(640, 0)}) << drawn(QRect(576, 0, 64, 64));
    QTest::newRow("no stamps") << canvas << stamps({}) << MapChange{};
    const auto cells = [](const QList<QRect> &areas) {
        return MapEdit([areas](TerrainMap &map) { return map.setCellValues(areas, 7); });
    };
    QTest::newRow("cells of a rectangle") << canvas << cells({QRect(1, 1, 3, 2)}) << cellsSet(QRect(1, 1, 3, 2));
    // Columns -2 to 17 are cut to 0 to 9, and rows 5 to 24 to 5 and 6, which leaves 10 x 2 cells.
    QTest::newRow("cells past the grid's edges: the ones on it")
        << canvas << cells({QRect(-2, 5, 20, 20)}) << cellsSet(QRect(0, 5, 10, 2));
    // Cells are bounded like pixels: columns 0 to 4 and rows 0 to 3 make 5 x 4, though only two
    // cells were set.
    QTest::newRow("cells of two areas") << canvas << cells({QRect(0, 0, 1, 1), QRect(4, 3, 1, 1)})
                                        << cellsSet(QRect(0, 0, 5, 4));
    QTest::newRow("canvas resized") << canvas << resize(QSize(700, 500))
                                    << resized(QRect(0, 0, 700, 500), QRect(0, 0, 10, 7));
    // Asking for the present size is still reported as a resize of the whole canvas and grid, not
    // as a change of nothing.
    QTest::newRow("canvas resized to its own size")
        << canvas << resize(canvas) << resized(QRect(0, 0, 640, 480), QRect(0, 0, 10, 7));
    QTest::newRow("canvas resized to 0 wide") << canvas << resize(QSize(0, 480)) << resized(QRect(), QRect());
    // A new grid leaves the picture alone, so the pixel rectangle is empty while the cells cover
    // the new grid: 640 / 32 = 20 columns and 480 / 64 = 7 rows.
    QTest::newRow("grid resized") << canvas << grid(QSize(32, 64)) << resized(QRect(), QRect(0, 0, 20, 7));
    // Not one whole cell of 1000 fits in 640, so the grid has no columns and its rectangle is
    // empty.
    QTest::newRow("grid wider than the canvas") << canvas << grid(QSize(1000, 64)) << resized(QRect(), QRect());
    const auto replace = [](QSize size, QSize cell) {
        return MapEdit([size, cell](TerrainMap &map) {
            return map.replaceMap(size, newPicture(size.width(), size.height()), cell,
                                  CellGrid::zeroed(size.width(), size.height(), cell.width(), cell.height()));
        });
    };
    // 200 / 30 gives 6 whole columns and 100 / 40 gives 2 whole rows.
    QTest::newRow("map replaced") << canvas << replace(QSize(200, 100), QSize(30, 40))
                                  << resized(QRect(0, 0, 200, 100), QRect(0, 0, 6, 2));
    QTest::newRow("map replaced by one 0 high")
        << canvas << replace(QSize(200, 0), QSize(30, 40)) << resized(QRect(), QRect());
}

void TestTerrainMap::editsSayWhatChanged()
{
    QFETCH(QSize, canvas);
    QFETCH(MapEdit, edit);
    QFETCH(MapChange, change);

    TerrainMap map;
    map.setGridSize(QSize(64, 64));
    map.resizeCanvas(canvas);
    QList<MapChange> announced;
    connect(&map, &TerrainMap::changed, this, [&announced](const MapChange &next) { announced.append(next); });

    // The edit runs inside this comparison, so it has to come before the check of the announced
    // list.
    QCOMPARE(edit(map), change);
    // The same change is announced once; a change of nothing is not announced.
    QCOMPARE(announced, change.isEmpty() ? QList<MapChange>() : QList<MapChange>{change});
    // A canvas with either side 0 goes with a picture of 0 x 0: for a canvas of 0 x 480 the
    // picture is not 0 x 480.
    QCOMPARE(map.picture().size(), map.canvasSize().isEmpty() ? QSize(0, 0) : map.canvasSize());
}

void TestTerrainMap::resizeThatCannotBeHadChangesNothing()
{
    checkRefusalChangesNothing([](TerrainMap &map) {
        // A picture of 2^31 x 2^31 pixels cannot be had anywhere.
        constexpr int huge = std::numeric_limits<int>::max();
        // Any standard exception will do here, unlike the refusals below, which must raise
        // std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::exception, map.resizeCanvas(QSize(huge, huge)));
    });
}

void TestTerrainMap::restoreRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<MapEdit>("restore");

    // cellsFor is the canvas size the cells are made for, apart from the size asked for, so that a
    // row can get one part wrong and keep the others right.
    const auto canvas = [](QSize size, const QImage &picture, QSize cellsFor) {
        return MapEdit([=](TerrainMap &map) {
            return map.restoreCanvas(size, picture, CellGrid::zeroed(cellsFor.width(), cellsFor.height(), 64, 64));
        });
    };
    const QSize size(320, 256);
    QTest::newRow("picture smaller than the canvas") << canvas(size, newPicture(319, 256), size);
    QTest::newRow("picture of another format")
        << canvas(size, newPicture(320, 256).convertToFormat(QImage::Format_RGB32), size);
    QTest::newRow("no picture for a canvas") << canvas(size, QImage(), size);
    // The cells do fit this canvas; the picture is what is refused, since an empty canvas takes no
    // pixels.
    QTest::newRow("a picture for a canvas 0 wide") << canvas(QSize(0, 256), newPicture(1, 256), QSize(0, 256));
    // Cells for a width of 640 have 10 columns, where a canvas 320 wide needs 320 / 64 = 5.
    QTest::newRow("cells for another canvas") << canvas(size, newPicture(320, 256), QSize(640, 256));
    // The map is 640 x 480, so a grid of 32 needs 20 x 15 cells, but these are the 10 x 7 of a
    // grid of 64.
    QTest::newRow("cells for another grid")
        << MapEdit([](TerrainMap &map) { return map.restoreGrid(QSize(32, 32), CellGrid::zeroed(640, 480, 64, 64)); });
    const auto replace = [](QSize size, const QImage &picture, QSize cell, QSize cellsFor) {
        return MapEdit([=](TerrainMap &map) {
            return map.replaceMap(size, picture, cell,
                                  CellGrid::zeroed(size.width(), size.height(), cellsFor.width(), cellsFor.height()));
        });
    };
    QTest::newRow("replaced by a picture of another size")
        << replace(size, newPicture(320, 255), QSize(16, 16), QSize(16, 16));
    QTest::newRow("replaced by a picture of another format")
        << replace(size, newPicture(320, 256).convertToFormat(QImage::Format_ARGB32), QSize(16, 16), QSize(16, 16));
    // The columns agree, 320 / 16 = 20, but a cell height of 32 gives 8 rows where 16 needs 16.
    QTest::newRow("replaced by cells of another grid")
        << replace(size, newPicture(320, 256), QSize(16, 16), QSize(16, 32));
}

void TestTerrainMap::restoreRefusesWhatDoesNotFit()
{
    QFETCH(MapEdit, restore);

    checkRefusalChangesNothing(
        [&restore](TerrainMap &map) { QVERIFY_THROWS_EXCEPTION(std::invalid_argument, restore(map)); });
}

void TestTerrainMap::overlappingTilesAreRefused()
{
    // Corners less than a tile apart would draw the same pixels twice.
    checkRefusalChangesNothing([](TerrainMap &map) {
        // The corners are 32 apart and the tile is 64 wide. Blue differs from the red already on
        // the map, so a first tile drawn before the refusal would show in the picture comparison.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 map.stampTiles(tileOf(Qt::blue), {QPoint(64, 64), QPoint(96, 64)}));
    });
}

// The tile is 4 x 3 in all rows, so neighbours are 4 apart across and 3 apart down. Tiles first
// join along a row; rows then join only when they touch and have the same left and right ends.
void TestTerrainMap::tilesJoinIntoFewAreas_data()
{
    QTest::addColumn<QList<QPoint>>("corners");
    QTest::addColumn<QList<QRect>>("areas");

    QTest::newRow("one tile") << QList<QPoint>{QPoint(10, 20)} << QList<QRect>{QRect(10, 20, 4, 3)};
    QTest::newRow("a row, given in any order")
        << QList<QPoint>{QPoint(8, 0), QPoint(0, 0), QPoint(4, 0)} << QList<QRect>{QRect(0, 0, 12, 3)};
    QTest::newRow("a rectangle") << QList<QPoint>{QPoint(0, 0), QPoint(4, 0), QPoint(0, 3), QPoint(4, 3)}
                                 << QList<QRect>{QRect(0, 0, 8, 6)};
    QTest::newRow("a corner given twice counts once")
        << QList<QPoint>{QPoint(0, 0), QPoint(0, 0)} << QList<QRect>{QRect(0, 0, 4, 3)};
    QTest::newRow("a gap in a row parts it")
        << QList<QPoint>{QPoint(0, 0), QPoint(8, 0)} << QList<QRect>{QRect(0, 0, 4, 3), QRect(8, 0, 4, 3)};
    QTest::newRow("a diagonal") << QList<QPoint>{QPoint(0, 0), QPoint(4, 3)}
                                << QList<QRect>{QRect(0, 0, 4, 3), QRect(4, 3, 4, 3)};
    QTest::newRow("an L: rows of other spans stay apart") << QList<QPoint>{QPoint(0, 0), QPoint(0, 3), QPoint(4, 3)}
                                                          << QList<QRect>{QRect(0, 0, 4, 3), QRect(0, 3, 8, 3)};
    QTest::newRow("rows of one span with a row between them stay apart")
        << QList<QPoint>{QPoint(0, 0), QPoint(0, 6)} << QList<QRect>{QRect(0, 0, 4, 3), QRect(0, 6, 4, 3)};
}

void TestTerrainMap::tilesJoinIntoFewAreas()
{
    QFETCH(QList<QPoint>, corners);
    QFETCH(QList<QRect>, areas);

    QCOMPARE(tiledAreas(corners, QSize(4, 3)), areas);
}

// The corners of a checkerboard of 32 x 32 tiles over canvas, some of its
// rows of tiles whole, so that the stamps make many small areas, which are
// drawn on several threads at once, and one large one.
QList<QPoint> checkerboard(QSize canvas, int wholeRows)
{
    QList<QPoint> corners;
    for (int y = 0; y < canvas.height(); y += 32) {
        for (int x = 0; x < canvas.width(); x += 32) {
            // Rows above wholeRows take all their tiles; from there on a tile is kept only where
            // column plus row is even, so no two kept tiles share an edge.
            if (y / 32 < wholeRows || (x / 32 + y / 32) % 2 == 0)
                corners.append(QPoint(x, y));
        }
    }
    return corners;
}

void TestTerrainMap::manyAreasDrawAsTheirStampsOneByOne_data()
{
    QTest::addColumn<QList<QPoint>>("corners");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("alpha");

    // The width is no multiple of 32: the 65th column starts at x = 2048 and has just 2 pixels on
    // the canvas, so clipping is tested as well.
    const QSize canvas(2050, 1024);
    QTest::newRow("checkerboard") << checkerboard(canvas, 0) << false << false;
    // The extra height adds a row of tiles at y = 1024, wholly below the canvas.
    QTest::newRow("transparent checkerboard, partly off the canvas")
        << checkerboard(QSize(2080, 1056), 0) << true << false;
    // The top 22 rows join into one area 22 * 32 = 704 pixels high, with 10 rows of single tiles
    // below it.
    QTest::newRow("checkerboard under whole rows") << checkerboard(canvas, 22) << false << false;
    QTest::newRow("alpha checkerboard") << checkerboard(canvas, 0) << true << true;
    // One area over the whole canvas, which an alpha tile draws in bands.
    QList<QPoint> everywhere;
    for (int y = 0; y < 1024; y += 32) {
        // Starting at -16 cuts the tiles at both sides: the first shows its right half, and the
        // last, at 2032, its left 18 columns.
        for (int x = -16; x < 2050; x += 32)
            everywhere.append(QPoint(x, y));
    }
    QTest::newRow("alpha over the whole canvas") << everywhere << false << true;
    QTest::newRow("alpha with a key over the whole canvas") << everywhere << true << true;
}

void TestTerrainMap::manyAreasDrawAsTheirStampsOneByOne()
{
    QFETCH(QList<QPoint>, corners);
    QFETCH(bool, transparent);
    QFETCH(bool, alpha);

    QImage tile = alpha ? newAlphaPicture(32, 32) : newPicture(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Magenta, the key colour, is scattered over the tile. The other colours have a blue
            // of 70, so none of them can match the key.
            QColor colour = (x + y) % 5 == 0 ? QColor(Qt::magenta) : QColor(x * 7, y * 7, 70);
            if (alpha)
                colour.setAlpha((x * 32 + y) % 256);
            tile.setPixelColor(x, y, colour);
        }
    }
    // Without a value no colour is left out, and the magenta pixels are drawn like the rest.
    const std::optional<std::uint32_t> key = transparent ? std::optional(colourValue(Qt::magenta)) : std::nullopt;
    TerrainMap oneByOne;
    oneByOne.resizeCanvas(QSize(2050, 1024));
    oneByOne.fill(QColor(40, 120, 60));
    TerrainMap atOnce;
    atOnce.resizeCanvas(QSize(2050, 1024));
    atOnce.fill(QColor(40, 120, 60));

    // One corner per call is the reference result. The tiles do not overlap, so the order in which
    // they are drawn cannot affect it.
    for (const QPoint corner : corners)
        oneByOne.stampTiles(tile, {corner}, key);
    const MapChange change = atOnce.stampTiles(tile, corners, key);

    // Even a checkerboard reaches all four edges: tile 0, 0 touches the left and top, the 65th
    // column the right, and the 32nd row the bottom.
    QCOMPARE(change.pixels, atOnce.picture().rect());
    QVERIFY(atOnce.picture() == oneByOne.picture());
}

void TestTerrainMap::cellsOfAreasTakeTheValue()
{
    TerrainMap map;
    map.setGridSize(QSize(10, 10));
    map.resizeCanvas(QSize(50, 40));
    // These rectangles count cells, not pixels: columns 1 and 2 of rows 1 and 2, then the single
    // cell 4, 0, in a grid of 5 x 4.
    map.setCellValues({QRect(1, 1, 2, 2), QRect(4, 0, 1, 1)}, 9);

    const CellGrid &cells = map.cellValues();
    for (int column = 0; column < cells.columns(); ++column) {
        for (int row = 0; row < cells.rows(); ++row) {
            const bool inside = QRect(1, 1, 2, 2).contains(column, row) || (column == 4 && row == 0);
            // The grid is indexed by column first, then row. Cells outside the areas must still
            // hold 0.
            QCOMPARE(cells[column][row], inside ? 9 : 0);
        }
    }
    QVERIFY(map.cellsHold({QRect(1, 1, 2, 2)}, 9));
    // Cell 1, 1 of this rectangle holds 9 but 0, 0 does not: one differing cell is enough for a
    // no.
    QVERIFY(!map.cellsHold({QRect(0, 0, 2, 2)}, 9));
}

QTEST_APPLESS_MAIN(TestTerrainMap)
#include "tst_terrainmap.moc"
