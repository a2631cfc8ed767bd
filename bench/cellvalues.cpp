// Writing and reading the cell-value file.
#include "paths.h"

#include "core/cellgrid.h"
#include "progresscost.h"
#include "samples.h"
#include "settings/cellvaluefile.h"
#include "settings/cellvaluereader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Times saving a square grid against one plain write of the same length, then what reporting
// progress adds to a save, then loading the file back against saving it. The later parts still use
// the file at ours, so it is removed only at the end.
void measureCellValueFile(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 256 : 4096;
    progress(QStringLiteral("cell-value file %1 x %1").arg(side));
    CellGrid cells = CellGrid::zeroed(side, side, 1, 1);
    // Mostly empty and obstacle cells, with other values scattered among them.
    for (int c = 0; c < side; ++c) {
        // 31 and 17 both leave 3 when divided by 7, so the test picks the cells whose c + r is a
        // multiple of 7, one in seven. Cell (3, 4) gets 3 ^ 4 = 7; cell (16, 0) fails the test and
        // gets (1 + 0) % 2 = 1 from the pattern of 16 x 16 blocks of 0 and 1.
        for (int r = 0; r < side; ++r)
            cells[c][r] = std::uint8_t((c * 31 + r * 17) % 7 == 0 ? (c ^ r) & 0xFF : (c / 16 + r / 16) % 2);
    }
    const QString ours = dir.filePath(QStringLiteral("cells.txt"));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    // The plain write is of as many bytes as the file has.
    CellValueFile::save(cells, ours);
    // The save above must come first, since the file's size on disk sets the length of this
    // buffer.
    const QByteArray same(QFileInfo(ours).size(), '0');
    const std::vector<double> times = medianSecondsInTurns(
        {{[&] { CellValueFile::save(cells, ours); }}, {[&] { writeOnce(plain, same.constData(), same.size()); }}},
        slow());
    const double oursTime = times[0];
    const double plainTime = times[1];
    const double ratio = oursTime / plainTime;
    rows.push_back({QStringLiteral("cell-value file"), QStringLiteral("%1 x %1 cells").arg(side),
                    milliseconds(oursTime), QStringLiteral("one buffered write of %1").arg(megabytes(same.size())),
                    milliseconds(plainTime), ratio, QStringLiteral("≤ 2"), ratio <= 2});
    measureSaveProgressCost(rows, QStringLiteral("cell-value file"), QStringLiteral("%1 x %1 cells").arg(side), 31,
                            [&](Progress *progress) {
                                if (!CellValueFile::save(cells, ours, progress))
                                    qFatal("the cell-value save was cancelled");
                            });

    // Reading the file back, into a grid of the same cells, against writing it.
    CellValueReader::Result result;
    const QString written = dir.filePath(QStringLiteral("written.txt"));
    // Emptying the result before each load keeps freeing the previous grid out of the timing. The
    // saves go to a file of their own, so the one being read stays as it is.
    const std::vector<double> readAndWrite = medianSecondsInTurns(
        {{[&] { result = CellValueReader::load(ours, QSize(side, side), QSize(1, 1)); }, [&] { result = {}; }},
         {[&] { CellValueFile::save(cells, written); }}},
        slow());
    // Checks the grid left by the last round, outside the timing; a load that ended in another
    // kind of result gives a null pointer here.
    const auto *read = std::get_if<ReadCellValues>(&result);
    if (!read || !(read->cells == cells))
        qFatal("the cell-value file did not read back as written");
    const double readRatio = readAndWrite[0] / readAndWrite[1];
    rows.push_back({QStringLiteral("cell-value file"), QStringLiteral("%1 x %1 cells read back").arg(side),
                    milliseconds(readAndWrite[0]), QStringLiteral("writing the same file"),
                    milliseconds(readAndWrite[1]), readRatio, QStringLiteral("≤ 2"), readRatio <= 2});
    QFile::remove(written);
    QFile::remove(ours);
    QFile::remove(plain);
}
