#pragma once

#include <QPushButton>

/// A push button that reports every mouse-button release over it, whichever
/// button; it is meant to be bound to that report rather than to clicked(),
/// so that activating it from the keyboard does nothing.
class MouseUpButton : public QPushButton
{
    Q_OBJECT

public:
    explicit MouseUpButton(QWidget *parent = nullptr);

Q_SIGNALS:
    void mouseReleased(Qt::MouseButton button, QPoint position);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
