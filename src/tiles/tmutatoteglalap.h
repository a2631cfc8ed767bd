#pragma once

#include "platform/imagecontrol.h"

/// The marker laid exactly over the picked region of a source picture: a copy
/// of the tile with a focus frame on it. It has no handlers, so a release over
/// it reaches no picture.
class Tmutatoteglalap : public ImageControl
{
    Q_OBJECT

public:
    using ImageControl::ImageControl;

    /// Brings the marker above the pictures and draws the focus frame on its
    /// picture. The frame inverts pixels, so callers give the marker a fresh
    /// copy of the tile first.
    void mtrajzolas();
};

/// Inverts every other pixel along the inner edge of the 24-bit picture: a
/// one-pixel dotted focus frame that shows on any colour.
void invertFocusFrame(QImage &picture);
