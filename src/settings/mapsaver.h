#pragma once

#include <QObject>

class Dialogs;
class ImageControl;
class QWidget;
class SaveDialog;
struct EditorState;

/// The save button: writes the canvas picture and, after a Yes, the cell
/// values. It changes nothing in the editor; a file that cannot be written
/// raises a PlatformError, which ends the saving at that point.
class MapSaver : public QObject
{
    Q_OBJECT

public:
    MapSaver(const EditorState &state, Dialogs &dialogs, const ImageControl &canvas, SaveDialog &pictureDialog,
             SaveDialog &cellValueDialog, QWidget *window);

    void mentesGombClick();

private:
    const EditorState &state;
    Dialogs &dialogs;
    const ImageControl &canvas;
    SaveDialog &kepMento;
    SaveDialog &tmapMento;
    QWidget *window;
};
