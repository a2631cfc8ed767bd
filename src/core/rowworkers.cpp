#include "rowworkers.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr std::size_t copyPieceBytes = std::size_t(1) << 20;

} // namespace

std::size_t workerCount(std::size_t pieces)
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(pieces, 1));
}

void copyRows(const ConstByteRows &from, const ByteRows &to)
{
    if (from.length != to.length || from.count != to.count)
        throw std::invalid_argument("rows of another shape");
    if (from.byteCount() == 0)
        return;
    const std::size_t rowsPerPiece = std::max<std::size_t>(1, copyPieceBytes / from.length);
    const std::size_t pieces = (from.count + rowsPerPiece - 1) / rowsPerPiece;
    forEachPiece(pieces, workerCount(pieces), [&](std::size_t piece, std::size_t) {
        const std::size_t first = piece * rowsPerPiece;
        const std::size_t last = std::min(first + rowsPerPiece, from.count);
        if (from.isContiguous() && to.isContiguous()) {
            std::memcpy(to.row(first), from.row(first), (last - first) * from.length);
            return;
        }
        for (std::size_t row = first; row < last; ++row)
            std::memcpy(to.row(row), from.row(row), from.length);
    });
}
