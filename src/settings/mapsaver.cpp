/*
 * Writes the map's picture, then its cell values, and beside the picture a work record that names
 * both. The button and the question before leaving go through saveMap and its dialogs; quickSave
 * reuses the remembered names and falls back to the dialogs where one is missing. Both end in
 * writePicture and writeCells, which mark the history as saved only once the file is written. The
 * picture goes first because the name proposed for the cells and the name of the record derive
 * from its path. A false passed up means a step was cancelled, and the steps after it are skipped.
 */
#include "mapsaver.h"

#include "cellvaluefile.h"
#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "core/texts.h"
#include "picturesaver.h"
#include "platform/progress.h"
#include "widgets/dialogcomponents.h"
#include "widgets/windowdialogs.h"

#include <QFileInfo>

MapSaver::MapSaver(WindowDialogs &dialogs, MapHistory &history, SaveDialog &pictureDialog, SaveDialog &cellValueDialog)
    : QObject()
    , m_dialogs(dialogs)
    , m_history(history)
    , m_map(history.map())
    , m_pictureDialog(pictureDialog)
    , m_cellValueDialog(cellValueDialog)
{
}

void MapSaver::mentesGombClick()
{
    saveMap();
}

void MapSaver::setPictureFile(const QString &path)
{
    if (path == m_pictureFile)
        return;
    m_pictureFile = path;
    Q_EMIT pictureFileChanged(path);
}

bool MapSaver::saveMap()
{
    const std::optional<QString> path = chooseFile(m_pictureDialog, folderOf(m_pictureFile));
    // Stops at the first cancelled step. When the picture is written but the cell dialog is then
    // cancelled, the result is false although the picture is on disk and marked as saved.
    return path && writePicture(*path) && askAndSaveCells();
}

std::optional<QString> MapSaver::chooseFile(SaveDialog &dialog, QString start)
{
    for (;;) {
        if (!dialog.execute(m_dialogs.window(), start) || dialog.fileName().isEmpty())
            return std::nullopt;
        QString path = dialog.fileName();
        const QFileInfo chosen(path);
        if (!chosen.exists()
            || m_dialogs.askYesNo(m_dialogs.text(TextId::ReplaceFileQuestion).arg(chosen.fileName()),
                                  TextId::ReplaceFileTitle))
            return path;
        // After a No the dialog starts from the refused name instead of the first proposal.
        start = path;
    }
}

void MapSaver::quickSave()
{
    if (m_pictureFile.isEmpty()) {
        saveMap();
        return;
    }
    // Read before any writing, because writePicture marks the picture as saved; asked again at the
    // end, the history would say nothing was unsaved and the record would be written a second
    // time.
    const bool pictureUnsaved = m_history.pictureUnsaved();
    if (pictureUnsaved && !writePicture(m_pictureFile))
        return;
    if (m_history.cellsUnsaved()) {
        if (m_cellFile.isEmpty())
            askAndSaveCells();
        else
            writeCells(m_cellFile);
    }
    // The picture written took its record with it; without that, the work
    // around the map may still have changed.
    if (!pictureUnsaved)
        writeRecord();
}

bool MapSaver::writePicture(const QString &path)
{
    if (!PictureSaver::save(m_map.picture(), path, progress(TextId::SavingPicture).get()))
        return false;
    m_history.markPictureSaved();
    setPictureFile(path);
    // Written with the picture, so that the picture never goes without it.
    writeRecord();
    return true;
}

void MapSaver::writeRecord()
{
    WorkRecord record = m_workAround ? m_workAround() : WorkRecord{};
    if (!m_workAround)
        record.languageIndex = m_dialogs.languageIndex();
    // Set after the callback has run, so the saver's own file names and the map's grid size
    // replace whatever it put there.
    record.picture = m_pictureFile;
    record.cellFile = m_cellFile;
    record.gridSize = m_map.gridSize();
    WorkRecordText::save(record, workRecordFileNameFor(m_pictureFile));
}

bool MapSaver::askAndSaveCells()
{
    // A No counts as success, so a caller about to leave may go on, yet the cells stay marked as
    // unsaved.
    if (!m_dialogs.askYesNo(TextId::SaveCellValuesQuestion, TextId::SaveCellValuesTitle))
        return true;
    // Beside the picture, where opening looks for them.
    const std::optional<QString> path = chooseFile(m_cellValueDialog, cellValueFileNameFor(m_pictureFile));
    return path && writeCells(*path);
}

bool MapSaver::writeCells(const QString &path)
{
    if (!CellValueFile::save(m_map.cellValues(), path, progress(TextId::SavingCellValues).get()))
        return false;
    m_history.markCellsSaved();
    m_cellFile = path;
    // The record of a map saved before names its new cell-value file.
    if (!m_pictureFile.isEmpty())
        writeRecord();
    return true;
}

std::unique_ptr<Progress> MapSaver::progress(TextId label) const
{
    return m_dialogs.progress(TextId::SaveProgressTitle, label);
}

bool MapSaver::askToSaveChanges(Leaving leaving)
{
    if (!m_history.pictureUnsaved() && !m_history.cellsUnsaved())
        return true;
    const TextId question =
        leaving == Leaving::Closing ? TextId::SaveBeforeClosingQuestion : TextId::SaveBeforeOpeningQuestion;
    switch (m_dialogs.askYesNoCancel(question, TextId::SaveBeforeClosingTitle)) {
    case Answer::Yes:
        return saveMap();
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}
