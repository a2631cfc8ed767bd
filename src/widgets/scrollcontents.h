#pragma once

#include <QWidget>

/// The content widget of a scroll box: it keeps itself exactly as large as the
/// bounding box of its visible children, measured from its own origin, so the
/// scroll box shows scroll bars when, and only when, they reach past its view.
class ScrollContents : public QWidget
{
    Q_OBJECT

public:
    explicit ScrollContents(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToChildren();
};
