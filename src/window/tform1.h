#pragma once

#include "canvas/canvaspainting.h"
#include "canvas/gridcontroller.h"
#include "core/editorstate.h"
#include "platform/dialogcomponents.h"
#include "platform/keystate.h"
#include "ui_tform1.h"

#include <QWidget>

class Dialogs;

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
    void fcsgombnyomas();

    EditorState state;
    Dialogs &dialogs;
    KeyState keyState;

    SaveDialog kepMento;
    SaveDialog tmapMento;
    ColourDialog htszin;

    // Made once the form's controls exist; they work on the canvas and its box.
    std::unique_ptr<CanvasPainting> canvasPainting;
    std::unique_ptr<GridController> gridControl;
};
