/*
 * Swallows the press and the release of the four arrow keys before the watched object sees them,
 * and leaves every other event to QObject's own filter.
 */
#include "arrowkeyblocker.h"

#include <QKeyEvent>

ArrowKeyBlocker::ArrowKeyBlocker(QObject *parent)
    : QObject(parent)
{
}

bool ArrowKeyBlocker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
