#pragma once

#include "byteinput.h"

#include <cstdint>
#include <functional>

/// Reads a portable bitmap, grey map or pixmap (P1 to P6, plain and raw) into
/// rows of 24-bit red-green-blue pixels. Samples of any maximum from 1 to
/// 65535 are scaled to 8 bits by rounding value x 255 / maximum, so that the
/// maximum is white. A sample above the maximum, or data that ends before the
/// last pixel, is refused with the reason.
class PnmReader
{
public:
    /// Reads the header; raises a DecodingRefusal when it is not one.
    explicit PnmReader(ByteInput &input);

    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Writes every pixel of every row, 3 bytes each, to rowAt(y), y counted
    /// from the top, each row once.
    void readPixels(const std::function<std::uint8_t *(int y)> &rowAt);

private:
    int next(); // the next byte, or -1 at the end
    unsigned readNumber(const char *what);
    std::uint8_t scaled(unsigned sample) const;
    std::size_t readFully(std::uint8_t *to, std::size_t length);
    void readRawBytes(const std::function<std::uint8_t *(int y)> &rowAt); // P5 and P6 of 8-bit samples

    ByteInput &m_input;
    std::uint8_t m_buffer[64 * 1024];
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    char m_kind = 0; // '1' to '6'
    int m_width = 0;
    int m_height = 0;
    unsigned m_maximum = 1;
};
