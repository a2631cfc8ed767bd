/*
 * Zooms and scrolls the canvas in its scroll box by keys, wheel and mouse. The shortcuts and Ctrl
 * with the wheel both end in zoomAbout, which sets the view's level, then moves the scroll bars. A
 * filter on the application sees wheel, key and mouse events before their receivers, and returning
 * true keeps an event from its receiver. Holding Space arms a pan, and a left press over the box
 * then starts it; the flags for these two states decide when the hand cursor changes or goes.
 */
#include "canvaszoomer.h"

#include "canvasview.h"
#include "core/texts.h"
#include "widgets/handleredge.h"
#include "widgets/windowdialogs.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

#include <cmath>

namespace {

// One notch of a wheel, in eighths of a degree.
constexpr int notch = 120;

} // namespace

QString percentText(ZoomLevel level, const WindowDialogs &dialogs)
{
    // The decimal sign follows the language: a factor of 0.125 shows as 12,5 in Hungarian and 12.5
    // in English.
    QLocale locale(dialogs.languageIndex() == 0 ? QLocale::Hungarian : QLocale::English);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return dialogs.text(TextId::ZoomLevelShown).arg(locale.toString(level.factor() * 100, 'g', 8));
}

CanvasZoomer::CanvasZoomer(const WindowDialogs &dialogs, CanvasView &view, QAbstractScrollArea &box, QWidget &keysScope,
                           QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_view(view)
    , m_box(box)
    , m_label(new ZoomLabel(&box))
{
    // Each shortcut is a child of keysScope, so it is keysScope, not the zoomer, that owns it.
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
    // Wheel and key events go to whichever widget is under the pointer or has the focus, so a
    // filter on the box alone would miss some of them.
    QCoreApplication::instance()->installEventFilter(this);
}

CanvasZoomer::~CanvasZoomer()
{
    if (auto *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    // The override cursor belongs to the whole application and would otherwise outlast the zoomer.
    endHand();
}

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
    // The maximum viewport size leaves out scroll bars, so bars showing now do not make the chosen
    // level smaller.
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
    // The map point is worked out first, from the old scroll and factor. At level 1, scrolled to
    // 100 with the pointer at 50, it is 150; at level 2 the scroll becomes 150 * 2 - 50 = 250.
    m_view.setZoom(level);
    const QPointF scroll = mapPoint * level.factor() - viewportPoint;
    // The bars clamp to their range, so near the canvas edges the point may shift.
    horizontal.setValue(int(std::lround(scroll.x())));
    vertical.setValue(int(std::lround(scroll.y())));
    // The label is a child of the box and may be destroyed with it, which leaves this guarded
    // pointer null.
    if (m_label)
        m_label->flash(percentText(level, m_dialogs), m_box.viewport()->geometry());
}

bool CanvasZoomer::isOverCanvasBox(const QObject *receiver) const
{
    const QWidget *viewport = m_box.viewport();
    // The application's filter also meets objects that are no widgets, so the type is checked
    // before the cast.
    return receiver && receiver->isWidgetType()
        && (receiver == viewport || viewport->isAncestorOf(static_cast<const QWidget *>(receiver)));
}

bool CanvasZoomer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        return wheelTurned(watched, *static_cast<QWheelEvent *>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return spaceKey(watched, *static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return pointerEvent(watched, *static_cast<QMouseEvent *>(event));
    case QEvent::ApplicationDeactivate:
        // The key's release and the button's would go to another program.
        m_spaceDown = false;
        m_panning = false;
        endHand();
        return false;
    default:
        return false;
    }
}

bool CanvasZoomer::wheelTurned(const QObject *receiver, const QWheelEvent &event)
{
    if (!(event.modifiers() & Qt::ControlModifier) || !isOverCanvasBox(receiver))
        return false;
    const int turned = event.angleDelta().y();
    // A turn the other way starts counting afresh.
    if ((turned > 0) != (m_wheelRest > 0))
        m_wheelRest = 0;
    m_wheelRest += turned;
    // Division truncates towards zero, so both directions work alike: three turns of 50 make 150,
    // which gives one level and leaves 30.
    const int levels = m_wheelRest / notch;
    if (levels != 0) {
        m_wheelRest -= levels * notch;
        // The receiver may be a child of the viewport with its own coordinates, so the position is
        // taken from the global one.
        const QPointF at = m_box.viewport()->mapFromGlobal(event.globalPosition());
        zoomAbout(ZoomLevel::atIndex(m_view.zoom().index() + levels), at);
    }
    // Taken even when no level was reached, or the box would scroll on part of a notch.
    return true;
}

bool CanvasZoomer::spaceKey(const QObject *receiver, const QKeyEvent &event)
{
    if (event.key() != Qt::Key_Space || !receiver->isWidgetType()
        || static_cast<const QWidget *>(receiver)->window() != m_box.window())
        return false;
    if (event.type() == QEvent::KeyRelease) {
        // A release whose press was not taken here goes on to its receiver, which got the press
        // too.
        if (!m_spaceDown)
            return false;
        // A held key can send repeated releases; only the real one ends the hold. A pan under way
        // then goes on, with its hand, until the button is released.
        if (!event.isAutoRepeat()) {
            m_spaceDown = false;
            if (!m_panning)
                endHand();
        }
        return true;
    }
    // Repeated presses stay swallowed even after the pointer has left the box.
    if (m_spaceDown)
        return true;
    // Space held for panning only while the pointer is over the box's view.
    const QWidget *viewport = m_box.viewport();
    if (!viewport->isVisible() || !viewport->rect().contains(viewport->mapFromGlobal(QCursor::pos())))
        return false;
    m_spaceDown = true;
    showHand(Qt::OpenHandCursor);
    return true;
}

bool CanvasZoomer::pointerEvent(const QObject *receiver, const QMouseEvent &event)
{
    if (m_panning) {
        if (event.type() == QEvent::MouseMove) {
            // Measured from the start of the pan, not the last move, so clamping at an edge adds
            // up no error. From a scroll of 200, moving 30 to the right gives 170, and the canvas
            // follows the pointer.
            const QPoint moved = event.globalPosition().toPoint() - m_panStart;
            m_box.horizontalScrollBar()->setValue(m_scrollStart.x() - moved.x());
            m_box.verticalScrollBar()->setValue(m_scrollStart.y() - moved.y());
        } else if (event.type() == QEvent::MouseButtonRelease && event.button() == Qt::LeftButton) {
            m_panning = false;
            if (m_spaceDown)
                showHand(Qt::OpenHandCursor);
            else
                endHand();
        }
        // While panning, the other mouse events are swallowed too, so no widget acts on them.
        return true;
    }
    if (!m_spaceDown || event.type() != QEvent::MouseButtonPress || event.button() != Qt::LeftButton
        || !isOverCanvasBox(receiver))
        return false;
    m_panning = true;
    // Global, because the canvas itself moves under the pointer during the pan.
    m_panStart = event.globalPosition().toPoint();
    m_scrollStart = QPoint(m_box.horizontalScrollBar()->value(), m_box.verticalScrollBar()->value());
    showHand(Qt::ClosedHandCursor);
    return true;
}

void CanvasZoomer::showHand(Qt::CursorShape shape)
{
    // Changing the cursor replaces the top of the application's stack instead of pushing another,
    // so a single restore in endHand is enough.
    if (m_handShown) {
        QGuiApplication::changeOverrideCursor(shape);
    } else {
        QGuiApplication::setOverrideCursor(shape);
        m_handShown = true;
    }
}

void CanvasZoomer::endHand()
{
    // The flag makes repeated calls harmless: without it, a second restore could remove a cursor
    // set elsewhere.
    if (m_handShown) {
        QGuiApplication::restoreOverrideCursor();
        m_handShown = false;
    }
}
