#include "bitmap.h"

#include "platformerror.h"

#include <cstdlib>

QImage newPicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();

    const qsizetype bytesPerLine = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    void *memory = std::calloc(std::size_t(bytesPerLine), std::size_t(height));
    if (!memory)
        throw PlatformError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height));

    QImage picture(static_cast<uchar *>(memory), width, height, bytesPerLine, pictureFormat, std::free, memory);
    if (picture.isNull()) {
        std::free(memory);
        throw PlatformError(QStringLiteral("A picture of %1 x %2 pixels cannot be made").arg(width).arg(height));
    }
    return picture;
}
