#include "canvaszoomer.h"

#include "canvasview.h"
#include "core/texts.h"
#include "widgets/handleredge.h"
#include "widgets/windowdialogs.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QShortcut>

#include <cmath>

namespace {

// One notch of a wheel, in eighths of a degree.
constexpr int notch = 120;

} // namespace

CanvasZoomer::CanvasZoomer(const WindowDialogs &dialogs, CanvasView &view, QAbstractScrollArea &box, QWidget &keysScope,
                           QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_view(view)
    , m_box(box)
    , m_label(new ZoomLabel(&box))
{
    const auto bind = [&](std::initializer_list<QKeySequence> keys, void (CanvasZoomer::*action)()) {
        auto *shortcut = new QShortcut(&keysScope);
        shortcut->setKeys(QList<QKeySequence>(keys));
        connectHandler(shortcut, &QShortcut::activated, this, action);
    };
    // Plus is a shifted key on many keyboards, which not every platform matches to Ctrl++.
    bind({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
          QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)},
         &CanvasZoomer::zoomIn);
    bind({QKeySequence(Qt::CTRL | Qt::Key_Minus),
          QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)},
         &CanvasZoomer::zoomOut);
    bind({QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_0)},
         &CanvasZoomer::zoomToOne);
    bind({QKeySequence(Qt::CTRL | Qt::Key_Slash),
          QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Slash)},
         &CanvasZoomer::fit);
}

CanvasZoomer::~CanvasZoomer() = default;

void CanvasZoomer::zoomIn()
{
    zoomAbout(m_view.zoom().larger(), viewportMiddle());
}

void CanvasZoomer::zoomOut()
{
    zoomAbout(m_view.zoom().smaller(), viewportMiddle());
}

void CanvasZoomer::zoomToOne()
{
    zoomAbout(ZoomLevel(), viewportMiddle());
}

void CanvasZoomer::fit()
{
    zoomAbout(ZoomLevel::fitting(m_view.canvasSize(), m_box.maximumViewportSize()), QPointF(0, 0));
}

QPointF CanvasZoomer::viewportMiddle() const
{
    return QRectF(m_box.viewport()->rect()).center();
}

void CanvasZoomer::zoomAbout(ZoomLevel level, QPointF viewportPoint)
{
    QScrollBar &horizontal = *m_box.horizontalScrollBar();
    QScrollBar &vertical = *m_box.verticalScrollBar();
    // The map point there, between pixels too, stays under the same point of the view.
    const QPointF mapPoint = (QPointF(horizontal.value(), vertical.value()) + viewportPoint) / m_view.zoom().factor();
    m_view.setZoom(level);
    const QPointF scroll = mapPoint * level.factor() - viewportPoint;
    horizontal.setValue(int(std::lround(scroll.x())));
    vertical.setValue(int(std::lround(scroll.y())));
    flash(zoomLevelText(level, m_dialogs));
}

void CanvasZoomer::turnWheel(int eighths, QPointF viewportPoint)
{
    // A turn the other way starts counting afresh.
    if ((eighths > 0) != (m_wheelRest > 0))
        m_wheelRest = 0;
    m_wheelRest += eighths;
    const int levels = m_wheelRest / notch;
    if (levels != 0) {
        m_wheelRest -= levels * notch;
        zoomAbout(ZoomLevel::atIndex(m_view.zoom().index() + levels), viewportPoint);
    }
}

void CanvasZoomer::flash(const QString &text)
{
    if (m_label)
        m_label->flash(text, m_box.viewport()->geometry());
}
