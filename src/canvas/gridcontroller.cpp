#include "gridcontroller.h"

#include "canvaspainting.h"
#include "canvasview.h"
#include "cellvaluetext.h"
#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "core/texts.h"
#include "core/tiledareas.h"
#include "gridgeometry.h"
#include "gridlayer.h"
#include "gridoverlay.h"
#include "platform/keystate.h"
#include "viewtomap.h"
#include "widgets/editorstate.h"
#include "widgets/handleredge.h"
#include "widgets/popupmenu.h"
#include "widgets/windowdialogs.h"

#include <QAction>
#include <QCursor>
#include <QPainter>

#include <cmath>
#include <utility>

namespace {

// The Tag of each item of the cell-value menu.
enum CellMenuTag { SetEmpty = 0, SetObstacle = 1, AskValue = 2 };

} // namespace

GridController::GridController(WindowDialogs &dialogs, GridDisplay &grid, MapHistory &history,
                               QWidget &canvasBoxContents, CanvasView &view, CanvasPainting &painting,
                               const KeyState &keys, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_grid(grid)
    , m_history(history)
    , m_map(history.map())
    , m_canvasBoxContents(canvasBoxContents)
    , m_view(view)
    , m_painting(painting)
    , m_keys(keys)
{
    connectHandler(&m_map, &TerrainMap::changed, this, &GridController::mapChanged);
    connectHandler(&view, &CanvasView::zoomChanged, this, &GridController::zoomChanged);
    m_view.setGridTints([this] { return tintsCells(); });
}

GridController::~GridController()
{
    // The overlay paints through this controller, and the view asks it about the tints,
    // so neither must outlive it.
    m_grid.hide();
    m_view.setGridTints({});
}

void GridController::racsmutatoGombMouseUp()
{
    if (m_grid.gridVisible())
        m_grid.hide();
    else
        rebuildGridOverlay();
}

void GridController::mapChanged(const MapChange &change)
{
    if (!m_grid.gridVisible())
        return;
    if (change.resized) {
        rebuildGridOverlay();
    } else if (!change.cells.isEmpty()) {
        // Of the grid, only the number boxes of the cells set look different.
        const NumberSprites &numbers = sprites();
        const QRect boxes = gridGeometry().numberBoxesOf(change.cells, QSize(numbers.maxWidth(), numbers.height()));
        // The screen pixels holding those device pixels.
        const int scale = deviceScale();
        m_grid.gridOverlay()->update(QRect(QPoint(boxes.left() / scale, boxes.top() / scale),
                                           QPoint(boxes.right() / scale, boxes.bottom() / scale)));
    }
}

void GridController::zoomChanged()
{
    if (!m_grid.gridVisible())
        return;
    m_grid.gridOverlay()->resize(m_view.size());
    m_grid.gridOverlay()->update();
}

void GridController::rebuildGridOverlay()
{
    auto *overlay = new GridOverlay(&m_canvasBoxContents);
    m_grid.show(overlay);
    overlay->setGeometry(QRect(QPoint(0, 0), m_view.zoom().viewSize(m_map.canvasSize())));
    connectHandler(overlay, &GridOverlay::mousePressed, this, &GridController::tvracsegerkattDown);
    connectHandler(overlay, &GridOverlay::mouseMoved, this, &GridController::tvracsegerkattMove);
    connectHandler(overlay, &GridOverlay::mouseReleased, this, &GridController::tvracsegerkatt);
    overlay->setPaintHook([this](QPainter &painter, const QRect &exposed) { tvracsrajzolas(painter, exposed); });
    overlay->raise();
    overlay->show();
}

GridGeometry GridController::gridGeometry() const
{
    return GridGeometry(m_map.canvasSize(), m_map.gridSize(), m_map.cellValues().columns(), m_map.cellValues().rows(),
                        m_view.zoom(), deviceScale());
}

bool GridController::tintsCells()
{
    if (!m_grid.gridVisible())
        return false;
    const NumberSprites &numbers = sprites();
    return !gridGeometry().showsNumbers(QSize(numbers.maxWidth(), numbers.height()));
}

int GridController::deviceScale() const
{
    // Lines one device pixel wide need a whole number of them to a screen
    // pixel; on other screens the grid is drawn in screen pixels.
    const qreal ratio = m_grid.gridOverlay() ? m_grid.gridOverlay()->devicePixelRatioF() : 1.0;
    const int whole = int(std::lround(ratio));
    return whole >= 1 && std::abs(ratio - whole) < 0.01 ? whole : 1;
}

const NumberSprites &GridController::sprites()
{
    const int scale = deviceScale();
    if (!m_sprites || m_sprites->scale() != scale)
        m_sprites = std::make_unique<NumberSprites>(QFont(), scale);
    return *m_sprites;
}

void GridController::tvracsrajzolas(QPainter &painter, const QRect &exposed)
{
    const int scale = deviceScale();
    const GridGeometry geometry = gridGeometry();
    const NumberSprites &numbers = sprites();
    const QRect device(exposed.topLeft() * scale, exposed.size() * scale);
    const CellTints tints = m_view.laysTints() ? CellTints::LaidBeneath : CellTints::Painted;
    // With the tints in the view's pixels, cells too small for lines leave nothing to draw: no numbers fit in them.
    if (tints == CellTints::LaidBeneath && geometry.verticalLinesIn(device).isEmpty()
        && geometry.horizontalLinesIn(device).isEmpty())
        return;
    // Where the grid is worked out for a screen of one device pixel a pixel,
    // it goes straight onto the canvas beneath if the painter allows it.
    if (scale == 1) {
        if (const std::optional<DevicePixels> pixels = DevicePixels::of(painter)) {
            for (const QRect &part : pixels->writable(exposed))
                paintGridOver(geometry, m_map.cellValues(), numbers, part, pixels->at(part.topLeft()), tints);
            return;
        }
    }
    QImage layer = paintGridLayer(geometry, m_map.cellValues(), numbers, device, tints);
    layer.setDevicePixelRatio(scale);
    // Painting from a nearby origin keeps the painter's coordinates small on huge canvases.
    painter.translate(exposed.topLeft());
    painter.drawImage(QPoint(0, 0), layer);
}

void GridController::tvracsegerkattDown(Qt::MouseButton button, QPoint position)
{
    if (button == Qt::LeftButton) {
        m_painting.terepVaszonMouseDown(button, position);
        return;
    }
    if (button != Qt::RightButton || m_cellDrag || !m_keys.isDown(Qt::Key_Shift))
        return;
    const QPoint point = viewToMap(position, m_view.zoom());
    m_cellDrag.emplace();
    m_cellDrag->press = point;
    if (!m_keys.isDown(Qt::Key_Control)) {
        const GridGeometry geometry = gridGeometry();
        m_cellDrag->stroke.emplace(point, [geometry](QPoint at) { return geometry.cellAt(at); });
    }
}

void GridController::tvracsegerkattMove(QPoint position)
{
    m_painting.terepVaszonMouseMove(position);
    if (m_cellDrag && m_cellDrag->stroke)
        m_cellDrag->stroke->extendTo(viewToMap(position, m_view.zoom()));
}

void GridController::tvracsegerkatt(Qt::MouseButton button, QPoint position)
{
    if (button == Qt::LeftButton) {
        m_painting.copyTileStamp(position);
        return;
    }
    const QPoint point = viewToMap(position, m_view.zoom());
    if (m_cellDrag && button == Qt::RightButton) {
        finishCellDrag(point);
        return;
    }
    // The item goes to the cell under this release, wherever the pointer is when it is chosen.
    const std::optional<QPoint> cell = gridGeometry().cellAt(point);
    popUpMenuAtPointer(*m_grid.gridOverlay(), cellMenuItems(),
                       [this, cell](const QAction &item) { atmenukatt(item, cell); });
}

QList<MenuItem> GridController::cellMenuItems() const
{
    return {
        {m_dialogs.text(TextId::CellEmpty), SetEmpty},
        {m_dialogs.text(TextId::CellObstacle), SetObstacle},
        {m_dialogs.text(TextId::CellOtherValue), AskValue},
    };
}

void GridController::openCellMenuFromKeyboard()
{
    if (!m_grid.gridVisible())
        return;
    // The part of the view that its box shows; the pointer counts where it is over that part.
    const QWidget &viewport = *m_canvasBoxContents.parentWidget();
    const QRect shown = QRect(m_view.mapFrom(&viewport, QPoint(0, 0)), viewport.size()).intersected(m_view.rect());
    const QPoint pointer = m_view.mapFromGlobal(QCursor::pos());
    const QPoint position = shown.contains(pointer) ? pointer : shown.center();
    const std::optional<QPoint> cell = gridGeometry().cellAt(viewToMap(position, m_view.zoom()));
    popUpMenuAt(*m_grid.gridOverlay(), m_view.mapToGlobal(position), cellMenuItems(),
                [this, cell](const QAction &item) { atmenukatt(item, cell); });
}

void GridController::atmenukatt(const QAction &item, std::optional<QPoint> cell)
{
    std::optional<std::uint8_t> value;
    switch (item.data().toInt()) {
    case SetEmpty:
        value = 0;
        break;
    case SetObstacle:
        value = 1;
        break;
    case AskValue:
        value = cellValueFromText(
            m_dialogs.inputText(m_grid.gridOverlay(), TextId::OtherValueTitle, TextId::OtherValuePrompt));
        break;
    default:
        break;
    }
    // Cancel, and a text that is no value, change nothing.
    if (!value)
        return;
    // Every choice becomes the value the drags set, also one made outside the
    // whole cells, where it sets no cell.
    m_currentCellValue = *value;
    if (cell)
        setCells({QRect(*cell, QSize(1, 1))}, *value);
}

void GridController::finishCellDrag(QPoint point)
{
    const CellDrag drag = *std::exchange(m_cellDrag, std::nullopt);
    if (drag.stroke) {
        StrokePath stroke = *drag.stroke;
        stroke.extendTo(point);
        setCells(tiledAreas(stroke.positions(), QSize(1, 1)), m_currentCellValue);
    } else {
        setCells({gridGeometry().cellsBetween(drag.press, point)}, m_currentCellValue);
    }
}

void GridController::setCells(const QList<QRect> &areas, std::uint8_t value)
{
    m_history.setCellValues(areas, value);
}
