#include "gridcontroller.h"

#include "canvasview.h"
#include "cellvaluetext.h"
#include "core/maphistory.h"
#include "core/texts.h"
#include "viewtomap.h"
#include "widgets/popupmenu.h"
#include "widgets/windowdialogs.h"

#include <QAction>
#include <QCursor>

namespace {

// The Tag of each item of the cell-value menu.
enum CellMenuTag { SetEmpty = 0, SetObstacle = 1, AskValue = 2 };

} // namespace

GridController::GridController(WindowDialogs &dialogs, MapHistory &history, CanvasView &view, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_history(history)
    , m_view(view)
{
}

void GridController::racsmutatoGombMouseUp()
{
    m_view.setGridVisible(!m_view.gridVisible());
}

void GridController::openCellMenu(QPoint point)
{
    // The item goes to the cell under this release, wherever the pointer is when it is chosen.
    const std::optional<QPoint> cell = m_view.gridGeometry().cellAt(point);
    popUpMenuAtPointer(m_view, cellMenuItems(), [this, cell](const QAction &item) { atmenukatt(item, cell); });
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
    if (!m_view.gridVisible())
        return;
    // The part of the view that its box shows (the view lies in the box's
    // contents, in the box's view); the pointer counts where it is over that part.
    const QWidget &viewport = *m_view.parentWidget()->parentWidget();
    const QRect shown = QRect(m_view.mapFrom(&viewport, QPoint(0, 0)), viewport.size()).intersected(m_view.rect());
    const QPoint pointer = m_view.mapFromGlobal(QCursor::pos());
    const QPoint position = shown.contains(pointer) ? pointer : shown.center();
    const std::optional<QPoint> cell = m_view.gridGeometry().cellAt(viewToMap(position, m_view.zoom()));
    popUpMenuAt(m_view, m_view.mapToGlobal(position), cellMenuItems(),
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
        value = cellValueFromText(m_dialogs.inputText(&m_view, TextId::OtherValueTitle, TextId::OtherValuePrompt));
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

void GridController::setCells(const QList<QRect> &areas, std::uint8_t value)
{
    m_history.setCellValues(areas, value);
}
