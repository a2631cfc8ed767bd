#include "mapsaver.h"

#include "cellvaluefile.h"
#include "core/editorstate.h"
#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "core/texts.h"
#include "picturesaver.h"
#include "platform/dialogcomponents.h"
#include "platform/dialogs.h"
#include "platform/progress.h"

MapSaver::MapSaver(const WindowContext &window, Dialogs &dialogs, MapHistory &history, SaveDialog &pictureDialog,
                   SaveDialog &cellValueDialog)
    : QObject()
    , m_window(window)
    , m_dialogs(dialogs)
    , m_history(history)
    , m_map(history.map())
    , kepMento(pictureDialog)
    , tmapMento(cellValueDialog)
{
}

void MapSaver::mentesGombClick()
{
    saveMap();
}

bool MapSaver::saveMap()
{
    if (!kepMento.execute(m_window.Form1) || kepMento.fileName().isEmpty())
        return false;
    if (!PictureSaver::save(m_map.picture(), kepMento.fileName(), progress(TextId::SavingPicture).get()))
        return false;
    m_history.markPictureSaved();

    if (!m_dialogs.askYesNo(m_window.Form1, text(TextId::SaveCellValuesQuestion, m_window.languageIndex),
                            text(TextId::SaveCellValuesTitle, m_window.languageIndex)))
        return true;
    if (!tmapMento.execute(m_window.Form1) || tmapMento.fileName().isEmpty())
        return false;
    if (!CellValueFile::save(m_map.cellValues(), tmapMento.fileName(), progress(TextId::SavingCellValues).get()))
        return false;
    m_history.markCellsSaved();
    return true;
}

std::unique_ptr<Progress> MapSaver::progress(TextId label) const
{
    const std::uint8_t language = m_window.languageIndex;
    return m_dialogs.progress(m_window.Form1, text(TextId::SaveProgressTitle, language), text(label, language),
                              text(TextId::CancelButton, language));
}

bool MapSaver::askToSaveChanges(Leaving leaving)
{
    if (!m_history.pictureUnsaved() && !m_history.cellsUnsaved())
        return true;
    const TextId question =
        leaving == Leaving::Closing ? TextId::SaveBeforeClosingQuestion : TextId::SaveBeforeOpeningQuestion;
    switch (m_dialogs.askYesNoCancel(m_window.Form1, text(question, m_window.languageIndex),
                                     text(TextId::SaveBeforeClosingTitle, m_window.languageIndex))) {
    case Answer::Yes:
        return saveMap();
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}
