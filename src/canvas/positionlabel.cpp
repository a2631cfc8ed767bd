#include "positionlabel.h"

#include "canvasview.h"
#include "core/texts.h"
#include "widgets/windowdialogs.h"
#include "zoomlabel.h"

#include <QAbstractScrollArea>

namespace {

constexpr int cornerGap = 4; // between the label and the corner of the box's view

} // namespace

PositionLabel::PositionLabel(const WindowDialogs &dialogs, const CanvasView &view, QAbstractScrollArea &box)
    : QLabel(&box)
    , m_dialogs(dialogs)
    , m_view(view)
    , m_box(box)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setMargin(2);
    hide();
}

void PositionLabel::showAt(QPoint point)
{
    setAccessibleName(m_dialogs.text(TextId::PointerPositionName));
    const QString level = zoomLevelText(m_view.zoom(), m_dialogs);
    const std::optional<QPoint> cell = m_view.gridGeometry().cellAt(point);
    const TerrainMap *map = m_view.map();
    if (cell && map) {
        setText(m_dialogs.text(TextId::PointerPosition)
                    .arg(point.x())
                    .arg(point.y())
                    .arg(cell->x())
                    .arg(cell->y())
                    .arg(map->cellValues()[cell->x()][cell->y()])
                    .arg(level));
    } else {
        setText(m_dialogs.text(TextId::PointerPositionOffCells).arg(point.x()).arg(point.y()).arg(level));
    }
    adjustSize();
    const QRect area = m_box.viewport()->geometry();
    move(area.left() + cornerGap, area.bottom() - cornerGap - height() + 1);
    raise();
    show();
}
