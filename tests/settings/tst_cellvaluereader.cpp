/*
 * Feeds cell-value files, well formed and damaged, to CellValueReader and checks what comes back:
 * a grid with the cell size taken for it, a refusal naming line and column, or an exception when
 * the device or path itself fails. Well-formed input mostly comes from CellValueFile, so writer
 * and reader are held to the same format, while faulty input is spelled out byte by byte. Many
 * inputs are read twice, from a buffer in memory and from a device that yields five bytes at most
 * per read, and both must give the same outcome. englishOutcome turns either kind of result into
 * one string, so a data row can expect a refusal or a successful read through the same column.
 */
#include "core/cellgrid.h"
#include "platform/platformerror.h"
#include "settings/cellvaluefile.h"
#include "settings/cellvaluereader.h"
#include "support/addressspacecap.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>

// QTest runs each private slot as a test and calls the slot of the same name ending in _data first
// to fill its rows, so the two names of a pair have to change together. A Q_OBJECT class defined
// in a .cpp file also needs the .moc include at the end of that file.
class TestCellValueReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void malformed_data();
    void malformed();
    void messagesInHungarian_data();
    void messagesInHungarian();
    void gridSize_data();
    void gridSize();
    void faultPastTheFirstChunk();
    void hugeHeaderRefusedWithoutAllocating_data();
    void hugeHeaderRefusedWithoutAllocating();
    void loadFromPath();
    void unreadableDevice();
};

namespace {

/// Hands out its bytes a few at a time, as a pipe may, and fails the read
/// that reaches failAt.
class TricklingDevice : public QIODevice
{
public:
    // A negative failAt turns the failure off, because readData tests for m_failAt >= 0 before
    // comparing positions.
    explicit TricklingDevice(QByteArray bytes, qint64 failAt = -1)
        : m_bytes(std::move(bytes))
        , m_failAt(failAt)
    {
        // Unbuffered keeps QIODevice from collecting bytes in a buffer of its own, so the short
        // counts of readData reach the caller as they are.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // A sequential device can't seek and its size() gives no total length, so the code under test
    // can't plan its reading from the length of the input.
    bool isSequential() const override { return true; }

protected:
    // At the end of the bytes count is 0 and 0 is returned; -1 is kept for the failure.
    qint64 readData(char *data, qint64 maxSize) override
    {
        // std::min over a list needs one type throughout, hence the cast of 5. With 12 bytes and
        // large requests the reads return 5, 5, 2 and then 0.
        const qint64 count = std::min({maxSize, qint64(5), m_bytes.size() - m_at});
        // The failing read delivers nothing, not even the bytes before failAt. With failAt 12 and
        // large requests, two reads bring bytes 0 to 9, and the third, which would end at 15,
        // fails. m_at stays where it was.
        if (m_failAt >= 0 && m_at + count >= m_failAt) {
            // unreadableDevice expects this text at the end of the exception's message.
            setErrorString(QStringLiteral("the cable came loose"));
            return -1;
        }
        std::memcpy(data, m_bytes.constData() + m_at, std::size_t(count));
        m_at += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
    qint64 m_failAt;
};

// The data has to be set before the buffer is opened, since QBuffer ignores setData while open.
CellValueReader::Result readBytes(const QByteArray &bytes, QSize canvas, QSize cell)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return CellValueReader::read(buffer, canvas, cell);
}

// Returns exactly the bytes the writer produces, so the tests can alter them before reading them
// back.
QByteArray written(const CellGrid &cells)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CellValueFile::write(cells, buffer);
    return buffer.data();
}

// Every value from 0 to 255 somewhere once the grid has enough cells.
CellGrid patterned(QSize canvas, QSize cell)
{
    // The grid is indexed by column and then row, while the file lists values row by row.
    // Different factors for c and r make swapped axes show up: cell (1, 0) holds 7 and cell (0, 1)
    // holds 13.
    CellGrid cells = CellGrid::zeroed(canvas.width(), canvas.height(), cell.width(), cell.height());
    for (int c = 0; c < cells.columns(); ++c) {
        for (int r = 0; r < cells.rows(); ++r)
            cells[c][r] = std::uint8_t((c * 7 + r * 13 + c / 5) % 256);
    }
    return cells;
}

// The English message of a refusal, or what was read instead.
QString englishOutcome(const CellValueReader::Result &result)
{
    // The argument of message picks the language: 1 gives English and 0 Hungarian, as
    // messagesInHungarian checks.
    if (const auto *error = std::get_if<CellValueFileError>(&result))
        return error->message(1);
    const auto &read = std::get<ReadCellValues>(result);
    // Columns and rows are both named because a grid without cells still has a count on its other
    // side, as in "read 3 x 0 cells".
    return QStringLiteral("read %1 x %2 cells").arg(read.cells.columns()).arg(read.cells.rows());
}

// 3 x 2 cells of 64 pixels on a 192 x 128 canvas, as the editor writes them.
const QByteArray header = "2\r\n1\r\n";
const QByteArray firstRow = "(0,1,0),\r\n";
const QSize smallCanvas(192, 128);
// This current grid gives 192 / 64 = 3 columns and 128 / 64 = 2 rows, the counts in header, so
// those tests don't depend on a cell size being worked out.
const QSize smallCell(64, 64);

} // namespace

// Each of the 12 cases is crossed with 6 variants of the bytes, which makes 72 rows.
void TestCellValueReader::roundTrip_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("writtenCell");
    QTest::addColumn<QSize>("currentCell"); // the grid the editor has when reading
    QTest::addColumn<QSize>("expectedCell");
    QTest::addColumn<QString>("variant");

    struct Case
    {
        const char *name;
        QSize canvas;
        QSize writtenCell;
        QSize currentCell;
        QSize expectedCell;
    };
    // expectedCell follows from the counts in the file. A side of currentCell that gives the same
    // count is kept; otherwise the largest size that does is taken. On 640 x 480, cells of 64 give
    // 10 x 7, which cells of 50 do not, so the result is 640 / 10 = 64 by 480 / 7 = 68, rounded
    // down. A side without cells needs a size one above the canvas: 51 for a width of 50, 41 for a
    // height of 40.
    const Case cases[] = {
        {"3 x 2, same grid", QSize(192, 128), QSize(64, 64), QSize(64, 64), QSize(64, 64)},
        {"strips without cells, same grid", QSize(640, 480), QSize(64, 64), QSize(64, 64), QSize(64, 64)},
        {"strips without cells, other grid", QSize(640, 480), QSize(64, 64), QSize(50, 50), QSize(64, 68)},
        {"one cell", QSize(100, 100), QSize(64, 64), QSize(10, 10), QSize(100, 100)},
        {"pixel cells", QSize(300, 200), QSize(1, 1), QSize(64, 64), QSize(1, 1)},
        {"one column of many rows", QSize(70, 2000), QSize(64, 1), QSize(64, 1), QSize(64, 1)},
        {"canvas narrower than a cell", QSize(50, 480), QSize(64, 64), QSize(64, 64), QSize(64, 64)},
        {"canvas narrower than a cell, other grid", QSize(50, 480), QSize(64, 64), QSize(10, 64), QSize(51, 64)},
        {"canvas lower than a cell", QSize(640, 40), QSize(64, 64), QSize(64, 32), QSize(64, 41)},
        {"no cells either way", QSize(10, 10), QSize(20, 20), QSize(5, 5), QSize(11, 11)},
        {"canvas of no width", QSize(0, 480), QSize(64, 64), QSize(64, 64), QSize(64, 64)},
        {"bands and chunks", QSize(1200, 900), QSize(1, 1), QSize(1, 1), QSize(1, 1)},
    };
    for (const Case &c : cases) {
        // roundTrip takes these names apart: a start of "LF" and an end of "line end after" each
        // trigger their own change, so one name can ask for both. Renaming a variant without
        // changing those tests would leave it reading unaltered bytes.
        for (const char *variant :
             {"as written", "LF", "line end after", "LF and line end after", "trickling", "byte-order mark"}) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1StringView(c.name), QLatin1StringView(variant))))
                << c.canvas << c.writtenCell << c.currentCell << c.expectedCell << QString::fromLatin1(variant);
        }
    }
}

void TestCellValueReader::roundTrip()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, writtenCell);
    QFETCH(QSize, currentCell);
    QFETCH(QSize, expectedCell);
    QFETCH(QString, variant);

    const CellGrid cells = patterned(canvas, writtenCell);
    QByteArray bytes = written(cells);
    // Runs before the optional last line end is added, which then has to pick the matching form
    // itself.
    if (variant.startsWith(QLatin1StringView("LF")))
        bytes.replace("\r\n", "\n");
    if (variant == QLatin1StringView("byte-order mark"))
        bytes.prepend("\xEF\xBB\xBF");
    // The writer puts no line end after the last row of cells; the reader has to accept one there.
    if (variant.endsWith(QLatin1StringView("line end after")))
        bytes += variant.startsWith(QLatin1StringView("LF")) ? "\n" : "\r\n";

    CellValueReader::Result result;
    if (variant == QLatin1StringView("trickling")) {
        TricklingDevice device(bytes);
        result = CellValueReader::read(device, canvas, currentCell);
    } else {
        result = readBytes(bytes, canvas, currentCell);
    }
    // The pointer is null when the file was refused. QVERIFY2 then leaves the function with the
    // refusal as its text, so the lines below can dereference it.
    const auto *read = std::get_if<ReadCellValues>(&result);
    QVERIFY2(read, qPrintable(englishOutcome(result)));
    QCOMPARE(read->cellSize, expectedCell);
    // The cell size alone would not show a misplaced value, so the whole grid is compared with the
    // one written.
    QVERIFY(read->cells == cells);
}

// Columns count from 1, and a faulty value is placed at its first character, whatever its length.
// In "(5,1,256)" the bracket is column 1, the values start at columns 2, 4 and 6, and the refusal
// names column 6.
void TestCellValueReader::malformed_data()
{
    // The type of a cell has to match its column, so the inputs are wrapped in QByteArray. A bare
    // literal reaches QTest as a QString, which is what the message column wants.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // The header.
    QTest::newRow("empty file")
        << QByteArray() << "Line 1, column 1: expected a whole number of -1 or more. Found the end of the file.";
    QTest::newRow("text for a header") << QByteArray("two\r\n1\r\n")
                                       << "Line 1, column 1: expected a whole number of -1 or more. Found \"two\".";
    QTest::newRow("below -1") << QByteArray("-2\r\n1\r\n")
                              << "Line 1, column 1: expected a whole number of -1 or more. Found \"-2\".";
    QTest::newRow("-10") << QByteArray("-10\r\n1\r\n")
                         << "Line 1, column 1: expected a whole number of -1 or more. Found \"-10\".";
    QTest::newRow("-0") << QByteArray("-0\r\n1\r\n")
                        << "Line 1, column 1: expected a whole number of -1 or more. Found \"-0\".";
    QTest::newRow("plus sign") << QByteArray("+2\r\n1\r\n")
                               << "Line 1, column 1: expected a whole number of -1 or more. Found \"+2\".";
    QTest::newRow("space before") << QByteArray(" 2\r\n1\r\n")
                                  << "Line 1, column 1: expected a whole number of -1 or more. Found \" \".";
    // The number ends at the space, so the fault lies at what follows it, column 2. A space before
    // the number is placed at column 1 instead, because no number has begun.
    QTest::newRow("space after") << QByteArray("2 \r\n1\r\n") << "Line 1, column 2: expected a line end. Found \" \".";
    QTest::newRow("header ends early") << QByteArray("2")
                                       << "Line 1, column 2: expected a line end. Found the end of the file.";
    QTest::newRow("CR alone") << QByteArray("2\r1\r\n")
                              << "Line 1, column 2: expected a line end. Found the byte 0x0D.";
    QTest::newRow("LF CR") << QByteArray("2\n\r1\r\n")
                           << "Line 2, column 1: expected a whole number of -1 or more. Found the byte 0x0D.";
    QTest::newRow("second line missing") << QByteArray(
        "2\r\n") << "Line 2, column 1: expected a whole number of -1 or more. Found the end of the file.";
    QTest::newRow("second line empty") << QByteArray("2\r\n\r\n" + firstRow)
                                       << "Line 2, column 1: expected a whole number of -1 or more. Found a line end.";

    // Values.
    QTest::newRow("256") << header + firstRow + "(5,1,256)"
                         << "Line 4, column 6: expected a number from 0 to 255. Found \"256\".";
    QTest::newRow("four digits") << header + firstRow + "(5,1000,2)"
                                 << "Line 4, column 4: expected a number from 0 to 255. Found \"1000\".";
    // More than three digits are refused whatever their value, while "007" in the leading zeros
    // row further down is read.
    QTest::newRow("four digits with leading zeros")
        << header + firstRow + "(5,0001,2)"
        << "Line 4, column 4: expected a number from 0 to 255. Found \"0001\".";
    // The mark takes no columns: the space is at column 2, not 5. The literal is split because a
    // hex escape takes in every hex digit after it, and the 2 would become part of \xBF.
    QTest::newRow("byte-order mark, then a fault") << QByteArray("\xEF\xBB\xBF"
                                                                 "2 \r\n")
                                                   << "Line 1, column 2: expected a line end. Found \" \".";
    QTest::newRow("byte-order mark on line 2")
        << QByteArray("2\r\n\xEF\xBB\xBF"
                      "1\r\n")
        << "Line 2, column 1: expected a whole number of -1 or more. Found \"1\".";
    QTest::newRow("control character") << header + firstRow + "(5,\x01,2)"
                                       << "Line 4, column 4: expected a number from 0 to 255. Found the byte 0x01.";
    // The word is quoted up to its sixteenth letter, p, and then cut with an ellipsis, so a long
    // run of text can't fill the message.
    QTest::newRow("long word for a value")
        << header + firstRow + "(5,abcdefghijklmnopqrstuvwxyz,2)"
        << "Line 4, column 4: expected a number from 0 to 255. Found \"abcdefghijklmnop…\".";
    QTest::newRow("negative") << header + firstRow + "(5,-1,2)"
                              << "Line 4, column 4: expected a number from 0 to 255. Found \"-1\".";
    QTest::newRow("missing value") << header + firstRow + "(5,,2)"
                                   << "Line 4, column 4: expected a number from 0 to 255. Found \",\".";
    QTest::newRow("space before a value") << header + firstRow + "(5, 1,2)"
                                          << "Line 4, column 4: expected a number from 0 to 255. Found \" \".";
    QTest::newRow("empty row") << header + "()"
                               << "Line 3, column 2: expected a number from 0 to 255. Found \")\".";
    // After a value that isn't the last of its row a comma is expected; after the last one, a
    // closing bracket, as in the row with the wrong bracket.
    QTest::newRow("ends in a value") << header + firstRow + "(5,1"
                                     << "Line 4, column 5: expected \",\". Found the end of the file.";
    QTest::newRow("letter after a value") << header + firstRow + "(5,1x,2)"
                                          << R"(Line 4, column 5: expected ",". Found "x".)";
    QTest::newRow("space after a value") << header + firstRow + "(5 ,1,2)"
                                         << R"(Line 4, column 3: expected ",". Found " ".)";
    // The expected text contains )" and would end a raw string without a delimiter, hence the x.
    QTest::newRow("wrong bracket") << header + firstRow + "(5,1,2]"
                                   << R"x(Line 4, column 7: expected ")". Found "]".)x";
    QTest::newRow("no bracket") << header + firstRow + "5,1,2)"
                                << R"(Line 4, column 1: expected "(". Found "5".)";

    // Rows of the wrong length, or a header that gives another one.
    QTest::newRow("row too short") << header + firstRow + "(5,1)"
                                   << "Line 4, column 5: expected 3 values in each row. Found \")\".";
    QTest::newRow("row too long") << header + firstRow + "(5,1,2,3)"
                                  << "Line 4, column 7: expected 3 values in each row. Found \",\".";
    // Four columns are possible on 192 pixels, at 48 each, so the header passes and the mismatch
    // shows in the first row, at the bracket that comes too early.
    QTest::newRow("header gives more columns")
        << QByteArray("3\r\n1\r\n") + firstRow << "Line 3, column 7: expected 4 values in each row. Found \")\".";
    QTest::newRow("header gives one column")
        << QByteArray("0\r\n1\r\n") + firstRow << "Line 3, column 3: expected 1 value in each row. Found \",\".";

    // Rows missing or more than the header gives.
    QTest::newRow("header gives more rows") << QByteArray("2\r\n2\r\n") + firstRow + "(5,1,2)"
                                            << "Line 4, column 8: expected 3 rows of cells. Found the end of the file.";
    // A line end where a comma should be has two readings, told apart by what follows. Here the
    // file ends after it, so rows are missing; in the row without a comma more text follows, so
    // the comma is what is reported.
    QTest::newRow("header gives more rows, line end after")
        << QByteArray("2\r\n2\r\n") + firstRow + "(5,1,2)\r\n"
        << "Line 4, column 8: expected 3 rows of cells. Found a line end.";
    QTest::newRow("header gives fewer rows") << QByteArray("2\r\n0\r\n") + firstRow + "(5,1,2)"
                                             << "Line 3, column 8: expected 1 row of cells. Found \",\".";
    QTest::newRow("file ends after a row") << header + "(0,1,0)"
                                           << "Line 3, column 8: expected 2 rows of cells. Found the end of the file.";

    // What joins the rows.
    QTest::newRow("no comma between rows") << header + "(0,1,0)\r\n(5,1,2)"
                                           << "Line 3, column 8: expected \",\". Found a line end.";
    QTest::newRow("no line end between rows") << header + "(0,1,0),(5,1,2)"
                                              << "Line 3, column 9: expected a line end. Found \"(\".";
    QTest::newRow("space before the line end") << header + "(0,1,0), \r\n(5,1,2)"
                                               << "Line 3, column 9: expected a line end. Found \" \".";
    QTest::newRow("CR alone between rows") << header + "(0,1,0),\r(5,1,2)"
                                           << "Line 3, column 9: expected a line end. Found the byte 0x0D.";
    // The comma promises another row, so what is missing here is the line end, not the count of
    // rows.
    QTest::newRow("file ends after the comma") << header + "(0,1,0),"
                                               << "Line 3, column 9: expected a line end. Found the end of the file.";
    QTest::newRow("empty line between rows") << header + firstRow + "\r\n(5,1,2)"
                                             << "Line 4, column 1: expected \"(\". Found a line end.";

    // After the last row.
    QTest::newRow("text after the last row") << header + firstRow + "(5,1,2)x"
                                             << "Line 4, column 8: expected the end of the file. Found \"x\".";
    // The length is given because a QByteArray made from a bare literal would stop at the 0 byte
    // and lose the very byte under test: seven characters and the 0 make 8.
    QTest::newRow("0 byte after the last row") << header + firstRow
            + QByteArray("(5,1,2)\0", 8) << "Line 4, column 8: expected the end of the file. Found the byte 0x00.";
    QTest::newRow("two line ends after") << header + firstRow + "(5,1,2)\r\n\r\n"
                                         << "Line 5, column 1: expected the end of the file. Found a line end.";
    QTest::newRow("space after the line end") << header + firstRow + "(5,1,2)\n "
                                              << "Line 5, column 1: expected the end of the file. Found \" \".";
    QTest::newRow("CR alone after") << header + firstRow + "(5,1,2)\r"
                                    << "Line 4, column 8: expected a line end. Found the byte 0x0D.";

    // No cells: the two header lines alone.
    QTest::newRow("no columns, a row after")
        << QByteArray("-1\r\n1\r\n(0)") << "Line 3, column 1: expected the end of the file. Found \"(\".";
    QTest::newRow("no rows, a comma after")
        << QByteArray("2\r\n-1\r\n,") << "Line 3, column 1: expected the end of the file. Found \",\".";
    QTest::newRow("no rows, two line ends after")
        << QByteArray("2\r\n-1\r\n\r\n\n") << "Line 4, column 1: expected the end of the file. Found a line end.";
    QTest::newRow("no rows, CR alone after")
        << QByteArray("2\r\n-1\r") << "Line 2, column 3: expected a line end. Found the byte 0x0D.";

    // Files that differ from the written one only as allowed.
    QTest::newRow("LF and CR LF mixed") << QByteArray("2\n1\r\n(0,1,0),\n(5,1,2)\r\n") << "read 3 x 2 cells";
    // From here on the input is accepted, and the expected text is the success form of
    // englishOutcome.
    QTest::newRow("no rows, one line end after") << QByteArray("2\r\n-1\r\n\r\n") << "read 3 x 0 cells";
    QTest::newRow("no rows, last line end missing") << QByteArray("2\r\n-1") << "read 3 x 0 cells";
    QTest::newRow("no columns, last line end missing") << QByteArray("-1\n1") << "read 0 x 2 cells";
    QTest::newRow("leading zeros") << QByteArray("002\r\n01\r\n(000,1,0),\r\n(5,01,007)") << "read 3 x 2 cells";
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "2\r\n1\r\n(0,1,0),\r\n(5,1,2)")
                                     << "read 3 x 2 cells";
}

void TestCellValueReader::malformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // The same message is required from both devices, so a position may not depend on where a read
    // happens to stop.
    QCOMPARE(englishOutcome(readBytes(bytes, smallCanvas, smallCell)), message);
    // For input that starts with header, the first five bytes are "2\r\n1\r", which splits a CR LF
    // between two reads.
    TricklingDevice device(bytes);
    QCOMPARE(englishOutcome(CellValueReader::read(device, smallCanvas, smallCell)), message);
}

// Each row gives both languages, since the Hungarian sentences put the position, the numbers and
// the quotation marks differently.
void TestCellValueReader::messagesInHungarian_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("hungarian");

    // 6 x 3 cells of 64 pixels.
    QTest::newRow("value over 255") << QByteArray("5\r\n2\r\n(0,0,0,0,0,0),\r\n(0,0,0,0,0,0),\r\n(0,0,0,0,0,256)")
                                    << QSize(384, 192)
                                    << "Line 5, column 12: expected a number from 0 to 255. Found \"256\"."
                                    << "5. sor, 12. oszlop: 0 és 255 közötti számot vártam. Ezt találtam: „256”.";
    QTest::newRow("expected a comma") << header + "(0;1,0)" << smallCanvas
                                      << R"(Line 3, column 3: expected ",". Found ";".)"
                                      << "3. sor, 3. oszlop: „,” jelet vártam. Ezt találtam: „;”.";
    QTest::newRow("values in each row") << header + "(0,1)" << smallCanvas
                                        << "Line 3, column 5: expected 3 values in each row. Found \")\"."
                                        << "3. sor, 5. oszlop: cellasoronként 3 értéket vártam. Ezt találtam: „)”.";
    QTest::newRow("columns impossible") << QByteArray("199\r\n1\r\n") << smallCanvas
                                        << "Line 1, column 1: the grid cannot have 200 columns on a canvas 192 px wide."
                                        << "1. sor, 1. oszlop: a rácsnak nem lehet 200 cellaoszlopa egy 192 képpont "
                                           "széles vásznon.";
}

void TestCellValueReader::messagesInHungarian()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, canvas);
    QFETCH(QString, english);
    QFETCH(QString, hungarian);

    const CellValueReader::Result result = readBytes(bytes, canvas, smallCell);
    const auto *error = std::get_if<CellValueFileError>(&result);
    // Ends the test before the null pointer is used if the bytes were read after all.
    QVERIFY(error);
    // Both texts come from one error object, so the language can be chosen after the reading is
    // done.
    QCOMPARE(error->message(1), english);
    QCOMPARE(error->message(0), hungarian);
}

// lastColumn and lastRow are the header lines as bytes, so a row can also hold text that is no
// number. Each count is one more than its line: "9" and "6" ask for 10 x 7 cells.
void TestCellValueReader::gridSize_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("currentCell");
    QTest::addColumn<QByteArray>("lastColumn");
    QTest::addColumn<QByteArray>("lastRow");
    QTest::addColumn<QString>("outcome"); // the cell size taken, or the refusal

    // The current grid is kept wherever it gives the file's cells, also when a
    // larger size would give them too.
    QTest::newRow("current grid fits") << QSize(640, 480) << QSize(64, 64) << QByteArray("9") << QByteArray("6")
                                       << "64 x 64";
    QTest::newRow("current grid fits, smaller than the largest")
        << QSize(640, 480) << QSize(60, 60) << QByteArray("9") << QByteArray("7") << "60 x 60";
    // The sides are settled separately. The width keeps 64 because 640 / 64 = 10, but 14 rows need
    // 480 / 14 = 34 rounded down, and 480 / 34 gives 14 again.
    QTest::newRow("current grid fits one side")
        << QSize(640, 480) << QSize(64, 64) << QByteArray("9") << QByteArray("13") << "64 x 34";
    QTest::newRow("derived both ways") << QSize(640, 480) << QSize(64, 64) << QByteArray("19") << QByteArray("2")
                                       << "32 x 160";
    QTest::newRow("one column over the whole canvas")
        << QSize(65535, 100) << QSize(64, 64) << QByteArray("0") << QByteArray("0") << "65535 x 64";
    QTest::newRow("one cell a pixel") << QSize(1, 1) << QSize(64, 64) << QByteArray("0") << QByteArray("0") << "1 x 1";

    // No columns or rows.
    QTest::newRow("no columns, current grid wider than the canvas")
        << QSize(640, 480) << QSize(1000, 64) << QByteArray("-1") << QByteArray("6") << "1000 x 64";
    // Cells of 64 would give 10 columns, so the width becomes 641, the smallest that leaves no
    // room for a column.
    QTest::newRow("no columns, current grid fits the canvas")
        << QSize(640, 480) << QSize(64, 64) << QByteArray("-1") << QByteArray("6") << "641 x 64";
    QTest::newRow("no rows") << QSize(640, 480) << QSize(64, 64) << QByteArray("9") << QByteArray("-1") << "64 x 481";
    QTest::newRow("no columns on a canvas of no width")
        << QSize(0, 480) << QSize(64, 64) << QByteArray("-1") << QByteArray("6") << "64 x 64";
    // 65535 is the largest cell side accepted in these rows. A canvas one pixel wider would need
    // 65536 for no columns, and is refused further down.
    QTest::newRow("no columns on the widest canvas but one")
        << QSize(65534, 480) << QSize(64, 64) << QByteArray("-1") << QByteArray("6") << "65535 x 64";
    // A size of 0 can't be divided by, so it must not count as a grid without cells, though the
    // file has none on either side.
    QTest::newRow("grid size 0 is never kept")
        << QSize(640, 480) << QSize(0, 0) << QByteArray("-1") << QByteArray("-1") << "641 x 481";

    // No cell size gives the file's cells.
    QTest::newRow("more columns than pixels")
        << QSize(10, 480) << QSize(1, 64) << QByteArray("10") << QByteArray("6")
        << "Line 1, column 1: the grid cannot have 11 columns on a canvas 10 px wide.";
    // The size from the division has to be checked by dividing back: 10 / 4 gives 2, but cells of
    // 2 make 5 columns and cells of 3 make 3, so no width gives 4.
    QTest::newRow("no width gives 4 columns on 10 pixels")
        << QSize(10, 480) << QSize(3, 64) << QByteArray("3") << QByteArray("6")
        << "Line 1, column 1: the grid cannot have 4 columns on a canvas 10 px wide.";
    QTest::newRow("a column on a canvas of no width")
        << QSize(0, 480) << QSize(64, 64) << QByteArray("0") << QByteArray("6")
        << "Line 1, column 1: the grid cannot have 1 column on a canvas 0 px wide.";
    QTest::newRow("no columns on the widest canvas")
        << QSize(65535, 480) << QSize(64, 64) << QByteArray("-1") << QByteArray("6")
        << "Line 1, column 1: the grid cannot have 0 columns on a canvas 65535 px wide.";
    QTest::newRow("more rows than pixels")
        << QSize(640, 480) << QSize(64, 64) << QByteArray("9") << QByteArray("480")
        << "Line 2, column 1: the grid cannot have 481 rows on a canvas 480 px high.";
    QTest::newRow("no rows on the highest canvas")
        << QSize(640, 65535) << QSize(64, 64) << QByteArray("9") << QByteArray("-1")
        << "Line 2, column 1: the grid cannot have 0 rows on a canvas 65535 px high.";
    // The second line isn't a number, yet the message concerns the first. Reading both lines
    // before checking the columns would change which fault is reported.
    QTest::newRow("the columns are refused before the rows are read")
        << QSize(640, 480) << QSize(64, 64) << QByteArray("640") << QByteArray("x")
        << "Line 1, column 1: the grid cannot have 641 columns on a canvas 640 px wide.";
}

void TestCellValueReader::gridSize()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, currentCell);
    QFETCH(QByteArray, lastColumn);
    QFETCH(QByteArray, lastRow);
    QFETCH(QString, outcome);

    // Rows of zeros as many as the header gives, when it gives any.
    const int columns = lastColumn.toInt() + 1;
    // toInt gives 0 for text that is no number, so "x" counts as one row here, while bytes still
    // gets the text itself.
    const int rows = lastRow.toInt() + 1;
    QByteArray bytes = lastColumn + "\r\n" + lastRow + "\r\n";
    // A header without cells has to stand alone, or the rows would be the fault found. Counts
    // above the canvas get no rows either, since the header is enough to refuse them.
    if (columns > 0 && rows > 0 && columns <= canvas.width() && rows <= canvas.height()) {
        // For 3 columns this builds "(0,0,0," and the next line turns the last comma into the
        // closing bracket.
        QByteArray row = '(' + QByteArray("0,").repeated(columns);
        row.back() = ')';
        // Every row gets a comma and CR LF, then the last three bytes are cut off, because nothing
        // joins the last row to another.
        bytes += (row + ",\r\n").repeated(rows).chopped(3);
    }
    const CellValueReader::Result result = readBytes(bytes, canvas, currentCell);
    // One column holds both kinds of outcome, so an unexpected refusal fails here with its message
    // shown against the expected size.
    if (const auto *error = std::get_if<CellValueFileError>(&result)) {
        QCOMPARE(error->message(1), outcome);
        return;
    }
    const auto &read = std::get<ReadCellValues>(result);
    QCOMPARE(QStringLiteral("%1 x %2").arg(read.cellSize.width()).arg(read.cellSize.height()), outcome);
    // The size was worked out from the counts, so the grid itself must have them too.
    QCOMPARE(read.cells.columns(), columns);
    QCOMPARE(read.cells.rows(), rows);
}

// A fault some megabytes into the file, read through several chunks, is placed
// on its line and column as one in the first.
void TestCellValueReader::faultPastTheFirstChunk()
{
    const CellGrid cells = CellGrid::zeroed(1200, 900, 1, 1);
    QByteArray bytes = written(cells);
    // "1199", "899" and their CR LFs, then lines of 1200 "0," in parentheses.
    const qsizetype rowBytes = 2 * 1200 + 1 + 3;
    bytes[11 + (853 - 3) * rowBytes + (1402 - 1)] = 'x';
    const QString message = QStringLiteral("Line 853, column 1402: expected a number from 0 to 255. Found \"x\".");
    QCOMPARE(englishOutcome(readBytes(bytes, QSize(1200, 900), QSize(1, 1))), message);
    TricklingDevice device(bytes);
    QCOMPARE(englishOutcome(CellValueReader::read(device, QSize(1200, 900), QSize(1, 1))), message);
}

void TestCellValueReader::hugeHeaderRefusedWithoutAllocating_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // The count is one more than the number in the file, and 2147483647 + 1 no longer fits a
    // signed 32-bit int. The message must show the true count, not a negative one.
    QTest::newRow("2^31 columns") << QByteArray("2147483647\r\n65534\r\n")
                                  << "Line 1, column 1: the grid cannot have 2147483648 columns on a canvas 65535 px "
                                     "wide.";
    // 65535 columns of one pixel fit the canvas exactly, so the first line passes and the rows are
    // what is refused. The row begun after the header plays no part.
    QTest::newRow("2^31 rows") << QByteArray("65534\r\n2147483647\r\n(0")
                               << "Line 2, column 1: the grid cannot have 2147483648 rows on a canvas 65535 px high.";
    // Adding one would overflow a signed 64-bit number as well. A count this long is shown by its
    // first 18 digits and an ellipsis.
    QTest::newRow("2^63 columns") << QByteArray("9223372036854775807\r\n0\r\n")
                                  << "Line 1, column 1: the grid cannot have 922337203685477580… columns on a canvas "
                                     "65535 px wide.";
    QTest::newRow("a number of 40 digits")
        << QByteArray("1234567890123456789012345678901234567890\r\n0\r\n")
        << "Line 1, column 1: the grid cannot have 123456789012345678… columns on a canvas 65535 px wide.";
}

void TestCellValueReader::hugeHeaderRefusedWithoutAllocating()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // The buffer works directly on bytes, which therefore has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Room for the reading buffers, and nowhere near a grid of 2^31 columns.
    const AddressSpaceCap cap(64 << 20);
    const CellValueReader::Result result = CellValueReader::read(buffer, QSize(65535, 65535), QSize(1, 1));
    QCOMPARE(englishOutcome(result), message);
}

void TestCellValueReader::loadFromPath()
{
    // The directory and the file saved in it are removed when dir goes out of scope.
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cells.txt"));
    const CellGrid cells = patterned(QSize(640, 480), QSize(32, 32));
    CellValueFile::save(cells, path);
    // The current cells of 16 would give 40 x 30, not the 20 x 15 in the file, so the expected 32
    // x 32 has to be worked out from the counts.
    const CellValueReader::Result result = CellValueReader::load(path, QSize(640, 480), QSize(16, 16));
    const auto *read = std::get_if<ReadCellValues>(&result);
    QVERIFY2(read, qPrintable(englishOutcome(result)));
    QCOMPARE(read->cellSize, QSize(32, 32));
    QVERIFY(read->cells == cells);

    // A file that can't be opened is reported by an exception, unlike faulty content, which comes
    // back as a CellValueFileError in the result.
    QVERIFY_THROWS_EXCEPTION(
        PlatformError,
        CellValueReader::load(dir.filePath(QStringLiteral("missing.txt")), QSize(640, 480), QSize(32, 32)));
}

void TestCellValueReader::unreadableDevice()
{
    // The bytes are well formed and fit the canvas and grid passed below, so no refusal of the
    // content can come before the device fails.
    const QByteArray bytes = written(patterned(QSize(640, 480), QSize(8, 8)));
    // Failing halfway leaves the header and many rows readable, so the error comes in the middle
    // of the cells and not at the first read.
    TricklingDevice device(bytes, bytes.size() / 2);
    try {
        CellValueReader::read(device, QSize(640, 480), QSize(8, 8));
        // Reached when read returns normally, whether it treated the failure as the end of the
        // file or gave back a refusal.
        QFAIL("read past the failure");
    } catch (const PlatformError &error) {
        // The reason is the device's own error string, placed after a fixed opening.
        QCOMPARE(QString::fromStdString(error.what()),
                 QStringLiteral("Cannot read the cell values: the cable came loose"));
    }
}

// The tests run without an application object; they need no event loop or window.
QTEST_APPLESS_MAIN(TestCellValueReader)
#include "tst_cellvaluereader.moc"
