#pragma once

#include <QWidget>

#include <functional>

class QPainter;

/// The see-through control laid exactly over the canvas while the grid is
/// shown. It takes the pointer events over the canvas and paints nothing of
/// its own, so the canvas beneath always shows through with whatever was just
/// stamped or filled; its user paints the lines and numbers.
class GridOverlay : public QWidget
{
    Q_OBJECT

public:
    using PaintHook = std::function<void(QPainter &painter, const QRect &exposed)>;

    explicit GridOverlay(QWidget *parent = nullptr);

    void setPaintHook(PaintHook hook);

Q_SIGNALS:
    void mouseReleased(Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PaintHook m_paintHook;
};
