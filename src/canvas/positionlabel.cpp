/*
 * Composes the text for the pointer's place on the map and paints it in a child widget laid over a
 * scroll area. showAt builds the text, keeps it in m_text, and sizes and places the widget.
 * paintEvent draws only that kept text, so a repaint asks nothing of the view or the map.
 */
#include "positionlabel.h"

#include "canvasview.h"
#include "core/texts.h"
#include "widgets/windowdialogs.h"
#include "zoomlabel.h"

#include <QAbstractScrollArea>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int cornerGap = 4; // between the label and the corner of the box's view
constexpr int padding = 3;

} // namespace

PositionLabel::PositionLabel(const WindowDialogs &dialogs, const CanvasView &view, QAbstractScrollArea &box)
    : QWidget(&box)
    , m_dialogs(dialogs)
    , m_view(view)
    , m_box(box)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Qt then erases nothing beneath, so paintEvent must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void PositionLabel::showAt(QPoint point)
{
    // In the language of the moment.
    if (const QString name = m_dialogs.text(TextId::PointerPositionName); accessibleName() != name)
        setAccessibleName(name);
    const QString level = zoomLevelText(m_view.zoom(), m_dialogs);
    const std::optional<QPoint> cell = m_view.gridGeometry().cellAt(point);
    const TerrainMap *map = m_view.map();
    QString text;
    // Without a map, or with the point in no cell, there is no value to look up.
    if (cell && map) {
        text = m_dialogs.text(TextId::PointerPosition)
                   .arg(point.x())
                   .arg(point.y())
                   .arg(cell->x())
                   .arg(cell->y())
                   .arg(map->cellValues()[cell->x()][cell->y()])
                   .arg(level);
    } else {
        text = m_dialogs.text(TextId::PointerPositionOffCells).arg(point.x()).arg(point.y()).arg(level);
    }
    if (text != m_text) {
        m_text = text;
        setAccessibleDescription(m_text);
        update();
    }
    // The label only grows, and stays where it is, so that a new text uncovers
    // nothing of the canvas, which would then be repainted.
    const QSize hint = fontMetrics().size(Qt::TextSingleLine, m_text) + QSize(2 * padding, 2 * padding);
    const QRect area = m_box.viewport()->geometry();
    // While visible, a label 150 wide whose new text needs 120 stays 150; once hidden, it starts
    // again from the text's width.
    const QSize size(std::max(hint.width(), isVisible() ? width() : 0), hint.height());
    // QRect's bottom is its last row, hence the + 1: with bottom 299 and height 20, the top is 276
    // and rows 296 to 299 stay free.
    const QRect place(QPoint(area.left() + cornerGap, area.bottom() - cornerGap - size.height() + 1), size);
    if (geometry() != place)
        setGeometry(place);
    if (!isVisible()) {
        raise();
        show();
    }
}

void PositionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().windowText().color());
    painter.drawText(rect().adjusted(padding, 0, -padding, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
