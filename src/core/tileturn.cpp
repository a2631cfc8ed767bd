#include "tileturn.h"

#include "platform/bitmap.h"

#include <cstring>

TileTurn TileTurn::mirroredLeftRight() const
{
    // A mirror after a turn is the mirror before the turn the other way round.
    return {!mirrored, (4 - quarterTurns) % 4};
}

TileTurn TileTurn::mirroredTopBottom() const
{
    // Top to bottom is left to right followed by a half turn.
    return {!mirrored, (6 - quarterTurns) % 4};
}

TileTurn TileTurn::turnedClockwise() const
{
    return {mirrored, (quarterTurns + 1) % 4};
}

TileTurn TileTurn::turnedCounterClockwise() const
{
    return {mirrored, (quarterTurns + 3) % 4};
}

QImage turnedPicture(const QImage &picture, TileTurn turn)
{
    if (turn.isNone() || picture.isNull())
        return picture;
    const int width = picture.width();
    const int height = picture.height();
    const bool across = turn.quarterTurns % 2 == 1;
    const int turnedWidth = across ? height : width;
    const int turnedHeight = across ? width : height;
    QImage turned = hasAlpha(picture) ? newAlphaPicture(turnedWidth, turnedHeight, Written::Whole)
                                      : newPicture(turnedWidth, turnedHeight, Written::Whole);
    const int pixelBytes = hasAlpha(picture) ? 4 : 3;
    for (int y = 0; y < turnedHeight; ++y) {
        uchar *to = turned.scanLine(y);
        for (int x = 0; x < turnedWidth; ++x, to += pixelBytes) {
            // The pixel of the mirrored picture that lands at (x, y) once turned.
            int fromX = x;
            int fromY = y;
            switch (turn.quarterTurns) {
            case 1:
                fromX = y;
                fromY = height - 1 - x;
                break;
            case 2:
                fromX = width - 1 - x;
                fromY = height - 1 - y;
                break;
            case 3:
                fromX = width - 1 - y;
                fromY = x;
                break;
            default:
                break;
            }
            if (turn.mirrored)
                fromX = width - 1 - fromX;
            std::memcpy(to, picture.constScanLine(fromY) + qsizetype(fromX) * pixelBytes, std::size_t(pixelBytes));
        }
    }
    return turned;
}
