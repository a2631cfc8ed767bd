#pragma once

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>

/// A view of count rows of length bytes each in memory, each row stride bytes
/// after the one before: the pixels of a rectangle of a picture, or the cells
/// of a grid. It owns nothing.
template<typename Byte>
struct BasicByteRows
{
    Byte *first = nullptr;
    std::ptrdiff_t stride = 0;
    std::size_t length = 0;
    std::size_t count = 0;

    Byte *row(std::size_t index) const { return first + std::ptrdiff_t(index) * stride; }
    std::size_t byteCount() const { return length * count; }
    /// Whether the rows follow each other without a gap, so that they are one run of bytes.
    bool isContiguous() const { return std::ptrdiff_t(length) == stride; }
};

using ByteRows = BasicByteRows<std::uint8_t>;
using ConstByteRows = BasicByteRows<const std::uint8_t>;

/// The bytes of the pixels of rect, which lies inside the 24-bit picture. A rect
/// as wide as the picture takes its rows whole, padding included, so that they
/// are one run of bytes.
ConstByteRows pixelRows(const QImage &picture, const QRect &rect);
ByteRows pixelRows(QImage &picture, const QRect &rect);

class CellGrid;

/// The bytes of the cells of area (columns and rows), which lies on the grid:
/// one row of bytes down each column, since the grid keeps its cells so.
ConstByteRows cellRows(const CellGrid &cells, const QRect &area);
ByteRows cellRows(CellGrid &cells, const QRect &area);
