#pragma once

#include <QLineEdit>

/// A one-line edit field that the user can put only the digits 0 to 9 into,
/// however the text comes: typed, from an input method, pasted or dropped. A
/// text with anything else in it is left out whole. The program's own
/// setText() is taken as it is. Every key press is reported first, whatever
/// the key. Both redo keys, Ctrl+Shift+Z and Ctrl+Y, redo the field's own
/// editing, as Ctrl+Z undoes it, before any shortcut of the window sees them.
class DigitsOnlyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DigitsOnlyEdit(QWidget *parent = nullptr);

Q_SIGNALS:
    void keyDown(int key);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
