#pragma once

#include "widgets/imagecontrol.h"

/// The see-through control laid exactly over the canvas while the grid is
/// shown. It takes the pointer events over the canvas and has no picture of
/// its own, so the canvas beneath always shows through with whatever was just
/// stamped or filled; its user paints the lines and numbers. It covers the
/// view of the canvas at its zoom, and reports presses, the motion of a
/// pressed button and releases at the screen pixel under the pointer, as the
/// view does.
class GridOverlay : public ImageControl
{
    Q_OBJECT

public:
    explicit GridOverlay(QWidget *parent = nullptr);

Q_SIGNALS:
    void mouseMoved(QPoint position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
