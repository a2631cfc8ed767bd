#pragma once

#include <QObject>

/// Keeps the arrow keys away from the controls it is installed on. The editor
/// polls the arrows to nudge the picked tile; a focused scroll box would also
/// scroll with them, and a focused button would move the focus, so the view
/// would run away from the tile being nudged. The key state still sees the
/// keys, since application-wide filters run first.
class ArrowKeyBlocker : public QObject
{
    Q_OBJECT

public:
    explicit ArrowKeyBlocker(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
