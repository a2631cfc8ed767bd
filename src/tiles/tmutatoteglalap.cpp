#include "tmutatoteglalap.h"

namespace {

void invertPixel(QImage &picture, int x, int y)
{
    if ((x + y) % 2 != 0)
        return;
    uchar *pixel = picture.scanLine(y) + qsizetype(x) * 3;
    for (int channel = 0; channel < 3; ++channel)
        pixel[channel] = uchar(255 - pixel[channel]);
}

} // namespace

void invertFocusFrame(QImage &picture)
{
    const int width = picture.width();
    const int height = picture.height();
    if (width <= 0 || height <= 0)
        return;
    // Each pixel of the edge once, also when the picture is one pixel thin.
    for (int x = 0; x < width; ++x) {
        invertPixel(picture, x, 0);
        if (height > 1)
            invertPixel(picture, x, height - 1);
    }
    for (int y = 1; y < height - 1; ++y) {
        invertPixel(picture, 0, y);
        if (width > 1)
            invertPixel(picture, width - 1, y);
    }
}

void Tmutatoteglalap::mtrajzolas()
{
    raise();
    invertFocusFrame(picture());
    update();
}
