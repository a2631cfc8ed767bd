#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class MapHistory;
class MapSaver;
class PickedTile;
class QSize;
class TerrainMap;
class WindowDialogs;
struct ReadCellValues;

/// Opens a saved map (Ctrl+O): its picture becomes the canvas and, after a
/// Yes, its cell values are read for it; a map with unsaved changes is offered
/// to be saved first. The picture and the cells are taken together or not at
/// all: a file that cannot be read, or a map too large for the memory, raises
/// a PlatformError and nothing has changed. Opening drops the picked tile, is
/// one step of the map's history and counts as saved.
class MapOpener : public QObject
{
    Q_OBJECT

public:
    MapOpener(WindowDialogs &dialogs, PickedTile &picked, MapHistory &history, MapSaver &saver);

    /// The question for unsaved changes, then the open dialog for the picture.
    void openMap();
    /// Files dropped onto the canvas: a picture opens as the map does after
    /// its dialog, a ".txt" file gives the canvas its cell values alone (as
    /// one step of the history, which counts them as saved). More than one
    /// file is refused.
    void openDroppedFiles(const QStringList &paths);

    /// The most memory the old and new maps, with the history, may take
    /// together while a map opens, as for a size typed in a field.
    void setMemoryLimit(std::int64_t bytes) { m_memoryLimit = bytes; }

private:
    // The road from the picture file at path on.
    void open(const QString &path);
    // The cells for a canvas of size canvas: read from the file the user
    // chooses, or all 0 at the current grid size; none when the reading was
    // cancelled. cellFile becomes the file read, if one is.
    std::optional<ReadCellValues> chooseCellValues(const QString &picturePath, QSize canvas, QString &cellFile);
    // The file read on a worker while a progress shows it; none when cancelled.
    std::optional<ReadCellValues> readCellValues(const QString &path, QSize canvas) const;
    void loadCellValues(const QString &path);

    WindowDialogs &m_dialogs;
    PickedTile &m_picked;
    MapHistory &m_history;
    const TerrainMap &m_map;
    MapSaver &m_saver;
    std::int64_t m_memoryLimit;
    QString m_lastOpened; // the open dialog starts in its folder
};
