#pragma once

#include "workrecord.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class SaveDialog;
class MapHistory;
class Progress;
class TerrainMap;
class WindowDialogs;
enum class TextId;

/// The save button: writes the map's picture and, after a Yes, its cell
/// values, and tells the map's history what is saved. It changes nothing else
/// in the editor; a file that cannot be written raises a PlatformError, which
/// ends the saving at that point. A long writing shows its progress and can be
/// cancelled, which leaves the file as it was and ends the saving too.
///
/// It keeps the files the picture and the cell values were last saved to or
/// opened from, for saving again without dialogs (Ctrl+S); the cell-value
/// dialog proposes the picture's name with ".txt". A name chosen in a dialog
/// that names an existing file is taken only after a Yes to replacing it; No
/// shows the dialog again. Every save that writes the picture also writes the
/// work record beside it, which names the files and the work around the map.
class MapSaver : public QObject
{
    Q_OBJECT

public:
    MapSaver(WindowDialogs &dialogs, MapHistory &history, SaveDialog &pictureDialog, SaveDialog &cellValueDialog);

    void mentesGombClick();
    /// Ctrl+S: the picture and the cell values each go to their file when they
    /// have changes; what has no file yet is asked for as the save button does.
    void quickSave();
    /// The map's picture, or its cell values, now come from the file at path
    /// (none for no file), as when a map is opened.
    void setPictureFile(const QString &path);
    void setCellFile(const QString &path) { m_cellFile = path; }
    const QString &pictureFile() const { return m_pictureFile; }
    const QString &cellFile() const { return m_cellFile; }

    /// What the work record holds besides the map's own files and grid: the
    /// sheets, the colours, the tile size and the language, as they are at the
    /// moment of saving. Without it the record holds the language alone.
    using WorkAround = std::function<WorkRecord()>;
    void setWorkAround(WorkAround workAround) { m_workAround = std::move(workAround); }
    /// The same road; true when the picture was written and the cell values
    /// were written too or not wanted, false when a dialog or a writing was
    /// cancelled.
    bool saveMap();
    /// Why the map is about to go.
    enum class Leaving { Closing, Opening };
    /// Before the map is closed or another one opened: when the picture or the
    /// cell values are unsaved, asks whether to save the map first, in the
    /// words for leaving. True when the caller may go on: nothing was unsaved,
    /// the answer was No, or it was Yes and saveMap completed.
    bool askToSaveChanges(Leaving leaving);

Q_SIGNALS:
    /// The file of the picture has changed: saved or opened under another name.
    void pictureFileChanged(const QString &path);

private:
    // A name from dialog, asking before one that exists is replaced; none when
    // the dialog was cancelled or gave no name.
    std::optional<QString> chooseFile(SaveDialog &dialog, QString start);
    bool writePicture(const QString &path);
    void writeRecord();
    // The question whether to save the cell values too, then their dialog; true
    // when they were written or not wanted.
    bool askAndSaveCells();
    bool writeCells(const QString &path);
    // The progress of one file's writing, in the current language.
    std::unique_ptr<Progress> progress(TextId label) const;

    WindowDialogs &m_dialogs;
    MapHistory &m_history;
    const TerrainMap &m_map;
    SaveDialog &m_pictureDialog;
    SaveDialog &m_cellValueDialog;
    QString m_pictureFile;
    QString m_cellFile;
    WorkAround m_workAround;
};
