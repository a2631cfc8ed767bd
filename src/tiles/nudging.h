#pragma once

#include <QList>
#include <QPoint>
#include <QSize>

/// The arrow keys held at one tick of the nudge timer.
struct HeldArrows
{
    bool right = false;
    bool left = false;
    bool up = false;
    bool down = false;
};

/// The picked region's corner after each single move of one tick. The keys are
/// taken in the order Right, Left, Up, Down, each moving one pixel when its
/// move keeps the region from going further past the picture's edges, so
/// several moves (even out and back) can happen in one tick.
QList<QPoint> nudgeMoves(QPoint corner, QSize tile, QSize picture, HeldArrows held);
