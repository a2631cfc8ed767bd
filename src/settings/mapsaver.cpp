/*
 * Saves the map in two stages, picture first and cell values second, and marks each as saved in
 * the history once its file is written. The save button asks for file names; quickSave reuses the
 * remembered ones and falls back to the dialogs. False travels up from a cancelled dialog or
 * writing, so a caller about to drop the map knows to stop.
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

bool MapSaver::saveMap()
{
    if (!m_pictureDialog.execute(m_dialogs.window(), folderOf(m_pictureFile)) || m_pictureDialog.fileName().isEmpty())
        return false;
    // The picture goes first because writePicture sets m_pictureFile, from which the cell-value
    // dialog takes its proposed name. Cancelling at the cells returns false, but the picture stays
    // saved.
    return writePicture(m_pictureDialog.fileName()) && askAndSaveCells();
}

void MapSaver::quickSave()
{
    if (m_pictureFile.isEmpty()) {
        saveMap();
        return;
    }
    // A cancelled picture ends the whole save; the cells are not written after it.
    if (m_history.pictureUnsaved() && !writePicture(m_pictureFile))
        return;
    if (!m_history.cellsUnsaved())
        return;
    if (m_cellFile.isEmpty())
        askAndSaveCells();
    else
        writeCells(m_cellFile);
}

bool MapSaver::writePicture(const QString &path)
{
    // The temporary progress lives until save has returned. An error raised there skips the lines
    // below, so the picture still counts as unsaved and the old path is kept.
    if (!PictureSaver::save(m_map.picture(), path, progress(TextId::SavingPicture).get()))
        return false;
    m_history.markPictureSaved();
    m_pictureFile = path;
    return true;
}

bool MapSaver::askAndSaveCells()
{
    // No counts as success, yet the cells stay marked as unsaved.
    if (!m_dialogs.askYesNo(TextId::SaveCellValuesQuestion, TextId::SaveCellValuesTitle))
        return true;
    // Beside the picture, where opening looks for them.
    if (!m_cellValueDialog.execute(m_dialogs.window(), cellValueFileNameFor(m_pictureFile))
        || m_cellValueDialog.fileName().isEmpty())
        return false;
    return writeCells(m_cellValueDialog.fileName());
}

bool MapSaver::writeCells(const QString &path)
{
    if (!CellValueFile::save(m_map.cellValues(), path, progress(TextId::SavingCellValues).get()))
        return false;
    m_history.markCellsSaved();
    m_cellFile = path;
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
        // A cancel inside the saving also keeps the map open.
        return saveMap();
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}
