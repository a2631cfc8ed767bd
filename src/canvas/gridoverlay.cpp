#include "gridoverlay.h"

GridOverlay::GridOverlay(QWidget *parent)
    : ImageControl(parent)
{
    setOpaque(false);
}
