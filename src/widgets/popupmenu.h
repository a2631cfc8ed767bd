#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QWidget;

/// One item of a pop-up menu: its caption and the tag its command acts on.
struct MenuItem
{
    QString caption;
    int tag;
};

/// Opens a menu built anew from items, owned by parent, with its top-left
/// corner at the pointer, once the event being handled now has been handled;
/// it opens not at all if parent is gone by then. When the user chooses an
/// item, command runs with it after the menu has closed, and the menu is
/// freed after that. So whatever the command does (a modal dialog with its own
/// event loop, removing the control that was clicked) happens while neither
/// the menu nor the clicked control is inside one of its own event handlers.
void popUpMenuAtPointer(QWidget &parent, QList<MenuItem> items, std::function<void(const QAction &item)> command);

/// The same menu with its top-left corner at screenPoint, as the keyboard opens it.
void popUpMenuAt(QWidget &parent, QPoint screenPoint, QList<MenuItem> items,
                 std::function<void(const QAction &item)> command);
