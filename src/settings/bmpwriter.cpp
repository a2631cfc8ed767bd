#include "bmpwriter.h"

#include "devicewriting.h"
#include "platform/bitmap.h"
#include "platform/platformerror.h"
#include "platform/progress.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void putLittleEndian(QByteArray &bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

const QString unnamedPicture = QStringLiteral("the picture");

void swapRedAndBlueScalar(const uchar *in, uchar *out, int pixels)
{
    for (int x = 0; x < pixels; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

#if defined(__x86_64__)
// Five pixels per 16-byte shuffle. The loads stop one whole group short of the
// row's end, so no byte past the row is read even in the picture's last row.
__attribute__((target("ssse3"))) void swapRedAndBlueSsse3(const uchar *in, uchar *out, int pixels)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int x = 0;
    for (; x + 6 <= pixels; x += 5, in += 15, out += 15) {
        const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        // Byte 15 is the next pixel's first, written again by the next group.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(group, order));
    }
    swapRedAndBlueScalar(in, out, pixels - x);
}
#endif

// One row of the picture as the file stores it: blue, green, red.
void swapRedAndBlue(const uchar *in, uchar *out, int pixels)
{
#if defined(__x86_64__)
    static const bool hasSsse3 = __builtin_cpu_supports("ssse3");
    if (hasSsse3) {
        swapRedAndBlueSsse3(in, out, pixels);
        return;
    }
#endif
    swapRedAndBlueScalar(in, out, pixels);
}

} // namespace

std::int64_t BmpWriter::fileBytes(int width, int height)
{
    return headerSize + rowBytes24(width) * height;
}

bool BmpWriter::write(const QImage &picture, QIODevice &device, Progress *progress)
{
    Q_ASSERT(picture.isNull() || picture.format() == pictureFormat);
    const int width = picture.width();
    const int height = picture.height();
    const std::int64_t fileSize = fileBytes(width, height);
    if (fileSize > std::numeric_limits<std::uint32_t>::max())
        throw PlatformError(
            QStringLiteral("Cannot write %1: a picture of %2 x %3 pixels is too large for a BMP "
                           "file, which holds at most 4 GB; save it under a name ending in .png instead")
                .arg(deviceTarget(device, unnamedPicture))
                .arg(width)
                .arg(height));

    if (progress)
        progress->start(fileSize);
    QByteArray header;
    header.reserve(headerSize);
    header.append("BM", 2);
    putLittleEndian(header, std::uint32_t(fileSize), 4);
    putLittleEndian(header, 0, 2); // reserved
    putLittleEndian(header, 0, 2); // reserved
    putLittleEndian(header, headerSize, 4); // offset of the pixels
    putLittleEndian(header, 40, 4); // size of the information header
    putLittleEndian(header, std::uint32_t(width), 4);
    putLittleEndian(header, std::uint32_t(height), 4); // positive: rows stored bottom-up
    putLittleEndian(header, 1, 2); // planes
    putLittleEndian(header, 24, 2); // bits per pixel
    putLittleEndian(header, 0, 4); // no compression
    putLittleEndian(header, std::uint32_t(fileSize - headerSize), 4);
    putLittleEndian(header, pixelsPerMetre, 4);
    putLittleEndian(header, pixelsPerMetre, 4);
    putLittleEndian(header, 0, 4); // colours used: no colour table
    putLittleEndian(header, 0, 4); // important colours
    writeAll(device, header, unnamedPicture);

    // Rows go out a batch at a time: few writes, and a buffer small enough to
    // stay in the cache while it is filled. The padding bytes stay 0.
    if (picture.isNull())
        return !progress || progress->advance(fileSize);
    const auto stored = qsizetype(rowBytes24(width));
    const auto rowsPerWrite = int(std::clamp<qsizetype>(writeBatchBytes / std::max<qsizetype>(stored, 1), 1, height));
    QByteArray batch(stored * rowsPerWrite, '\0');
    std::int64_t written = headerSize;
    for (int y = height - 1; y >= 0;) {
        const int rows = std::min(rowsPerWrite, y + 1);
        for (int i = 0; i < rows; ++i, --y)
            swapRedAndBlue(picture.constScanLine(y), reinterpret_cast<uchar *>(batch.data()) + stored * i, width);
        writeAll(device, QByteArrayView(batch.constData(), stored * rows), unnamedPicture);
        written += stored * rows;
        if (progress && !progress->advance(written))
            return false;
    }
    return true;
}
