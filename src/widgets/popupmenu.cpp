#include "popupmenu.h"

#include "handleredge.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>

#include <optional>

namespace {

/// Frees a menu on the way out, even when the command throws, unless its
/// parent has freed it already.
struct MenuRelease
{
    QPointer<QMenu> menu;
    ~MenuRelease() { delete menu.data(); }
};

void runMenu(QWidget &parent, std::optional<QPoint> at, const QList<MenuItem> &items,
             const std::function<void(const QAction &)> &command)
{
    const MenuRelease release{new QMenu(&parent)};
    for (const MenuItem &item : items)
        release.menu->addAction(item.caption)->setData(item.tag);
    const QAction *chosen = release.menu->exec(at.value_or(QCursor::pos()));
    if (chosen && release.menu)
        reportErrorsOf([&] { command(*chosen); });
}

} // namespace

namespace {

void queueMenu(QWidget &parent, std::optional<QPoint> at, QList<MenuItem> items,
               std::function<void(const QAction &item)> command)
{
    // A call queued on parent is dropped when parent is freed before it runs.
    QMetaObject::invokeMethod(
        &parent,
        [&parent, at, items = std::move(items), command = std::move(command)] { runMenu(parent, at, items, command); },
        Qt::QueuedConnection);
}

} // namespace

void popUpMenuAtPointer(QWidget &parent, QList<MenuItem> items, std::function<void(const QAction &item)> command)
{
    queueMenu(parent, std::nullopt, std::move(items), std::move(command));
}

void popUpMenuAt(QWidget &parent, QPoint screenPoint, QList<MenuItem> items,
                 std::function<void(const QAction &item)> command)
{
    queueMenu(parent, screenPoint, std::move(items), std::move(command));
}
