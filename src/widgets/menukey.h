#pragma once

#include <QObject>

class QWidget;

/// Tells when the Menu key, or Shift+F10, is pressed while the control it
/// watches (or one inside it) has the keyboard focus: the keys that open a
/// context menu without the mouse.
class MenuKey : public QObject
{
    Q_OBJECT

public:
    /// Watches control, which owns the watcher.
    explicit MenuKey(QWidget &control);

Q_SIGNALS:
    void pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
