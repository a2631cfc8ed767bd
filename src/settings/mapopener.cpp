#include "mapopener.h"

#include "cellvaluefile.h"
#include "cellvaluereader.h"
#include "core/busywork.h"
#include "core/fileopening.h"
#include "core/maphistory.h"
#include "core/pictureopening.h"
#include "core/terrainmap.h"
#include "core/texts.h"
#include "mapmemory.h"
#include "mapsaver.h"
#include "platform/inputfile.h"
#include "platform/pictureloader.h"
#include "platform/platformerror.h"
#include "platform/progress.h"
#include "widgets/dialogcomponents.h"
#include "widgets/editorstate.h"
#include "widgets/windowdialogs.h"
#include "workrecord.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The cell-value file saved beside the picture at path, under its name with
// ".txt" in place of its extension, if there is one.
QString cellValueFileBeside(const QString &path)
{
    const QFileInfo cells(cellValueFileNameFor(path));
    return cells.isFile() ? cells.filePath() : QString();
}

// The BMP of the name of the record at path, beside it, if there is one.
QString bmpBeside(const QString &path)
{
    const QFileInfo record(path);
    const QFileInfo picture(record.dir().filePath(record.completeBaseName() + QStringLiteral(".bmp")));
    return picture.isFile() ? picture.filePath() : QString();
}

// Whether saving to path writes the editor's own BMP: no extension, or ".bmp".
bool savesAsBmp(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() || suffix.compare(QLatin1StringView("bmp"), Qt::CaseInsensitive) == 0;
}

} // namespace

MapOpener::MapOpener(WindowDialogs &dialogs, PickedTile &picked, MapHistory &history, MapSaver &saver)
    : QObject()
    , m_dialogs(dialogs)
    , m_picked(picked)
    , m_history(history)
    , m_map(history.map())
    , m_saver(saver)
    , m_memoryLimit(MapMemory::machineLimit())
{
}

void MapOpener::openMap()
{
    if (!m_saver.askToSaveChanges(MapSaver::Leaving::Opening))
        return;
    const QString start = folderOf(m_lastOpened.isEmpty() ? m_saver.pictureFile() : m_lastOpened);
    QStringList filters = mapPictureNameFilters(m_dialogs.filterWords());
    // After BMP, the format the editor saves, the record saved beside it.
    filters.insert(1, QStringLiteral("Platko (*.platko)"));
    const std::optional<QString> path = m_dialogs.openFile(filters, start);
    if (!path || path->isEmpty())
        return;
    m_lastOpened = *path;
    open(*path);
}

void MapOpener::openFile(const QString &path)
{
    m_lastOpened = path;
    open(path);
}

void MapOpener::open(const QString &path)
{
    std::optional<WorkRecord> record;
    QString picturePath = path;
    if (isWorkRecordFileName(path)) {
        WorkRecordText::Result read = loadRecord(path);
        if (const auto *refused = std::get_if<WorkRecordError>(&read)) {
            const QString message = m_dialogs.text(TextId::RecordRefused)
                                        .arg(QFileInfo(path).fileName(), refused->message(m_dialogs.languageIndex()));
            // The picture the editor would have saved beside it opens alone, if it is there.
            picturePath = bmpBeside(path);
            if (picturePath.isEmpty())
                throw RequestRefused(message);
            m_dialogs.inform(message);
        } else {
            record = std::get<WorkRecord>(std::move(read));
            picturePath = record->picture;
        }
    } else {
        record = recordBeside(path);
    }

    std::optional<QImage> picture = openPictureFile(picturePath, m_dialogs.languageIndex(), m_dialogs);
    // A cancelled reading leaves the map as it was.
    if (!picture)
        return;
    const QSize canvas = picture->size();
    const QSize grid = record ? record->gridSize : m_map.gridSize();
    // Refused before the question about the cell values, which could not help.
    MapMemory::check(m_map, canvas, grid, MapMemory::Renewed::PictureAndCells, m_memoryLimit);

    QString cellFile;
    // The record's cell-value file needs no question; without one it is asked for.
    std::optional<ReadCellValues> chosen;
    if (record && !record->cellFile.isEmpty() && QFileInfo(record->cellFile).isFile()) {
        chosen = readCellValues(record->cellFile, canvas, grid);
        if (chosen)
            cellFile = record->cellFile;
    } else {
        chosen = chooseCellValues(picturePath, canvas, grid, cellFile);
    }
    if (!chosen)
        return;
    ReadCellValues &read = *chosen;
    MapMemory::makeRoom(m_history, canvas, read.cellSize, MapMemory::Renewed::PictureAndCells, m_memoryLimit);
    m_picked.dropTileSelection();
    {
        // Keeping the old map in the history and freeing it take long on a large one.
        const BusyWork busy(m_dialogs, TextId::OpenProgressTitle, TextId::OpeningPicture);
        m_history.replaceMap(canvas, std::move(*picture), read.cellSize, std::move(read.cells));
    }
    m_history.markPictureSaved();
    m_history.markCellsSaved();
    // Saving again writes a BMP, so only a BMP file can take the picture back unchanged.
    m_saver.setPictureFile(savesAsBmp(picturePath) ? picturePath : QString());
    m_saver.setCellFile(cellFile);
    Q_EMIT pictureOpened(picturePath);
    if (record)
        Q_EMIT workOpened(*record);
}

std::optional<WorkRecord> MapOpener::recordBeside(const QString &picturePath) const
{
    const QString path = workRecordFileNameFor(picturePath);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    WorkRecordText::Result read;
    try {
        read = loadRecord(path);
    } catch (const std::runtime_error &error) {
        // A record that cannot be read is left aside as a malformed one is.
        m_dialogs.inform(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (const auto *refused = std::get_if<WorkRecordError>(&read)) {
        m_dialogs.inform(m_dialogs.text(TextId::RecordRefused)
                             .arg(QFileInfo(path).fileName(), refused->message(m_dialogs.languageIndex())));
        return std::nullopt;
    }
    WorkRecord record = std::get<WorkRecord>(std::move(read));
    // A record of another picture of the same name, such as a PNG beside the BMP, is not this map's.
    if (QDir::cleanPath(QFileInfo(picturePath).absoluteFilePath()) != record.picture)
        return std::nullopt;
    return record;
}

void MapOpener::openDroppedFiles(const QStringList &paths)
{
    if (paths.size() != 1)
        throw RequestRefused(m_dialogs.text(TextId::CanvasTakesOneFile).arg(paths.size()));
    const QString &path = paths.constFirst();
    if (isTextFileName(path)) {
        loadCellValues(path);
        return;
    }
    if (m_saver.askToSaveChanges(MapSaver::Leaving::Opening))
        open(path);
}

void MapOpener::loadCellValues(const QString &path)
{
    const QSize canvas = m_map.canvasSize();
    std::optional<ReadCellValues> read = readCellValues(path, canvas, m_map.gridSize());
    if (!read)
        return;
    MapMemory::makeRoom(m_history, canvas, read->cellSize, MapMemory::Renewed::Cells, m_memoryLimit);
    m_history.replaceCells(read->cellSize, std::move(read->cells));
    m_history.markCellsSaved();
    m_saver.setCellFile(path);
}

std::optional<ReadCellValues> MapOpener::chooseCellValues(const QString &picturePath, QSize canvas, QSize grid,
                                                          QString &cellFile)
{
    if (m_dialogs.askYesNo(TextId::OpenCellValuesQuestion, TextId::OpenCellValuesTitle)) {
        const std::optional<QString> path =
            m_dialogs.openFile({QStringLiteral(".txt (*.txt)"), allFilesFilter(m_dialogs.filterWords())},
                               cellValueFileBeside(picturePath));
        if (path && !path->isEmpty()) {
            std::optional<ReadCellValues> read = readCellValues(*path, canvas, grid);
            if (read)
                cellFile = *path;
            return read;
        }
    }
    return ReadCellValues{CellGrid::zeroed(canvas.width(), canvas.height(), grid.width(), grid.height()), grid};
}

WorkRecordText::Result MapOpener::loadRecord(const QString &path) const
{
    try {
        return WorkRecordText::load(path);
    } catch (const FileOpeningError &error) {
        const QString message = fileOpeningMessage(error, m_dialogs.languageIndex());
        if (error.notRegularKind())
            throw RequestRefused(message);
        throw PlatformError(message);
    }
}

std::optional<ReadCellValues> MapOpener::readCellValues(const QString &path, QSize canvas, QSize grid) const
{
    // A large file takes seconds to read; the window paints on meanwhile.
    const std::unique_ptr<Progress> progress = m_dialogs.progress(TextId::OpenProgressTitle, TextId::OpeningCellValues);
    std::optional<CellValueReader::Result> read;
    try {
        read = CellValueReader::loadInBackground(path, canvas, grid, *progress);
    } catch (const FileOpeningError &error) {
        const QString message = fileOpeningMessage(error, m_dialogs.languageIndex());
        if (error.notRegularKind())
            throw RequestRefused(message);
        throw PlatformError(message);
    }
    if (!read)
        return std::nullopt;
    if (const auto *refused = std::get_if<CellValueFileError>(&*read))
        throw RequestRefused(refused->message(m_dialogs.languageIndex()));
    return std::get<ReadCellValues>(std::move(*read));
}
