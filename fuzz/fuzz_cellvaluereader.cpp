// Feeds arbitrary bytes to the cell-value reader and checks its verdict and
// cells against a reading of its own, written plainly for the purpose: the
// first 4 bytes give the canvas and the current cell size, the rest is the file.
#include "settings/cellvaluereader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The file's lines, each without its line end (CR LF or LF), and whether the
// last one had one.
struct Lines
{
    std::vector<std::string> lines;
    bool lastEnded = false;
};

std::optional<Lines> splitLines(std::string text)
{
    Lines split;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            split.lines.push_back(text.substr(start));
            split.lastEnded = false;
            return split;
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('\r') != std::string::npos)
            return std::nullopt;
        split.lines.push_back(line);
        split.lastEnded = true;
        start = end + 1;
    }
    if (!split.lines.empty() && split.lines.back().find('\r') != std::string::npos)
        return std::nullopt;
    return split;
}

// A header index: "-1", or 1 to 18 digits.
std::optional<std::int64_t> index(const std::string &text)
{
    if (text == "-1")
        return -1;
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

// "(v,v,...)" with count values of 1 to 3 digits up to 255.
std::optional<std::vector<std::uint8_t>> row(const std::string &text, int count)
{
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return std::nullopt;
    std::vector<std::uint8_t> values;
    std::size_t at = 1;
    for (;;) {
        const std::size_t end = text.find_first_of(",)", at);
        const std::string value = text.substr(at, end - at);
        if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos
            || std::stoi(value) > 255)
            return std::nullopt;
        values.push_back(std::uint8_t(std::stoi(value)));
        if (end == text.size() - 1)
            break;
        if (text[end] != ',')
            return std::nullopt;
        at = end + 1;
    }
    if (int(values.size()) != count)
        return std::nullopt;
    return values;
}

// The cells, column by column, or nothing when the file is refused.
std::optional<std::vector<std::vector<std::uint8_t>>> plainReading(std::string text, QSize canvas, QSize current)
{
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    const std::optional<Lines> split = splitLines(text);
    if (!split || split->lines.size() < 2)
        return std::nullopt;
    const std::vector<std::string> &lines = split->lines;
    const std::optional<std::int64_t> lastColumn = index(lines[0]);
    const std::optional<std::int64_t> lastRow = index(lines[1]);
    if (!lastColumn || !lastRow)
        return std::nullopt;
    const std::optional<int> cellWidth = CellGrid::cellSizeFor(canvas.width(), *lastColumn + 1, current.width());
    const std::optional<int> cellHeight = CellGrid::cellSizeFor(canvas.height(), *lastRow + 1, current.height());
    if (!cellWidth || !cellHeight)
        return std::nullopt;
    const int columns = int(*lastColumn + 1);
    const int rows = int(*lastRow + 1);
    std::vector<std::vector<std::uint8_t>> cells(std::size_t(std::max(columns, 0)));
    // Without cells the header's second line may be followed by one empty
    // line; with them the last row ends the file, with its line end or not.
    if (columns == 0 || rows <= 0) {
        const bool oneMore = lines.size() == 3 && lines[2].empty() && split->lastEnded;
        if (lines.size() != 2 && !oneMore)
            return std::nullopt;
        return cells;
    }
    if (lines.size() != 2 + std::size_t(rows))
        return std::nullopt;
    for (int r = 0; r < rows; ++r) {
        std::string line = lines[2 + std::size_t(r)];
        if (r < rows - 1) {
            if (line.empty() || line.back() != ',')
                return std::nullopt;
            line.pop_back();
        }
        const std::optional<std::vector<std::uint8_t>> values = row(line, columns);
        if (!values)
            return std::nullopt;
        for (int c = 0; c < columns; ++c)
            cells[std::size_t(c)].push_back((*values)[std::size_t(c)]);
    }
    return cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const QSize canvas(data[0] % 200, data[1] % 200);
    const QSize current(data[2] % 40 + 1, data[3] % 40 + 1);
    const std::string text(reinterpret_cast<const char *>(data + 4), size - 4);
    QByteArray bytes(text.data(), qsizetype(text.size()));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const CellValueReader::Result read = CellValueReader::read(device, canvas, current);
    const auto plain = plainReading(text, canvas, current);
    const auto *cells = std::get_if<ReadCellValues>(&read);
    if (bool(cells) != plain.has_value())
        std::abort();
    if (cells) {
        if (cells->cells.columns() != int(plain->size()))
            std::abort();
        for (int c = 0; c < cells->cells.columns(); ++c) {
            for (int r = 0; r < cells->cells.rows(); ++r) {
                if (cells->cells[c][r] != (*plain)[std::size_t(c)][std::size_t(r)])
                    std::abort();
            }
        }
    } else if (std::get<CellValueFileError>(read).message(1).isEmpty()) {
        std::abort();
    }
    return 0;
}
