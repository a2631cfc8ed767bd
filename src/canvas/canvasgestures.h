#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>

class CanvasGesture;
class CanvasPainting;
class CanvasView;
class CanvasZoomer;
class GridController;
class KeyState;
class QAbstractScrollArea;
class QMouseEvent;
class QShortcut;
class QWheelEvent;
class WindowDialogs;

/// What the canvas's buttons do: stamp the picked tile (the tool at start), or
/// erase tile-size blocks to the background colour and cells to 0.
enum class CanvasTool { Stamp, Eraser };

/// The gestures of the canvas, each with a press, the pointer's moves with
/// the button held, a release, and a cancel that leaves everything as it was.
enum class GestureKind {
    None,
    Stamp,
    TileStroke,
    TileRectangle,
    CellStroke,
    CellRectangle,
    CellMenu,
    Pan,
    Erase,
    CellErase,
};

/// What picks a gesture: the button pressed, the modifiers held, the current
/// tool, whether the grid shows, whether Space is held over the canvas box and
/// whether a tile is picked.
struct GestureInput
{
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    CanvasTool tool = CanvasTool::Stamp;
    bool gridShown = false;
    bool spaceHeld = false;
    bool tilePicked = false;
};

/// The gesture that input starts: the first row of the table of gestures
/// that input meets.
GestureKind gestureFor(const GestureInput &input);

/// The one road of the pointer over the canvas: every mouse and wheel event of
/// the view and of its box's view goes through here with its own buttons and
/// the modifiers held, and a press picks one gesture by gestureFor, which the
/// motion and the release of that button then drive. A release that follows
/// no press here runs its gesture whole. Escape in keysScope's window ends a
/// drag in progress with nothing changed, and the release that follows does
/// nothing. Space held over the box turns the pointer into a hand, and a left
/// drag then pans; Space does not reach the focused control meanwhile. Ctrl
/// with the wheel zooms about the pointer. B picks the stamp, E the eraser;
/// the pointer's shape over the view shows the tool, and its name shows for a
/// moment where the zoom level does. Where the pointer goes over the view
/// is announced, pressed or not. The view, its box, the keys and the
/// controllers must outlive the router.
class CanvasGestures : public QObject
{
    Q_OBJECT

public:
    /// The tools' names speak the language of dialogs.
    CanvasGestures(const WindowDialogs &dialogs, CanvasView &view, QAbstractScrollArea &box, QWidget &keysScope,
                   const KeyState &keys, CanvasPainting &painting, GridController &grid, CanvasZoomer &zoomer,
                   QObject *parent = nullptr);
    ~CanvasGestures() override;

    /// The gesture in progress, None between drags.
    GestureKind dragging() const { return m_gesture ? m_kind : GestureKind::None; }
    /// Ends the drag in progress, if any, with nothing changed.
    void cancel();

    CanvasTool tool() const { return m_tool; }
    /// Makes tool the current one; a drag in progress goes on as it began.
    void setTool(CanvasTool tool);

Q_SIGNALS:
    /// The pointer is over point of the map, on the view.
    void pointerMoved(QPoint point);
    /// The pointer has left the view.
    void pointerLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // An event of the pointer over receiver, the view or the box's view.
    void pointerEvent(const QWidget &receiver, const QMouseEvent &event);
    // Ends the gesture in progress after an error in it.
    void dropGesture();
    bool wheelTurned(const QWheelEvent &event);
    void keyPressed(Qt::Key key);
    void spacePressed();
    void keyReleased(Qt::Key key);
    void showHand(std::optional<Qt::CursorShape> shape);
    GestureInput inputFor(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) const;
    std::unique_ptr<CanvasGesture> makeGesture(GestureKind kind);

    const WindowDialogs &m_dialogs;
    CanvasView &m_view;
    QAbstractScrollArea &m_box;
    const KeyState &m_keys;
    CanvasPainting &m_painting;
    GridController &m_grid;
    CanvasZoomer &m_zoomer;
    QShortcut *m_space = nullptr;

    std::unique_ptr<CanvasGesture> m_gesture;
    GestureKind m_kind = GestureKind::None;
    Qt::MouseButton m_button = Qt::NoButton; // the button that drives the gesture
    Qt::MouseButton m_cancelled = Qt::NoButton; // the button whose release a cancel leaves with nothing to do
    CanvasTool m_tool = CanvasTool::Stamp;
    bool m_spaceHeld = false;
    bool m_handShown = false;
};
