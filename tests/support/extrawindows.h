#pragma once

#include <QList>
#include <QWidget>

/// The open windows that belong to window, other than menus: the colour-pick windows.
inline QList<QWidget *> colourPickWindowsOf(const QWidget &window)
{
    QList<QWidget *> windows;
    for (QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible() && !child->inherits("QMenu"))
            windows.append(child);
    }
    return windows;
}
