#pragma once

#include "platform/imagecontrol.h"

/// The see-through control laid exactly over the canvas while the grid is
/// shown. It takes the pointer events over the canvas and has no picture of
/// its own, so the canvas beneath always shows through with whatever was just
/// stamped or filled; its user paints the lines and numbers. Besides presses
/// and releases it reports the motion of a pressed button.
class GridOverlay : public ImageControl
{
    Q_OBJECT

public:
    explicit GridOverlay(QWidget *parent = nullptr);

Q_SIGNALS:
    void mouseMoved(QPoint position);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};
