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
    , window(window)
    , dialogs(dialogs)
    , map(map)
    , kepMento(pictureDialog)
    , tmapMento(cellValueDialog)
{
}

void MapSaver::mentesGombClick()
{
    if (!kepMento.execute(window.Form1) || kepMento.fileName().isEmpty())
        return;
    PictureSaver::save(map.picture(), kepMento.fileName());

    if (!dialogs.askYesNo(window.Form1, text(TextId::SaveCellValuesQuestion, window.languageIndex),
                          text(TextId::SaveCellValuesTitle, window.languageIndex)))
        return;
    if (!tmapMento.execute(window.Form1) || tmapMento.fileName().isEmpty())
        return;
    CellValueFile::save(map.cellValues(), tmapMento.fileName());
}
