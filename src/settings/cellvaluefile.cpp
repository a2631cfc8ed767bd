/*
 * Writes a cell grid as text, to a device or, through a FileReplacement, to a path. The two header
 * lines go out first; then each band of rows is copied out of the columns, formatted with
 * ready-made decimals into one batch buffer, and flushed whenever the next row might not fit. A
 * false from progress travels up from write() to save(), which then leaves out the commit.
 */
#include "cellvaluefile.h"

#include "cellbands.h"
#include "core/cellgrid.h"
#include "devicewriting.h"
#include "filereplacement.h"
#include "platform/progress.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

const QString unnamedCellValues = QStringLiteral("the cell values");

// A value's digits and the comma after them, at most four bytes.
struct DecimalText
{
    std::array<char, 4> text;
    int length;
};

const std::array<DecimalText, 256> &decimalTexts()
{
    static const std::array<DecimalText, 256> texts = [] {
        std::array<DecimalText, 256> made{};
        for (int value = 0; value < 256; ++value) {
            // 7 gives "7," with length 2; 255 gives "255," with length 4, which fills the array.
            const QByteArray text = QByteArray::number(value) + ',';
            std::memcpy(made[std::size_t(value)].text.data(), text.constData(), std::size_t(text.size()));
            made[std::size_t(value)].length = int(text.size());
        }
        return made;
    }();
    return texts;
}

} // namespace

bool CellValueFile::write(const CellGrid &cells, QIODevice &device, Progress *progress)
{
    const int columns = cells.columns();
    const int rows = cells.rows();
    QByteArray header;
    // The last indices, not the counts: 20 columns and 15 rows give "19" and "14".
    header.append(QByteArray::number(columns - 1)).append("\r\n");
    header.append(QByteArray::number(rows - 1)).append("\r\n");
    writeAll(device, header, unnamedCellValues);
    if (cells.isEmpty())
        return true;
    // An empty grid has returned by now, so CellBand::forGrid() below can divide by columns.
    if (progress)
        progress->start(rows);

    const std::array<DecimalText, 256> &decimals = decimalTexts();
    // Each band is turned around first, reading each column's part of it in
    // one run, so the text is then made from consecutive bytes.
    const auto [bandRows, bandStride] = CellBand::forGrid(columns, rows);
    std::vector<std::uint8_t> band(std::size_t(bandRows) * bandStride);
    // Room for the longest row line after the text already waiting.
    const qsizetype longestLine = qsizetype(columns) * 4 + 8;
    // A row takes at most 4 * columns + 4 bytes, so after a flush the next one fits without
    // further checks.
    QByteArray text(std::max(writeBatchBytes, 2 * longestLine), Qt::Uninitialized);
    char *const begin = text.data();
    char *out = begin;
    for (int top = 0; top < rows; top += bandRows) {
        // The last band may be shorter: 600 rows of 1000 columns go as 262, 262 and 76.
        const int count = std::min(bandRows, rows - top);
        for (int c = 0; c < columns; ++c) {
            const std::uint8_t *from = cells[c].data() + top;
            for (int i = 0; i < count; ++i)
                band[std::size_t(i) * bandStride + std::size_t(c)] = from[i];
        }
        for (int i = 0; i < count; ++i) {
            if (text.size() - (out - begin) < longestLine) {
                writeAll(device, QByteArrayView(begin, out - begin), unnamedCellValues);
                out = begin;
                // The rows before top + i are all out by now, and this one is not yet begun.
                if (progress && !progress->advance(top + i))
                    return false;
            }
            const std::uint8_t *values = band.data() + std::size_t(i) * bandStride;
            *out++ = '(';
            for (int c = 0; c < columns; ++c) {
                const DecimalText &decimal = decimals[values[c]];
                // Four bytes at once; the ones past the comma are overwritten next.
                std::memcpy(out, decimal.text.data(), decimal.text.size());
                out += decimal.length;
            }
            // Takes the place of the last comma: "(1,2," becomes "(1,2)".
            out[-1] = ')';
            if (top + i < rows - 1) {
                *out++ = ',';
                *out++ = '\r';
                *out++ = '\n';
            }
        }
    }
    writeAll(device, QByteArrayView(begin, out - begin), unnamedCellValues);
    // Cancelling at this last report also gives false, though all the bytes are written.
    return !progress || progress->advance(rows);
}

bool CellValueFile::save(const CellGrid &cells, const QString &path, Progress *progress)
{
    FileReplacement file(path, progress);
    // Cancelled, the replacement is never committed, and so thrown away.
    if (!write(cells, file.device(), file.progress()))
        return false;
    file.commit();
    return true;
}

QString cellValueFileNameFor(const QString &picturePath)
{
    // Just the last extension goes: "town.v2.png" gives "town.v2.txt".
    const QFileInfo picture(picturePath);
    return picture.dir().filePath(picture.completeBaseName() + QStringLiteral(".txt"));
}
