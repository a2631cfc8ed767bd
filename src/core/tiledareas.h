#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

/// The area that tiles of size tile cover with their top-left corners at
/// corners, as few rectangles that do not overlap: tiles side by side in a row
/// join into one, and such runs of equal span right under each other join
/// too, so the tiling of a rectangle is that one rectangle. The corners lie on
/// one lattice of the tile size (they differ by whole tiles), so no two
/// tiles overlap; a corner given twice counts once. The rectangles come
/// top to bottom, left to right.
QList<QRect> tiledAreas(QList<QPoint> corners, QSize tile);

/// Whether every corner differs from the first by whole tiles of size tile.
bool onOneLattice(const QList<QPoint> &corners, QSize tile);

/// The smallest rectangle holding every one of areas.
QRect boundingRect(const QList<QRect> &areas);
