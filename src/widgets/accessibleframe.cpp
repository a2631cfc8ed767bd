/*
 * Marks a window with a dynamic property, by which a process-wide accessibility factory picks out
 * the widgets it describes with the Window role.
 */
#include "accessibleframe.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char frameProperty[] = "platkoAccessibleFrame";

QAccessibleInterface *frameInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Null leaves unmarked widgets to whatever interface Qt finds for them otherwise.
    if (!widget || !widget->isWindow() || !widget->property(frameProperty).toBool())
        return nullptr;
    // A window role, which the desktop's accessibility bus names a frame.
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void announceAsFrame(QWidget &window)
{
    static const bool installed = [] {
        QAccessible::installFactory(frameInterface);
        return true;
    }();
    Q_UNUSED(installed);
    window.setProperty(frameProperty, true);
}
