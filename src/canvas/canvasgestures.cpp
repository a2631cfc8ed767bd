#include "canvasgestures.h"

#include "canvaspainting.h"
#include "canvasview.h"
#include "canvaszoomer.h"
#include "core/texts.h"
#include "core/tiledareas.h"
#include "gridcontroller.h"
#include "platform/keystate.h"
#include "stamppoint.h"
#include "strokepath.h"
#include "viewtomap.h"
#include "widgets/handleredge.h"
#include "widgets/windowdialogs.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

#include <algorithm>
#include <array>

/// Where the pointer is during a gesture: the map point under it, and its screen position.
struct GesturePoint
{
    QPoint map;
    QPoint global;
};

/// One gesture of the pointer over the canvas, from the press of its button
/// to the release; cancel ends it instead of the release, changing nothing.
class CanvasGesture
{
public:
    CanvasGesture() = default;
    CanvasGesture(const CanvasGesture &) = delete;
    CanvasGesture &operator=(const CanvasGesture &) = delete;
    virtual ~CanvasGesture() = default;

    virtual void press(const GesturePoint &) {}
    virtual void move(const GesturePoint &) {}
    virtual void release(const GesturePoint &) {}
    virtual void cancel() {}
};

namespace {

// One row of the table of gestures: the button, the modifiers that must be
// held (others may be too), the tool (none for any), whether the grid must
// show, Space be held or a tile be picked, and the gesture.
struct GestureRow
{
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    std::optional<CanvasTool> tool;
    bool grid;
    bool space;
    bool tile;
    GestureKind kind;
};

constexpr Qt::MouseButtons anyButton = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The first row met wins, so the rows with more conditions come first.
const std::array gestureTable{
    GestureRow{Qt::LeftButton, none, std::nullopt, false, true, false, GestureKind::Pan},
    GestureRow{Qt::LeftButton, none, CanvasTool::Eraser, false, false, false, GestureKind::Erase},
    GestureRow{Qt::RightButton, none, CanvasTool::Eraser, true, false, false, GestureKind::CellErase},
    GestureRow{Qt::LeftButton, ctrlShift, CanvasTool::Stamp, false, false, true, GestureKind::TileRectangle},
    GestureRow{Qt::LeftButton, shift, CanvasTool::Stamp, false, false, true, GestureKind::TileStroke},
    GestureRow{Qt::LeftButton, none, CanvasTool::Stamp, false, false, false, GestureKind::Stamp},
    GestureRow{Qt::RightButton, ctrlShift, std::nullopt, true, false, false, GestureKind::CellRectangle},
    GestureRow{Qt::RightButton, shift, std::nullopt, true, false, false, GestureKind::CellStroke},
    GestureRow{Qt::RightButton | Qt::MiddleButton, none, std::nullopt, true, false, false, GestureKind::CellMenu},
    GestureRow{anyButton, none, CanvasTool::Stamp, false, false, false, GestureKind::Stamp},
};

// The stamp of a release: once, where the button goes up.
class StampGesture : public CanvasGesture
{
public:
    explicit StampGesture(CanvasPainting &painting)
        : m_painting(painting)
    {
    }

    void release(const GesturePoint &at) override { m_painting.stampTile(at.map); }

private:
    CanvasPainting &m_painting;
};

// The picked tile at every whole-tile place the pointer passes, shown while
// the drag goes on, stamped as one step at the release; or, erasing, each
// tile-size block passed filled with the background colour.
class TileStrokeGesture : public CanvasGesture
{
public:
    enum class Kind { Stamp, Erase };

    TileStrokeGesture(CanvasPainting &painting, CanvasView &view, Kind kind = Kind::Stamp)
        : m_painting(painting)
        , m_view(view)
        , m_kind(kind)
    {
    }

    void press(const GesturePoint &at) override
    {
        const QSize tile = m_kind == Kind::Erase ? m_painting.tileSize() : m_painting.strokeTileSize();
        m_stroke.emplace(at.map, [tile](QPoint point) { return snapStampPoint(point, tile, false); });
        m_tile = m_kind == Kind::Erase ? m_painting.backgroundTile() : m_painting.pendingTile();
        show();
    }

    void move(const GesturePoint &at) override
    {
        m_stroke->extendTo(at.map);
        show();
    }

    void release(const GesturePoint &at) override
    {
        m_stroke->extendTo(at.map);
        m_view.clearPendingTiles();
        if (m_kind == Kind::Erase)
            m_painting.eraseTiles(m_stroke->positions());
        else
            m_painting.stampTiles(m_stroke->positions());
    }

    void cancel() override { m_view.clearPendingTiles(); }

private:
    void show()
    {
        const QList<QPoint> &positions = m_stroke->positions();
        m_view.addPendingTiles(m_tile, positions.mid(m_shown));
        m_shown = positions.size();
    }

    CanvasPainting &m_painting;
    CanvasView &m_view;
    Kind m_kind;
    std::optional<StrokePath> m_stroke;
    QImage m_tile;
    qsizetype m_shown = 0;
};

// A point beyond the canvas's right or bottom edge taken to the tiles or cells along it.
QPoint insideFarEdges(QPoint point, QSize canvas)
{
    return QPoint(std::min(point.x(), canvas.width() - 1), std::min(point.y(), canvas.height() - 1));
}

// The rectangle of tiles from the tile under the press to the tile under the
// release, framed while dragged, stamped as one step.
class TileRectangleGesture : public CanvasGesture
{
public:
    TileRectangleGesture(CanvasPainting &painting, CanvasView &view)
        : m_painting(painting)
        , m_view(view)
    {
    }

    void press(const GesturePoint &at) override
    {
        m_press = at.map;
        move(at);
    }

    void move(const GesturePoint &at) override
    {
        const QList<QPoint> corners = cornersTo(at.map);
        const QSize tile = m_painting.strokeTileSize();
        m_view.setDragFrame(corners.isEmpty() ? std::nullopt
                                              : std::optional(QRect(corners.first(),
                                                                    corners.last() + QPoint(tile.width(), tile.height())
                                                                        - QPoint(1, 1))));
    }

    void release(const GesturePoint &at) override
    {
        m_view.setDragFrame(std::nullopt);
        m_painting.stampTiles(cornersTo(at.map));
    }

    void cancel() override { m_view.setDragFrame(std::nullopt); }

private:
    QList<QPoint> cornersTo(QPoint point) const
    {
        return tileCornersBetween(m_press, insideFarEdges(point, m_view.canvasSize()), m_painting.strokeTileSize());
    }

    CanvasPainting &m_painting;
    CanvasView &m_view;
    QPoint m_press;
};

// Every full cell the pointer passes set to a value (the current cell value
// unless given), as one step at the release.
class CellStrokeGesture : public CanvasGesture
{
public:
    CellStrokeGesture(GridController &grid, const CanvasView &view, std::optional<std::uint8_t> value = std::nullopt)
        : m_grid(grid)
        , m_view(view)
        , m_value(value)
    {
    }

    void press(const GesturePoint &at) override
    {
        const GridGeometry geometry = m_view.gridGeometry();
        m_stroke.emplace(at.map, [geometry](QPoint point) { return geometry.cellAt(point); });
    }

    void move(const GesturePoint &at) override { m_stroke->extendTo(at.map); }

    void release(const GesturePoint &at) override
    {
        m_stroke->extendTo(at.map);
        m_grid.setCells(tiledAreas(m_stroke->positions(), QSize(1, 1)), m_value.value_or(m_grid.currentCellValue()));
    }

private:
    GridController &m_grid;
    const CanvasView &m_view;
    std::optional<std::uint8_t> m_value;
    std::optional<StrokePath> m_stroke;
};

// The rectangle of full cells from the press to the release, framed while
// dragged, set to the current cell value as one step.
class CellRectangleGesture : public CanvasGesture
{
public:
    CellRectangleGesture(GridController &grid, CanvasView &view)
        : m_grid(grid)
        , m_view(view)
    {
    }

    void press(const GesturePoint &at) override
    {
        m_press = at.map;
        move(at);
    }

    void move(const GesturePoint &at) override
    {
        const QRect cells = m_view.gridGeometry().cellsBetween(m_press, at.map);
        const QSize cell = m_view.gridGeometry().cell();
        m_view.setDragFrame(cells.isEmpty()
                                ? std::nullopt
                                : std::optional(QRect(cells.left() * cell.width(), cells.top() * cell.height(),
                                                      cells.width() * cell.width(), cells.height() * cell.height())));
    }

    void release(const GesturePoint &at) override
    {
        m_view.setDragFrame(std::nullopt);
        m_grid.setCells({m_view.gridGeometry().cellsBetween(m_press, at.map)}, m_grid.currentCellValue());
    }

    void cancel() override { m_view.setDragFrame(std::nullopt); }

private:
    GridController &m_grid;
    CanvasView &m_view;
    QPoint m_press;
};

// The cell-value menu for the cell under the release.
class CellMenuGesture : public CanvasGesture
{
public:
    explicit CellMenuGesture(GridController &grid)
        : m_grid(grid)
    {
    }

    void release(const GesturePoint &at) override { m_grid.openCellMenu(at.map); }

private:
    GridController &m_grid;
};

// The view dragged with the pointer through the box's scroll bars.
class PanGesture : public CanvasGesture
{
public:
    explicit PanGesture(QAbstractScrollArea &box)
        : m_box(box)
    {
    }

    void press(const GesturePoint &at) override
    {
        m_start = at.global;
        m_scrollStart = scroll();
    }

    void move(const GesturePoint &at) override { scrollTo(m_scrollStart - (at.global - m_start)); }
    void cancel() override { scrollTo(m_scrollStart); }

private:
    QPoint scroll() const { return QPoint(m_box.horizontalScrollBar()->value(), m_box.verticalScrollBar()->value()); }
    void scrollTo(QPoint position)
    {
        m_box.horizontalScrollBar()->setValue(position.x());
        m_box.verticalScrollBar()->setValue(position.y());
    }

    QAbstractScrollArea &m_box;
    QPoint m_start;
    QPoint m_scrollStart;
};

// The modifiers of an event joined with those the key state saw go down, which
// a test or a platform may not put on the event itself.
Qt::KeyboardModifiers heldModifiers(Qt::KeyboardModifiers modifiers, const KeyState &keys)
{
    if (keys.isDown(Qt::Key_Shift))
        modifiers |= Qt::ShiftModifier;
    if (keys.isDown(Qt::Key_Control))
        modifiers |= Qt::ControlModifier;
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

GestureKind gestureFor(const GestureInput &input)
{
    for (const GestureRow &row : gestureTable) {
        if ((row.buttons & input.button) && (input.modifiers & row.modifiers) == row.modifiers
            && (!row.tool || *row.tool == input.tool) && (!row.grid || input.gridShown)
            && (!row.space || input.spaceHeld) && (!row.tile || input.tilePicked))
            return row.kind;
    }
    return GestureKind::None;
}

CanvasGestures::CanvasGestures(const WindowDialogs &dialogs, CanvasView &view, QAbstractScrollArea &box,
                               QWidget &keysScope, const KeyState &keys, CanvasPainting &painting, GridController &grid,
                               CanvasZoomer &zoomer, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_view(view)
    , m_box(box)
    , m_keys(keys)
    , m_painting(painting)
    , m_grid(grid)
    , m_zoomer(zoomer)
{
    // The view first: its events that are left untaken go on to the box's view.
    view.installEventFilter(this);
    // Every motion over the view, so that where the pointer is can be shown.
    view.setMouseTracking(true);
    box.viewport()->installEventFilter(this);
    // With the drag's own modifiers still held too.
    auto *escape = new QShortcut(&keysScope);
    escape->setKeys({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::SHIFT | Qt::Key_Escape),
                     QKeySequence(Qt::CTRL | Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Escape)});
    connectHandler(escape, &QShortcut::activated, this, &CanvasGestures::cancel);
    // A text field with the focus takes the letters for itself.
    for (const auto &[key, tool] : {std::pair{Qt::Key_B, CanvasTool::Stamp}, {Qt::Key_E, CanvasTool::Eraser}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), &keysScope);
        connect(shortcut, &QShortcut::activated, this, [this, tool = tool] { setTool(tool); });
    }
    // Taken only while the pointer is over the box, so that elsewhere Space
    // reaches the focused control as always.
    m_space = new QShortcut(QKeySequence(Qt::Key_Space), &keysScope);
    m_space->setEnabled(false);
    connectHandler(m_space, &QShortcut::activated, this, &CanvasGestures::spacePressed);
    // Where the shortcut is off, the key state still sees Space go down.
    connectHandler(&keys, &KeyState::pressed, this, &CanvasGestures::keyPressed);
    connectHandler(&keys, &KeyState::released, this, &CanvasGestures::keyReleased);
}

CanvasGestures::~CanvasGestures()
{
    m_view.removeEventFilter(this);
    m_box.viewport()->removeEventFilter(this);
    showHand(std::nullopt);
}

void CanvasGestures::dropGesture()
{
    // Its previews go with it, and the release of its button does nothing.
    cancel();
}

void CanvasGestures::cancel()
{
    if (!m_gesture)
        return;
    const std::unique_ptr<CanvasGesture> gesture = std::move(m_gesture);
    m_cancelled = m_button;
    gesture->cancel();
    if (m_kind == GestureKind::Pan)
        showHand(m_spaceHeld ? std::optional(Qt::OpenHandCursor) : std::nullopt);
}

namespace {

// The pointer over the canvas while erasing: a white block with a dark edge.
QCursor eraserCursor()
{
    QPixmap block(16, 16);
    block.fill(Qt::transparent);
    QPainter painter(&block);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(2, 2, 11, 11);
    painter.end();
    return QCursor(block, 2, 2);
}

} // namespace

void CanvasGestures::setTool(CanvasTool tool)
{
    m_tool = tool;
    if (tool == CanvasTool::Eraser)
        m_view.setCursor(eraserCursor());
    else
        m_view.unsetCursor();
    m_zoomer.flash(m_dialogs.text(tool == CanvasTool::Eraser ? TextId::EraserTool : TextId::StampTool));
}

bool CanvasGestures::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto &mouse = *static_cast<QMouseEvent *>(event);
        m_space->setEnabled(true);
        // Beside the canvas only a pan starts, and what it started goes on.
        if (watched != &m_view && !m_gesture && !(m_spaceHeld && event->type() == QEvent::MouseButtonPress))
            return false;
        // An error that ends a gesture is reported here, at its edge, and the
        // gesture is dropped: it goes no further into Qt.
        if (!reportErrorsOf([&] { pointerEvent(*static_cast<QWidget *>(watched), mouse); }))
            dropGesture();
        return true;
    }
    case QEvent::Wheel: {
        // On the view too: a wheel event sent by the program goes to no parent.
        bool taken = true;
        reportErrorsOf([&] { taken = wheelTurned(*static_cast<QWheelEvent *>(event)); });
        return taken;
    }
    case QEvent::Enter:
        m_space->setEnabled(true);
        return false;
    case QEvent::Leave:
        if (watched == &m_view)
            Q_EMIT pointerLeft();
        else
            m_space->setEnabled(false);
        return false;
    default:
        return false;
    }
}

GestureInput CanvasGestures::inputFor(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) const
{
    return {.button = button,
            .modifiers = heldModifiers(modifiers, m_keys),
            .tool = m_tool,
            .gridShown = m_view.gridVisible(),
            .spaceHeld = m_spaceHeld,
            .tilePicked = m_painting.hasTile()};
}

void CanvasGestures::pointerEvent(const QWidget &receiver, const QMouseEvent &event)
{
    const QPointF inView = &receiver == &m_view ? event.position() : m_view.mapFrom(&receiver, event.position());
    const GesturePoint at{viewToMap(viewPixelAt(inView), m_view.zoom()), event.globalPosition().toPoint()};
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A drag whose button is no longer held lost its release elsewhere
        // (another window took the pointer): it ends as if cancelled.
        if (m_gesture && !(event.buttons() & m_button))
            cancel();
        // A second button during a drag changes nothing.
        if (m_gesture)
            return;
        m_cancelled = Qt::NoButton;
        m_kind = gestureFor(inputFor(event.button(), event.modifiers()));
        m_gesture = makeGesture(m_kind);
        m_button = event.button();
        if (m_kind == GestureKind::Pan)
            showHand(Qt::ClosedHandCursor);
        if (m_gesture)
            m_gesture->press(at);
        return;
    }
    case QEvent::MouseMove:
        if (m_gesture)
            m_gesture->move(at);
        if (&receiver == &m_view)
            Q_EMIT pointerMoved(at.map);
        return;
    default:
        break;
    }
    if (m_gesture && event.button() != m_button)
        return;
    if (!m_gesture) {
        if (std::exchange(m_cancelled, Qt::NoButton) == event.button())
            return;
        // A release with no press here, as from a press elsewhere: its
        // gesture whole at once, but never a pan.
        const bool space = std::exchange(m_spaceHeld, false);
        m_kind = gestureFor(inputFor(event.button(), event.modifiers()));
        m_spaceHeld = space;
        m_gesture = makeGesture(m_kind);
        if (!m_gesture)
            return;
        m_gesture->press(at);
    }
    // Taken off first: what the release does may end in a nested event loop.
    const std::unique_ptr<CanvasGesture> gesture = std::move(m_gesture);
    gesture->release(at);
    if (m_kind == GestureKind::Pan)
        showHand(m_spaceHeld ? std::optional(Qt::OpenHandCursor) : std::nullopt);
}

std::unique_ptr<CanvasGesture> CanvasGestures::makeGesture(GestureKind kind)
{
    switch (kind) {
    case GestureKind::None:
        return nullptr;
    case GestureKind::Stamp:
        return std::make_unique<StampGesture>(m_painting);
    case GestureKind::TileStroke:
        return std::make_unique<TileStrokeGesture>(m_painting, m_view);
    case GestureKind::TileRectangle:
        return std::make_unique<TileRectangleGesture>(m_painting, m_view);
    case GestureKind::CellStroke:
        return std::make_unique<CellStrokeGesture>(m_grid, m_view);
    case GestureKind::CellRectangle:
        return std::make_unique<CellRectangleGesture>(m_grid, m_view);
    case GestureKind::CellMenu:
        return std::make_unique<CellMenuGesture>(m_grid);
    case GestureKind::Pan:
        return std::make_unique<PanGesture>(m_box);
    case GestureKind::Erase:
        return std::make_unique<TileStrokeGesture>(m_painting, m_view, TileStrokeGesture::Kind::Erase);
    case GestureKind::CellErase:
        return std::make_unique<CellStrokeGesture>(m_grid, m_view, std::uint8_t(0));
    }
    return nullptr;
}

bool CanvasGestures::wheelTurned(const QWheelEvent &event)
{
    // Without Ctrl the wheel scrolls the box as always.
    if (!(event.modifiers() & Qt::ControlModifier))
        return false;
    m_zoomer.turnWheel(event.angleDelta().y(), m_box.viewport()->mapFromGlobal(event.globalPosition()));
    return true;
}

void CanvasGestures::keyPressed(Qt::Key key)
{
    if (key == Qt::Key_Space)
        spacePressed();
}

void CanvasGestures::spacePressed()
{
    // Held for panning only while the pointer is over the box's view.
    const QWidget *viewport = m_box.viewport();
    if (m_spaceHeld || !viewport->isVisible() || !viewport->rect().contains(viewport->mapFromGlobal(QCursor::pos())))
        return;
    m_spaceHeld = true;
    if (m_kind != GestureKind::Pan || !m_gesture)
        showHand(Qt::OpenHandCursor);
}

void CanvasGestures::keyReleased(Qt::Key key)
{
    if (key != Qt::Key_Space || !m_spaceHeld)
        return;
    m_spaceHeld = false;
    // A pan goes on to its release.
    if (!(m_gesture && m_kind == GestureKind::Pan))
        showHand(std::nullopt);
}

void CanvasGestures::showHand(std::optional<Qt::CursorShape> shape)
{
    if (!shape) {
        if (std::exchange(m_handShown, false))
            QGuiApplication::restoreOverrideCursor();
    } else if (m_handShown) {
        QGuiApplication::changeOverrideCursor(*shape);
    } else {
        QGuiApplication::setOverrideCursor(*shape);
        m_handShown = true;
    }
}
