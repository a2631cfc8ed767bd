#pragma once

#include <QLineEdit>

/// A one-line edit field in which only the digits 0 to 9 can be typed; pasted
/// text is taken as it is. Every key press is reported first, whatever the key.
class DigitsOnlyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DigitsOnlyEdit(QWidget *parent = nullptr);

Q_SIGNALS:
    void keyDown(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
