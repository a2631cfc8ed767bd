#include "cellvaluereader.h"

#include "cellbands.h"
#include "devicewriting.h"
#include "platform/backgroundwork.h"
#include "platform/inputfile.h"
#include "platform/platformerror.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Kind = CellValueFileError::Kind;

constexpr qsizetype chunkBytes = 1 << 20;

// The most digits of a header number taken whole; 18 always fit in 64 bits,
// and far fewer already ask for more cells than any canvas has.
constexpr int longestIndexDigits = 18;
// A header line with its longest number, its line end and one character more.
constexpr qsizetype headerWindow = longestIndexDigits + 4;
// The most bytes of what a refused file holds that its message shows.
constexpr std::ptrdiff_t foundLength = 16;

// Ends the reading at the first fault; read() returns the error it carries.
struct Refusal
{
    CellValueFileError error;
};

bool isDigit(char c)
{
    return unsigned(c) - '0' <= 9;
}

// A header line's number: the last column or row index.
struct Index
{
    std::int64_t value = 0;
    bool cut = false; // more digits than longestIndexDigits followed
};

/// Walks the file through a bounded buffer, knowing the line and column of
/// every character in it. Before a scan asks for a stretch of the file, the
/// buffer holds all of it or the file's end; a 0 byte follows the last byte
/// held, so a scan that runs into the end stops there as on any other
/// unexpected character, without counting what is left.
class Parser
{
public:
    explicit Parser(QIODevice &device)
        : m_device(device)
        , m_buffer(chunkBytes + 1, Qt::Uninitialized)
    {
        m_at = m_end = m_buffer.data();
        *m_end = 0;
    }

    ReadCellValues parse(QSize canvas, QSize currentCellSize)
    {
        skipByteOrderMark();
        const int cellWidth =
            cellSizeOrRefuse(readIndex(), canvas.width(), currentCellSize.width(), Kind::ColumnsImpossible);
        endLine();
        const int cellHeight =
            cellSizeOrRefuse(readIndex(), canvas.height(), currentCellSize.height(), Kind::RowsImpossible);
        ReadCellValues read{CellGrid::zeroed(canvas.width(), canvas.height(), cellWidth, cellHeight),
                            QSize(cellWidth, cellHeight)};
        if (read.cells.isEmpty()) {
            // With no rows the header's second line is the file's last, and
            // like the last row it may go without its line end.
            require(1);
            if (m_at != m_end)
                endLine();
            endFile(false);
        } else {
            endLine();
            readRows(read.cells);
        }
        return read;
    }

private:
    // Editors that save UTF-8 may put its byte-order mark first; the columns
    // of line 1 are counted after it.
    void skipByteOrderMark()
    {
        require(3);
        if (m_end - m_at >= 3 && std::memcmp(m_at, "\xEF\xBB\xBF", 3) == 0) {
            m_at += 3;
            m_lineStart = 3;
        }
    }

    Index readIndex()
    {
        require(headerWindow);
        const char *p = m_at;
        Index index;
        if (*p == '-') {
            if (p[1] != '1' || isDigit(p[2]))
                refuse(Kind::Index, p);
            index.value = -1;
            p += 2;
        } else if (isDigit(*p)) {
            // Leading zeros count among the digits, so a number of them too
            // long for the window is cut as a long number is.
            for (int digits = 0; isDigit(*p); ++digits, ++p) {
                if (digits == longestIndexDigits) {
                    index.cut = true;
                    break;
                }
                index.value = index.value * 10 + (*p - '0');
            }
        } else {
            refuse(Kind::Index, p);
        }
        m_at = p;
        return index;
    }

    // Refused at the start of the header line, which the number fills.
    int cellSizeOrRefuse(const Index &index, int length, int current, Kind impossible) const
    {
        if (!index.cut) {
            if (const std::optional<int> size = CellGrid::cellSizeFor(length, index.value + 1, current))
                return *size;
        }
        throw Refusal{{.kind = impossible,
                       .line = m_line,
                       .column = 1,
                       .count = index.cut ? index.value : index.value + 1,
                       .countCut = index.cut,
                       .canvasLength = length,
                       .found = {}}};
    }

    void readRows(CellGrid &cells)
    {
        const int columns = cells.columns();
        const int rows = cells.rows();
        // "(", the values of up to three digits with a "," after each but the
        // last, ")", "," and CR LF.
        const qsizetype longestLine = qsizetype(columns) * 4 + 4;
        reserve(longestLine);
        // Each band is read first and then turned around, writing each
        // column's part of it in one run.
        const auto [bandRows, bandStride] = CellBand::forGrid(columns, rows);
        std::vector<std::uint8_t> band(std::size_t(bandRows) * bandStride);
        for (int top = 0; top < rows; top += bandRows) {
            const int count = std::min(bandRows, rows - top);
            for (int i = 0; i < count; ++i) {
                require(longestLine);
                readRow(band.data() + std::size_t(i) * bandStride, columns);
                if (top + i < rows - 1)
                    nextRow(rows);
                else
                    endFile(true, rows);
            }
            for (int c = 0; c < columns; ++c) {
                std::uint8_t *to = cells[c].data() + top;
                const std::uint8_t *from = band.data() + c;
                for (int i = 0; i < count; ++i)
                    to[i] = from[std::size_t(i) * bandStride];
            }
        }
    }

    // "(" and the row's values up to its ")"; a value has one to three digits,
    // leading zeros allowed ("007").
    void readRow(std::uint8_t *values, int columns)
    {
        const char *p = m_at;
        if (*p != '(')
            refuse(Kind::Character, p, '(');
        ++p;
        for (int c = 0;; ++c) {
            const char *const start = p;
            unsigned value = unsigned(*p) - '0';
            if (value > 9)
                refuse(Kind::Value, start);
            unsigned digit = unsigned(*++p) - '0';
            if (digit <= 9) {
                value = value * 10 + digit;
                digit = unsigned(*++p) - '0';
                if (digit <= 9) {
                    value = value * 10 + digit;
                    if (value > 255 || isDigit(*++p))
                        refuse(Kind::Value, start);
                }
            }
            values[c] = std::uint8_t(value);
            if (c == columns - 1)
                break;
            if (*p == ')')
                refuse(Kind::ValuesPerRow, p, 0, columns);
            if (*p != ',')
                refuse(Kind::Character, p, ',');
            ++p;
        }
        if (*p == ',')
            refuse(Kind::ValuesPerRow, p, 0, columns);
        if (*p != ')')
            refuse(Kind::Character, p, ')');
        m_at = p + 1;
    }

    // The "," and the line end between two rows. Where the file ends instead,
    // with a line end before it or not, rows are missing.
    void nextRow(int rows)
    {
        const char *p = m_at;
        if (p == m_end || (*p == '\n' && p + 1 == m_end) || (*p == '\r' && p[1] == '\n' && p + 2 == m_end))
            refuse(Kind::Rows, p, 0, rows);
        if (*p != ',')
            refuse(Kind::Character, p, ',');
        m_at = p + 1;
        endLine();
    }

    // After the last row, or after the header when there are no cells: the end
    // of the file, with one line end before it at most. A "," after the last
    // row starts a row more than the header gives.
    void endFile(bool afterRows, int rows = 0)
    {
        require(4);
        if (m_at == m_end)
            return;
        if (afterRows && *m_at == ',')
            refuse(Kind::Rows, m_at, 0, rows);
        if (*m_at == '\r' || *m_at == '\n') {
            endLine();
            require(1);
            if (m_at == m_end)
                return;
        }
        refuse(Kind::EndOfFile, m_at);
    }

    // A CR LF or an LF.
    void endLine()
    {
        const char *p = m_at;
        if (*p == '\n')
            ++p;
        else if (*p == '\r' && p[1] == '\n')
            p += 2;
        else
            refuse(Kind::LineEnd, p);
        m_at = p;
        ++m_line;
        m_lineStart = offset(p);
    }

    qint64 offset(const char *p) const { return m_bufferOffset + (p - m_buffer.constData()); }

    [[noreturn]] void refuse(Kind kind, const char *at, char character = 0, std::int64_t count = 0)
    {
        const int column = int(offset(at) - m_lineStart + 1);
        // Enough of the file for what it holds there.
        m_at = at;
        require(foundLength + 1);
        throw Refusal{{.kind = kind,
                       .line = m_line,
                       .column = column,
                       .character = character,
                       .count = count,
                       .found = foundAt(m_at, kind == Kind::Value || kind == Kind::Index)}};
    }

    // What the file holds at p: a line end, one character, or for a number
    // the run of characters up to the next that separates, at most
    // foundLength bytes with an ellipsis after them when the run goes on.
    std::string foundAt(const char *p, bool number) const
    {
        const auto separates = [](char c) {
            return c == '(' || c == ')' || c == ',' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
        };
        if (p == m_end)
            return {};
        if (*p == '\r' && p + 1 != m_end && p[1] == '\n')
            return "\r\n";
        const auto byte = static_cast<unsigned char>(*p);
        if (!number || separates(*p) || byte < 0x20 || byte == 0x7F)
            return std::string(1, *p);
        const char *end = p;
        while (end != m_end && end - p < foundLength && !separates(*end) && static_cast<unsigned char>(*end) >= 0x20)
            ++end;
        std::string found(p, end);
        if (end != m_end && end - p == foundLength && !separates(*end))
            found += "…";
        return found;
    }

    // Room in the buffer for a stretch of length beside a chunk being read.
    void reserve(qsizetype length)
    {
        const qsizetype wanted = std::max(chunkBytes, 2 * length) + 1;
        if (m_buffer.size() >= wanted)
            return;
        const qsizetype at = m_at - m_buffer.data();
        const qsizetype end = m_end - m_buffer.data();
        m_buffer.resize(wanted);
        m_at = m_buffer.data() + at;
        m_end = m_buffer.data() + end;
    }

    // Makes the next length bytes available from m_at, or all up to the end of
    // the file.
    void require(qsizetype length)
    {
        if (m_end - m_at >= length || m_ended)
            return;
        char *const begin = m_buffer.data();
        const qsizetype kept = m_end - m_at;
        std::memmove(begin, m_at, std::size_t(kept));
        m_bufferOffset += m_at - begin;
        m_at = begin;
        m_end = begin + kept;
        while (m_end - m_at < length && !m_ended) {
            const qint64 got = m_device.read(m_end, m_buffer.size() - 1 - (m_end - begin));
            if (got < 0)
                throw PlatformError(
                    QStringLiteral("Cannot read %1: %2")
                        .arg(deviceTarget(m_device, QStringLiteral("the cell values")), m_device.errorString()));
            m_ended = got == 0;
            m_end += got;
        }
        *m_end = 0;
    }

    QIODevice &m_device;
    QByteArray m_buffer;
    const char *m_at;
    char *m_end;
    bool m_ended = false;
    qint64 m_bufferOffset = 0; // the file offset of the buffer's first byte
    int m_line = 1;
    qint64 m_lineStart = 0; // the file offset of the line's first byte
};

} // namespace

CellValueReader::Result CellValueReader::read(QIODevice &device, QSize canvas, QSize currentCellSize)
{
    try {
        return Parser(device).parse(canvas, currentCellSize);
    } catch (const Refusal &refusal) {
        return refusal.error;
    }
}

CellValueReader::Result CellValueReader::load(const QString &path, QSize canvas, QSize currentCellSize)
{
    InputFile file(path);
    file.openForReading(QIODevice::Unbuffered);
    return read(file, canvas, currentCellSize);
}

std::optional<CellValueReader::Result> CellValueReader::loadInBackground(const QString &path, QSize canvas,
                                                                         QSize currentCellSize, Progress &progress)
{
    // Shared with the worker, which after a cancel still writes here before the cells are dropped.
    const auto result = std::make_shared<std::optional<Result>>();
    if (!runInBackground(progress,
                         [result, path, canvas, currentCellSize] { *result = load(path, canvas, currentCellSize); }))
        return std::nullopt;
    return std::move(*result);
}
