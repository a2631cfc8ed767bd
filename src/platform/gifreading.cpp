// GIF through giflib rather than Qt's reader, which shows a file that ends
// early with its missing part black, and decodes into a 32-bit picture that
// is then converted. Here the first picture of the file is read row by row
// into the 24-bit picture, through its colour map; the parts of the screen
// it leaves uncovered show the background colour, a transparent colour
// keeps the colour the map gives it, and a file that ends before the last
// row is refused. Asked to keep alpha, the pixels of the transparent colour
// are made transparent, still with that colour.
#include "byteinput.h"
#include "cancellation.h"
#include "picturedecoders.h"

#include <QIODevice>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char *endsEarly = "the file ends before the picture does";

// The file giflib reads, the system's reason when a read of it fails, and
// whether giflib asked for bytes past its end.
struct GifInput
{
    QIODevice *device = nullptr;
    std::string failure;
    bool endedEarly = false;
};

int onRead(GifFileType *gif, GifByteType *to, int length)
{
    auto *input = static_cast<GifInput *>(gif->UserData);
    qint64 got = 0;
    while (got < length) {
        const qint64 part = input->device->read(reinterpret_cast<char *>(to) + got, qint64(length) - got);
        if (part < 0 && input->failure.empty())
            input->failure = "it cannot be read: " + input->device->errorString().toStdString();
        if (part <= 0)
            break;
        got += part;
    }
    if (got < length)
        input->endedEarly = true;
    return int(got);
}

[[noreturn]] void refuse(int error, const GifInput &input)
{
    if (!input.failure.empty())
        throw DecodingRefusal(input.failure);
    // giflib names a colour map cut short as a missing screen descriptor.
    if (input.endedEarly || error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON)
        throw DecodingRefusal(endsEarly);
    const char *message = GifErrorString(error);
    throw DecodingRefusal(message ? message : "giflib cannot read it");
}

void closeGif(GifFileType *gif)
{
    int error = 0;
    DGifCloseFile(gif, &error);
}

// Skips extension blocks up to the first picture's descriptor, and gives the
// transparent colour index that the last control block before it names, or -1.
int skipToPicture(GifFileType *gif, const GifInput &input)
{
    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            refuse(gif->Error, input);
        if (record == IMAGE_DESC_RECORD_TYPE)
            return transparent;
        if (record == TERMINATE_RECORD_TYPE)
            throw DecodingRefusal("it holds no picture");
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                refuse(gif->Error, input);
            // The block's length, its flags, the delay's two bytes, the index.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) != 0 ? block[4] : -1;
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    refuse(gif->Error, input);
            }
        }
    }
}

// Reads the rest of the file without decoding its pictures, so that a file
// cut short after its first picture is refused as well.
void skipToEnd(GifFileType *gif, const GifInput &input)
{
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            refuse(gif->Error, input);
        if (record == TERMINATE_RECORD_TYPE)
            return;
        int code = 0;
        GifByteType *block = nullptr;
        if (record == EXTENSION_RECORD_TYPE) {
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                refuse(gif->Error, input);
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    refuse(gif->Error, input);
            }
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR || DGifGetCode(gif, &code, &block) == GIF_ERROR)
                refuse(gif->Error, input);
            while (block) {
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                    refuse(gif->Error, input);
            }
        }
    }
}

// Paints the parts of the screen that the picture leaves uncovered.
void fillOutside(QImage &picture, const GifImageDesc &frame, GifColorType background, int pixelBytes)
{
    const int left = std::clamp(frame.Left, 0, picture.width());
    const int right = std::clamp(frame.Left + frame.Width, left, picture.width());
    const int top = std::clamp(frame.Top, 0, picture.height());
    const int bottom = std::clamp(frame.Top + frame.Height, top, picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        stopIfCancelled();
        const bool covered = y >= top && y < bottom;
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            if (covered && x == left)
                x = right;
            if (x >= picture.width())
                break;
            uchar *to = row + qsizetype(x) * pixelBytes;
            to[0] = background.Red;
            to[1] = background.Green;
            to[2] = background.Blue;
            if (pixelBytes == 4)
                to[3] = 255;
        }
    }
}

// The rows of an interlaced picture in the order they are stored.
std::vector<int> storedRowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    constexpr int starts[] = {0, 4, 2, 1};
    constexpr int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    }
    return rows;
}

} // namespace

QImage readGifPicture(QIODevice &device, const PictureAllocation &allocate, const PictureAllocation &allocateWithAlpha)
{
    GifInput input{&device, {}, false};
    int error = 0;
    GifFileType *opened = DGifOpen(&input, onRead, &error);
    if (!opened)
        refuse(error, input);
    const std::unique_ptr<GifFileType, void (*)(GifFileType *)> gif(opened, closeGif);
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    if (width <= 0 || height <= 0)
        throw DecodingRefusal("its screen has a size of " + std::to_string(width) + " x " + std::to_string(height)
                              + " pixels");
    const int transparent = skipToPicture(gif.get(), input);
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        refuse(gif->Error, input);
    const GifImageDesc &frame = gif->Image;
    const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map)
        throw DecodingRefusal("it has no colour map");
    if (frame.Width <= 0 || frame.Height <= 0)
        throw DecodingRefusal("its picture has a size of " + std::to_string(frame.Width) + " x "
                              + std::to_string(frame.Height) + " pixels");

    const bool keepsAlpha = allocateWithAlpha && transparent >= 0;
    QImage picture = keepsAlpha ? allocateWithAlpha(QSize(width, height)) : allocate(QSize(width, height));
    const int pixelBytes = keepsAlpha ? 4 : 3;
    std::vector<GifPixelType> indices(std::size_t(frame.Width));
    int largest = 0;
    for (const int y : storedRowOrder(frame.Height, frame.Interlace)) {
        stopIfCancelled();
        if (DGifGetLine(gif.get(), indices.data(), frame.Width) == GIF_ERROR)
            refuse(gif->Error, input);
        const int shownY = frame.Top + y;
        if (shownY < 0 || shownY >= height)
            continue;
        uchar *row = picture.scanLine(shownY);
        for (int x = 0; x < frame.Width; ++x) {
            const int shownX = frame.Left + x;
            if (shownX < 0 || shownX >= width)
                continue;
            const int index = indices[std::size_t(x)];
            largest = std::max(largest, index);
            if (index >= map->ColorCount)
                continue;
            const GifColorType &colour = map->Colors[index];
            uchar *to = row + qsizetype(shownX) * pixelBytes;
            to[0] = colour.Red;
            to[1] = colour.Green;
            to[2] = colour.Blue;
            if (keepsAlpha)
                to[3] = index == transparent ? 0 : 255;
        }
    }
    if (largest >= map->ColorCount)
        throw DecodingRefusal("a pixel's colour index " + std::to_string(largest) + " lies past its palette of "
                              + std::to_string(map->ColorCount) + " colours");
    skipToEnd(gif.get(), input);
    // Only now, so that a file that claims a large screen and ends early is
    // refused before the screen is painted.
    const ColorMapObject *screen = gif->SColorMap;
    fillOutside(picture, frame,
                screen && gif->SBackGroundColor < screen->ColorCount ? screen->Colors[gif->SBackGroundColor]
                                                                     : GifColorType{0, 0, 0},
                pixelBytes);
    return picture;
}
