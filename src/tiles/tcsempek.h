#pragma once

#include "widgets/imagecontrol.h"

/// A loaded source picture in the source column, shown at its natural size;
/// tiles are picked from its own copy of the file's pixels.
class Tcsempek : public ImageControl
{
    Q_OBJECT

public:
    using ImageControl::ImageControl;
};
