#pragma once

#include "platform/imagecontrol.h"

/// The marker laid over the picked region of a source picture: a copy of the
/// tile with a focus frame on it.
class Tmutatoteglalap : public ImageControl
{
    Q_OBJECT

public:
    using ImageControl::ImageControl;
};
