#pragma once

#include "widgets/imagecontrol.h"

#include <QList>

/// The marker laid exactly over the picked region of a source picture: it
/// shows the tile with a dotted focus frame over it. It has no handlers, so a
/// release over it reaches no picture.
class Tmutatoteglalap : public ImageControl
{
    Q_OBJECT

public:
    explicit Tmutatoteglalap(QWidget *parent = nullptr);

    /// Brings the marker above the pictures and repaints it with its frame.
    void mtrajzolas();
};

/// The pixels of the one-pixel dotted focus frame along the inner edge of a
/// picture of the given size (every other pixel, each once) that lie in area.
QList<QPoint> focusFramePixels(QSize size, const QRect &area);
