#pragma once

#include <QtGlobal>

#include <cstddef>
#include <functional>

/// How many threads paint pieces of a view of pixels: one, this thread, for a
/// small view, where starting others would cost more than the work, and one
/// more for each further share of work, up to a few, since the reading and
/// writing of a large view soon fill the memory's bandwidth.
std::size_t paintWorkers(qint64 pixels, std::size_t pieces);

/// Calls paint(piece, worker) for every piece on workers threads at once, this
/// one among them, the others kept for painting: started anew at each repaint,
/// they would cost about as much as the work. worker, below workers, tells the
/// threads apart. paint must not throw.
void paintPieces(std::size_t pieces, std::size_t workers, const std::function<void(std::size_t, std::size_t)> &paint);
