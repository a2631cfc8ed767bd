#include "byterows.h"

namespace {

template<typename Byte>
BasicByteRows<Byte> rowsOf(Byte *firstRow, const QImage &picture, const QRect &rect)
{
    if (rect.isEmpty())
        return {};
    const bool wholeRows = rect.left() == 0 && rect.width() == picture.width();
    const qsizetype stride = picture.bytesPerLine();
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
    return rowsOf(rect.isEmpty() ? nullptr : picture.scanLine(rect.top()), picture, rect);
}
