/*
 * Refits the widget whenever a child is added or removed, or an existing child moves, resizes,
 * shows or hides. The children's own events arrive through the filter that event() installs on
 * each added child widget.
 */
#include "scrollcontents.h"

#include <QChildEvent>

ScrollContents::ScrollContents(QWidget *parent)
    : QWidget(parent)
{
}

bool ScrollContents::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (event->type() == QEvent::ChildAdded && child->isWidgetType())
            child->installEventFilter(this);
        fitToChildren();
    }
    return QWidget::event(event);
}

bool ScrollContents::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        fitToChildren();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ScrollContents::fitToChildren()
{
    QRect bounds(0, 0, 0, 0);
    for (const QObject *object : children()) {
        if (!object->isWidgetType())
            continue;
        const auto *child = static_cast<const QWidget *>(object);
        // isHidden() rather than isVisible(), which would be false for every child while the
        // window itself is not shown.
        if (!child->isHidden())
            bounds |= child->geometry();
    }
    // A child at x 10 and 50 wide has right() 59, giving width 60.
    const QSize size(std::max(0, bounds.right() + 1), std::max(0, bounds.bottom() + 1));
    if (size != this->size())
        resize(size);
}
