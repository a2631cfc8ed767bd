/*
 * Works out, without side effects, the corners that one tick's held arrows produce.
 */
#include "nudging.h"

QList<QPoint> nudgeMoves(QPoint corner, QSize tile, QSize picture, HeldArrows held)
{
    QList<QPoint> moves;
    auto move = [&](bool keyDown, bool allowed, QPoint step) {
        if (keyDown && allowed) {
            corner += step;
            moves.append(corner);
        }
    };
    // Each limit sees the corner already moved: from x 0, Right gives 1, so Left may return to 0.
    move(held.right, corner.x() + tile.width() + 1 <= picture.width(), QPoint(1, 0));
    move(held.left, corner.x() >= 1, QPoint(-1, 0));
    move(held.up, corner.y() >= 1, QPoint(0, -1));
    move(held.down, corner.y() + tile.height() + 1 <= picture.height(), QPoint(0, 1));
    return moves;
}
