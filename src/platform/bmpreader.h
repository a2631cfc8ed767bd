#pragma once

#include "byteinput.h"

#include <array>
#include <cstdint>
#include <functional>

/// Reads a Windows or OS/2 BMP file into rows of 24-bit red-green-blue
/// pixels. It takes every information header size (12, 16, 40, 52, 56, 64,
/// 108 and 124 bytes), palettes of 1, 2, 4 and 8 bits, RLE8 and RLE4 with
/// their deltas and early ends, 16- and 32-bit pixels with bit fields of any
/// width, 24-bit pixels, and rows stored from the top down or the bottom up;
/// anything else is refused with the reason. The colour space, the alpha
/// channel and the resolution of the file are left out: each pixel keeps the
/// colour it stores.
class BmpReader
{
public:
    /// Reads the headers and the palette; raises a DecodingRefusal when they
    /// describe no picture this reader takes.
    explicit BmpReader(ByteInput &input);

    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Writes every pixel of every row, 3 bytes each, to rowAt(y), y counted
    /// from the top; each row is asked for at most once while it is written,
    /// except in compressed files, which may jump between rows. Raises a
    /// DecodingRefusal when the pixel data is damaged or ends before every
    /// pixel is set.
    void readPixels(const std::function<std::uint8_t *(int y)> &rowAt);

    /// A bit field of width bits scaled to 8 bits by repeating its bits from
    /// the top: 31 of 5 bits gives 255, 16 gives 132; fields wider than 8 bits
    /// keep their top 8.
    static std::uint8_t scaleField(std::uint32_t value, int width);

private:
    enum class Coding { Palette, Rle8, Rle4, TrueColour24, BitFields };

    struct Field
    {
        int shift = 0;
        int width = 0;
        std::array<std::uint8_t, 256> scaled{};
    };

    void readHeaders();
    void setBitFields(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    void readPalette(std::uint64_t entries, int entryBytes, std::uint64_t pixelOffset);
    void readUncompressed(const std::function<std::uint8_t *(int y)> &rowAt);
    void convertRow(const std::uint8_t *from, std::uint8_t *to) const;
    void readRunLengths(const std::function<std::uint8_t *(int y)> &rowAt);
    std::size_t readFully(std::uint8_t *to, std::size_t length);

    ByteInput &m_input;
    std::uint64_t m_position = 0; // bytes read from the start of the file
    int m_width = 0;
    int m_height = 0;
    bool m_topDown = false;
    int m_bitsPerPixel = 0;
    Coding m_coding = Coding::Palette;
    std::array<Field, 3> m_fields; // red, green, blue
    std::array<std::array<std::uint8_t, 3>, 256> m_palette{}; // red, green, blue; entries not in the file black
};
