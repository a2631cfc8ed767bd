#include "mapsaver.h"

#include "cellvaluefile.h"
#include "core/editorstate.h"
#include "core/terrainmap.h"
#include "core/texts.h"
#include "picturesaver.h"
#include "platform/dialogcomponents.h"

MapSaver::MapSaver(const EditorState &state, Dialogs &dialogs, const TerrainMap &map, SaveDialog &pictureDialog,
                   SaveDialog &cellValueDialog)
    : QObject()
    , state(state)
    , dialogs(dialogs)
    , map(map)
    , kepMento(pictureDialog)
    , tmapMento(cellValueDialog)
{
}

void MapSaver::mentesGombClick()
{
    if (!kepMento.execute(state.Form1) || kepMento.fileName().isEmpty())
        return;
    PictureSaver::save(map.picture(), kepMento.fileName());

    if (!dialogs.askYesNo(state.Form1, text(TextId::SaveCellValuesQuestion, state.languageIndex),
                          text(TextId::SaveCellValuesTitle, state.languageIndex)))
        return;
    if (!tmapMento.execute(state.Form1) || tmapMento.fileName().isEmpty())
        return;
    CellValueFile::save(map.cellValues(), tmapMento.fileName());
}
