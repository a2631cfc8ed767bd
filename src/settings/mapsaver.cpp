#include "mapsaver.h"

#include "cellvaluefile.h"
#include "core/editorstate.h"
#include "core/terrainmap.h"
#include "core/texts.h"
#include "picturesaver.h"
#include "platform/dialogcomponents.h"

MapSaver::MapSaver(const WindowContext &window, Dialogs &dialogs, const TerrainMap &map, SaveDialog &pictureDialog,
                   SaveDialog &cellValueDialog)
    : QObject()
    , m_window(window)
    , m_dialogs(dialogs)
    , m_map(map)
    , kepMento(pictureDialog)
    , tmapMento(cellValueDialog)
{
}

void MapSaver::mentesGombClick()
{
    if (!kepMento.execute(m_window.Form1) || kepMento.fileName().isEmpty())
        return;
    PictureSaver::save(m_map.picture(), kepMento.fileName());

    if (!m_dialogs.askYesNo(m_window.Form1, text(TextId::SaveCellValuesQuestion, m_window.languageIndex),
                            text(TextId::SaveCellValuesTitle, m_window.languageIndex)))
        return;
    if (!tmapMento.execute(m_window.Form1) || tmapMento.fileName().isEmpty())
        return;
    CellValueFile::save(m_map.cellValues(), tmapMento.fileName());
}
