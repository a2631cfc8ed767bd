#pragma once

#include <QtGlobal>

#include <cstddef>
#include <functional>

/// How many threads paint pieces of a view of pixels: several for a large
/// view, a few at most, since its reading and writing soon fill the memory's
/// bandwidth; one, this thread, for a small one, where starting others would
/// cost more than the work.
std::size_t paintWorkers(qint64 pixels, std::size_t pieces);

/// Calls paint(piece, worker) for every piece on workers threads at once, this
/// one among them, the others kept for painting: started anew at each repaint,
/// they would cost about as much as the work. worker, below workers, tells the
/// threads apart. paint must not throw.
void paintPieces(std::size_t pieces, std::size_t workers, const std::function<void(std::size_t, std::size_t)> &paint);
