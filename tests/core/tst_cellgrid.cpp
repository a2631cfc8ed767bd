/*
 * Checks that a grid counts only whole cells of a canvas, that a reset leaves zeros everywhere,
 * and that a reset which throws changes nothing. The table feeds one test that sizes a new grid
 * for each row, while the other two write values first so that leftover or lost contents show.
 */
#include "core/cellgrid.h"

#include <QTest>

class TestCellGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dimensions_data();
    void dimensions();
    void resetClearsEveryCell();
    void failedAllocationKeepsTheGrid();
};

void TestCellGrid::dimensions_data()
{
    QTest::addColumn<int>("canvasWidth");
    QTest::addColumn<int>("canvasHeight");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");

    // 640 / 64 is 10 columns, and 480 / 64 is 7.5, cut to 7 rows.
    QTest::newRow("defaults") << 640 << 480 << 64 << 64 << 10 << 7;
    QTest::newRow("one cell") << 100 << 100 << 64 << 64 << 1 << 1;
    QTest::newRow("cell wider than canvas") << 640 << 480 << 1000 << 64 << 0 << 7;
    QTest::newRow("cell higher than canvas") << 640 << 480 << 64 << 500 << 10 << 0;
    // 700 / 64 is 10.9, so the last 60 pixels get no column.
    QTest::newRow("canvas grown to 700") << 700 << 480 << 64 << 64 << 10 << 7;
    QTest::newRow("canvas width 0") << 0 << 480 << 64 << 64 << 0 << 7;
    // A size of 0 empties its own axis only; the other keeps its count.
    QTest::newRow("cell width 0 never divides") << 640 << 480 << 0 << 64 << 0 << 7;
    QTest::newRow("cell height 0 never divides") << 640 << 480 << 64 << 0 << 10 << 0;
}

void TestCellGrid::dimensions()
{
    QFETCH(int, canvasWidth);
    QFETCH(int, canvasHeight);
    QFETCH(int, cellWidth);
    QFETCH(int, cellHeight);
    QFETCH(int, columns);
    QFETCH(int, rows);

    CellGrid grid;
    grid.reset(canvasWidth, canvasHeight, cellWidth, cellHeight);
    QCOMPARE(grid.columns(), columns);
    QCOMPARE(grid.rows(), rows);
    for (int c = 0; c < grid.columns(); ++c) {
        QCOMPARE(int(grid[c].size()), rows);
        for (std::uint8_t value : grid[c])
            QCOMPARE(value, std::uint8_t(0));
    }
}

void TestCellGrid::resetClearsEveryCell()
{
    CellGrid grid;
    grid.reset(640, 480, 64, 64);
    grid[3][2] = 5;
    // The last cell of the 10 x 7 grid, so a clearing that stops short shows.
    grid[9][6] = 255;
    grid.reset(640, 480, 64, 64);
    QCOMPARE(grid.columns(), 10);
    QCOMPARE(grid.rows(), 7);
    QCOMPARE(grid[3][2], std::uint8_t(0));
    QCOMPARE(grid[9][6], std::uint8_t(0));
}

void TestCellGrid::failedAllocationKeepsTheGrid()
{
    CellGrid grid;
    grid.reset(640, 480, 64, 64);
    grid[1][1] = 7;
    // Holds the 7, so a grid emptied before the throw would compare unequal.
    const CellGrid before = grid;
    // 2^31 columns of 2^31 rows cannot be had anywhere.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             grid.reset(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1, 1));
    QVERIFY(grid == before);
}

QTEST_APPLESS_MAIN(TestCellGrid)
#include "tst_cellgrid.moc"
