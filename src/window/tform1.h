#pragma once

#include "core/editorstate.h"
#include "platform/dialogcomponents.h"
#include "platform/keystate.h"
#include "ui_tform1.h"

#include <QWidget>

#include <memory>

class Dialogs;
class SourceImageList;
class SourceImageMenu;
class TileSelection;
class MapSaver;
class SizeFields;

/// The editor's one main window: its controls come from the form, its layout
/// is computed once at creation, and its handlers work on the editor state.
class TForm1 : public QWidget, private Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(Dialogs &dialogs, QWidget *parent = nullptr);
    ~TForm1() override;

    const EditorState &editorState() const { return state; }

private:
    void FormCreate();
    void layOutControls(int windowWidth, int windowHeight);
    void resetCellValues();

    void nyelvGombClick();

    EditorState state;
    Dialogs &dialogs;
    KeyState keyState;

    OpenPictureDialog kepMegnyito;
    SaveDialog kepMento;
    SaveDialog tmapMento;
    ColourDialog htszin;

    std::unique_ptr<SourceImageList> sourceImageList;
    std::unique_ptr<SourceImageMenu> sourceImageMenu;
    std::unique_ptr<TileSelection> tileSelection;
    SizeFields *sizeFields = nullptr; // owned by the window
    MapSaver *mapSaver = nullptr; // owned by the window
};
