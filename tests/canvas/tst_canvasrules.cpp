/*
 * Checks the canvas arithmetic that needs no window: rounding a pointer to a tile corner, reading
 * a cell value out of text, and finding the lines, number boxes and cells that GridGeometry places
 * on an area. Qt Test calls each slot ending in _data first to fill a table, then calls the slot
 * of the same name without that ending once per row. The column names and types in the table must
 * match the QFETCH lines, or the test aborts. No state passes between rows, since each call builds
 * its own grid.
 */
#include "canvas/cellvaluetext.h"
#include "canvas/gridgeometry.h"
#include "canvas/stamppoint.h"
#include "support/optionalpoint.h"

#include <QTest>

namespace QTest {
// QCOMPARE uses this specialization to print both ranges when they differ. Qt Test releases the
// text with delete[], so it has to come from qstrdup. It must stand before the first comparison of
// ranges.
template<>
char *toString(const IndexRange &range)
{
    // Emptiness is asked first, so that an empty range prints as a word and not as a pair of
    // meaningless bounds.
    return range.isEmpty() ? qstrdup("empty")
                           : qstrdup(QByteArray::number(range.first) + ".." + QByteArray::number(range.last));
}
} // namespace QTest

class TestCanvasRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snapStampPoint_data();
    void snapStampPoint();
    void cellValueFromText_data();
    void cellValueFromText();
    void linesInsideExposed_data();
    void linesInsideExposed();
    void numberBoxesInsideExposed_data();
    void numberBoxesInsideExposed();
    void numberBoxesOfCells_data();
    void numberBoxesOfCells();
    void cellAt_data();
    void cellAt();
};

void TestCanvasRules::snapStampPoint_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QSize>("tile");
    QTest::addColumn<bool>("free");
    QTest::addColumn<OptionalPoint>("corner");

    const QSize square(64, 64);
    // 100 / 64 is 1 and 130 / 64 is 2, so the corner is (1 * 64, 2 * 64).
    QTest::newRow("rounds down to tiles") << QPoint(100, 130) << square << false << OptionalPoint(QPoint(64, 128));
    QTest::newRow("ctrl places freely") << QPoint(100, 130) << square << true << OptionalPoint(QPoint(100, 130));
    // A tile that is not square tells the two sides apart: 70 rounds down to 64 by the width 32
    // and to 48 by the height 48. Swapped sides would give (48, 64).
    QTest::newRow("width for x, height for y")
        << QPoint(70, 70) << QSize(32, 48) << false << OptionalPoint(QPoint(64, 48));
    QTest::newRow("on a multiple") << QPoint(128, 0) << square << false << OptionalPoint(QPoint(128, 0));
    // The rows from here on pin down rounding towards zero, not downwards: -1 and -63 divided by
    // 64 both give 0, so a pointer less than a tile outside still stamps at the edge.
    QTest::newRow("just left of the canvas") << QPoint(-1, 10) << square << false << OptionalPoint(QPoint(0, 0));
    QTest::newRow("less than a tile left") << QPoint(-63, 10) << square << false << OptionalPoint(QPoint(0, 0));
    QTest::newRow("less than a tile above") << QPoint(10, -63) << square << false << OptionalPoint(QPoint(0, 0));
    // -64 / 64 is -1, the first quotient that puts the corner outside, and from there on no point
    // is returned.
    QTest::newRow("a whole tile left") << QPoint(-64, 10) << square << false << OptionalPoint();
    QTest::newRow("further left") << QPoint(-100, 10) << square << false << OptionalPoint();
    QTest::newRow("further above") << QPoint(10, -130) << square << false << OptionalPoint();
    // Free placement does no rounding that could bring -1 back to 0, so one pixel outside is
    // already too far.
    QTest::newRow("ctrl left of the canvas") << QPoint(-1, 10) << square << true << OptionalPoint();
    QTest::newRow("ctrl above the canvas") << QPoint(10, -1) << square << true << OptionalPoint();
    // 609 * 64 is 38976 and 1023 * 64 is 65472. Both are beyond a signed 16-bit number and must
    // come back whole.
    QTest::newRow("far beyond 32767") << QPoint(39010, 65535) << square << false << OptionalPoint(QPoint(38976, 65472));
    // There is nothing to divide by here, so the pointer comes back unrounded even though free is
    // false.
    QTest::newRow("zero tile size keeps the point")
        << QPoint(70, 70) << QSize(0, 0) << false << OptionalPoint(QPoint(70, 70));
}

void TestCanvasRules::snapStampPoint()
{
    QFETCH(QPoint, pointer);
    QFETCH(QSize, tile);
    QFETCH(bool, free);
    QFETCH(OptionalPoint, corner);
    // The leading :: is needed because the slot of the same name hides the free function inside
    // the class.
    QCOMPARE(::snapStampPoint(pointer, tile, free), corner);
}

void TestCanvasRules::cellValueFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value"); // -1 for none: the cell keeps its value

    QTest::newRow("7") << QStringLiteral("7") << 7;
    QTest::newRow("0") << QStringLiteral("0") << 0;
    QTest::newRow("1") << QStringLiteral("1") << 1;
    QTest::newRow("255") << QStringLiteral("255") << 255;
    QTest::newRow("leading zeros") << QStringLiteral("007") << 7;
    // Cut down to a byte, 300 would become 44 and, in the next row, 256 would become 0. Both must
    // be refused instead.
    QTest::newRow("300 is out of range") << QStringLiteral("300") << -1;
    QTest::newRow("256 is out of range") << QStringLiteral("256") << -1;
    QTest::newRow("-1 is out of range") << QStringLiteral("-1") << -1;
    QTest::newRow("most negative") << QStringLiteral("-2147483648") << -1;
    QTest::newRow("letters") << QStringLiteral("abc") << -1;
    QTest::newRow("empty, as after cancel") << QString() << -1;
    // This is 2^32 + 1, which would turn into the valid value 1 if it were cut to 32 bits.
    QTest::newRow("beyond 32 bits") << QStringLiteral("4294967297") << -1;
}

void TestCanvasRules::cellValueFromText()
{
    QFETCH(QString, text);
    QFETCH(int, value);

    const std::optional<std::uint8_t> converted = ::cellValueFromText(text);
    // The value is widened to int so that -1 can stand for none. A std::uint8_t is never negative,
    // so no converted value can be mistaken for it.
    QCOMPARE(converted ? int(*converted) : -1, value);
}

void TestCanvasRules::linesInsideExposed_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QRect>("exposed");
    QTest::addColumn<IndexRange>("vertical");
    QTest::addColumn<IndexRange>("horizontal");

    const QSize cell(64, 64);
    // Larger than the areas it is used with, so in those rows the area alone limits the lines.
    const QRect all(0, 0, 70000, 70000);
    // Line k lies at pixel k * 64. The last vertical one is 9, at 576, because 640 is already
    // outside the area; the last horizontal one is 7, at 448.
    QTest::newRow("640 x 480") << QSize(640, 480) << cell << all << IndexRange{1, 9} << IndexRange{1, 7};
    QTest::newRow("650 wide: line at 640") << QSize(650, 480) << cell << all << IndexRange{1, 10} << IndexRange{1, 7};
    QTest::newRow("narrower than a cell") << QSize(50, 480) << cell << all << IndexRange{} << IndexRange{1, 7};
    // The rectangle covers pixels 65 to 126, just missing the lines at 64 and 128.
    QTest::newRow("exposed between lines")
        << QSize(640, 480) << cell << QRect(65, 65, 62, 62) << IndexRange{} << IndexRange{};
    QTest::newRow("exposed edges hit lines")
        << QSize(640, 480) << cell << QRect(64, 128, 129, 1) << IndexRange{1, 3} << IndexRange{2, 2};
    QTest::newRow("exposed outside") << QSize(640, 480) << cell << QRect(700, 0, 10, 10) << IndexRange{}
                                     << IndexRange{};
    QTest::newRow("one-pixel cells, part") << QSize(65535, 65535) << QSize(1, 1) << QRect(40000, 100, 950, 1000)
                                           << IndexRange{40000, 40949} << IndexRange{100, 1099};
    // 39500 / 64 is a little over 617, so the first line is 618, at 39552. The last is 624, at
    // 39936, since 625 would fall on 40000, outside the area.
    QTest::newRow("far edge of a wide canvas")
        << QSize(40000, 100) << cell << QRect(39500, 0, 500, 100) << IndexRange{618, 624} << IndexRange{1, 1};
    QTest::newRow("zero cell size") << QSize(640, 480) << QSize(0, 0) << all << IndexRange{} << IndexRange{};
}

void TestCanvasRules::linesInsideExposed()
{
    QFETCH(QSize, area);
    QFETCH(QSize, cell);
    QFETCH(QRect, exposed);
    QFETCH(IndexRange, vertical);
    QFETCH(IndexRange, horizontal);
    // Only full cells count, so 650 / 64 gives 10. The check for zero keeps the zero-size row from
    // dividing by zero before the grid is even built.
    const int columns = cell.width() ? area.width() / cell.width() : 0;
    const int rows = cell.height() ? area.height() / cell.height() : 0;
    const GridGeometry grid(area, cell, columns, rows);
    QCOMPARE(grid.verticalLinesIn(exposed), vertical);
    QCOMPARE(grid.horizontalLinesIn(exposed), horizontal);
}

void TestCanvasRules::numberBoxesInsideExposed_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QRect>("exposed");
    QTest::addColumn<IndexRange>("columns");
    QTest::addColumn<IndexRange>("rows");

    // Boxes are 20 x 16 here.
    QTest::newRow("640 x 480: 10 x 7") << QSize(640, 480) << QSize(64, 64) << QRect(0, 0, 640, 480) << IndexRange{0, 9}
                                       << IndexRange{0, 6};
    // The line at 640 starts no full column, so the columns still end at 9 although ten vertical
    // lines are drawn.
    QTest::newRow("650 wide: still 10 columns")
        << QSize(650, 480) << QSize(64, 64) << QRect(0, 0, 650, 480) << IndexRange{0, 9} << IndexRange{0, 6};
    // Without a full column there are no cells to number, so the rows are expected empty too,
    // although seven would fit the height.
    QTest::newRow("narrower than a cell")
        << QSize(50, 480) << QSize(64, 64) << QRect(0, 0, 50, 480) << IndexRange{} << IndexRange{};
    // Boxes are wider than these cells. Column 21 starts at 84 and its box reaches 103, into the
    // exposed 100 to 109, while the box of column 20 ends at 99. With 16 pixels of height the
    // first row is 22, at 88 to 103.
    QTest::newRow("a box reaching in from the left")
        << QSize(640, 480) << QSize(4, 4) << QRect(100, 100, 10, 10) << IndexRange{21, 27} << IndexRange{22, 27};
    // The last full row is 6, whose box covers 384 to 399. Nothing numbered reaches 460, so no row
    // is expected.
    QTest::newRow("bottom strip shows the last row's box")
        << QSize(640, 480) << QSize(64, 64) << QRect(0, 460, 640, 20) << IndexRange{0, 9} << IndexRange{};
    // Two full rows of 10 leave a strip from 20 to 24. The box of row 1 covers 10 to 25 and
    // reaches into it; that of row 0 ends at 15.
    QTest::newRow("box reaching into the strip")
        << QSize(640, 25) << QSize(64, 10) << QRect(0, 20, 640, 5) << IndexRange{0, 9} << IndexRange{1, 1};
    // Row 624 starts at 39936 and is the last of 625. The box of row 623 ends at 39887, above the
    // exposed part.
    QTest::newRow("far edge of a tall canvas")
        << QSize(100, 40000) << QSize(64, 64) << QRect(0, 39900, 100, 100) << IndexRange{0, 0} << IndexRange{624, 624};
}

void TestCanvasRules::numberBoxesInsideExposed()
{
    QFETCH(QSize, area);
    QFETCH(QSize, cell);
    QFETCH(QRect, exposed);
    QFETCH(IndexRange, columns);
    QFETCH(IndexRange, rows);
    // Unlike the test of the lines, this divides unchecked, so no row of the table may have a cell
    // side of zero.
    const GridGeometry grid(area, cell, area.width() / cell.width(), area.height() / cell.height());
    // The box sizes 20 and 16 are fixed here, and the expected ranges in the table are worked out
    // from them.
    QCOMPARE(grid.numberColumnsIn(exposed, 20), columns);
    QCOMPARE(grid.numberRowsIn(exposed, 16), rows);
}

void TestCanvasRules::numberBoxesOfCells_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("cell");
    // Counted in cells, whereas the expected boxes are in pixels.
    QTest::addColumn<QRect>("cells");
    QTest::addColumn<QRect>("boxes");

    // Boxes are at most 20 x 16 here.
    QTest::newRow("one cell") << QSize(640, 480) << QSize(64, 64) << QRect(3, 2, 1, 1) << QRect(192, 128, 20, 16);
    QTest::newRow("box reaching past a small cell")
        << QSize(640, 480) << QSize(4, 4) << QRect(10, 10, 1, 1) << QRect(40, 40, 20, 16);
    // The result spans from the first box to the end of the last: the second column starts 64
    // further on and adds 20, the third row starts 128 further down and adds 16.
    QTest::newRow("several cells") << QSize(640, 480) << QSize(64, 64) << QRect(1, 1, 2, 3)
                                   << QRect(64, 64, 64 + 20, 128 + 16);
    // Cell 9 starts at 36, and the area ends at 42, which leaves 6 of the box's 20 by 16 pixels
    // each way.
    QTest::newRow("clipped at the far edge")
        << QSize(42, 42) << QSize(4, 4) << QRect(9, 9, 1, 1) << QRect(36, 36, 6, 6);
    // QRect compares its coordinates exactly, so the result must equal a default QRect; another
    // empty rectangle would fail.
    QTest::newRow("no cells") << QSize(640, 480) << QSize(64, 64) << QRect() << QRect();
}

void TestCanvasRules::numberBoxesOfCells()
{
    QFETCH(QSize, area);
    QFETCH(QSize, cell);
    QFETCH(QRect, cells);
    QFETCH(QRect, boxes);
    const GridGeometry grid(area, cell, area.width() / cell.width(), area.height() / cell.height());
    QCOMPARE(grid.numberBoxesOf(cells, QSize(20, 16)), boxes);
}

void TestCanvasRules::cellAt_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<OptionalPoint>("cell");

    QTest::newRow("first cell") << QPoint(0, 0) << OptionalPoint(QPoint(0, 0));
    QTest::newRow("inside") << QPoint(200, 130) << OptionalPoint(QPoint(3, 2));
    // The last pixel of cell (9, 6): 10 * 64 - 1 is 639 and 7 * 64 - 1 is 447. One pixel lower the
    // strip without cells begins.
    QTest::newRow("last full cell") << QPoint(639, 447) << OptionalPoint(QPoint(9, 6));
    QTest::newRow("bottom strip") << QPoint(10, 448) << OptionalPoint();
    QTest::newRow("right of the canvas") << QPoint(640, 10) << OptionalPoint();
    // Division towards zero would put -1 in column 0. Unlike a stamp, a cell is not found for a
    // point outside the canvas.
    QTest::newRow("left of the canvas") << QPoint(-1, 10) << OptionalPoint();
    QTest::newRow("above the canvas") << QPoint(10, -1) << OptionalPoint();
}

void TestCanvasRules::cellAt()
{
    QFETCH(QPoint, point);
    QFETCH(OptionalPoint, cell);
    const GridGeometry grid(QSize(640, 480), QSize(64, 64), 10, 7);
    QCOMPARE(grid.cellAt(point), cell);
}

// No application object is created, so nothing tested here may need widgets or a screen.
QTEST_APPLESS_MAIN(TestCanvasRules)
#include "tst_canvasrules.moc"
