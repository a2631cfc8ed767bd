#pragma once

#include <QObject>

/// Whether Ctrl, Shift or an arrow key is held down right now. Ctrl is what
/// the input event being handled says the keyboard holds, as a mouse handler
/// asks it: a release that a dialog opening just then keeps from the window
/// would leave a remembered press held for good. Qt cannot poll the other keys, so this watches every key
/// event of the application for them; the events still reach the focused
/// control. Losing the application's focus forgets every key, since their
/// releases would go to another program.
class KeyState : public QObject
{
    Q_OBJECT

public:
    explicit KeyState(QObject *parent = nullptr);
    ~KeyState() override;

    /// Qt::Key_Control, Qt::Key_Shift, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right or Qt::Key_Down.
    bool isDown(Qt::Key key) const;

Q_SIGNALS:
    /// Shift or an arrow has just gone down; a key held down repeats no press.
    void pressed(Qt::Key key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static int slotOf(int key);

    bool m_down[5] = {};
};
