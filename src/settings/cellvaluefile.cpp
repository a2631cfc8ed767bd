#include "cellvaluefile.h"

#include "core/cellgrid.h"
#include "filereplacement.h"
#include "platform/platformerror.h"

#include <QByteArray>
#include <QDir>
#include <QFileDevice>
#include <QIODevice>

namespace {

void writeAll(QIODevice &device, const QByteArray &bytes)
{
    if (device.write(bytes) == bytes.size())
        return;
    // Name the file when there is one, as the user chose it.
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    const QString target = file ? QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(file->fileName()))
                                : QStringLiteral("the cell values");
    throw PlatformError(QStringLiteral("Cannot write %1: %2").arg(target, device.errorString()));
}

} // namespace

void CellValueFile::write(const CellGrid &cells, QIODevice &device)
{
    const int columns = cells.columns();
    const int rows = cells.rows();
    QByteArray line;
    line.append(QByteArray::number(columns - 1)).append("\r\n");
    line.append(QByteArray::number(rows - 1)).append("\r\n");
    writeAll(device, line);
    if (cells.isEmpty())
        return;

    for (int r = 0; r < rows; ++r) {
        line.clear();
        line.append('(');
        for (int c = 0; c < columns; ++c) {
            line.append(QByteArray::number(cells[c][r]));
            line.append(c < columns - 1 ? ',' : ')');
        }
        if (r < rows - 1)
            line.append(",\r\n");
        writeAll(device, line);
    }
}

void CellValueFile::save(const CellGrid &cells, const QString &path)
{
    FileReplacement file(path);
    write(cells, file.device());
    file.commit();
}
