#pragma once

#include "byteinput.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

/// Reads a Truevision TGA file into rows of 24-bit red-green-blue pixels. It
/// takes every image type that holds a picture (1 and 9 colour-mapped, 2 and
/// 10 true colour, 3 and 11 grey, uncompressed and run-length coded, with
/// runs that go on across rows), colour maps of 15-, 16-, 24- and 32-bit
/// entries with 8- or 16-bit indices, true colour of 15, 16, 24 and 32 bits,
/// grey of 8 bits and of 16 (grey and alpha), rows from the bottom or the top
/// and from the left or the right; the footer of version 2.0 files is neither
/// needed nor read. Each pixel keeps the colour it stores, 5-bit fields
/// scaled to 8 bits by rounding; its alpha, where the header gives the pixels
/// or the map's entries alpha bits, is left out unless it is asked for.
class TgaReader
{
public:
    /// Reads the header and the colour map; raises a DecodingRefusal when
    /// they describe no picture this reader takes.
    explicit TgaReader(ByteInput &input);

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Whether the pixels carry alpha: 8 bits of a 32-bit or grey-and-alpha
    /// pixel or map entry, the top bit of a 16-bit one.
    bool hasAlpha() const { return m_hasAlpha; }

    /// Writes every pixel of every row to rowAt(y), y counted from the top,
    /// each row once: 3 bytes each, or with keepAlpha and hasAlpha() 4, the
    /// alpha after the colour. Raises a DecodingRefusal when the data ends
    /// early or names a colour the map does not have.
    void readPixels(const std::function<std::uint8_t *(int y)> &rowAt, bool keepAlpha = false);

private:
    std::size_t readFully(std::uint8_t *to, std::size_t length);
    void readRow(std::uint8_t *stored);
    void convertRow(const std::uint8_t *stored, std::uint8_t *to) const;
    void colourOf(const std::uint8_t *pixel, std::uint8_t *to) const;

    ByteInput &m_input;
    std::array<std::uint8_t, 64 * 1024> m_buffer{};
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    int m_type = 0; // 1, 2 or 3, whether run-length coded or not
    bool m_runLengths = false;
    int m_width = 0;
    int m_height = 0;
    int m_pixelBytes = 0;
    int m_pixelBits = 0;
    bool m_hasAlpha = false;
    int m_outBytes = 3; // bytes written for each pixel
    bool m_fromTop = false;
    bool m_fromRight = false;
    std::uint32_t m_firstEntry = 0;
    std::vector<std::uint8_t> m_map; // red, green, blue and alpha for each entry
    // A run-length packet that goes on into the next row.
    int m_packetLeft = 0;
    bool m_packetRepeats = false;
    std::array<std::uint8_t, 4> m_repeated{};
};
