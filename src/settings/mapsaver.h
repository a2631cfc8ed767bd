#pragma once

#include <QObject>

class Dialogs;
class SaveDialog;
class TerrainMap;
struct WindowContext;

/// The save button: writes the map's picture and, after a Yes, its cell
/// values. It changes nothing in the editor; a file that cannot be written
/// raises a PlatformError, which ends the saving at that point.
class MapSaver : public QObject
{
    Q_OBJECT

public:
    MapSaver(const WindowContext &window, Dialogs &dialogs, const TerrainMap &map, SaveDialog &pictureDialog,
             SaveDialog &cellValueDialog);

    void mentesGombClick();

private:
    const WindowContext &m_window;
    Dialogs &m_dialogs;
    const TerrainMap &m_map;
    SaveDialog &kepMento;
    SaveDialog &tmapMento;
};
