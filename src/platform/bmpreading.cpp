// BMP, the format maps are saved in, through a reader of our own rather than
// Qt's, which refuses the 56-byte header that GIMP writes and scales 5-bit
// fields by a shift alone, so that white comes out 248, 248, 248. The
// portable anymaps too, which Qt scales by cutting rather than rounding
// (7 of 100 gives 17, not 18). And TGA, of which Qt reads only uncompressed
// true colour, and that only with the footer of version 2.0 files.
#include "bmpreader.h"
#include "cancellation.h"
#include "picturedecoders.h"
#include "pnmreader.h"
#include "tgareader.h"

#include <QIODevice>

namespace {

class DeviceInput : public ByteInput
{
public:
    explicit DeviceInput(QIODevice &device)
        : m_device(device)
    {
    }

    std::size_t read(std::uint8_t *to, std::size_t length) override
    {
        stopIfCancelled();
        const qint64 got = m_device.read(reinterpret_cast<char *>(to), qint64(length));
        if (got < 0)
            throw DecodingRefusal("it cannot be read: " + m_device.errorString().toStdString());
        return std::size_t(got);
    }

    bool seek(std::uint64_t position) override
    {
        return position <= std::uint64_t(m_device.size()) && m_device.seek(qint64(position));
    }

private:
    QIODevice &m_device;
};

} // namespace

namespace {

// Reads the pixels of any of our plain C++ readers into the picture they ask for.
template<typename Reader>
QImage readPicture(QIODevice &device, const PictureAllocation &allocate)
{
    DeviceInput input(device);
    Reader reader(input);
    QImage picture = allocate(QSize(reader.width(), reader.height()));
    uchar *const bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    // Every row is asked for before it is written, so a cancel stops the
    // reading between two rows, also of pixels that no byte of the file sets.
    reader.readPixels([bits, bytesPerLine](int y) {
        stopIfCancelled();
        return bits + qsizetype(y) * bytesPerLine;
    });
    return picture;
}

} // namespace

QImage readBmpPicture(QIODevice &device, const PictureAllocation &allocate)
{
    return readPicture<BmpReader>(device, allocate);
}

QImage readPnmPicture(QIODevice &device, const PictureAllocation &allocate)
{
    return readPicture<PnmReader>(device, allocate);
}

QImage readTgaPicture(QIODevice &device, const PictureAllocation &allocate, const PictureAllocation &allocateWithAlpha)
{
    DeviceInput input(device);
    TgaReader reader(input);
    const bool keepsAlpha = allocateWithAlpha && reader.hasAlpha();
    const QSize size(reader.width(), reader.height());
    QImage picture = keepsAlpha ? allocateWithAlpha(size) : allocate(size);
    uchar *const bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    reader.readPixels(
        [bits, bytesPerLine](int y) {
            stopIfCancelled();
            return bits + qsizetype(y) * bytesPerLine;
        },
        keepsAlpha);
    if (keepsAlpha)
        makeOpaqueWhenNoAlphaIsSet(picture);
    return picture;
}

void makeOpaqueWhenNoAlphaIsSet(QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *pixel = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x, pixel += 4) {
            if (pixel[3] != 0)
                return;
        }
    }
    for (int y = 0; y < picture.height(); ++y) {
        uchar *pixel = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, pixel += 4)
            pixel[3] = 255;
    }
}
