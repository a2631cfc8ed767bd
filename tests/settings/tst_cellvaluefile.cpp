#include "core/cellgrid.h"
#include "settings/cellvaluefile.h"

#include <QBuffer>
#include <QTest>

#include <array>
#include <charconv>

class TestCellValueFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytes_data();
    void bytes();
    void largeGrids_data();
    void largeGrids();
};

namespace {

// The file as its description reads, one cell at a time. The text is built
// without a heap allocation per cell: the sanitized tests run with
// fast_unwind_on_malloc=0, where every allocation costs a full stack unwind,
// and one QByteArray per cell made the large grids take minutes there.
QByteArray plainText(const CellGrid &cells)
{
    QByteArray text = QByteArray::number(cells.columns() - 1) + "\r\n" + QByteArray::number(cells.rows() - 1) + "\r\n";
    text.reserve(text.size() + qsizetype(cells.columns()) * cells.rows() * 4 + qsizetype(cells.rows()) * 4);
    std::array<char, 8> digits{};
    for (int r = 0; r < cells.rows(); ++r) {
        text += '(';
        for (int c = 0; c < cells.columns(); ++c) {
            const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), int(cells[c][r]));
            text.append(digits.data(), end - digits.data());
            text += c < cells.columns() - 1 ? ',' : ')';
        }
        if (r < cells.rows() - 1)
            text += ",\r\n";
    }
    return text;
}

} // namespace

void TestCellValueFile::bytes_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QList<int>>("setCells"); // column, row, value, column, row, value, ...
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("3 x 2, 25 bytes") << QSize(192, 128) << QSize(64, 64)
                                     << QList<int>{1, 0, 1, 0, 1, 5, 1, 1, 1, 2, 1, 255}
                                     << QByteArray::fromHex("320D0A310D0A28302C312C30292C0D0A28352C312C32353529");
    QTest::newRow("one cell") << QSize(100, 100) << QSize(64, 64) << QList<int>{0, 0, 7} << QByteArray("0\r\n0\r\n(7)");

    // 10 x 7: the 32-pixel strip at the bottom has no cells.
    QByteArray tenBySeven("9\r\n6\r\n");
    for (int r = 0; r < 7; ++r) {
        tenBySeven += r == 0 ? "(1,0,0,0,0,0,0,0,0,0)" : r == 6 ? "(0,0,0,0,0,0,0,0,0,42)" : "(0,0,0,0,0,0,0,0,0,0)";
        if (r < 6)
            tenBySeven += ",\r\n";
    }
    QTest::newRow("640 x 480 by 64") << QSize(640, 480) << QSize(64, 64) << QList<int>{0, 0, 1, 9, 6, 42} << tenBySeven;

    QTest::newRow("cell wider than canvas")
        << QSize(640, 480) << QSize(1000, 64) << QList<int>{} << QByteArray("-1\r\n6\r\n");
    QTest::newRow("cell higher than canvas")
        << QSize(640, 480) << QSize(64, 500) << QList<int>{} << QByteArray("9\r\n-1\r\n");
    QTest::newRow("canvas of no width") << QSize(0, 480) << QSize(64, 64) << QList<int>{} << QByteArray("-1\r\n6\r\n");
}

void TestCellValueFile::bytes()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, cell);
    QFETCH(QList<int>, setCells);
    QFETCH(QByteArray, expected);

    CellGrid cells = CellGrid::zeroed(canvas.width(), canvas.height(), cell.width(), cell.height());
    for (qsizetype i = 0; i + 2 < setCells.size(); i += 3)
        cells[setCells[i]][setCells[i + 1]] = std::uint8_t(setCells[i + 2]);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CellValueFile::write(cells, buffer);
    QCOMPARE(buffer.data(), expected);
}

// Grids that the writer has to cut into several bands of rows and several
// writes, with every value from 0 to 255 somewhere.
void TestCellValueFile::largeGrids_data()
{
    QTest::addColumn<QSize>("grid"); // columns x rows

    QTest::newRow("one column, many bands") << QSize(1, 70000);
    QTest::newRow("one row of 300000") << QSize(300000, 1);
    QTest::newRow("bands not filling the grid") << QSize(3000, 1001);
    QTest::newRow("several writes") << QSize(1200, 900);
}

void TestCellValueFile::largeGrids()
{
    QFETCH(QSize, grid);
    CellGrid cells = CellGrid::zeroed(grid.width(), grid.height(), 1, 1);
    for (int c = 0; c < cells.columns(); ++c) {
        for (int r = 0; r < cells.rows(); ++r)
            cells[c][r] = std::uint8_t((c * 7 + r * 13 + c / 5) % 256);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CellValueFile::write(cells, buffer);
    const QByteArray expected = plainText(cells);
    QCOMPARE(buffer.data().size(), expected.size());
    QVERIFY(buffer.data() == expected);
}

QTEST_APPLESS_MAIN(TestCellValueFile)
#include "tst_cellvaluefile.moc"
