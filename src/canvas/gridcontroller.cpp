#include "gridcontroller.h"

#include "canvaspainting.h"
#include "cellvaluetext.h"
#include "core/editorstate.h"
#include "gridgeometry.h"
#include "gridlayer.h"
#include "gridoverlay.h"
#include "platform/dialogs.h"
#include "platform/imagecontrol.h"
#include "platform/pointer.h"
#include "platform/popupmenu.h"
#include "window/texts.h"

#include <QAction>
#include <QPainter>

#include <utility>

namespace {

// The Tag of each item of the cell-value menu.
enum CellMenuTag { SetEmpty = 0, SetObstacle = 1, AskValue = 2 };

} // namespace

GridController::GridController(EditorState &state, ImageControl &canvas, QWidget &canvasBoxContents,
                               CanvasPainting &painting, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_canvas(canvas)
    , m_canvasBoxContents(canvasBoxContents)
    , m_painting(painting)
    , m_dialogs(dialogs)
{
}

GridController::~GridController()
{
    // The overlay paints through this controller, so it must not outlive it.
    destroyGridOverlay();
    m_state.gridVisible = false;
}

void GridController::racsmutatoGombMouseUp()
{
    if (m_state.gridVisible) {
        destroyGridOverlay();
        m_state.gridVisible = false;
    } else {
        rebuildGridOverlay();
        m_state.gridVisible = true;
    }
}

void GridController::rebuildGridOverlay()
{
    destroyGridOverlay();
    auto *overlay = new GridOverlay(&m_canvasBoxContents);
    m_state.gridOverlay = overlay;
    overlay->setGeometry(0, 0, m_canvas.width(), m_canvas.height());
    connect(overlay, &GridOverlay::mouseReleased, this, &GridController::tvracsegerkatt);
    overlay->setPaintHook([this](QPainter &painter, const QRect &exposed) { tvracsrajzolas(painter, exposed); });
    overlay->raise();
    overlay->show();
}

void GridController::destroyGridOverlay()
{
    delete m_state.gridOverlay;
    m_state.gridOverlay = nullptr;
}

GridGeometry GridController::gridGeometry() const
{
    return GridGeometry(m_state.gridOverlay->size(), QSize(m_state.gridWidth, m_state.gridHeight),
                        m_state.cellValues.columns(), m_state.cellValues.rows());
}

void GridController::tvracsrajzolas(QPainter &painter, const QRect &exposed)
{
    if (!m_sprites)
        m_sprites = std::make_unique<NumberSprites>();
    const QImage layer = paintGridLayer(gridGeometry(), m_state.cellValues, *m_sprites, exposed);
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
    const std::uint8_t language = m_state.languageIndex;
    popUpMenuAtPointer(*m_state.gridOverlay,
                       {
                           {text(TextId::CellEmpty, language), SetEmpty},
                           {text(TextId::CellObstacle, language), SetObstacle},
                           {text(TextId::CellOtherValue, language), AskValue},
                       },
                       [this](const QAction &item) { atmenukatt(item); });
}

void GridController::atmenukatt(const QAction &item)
{
    GridOverlay *overlay = m_state.gridOverlay;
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
            cellValueFromText(m_dialogs.inputText(overlay, text(TextId::OtherValueTitle, m_state.languageIndex),
                                                  text(TextId::OtherValuePrompt, m_state.languageIndex), QString()));
        break;
    }
    m_state.cellValues[cell->x()][cell->y()] = value;
    overlay->update();
}
