/*
 * Describes a rectangle of a picture or grid as a start, stride, length and count, copying no
 * cells. One template per source serves the const and the writable overload. An empty rectangle
 * gives a view with no rows and a null start.
 */
#include "byterows.h"

#include "cellgrid.h"

namespace {

template<typename Byte>
BasicByteRows<Byte> rowsOf(Byte *firstRow, const QImage &picture, const QRect &rect)
{
    if (rect.isEmpty())
        return {};
    const bool wholeRows = rect.left() == 0 && rect.width() == picture.width();
    const qsizetype stride = picture.bytesPerLine();
    // A 24-bit picture 5 pixels wide has a stride of 16, so whole rows take 16 bytes, not 15.
    return {.first = firstRow + qsizetype(rect.left()) * 3,
            .stride = stride,
            .length = wholeRows ? std::size_t(stride) : std::size_t(rect.width()) * 3,
            .count = std::size_t(rect.height())};
}

} // namespace

ConstByteRows pixelRows(const QImage &picture, const QRect &rect)
{
    return rowsOf(rect.isEmpty() ? nullptr : picture.constScanLine(rect.top()), picture, rect);
}

ByteRows pixelRows(QImage &picture, const QRect &rect)
{
    // The non-const scanLine() detaches a shared picture first, so writes don't reach its other
    // copies.
    return rowsOf(rect.isEmpty() ? nullptr : picture.scanLine(rect.top()), picture, rect);
}

namespace {

template<typename Grid>
auto cellRowsOf(Grid &cells, const QRect &area)
{
    const auto bytes = cells.bytes();
    using Rows = BasicByteRows<typename decltype(bytes)::element_type>;
    if (area.isEmpty())
        return Rows{};
    const std::ptrdiff_t column = cells.rows();
    // With 10 rows, an area at column 2, row 3 starts at byte 23.
    return Rows{.first = bytes.data() + std::ptrdiff_t(area.left()) * column + area.top(),
                .stride = column,
                .length = std::size_t(area.height()),
                .count = std::size_t(area.width())};
}

} // namespace

ConstByteRows cellRows(const CellGrid &cells, const QRect &area)
{
    return cellRowsOf(cells, area);
}

ByteRows cellRows(CellGrid &cells, const QRect &area)
{
    return cellRowsOf(cells, area);
}
