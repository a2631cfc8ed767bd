/*
 * Checks two integer snapping functions against tables of cases: one rounds a position to a
 * multiple of a step, the other finds the start of a tile in a sheet with margins and gaps. The
 * _data slots supply rows, and the slot of the same name runs once per row.
 */
#include "core/snapping.h"

#include <QTest>

class TestSnapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snapping_data();
    void snapping();
    void spacedTiles_data();
    void spacedTiles();
};

void TestSnapping::snapping_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("snapped");

    QTest::newRow("down to a multiple") << 70 << 64 << 64;
    QTest::newRow("exact multiple") << 128 << 64 << 128;
    QTest::newRow("below one step") << 63 << 64 << 0;
    // Truncation, not flooring: -10 gives 0 rather than -64, and -70 gives -64 rather than -128.
    QTest::newRow("negative truncates toward zero") << -10 << 64 << 0;
    QTest::newRow("further negative") << -70 << 64 << -64;
    QTest::newRow("step 0 leaves the value") << 70 << 0 << 70;
}

void TestSnapping::snapping()
{
    QFETCH(int, value);
    QFETCH(int, step);
    QFETCH(int, snapped);
    QCOMPARE(snapToMultiple(value, step), snapped);
}

void TestSnapping::spacedTiles_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("tile");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("start");

    QTest::newRow("no margin or spacing is a multiple") << 70 << 32 << 0 << 0 << 64;
    QTest::newRow("in the margin") << 3 << 32 << 5 << 2 << 5;
    QTest::newRow("first tile") << 36 << 32 << 5 << 2 << 5;
    QTest::newRow("in the spacing after it") << 38 << 32 << 5 << 2 << 5;
    QTest::newRow("second tile's first pixel") << 39 << 32 << 5 << 2 << 39;
    // Tiles start at margin + n * (tile + spacing), here 5, 39, 73, so 80 falls in the third.
    QTest::newRow("third tile") << 80 << 32 << 5 << 2 << 73;
    QTest::newRow("spacing without margin") << 17 << 16 << 0 << 1 << 17;
    // Positions before the first tile give the first tile's start, never a negative one.
    QTest::newRow("left of the sheet") << -9 << 32 << 5 << 2 << 5;
    QTest::newRow("tile of 0") << 47 << 0 << 5 << 2 << 47;
    // The pitch is 16 + 1024 = 1040, and 2100 lies one pitch past the margin.
    QTest::newRow("largest gaps") << 2100 << 16 << 1024 << 1024 << 1024 + 1040;
}

void TestSnapping::spacedTiles()
{
    QFETCH(int, position);
    QFETCH(int, tile);
    QFETCH(int, margin);
    QFETCH(int, spacing);
    QFETCH(int, start);
    QCOMPARE(snapToSpacedTile(position, tile, margin, spacing), start);
}

QTEST_APPLESS_MAIN(TestSnapping)
#include "tst_snapping.moc"
