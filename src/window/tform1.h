#pragma once

#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "layout.h"
#include "platform/arrowkeyblocker.h"
#include "platform/keystate.h"
#include "platform/qttranslations.h"
#include "widgets/dialogcomponents.h"
#include "widgets/editorstate.h"
#include "widgets/windowdialogs.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class CanvasControllers;
class CanvasZoomer;
class Dialogs;
class MapOpener;
class MapSaver;
class SizeFields;
class SourceImageList;
class SourceImageMenu;
class TileSelection;
enum class TextId;
namespace Ui {
class TForm1;
}

/// The editor's one main window: its controls come from the form, its layout
/// is worked out from the client area the desktop gives it, and again when the
/// language changes the captions, and its handlers work on the editor state and
/// the map. Ctrl+O, or a picture dropped onto the canvas, opens a saved map;
/// pictures dropped onto the source column are added to it. The undo and redo
/// keys take the map's changes back and do them again; closing the window with
/// changes not saved asks first. The canvas zooms and pans with the keys and
/// gestures of CanvasZoomer.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(Dialogs &dialogs, QWidget *parent = nullptr);
    ~TForm1() override;

    const EditorState &editorState() const { return m_state; }
    const TerrainMap &map() const { return m_terrainMap; }
    const MapHistory &history() const { return m_history; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    // The sizes the layout starts from, with the labels fitted to their captions.
    LayoutInput layoutInput(QSize clientSize);
    void placeControls(const WindowLayout &layout);

    void nyelvGombClick();
    // The names and descriptions that screen readers give the column, the canvas box and the canvas.
    void nameControls();
    void describeCanvas();
    // Tab goes through the controls as the screen shows them: the top rows
    // left to right, row by row, then the column, then the canvas box.
    void orderTabs();
    // Qt's own texts in the language of the interface.
    void speakQtTexts();
    void undoMapChange();
    void redoMapChange();
    // Takes one step of the history, back or again, showing a long one as
    // busy, titled title with label.
    void restoreMapStep(MapChange (MapHistory::*step)(), TextId title, TextId label);
    // Closes the window once the work that a close came in the middle of has
    // returned and no dialog waits for an answer; until then, again at the next tick.
    void closeAfterWork();

    // The controls of the form, which the window owns as its children.
    std::unique_ptr<Ui::TForm1> m_ui;
    Dialogs &m_dialogs;
    WindowLayout m_layout;
    bool m_relayoutQueued = false;
    EditorState m_state;
    WindowDialogs m_windowDialogs{m_dialogs, m_state.window};
    TerrainMap m_terrainMap;
    MapHistory m_history{m_terrainMap};
    KeyState m_keyState;
    QtTexts m_qtTexts;
    ArrowKeyBlocker m_arrowKeyBlocker;

    OpenPictureDialog kepMegnyito;
    SaveDialog kepMento;
    SaveDialog tmapMento;
    ColourDialog htszin;
    // Ticks while a close waits for the work it came in the middle of.
    QTimer m_closeAfterWork;

    // Made once the form's controls exist; they work on those controls.
    std::unique_ptr<SourceImageList> m_sourceImageList;
    std::unique_ptr<SourceImageMenu> m_sourceImageMenu;
    std::unique_ptr<TileSelection> m_tileSelection;
    std::unique_ptr<CanvasControllers> m_canvasControllers;
    std::unique_ptr<CanvasZoomer> m_canvasZoomer;
    std::unique_ptr<SizeFields> m_sizeFields;
    std::unique_ptr<MapSaver> m_mapSaver;
    std::unique_ptr<MapOpener> m_mapOpener;
};
