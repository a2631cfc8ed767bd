#pragma once

#include <QImage>

/// How a picked tile is mirrored and turned: the region picked, mirrored left
/// to right when mirrored is set, then turned clockwise by quarterTurns
/// quarters. The four mirrors and turns of the keys compose into one of these
/// eight, so a region picked again (a nudge) can be given the same turn.
struct TileTurn
{
    bool mirrored = false;
    int quarterTurns = 0; // 0 to 3, clockwise

    /// This turn followed by a mirror of its result left to right.
    TileTurn mirroredLeftRight() const;
    /// This turn followed by a mirror of its result top to bottom.
    TileTurn mirroredTopBottom() const;
    /// This turn followed by a quarter turn clockwise, or counter-clockwise.
    TileTurn turnedClockwise() const;
    TileTurn turnedCounterClockwise() const;

    bool isNone() const { return !mirrored && quarterTurns == 0; }
    bool operator==(const TileTurn &) const = default;
};

/// picture (24-bit or of alphaPictureFormat) given turn, pixel for pixel: a
/// quarter or three-quarter turn swaps its width and height. No turn gives
/// picture itself. Raises a PlatformError when the memory cannot be had.
QImage turnedPicture(const QImage &picture, TileTurn turn);
