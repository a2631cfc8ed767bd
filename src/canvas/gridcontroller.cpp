#include "gridcontroller.h"

#include "canvaspainting.h"
#include "cellvaluetext.h"
#include "core/editorstate.h"
#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "core/texts.h"
#include "gridgeometry.h"
#include "gridlayer.h"
#include "gridoverlay.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "platform/popupmenu.h"

#include <QAction>
#include <QPainter>

#include <utility>

namespace {

// The Tag of each item of the cell-value menu.
enum CellMenuTag { SetEmpty = 0, SetObstacle = 1, AskValue = 2 };

} // namespace

GridController::GridController(const WindowContext &window, GridDisplay &grid, MapHistory &history,
                               QWidget &canvasBoxContents, CanvasPainting &painting, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_grid(grid)
    , m_history(history)
    , m_map(history.map())
    , m_canvasBoxContents(canvasBoxContents)
    , m_painting(painting)
    , m_dialogs(dialogs)
{
    connect(&m_map, &TerrainMap::changed, this, &GridController::mapChanged);
}

GridController::~GridController()
{
    // The overlay paints through this controller, so it must not outlive it.
    m_grid.hide();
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
        m_grid.gridOverlay()->update(
            gridGeometry().numberBoxesOf(change.cells, QSize(numbers.maxWidth(), numbers.height())));
    }
}

void GridController::rebuildGridOverlay()
{
    auto *overlay = new GridOverlay(&m_canvasBoxContents);
    m_grid.show(overlay);
    overlay->setGeometry(QRect(QPoint(0, 0), m_map.canvasSize()));
    connect(overlay, &GridOverlay::mouseReleased, this, &GridController::tvracsegerkatt);
    overlay->setPaintHook([this](QPainter &painter, const QRect &exposed) { tvracsrajzolas(painter, exposed); });
    overlay->raise();
    overlay->show();
}

GridGeometry GridController::gridGeometry() const
{
    return GridGeometry(m_grid.gridOverlay()->size(), m_map.gridSize(), m_map.cellValues().columns(),
                        m_map.cellValues().rows());
}

const NumberSprites &GridController::sprites()
{
    if (!m_sprites)
        m_sprites = std::make_unique<NumberSprites>();
    return *m_sprites;
}

void GridController::tvracsrajzolas(QPainter &painter, const QRect &exposed)
{
    const QImage layer = paintGridLayer(gridGeometry(), m_map.cellValues(), sprites(), exposed);
    // Painting from a nearby origin keeps the painter's coordinates small on huge canvases.
    painter.translate(exposed.topLeft());
    painter.drawImage(QPoint(0, 0), layer);
}

void GridController::tvracsegerkatt(Qt::MouseButton button, QPoint position)
{
    if (button == Qt::LeftButton) {
        m_painting.copyTileStamp(position);
        return;
    }
    const std::uint8_t language = m_window.languageIndex;
    popUpMenuAtPointer(*m_grid.gridOverlay(),
                       {
                           {text(TextId::CellEmpty, language), SetEmpty},
                           {text(TextId::CellObstacle, language), SetObstacle},
                           {text(TextId::CellOtherValue, language), AskValue},
                       },
                       [this](const QAction &item) { atmenukatt(item); });
}

void GridController::atmenukatt(const QAction &item)
{
    QWidget *overlay = m_grid.gridOverlay();
    // Where the pointer is now, not where the menu was opened.
    const std::optional<QPoint> cell = gridGeometry().cellAt(screenToClient(*overlay, pointerScreenPosition()));
    if (!cell)
        return;
    std::uint8_t value = 0;
    switch (item.data().toInt()) {
    case SetEmpty:
        value = 0;
        break;
    case SetObstacle:
        value = 1;
        break;
    case AskValue:
        value =
            cellValueFromText(m_dialogs.inputText(overlay, text(TextId::OtherValueTitle, m_window.languageIndex),
                                                  text(TextId::OtherValuePrompt, m_window.languageIndex), QString()));
        break;
    }
    m_history.setCellValues({QRect(*cell, QSize(1, 1))}, value);
}
