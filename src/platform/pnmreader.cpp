/*
 * Decodes a portable anymap in two stages: the constructor parses the text header, and readPixels
 * then takes the pixels from where the header ended. Raw grey and colour samples of one byte go
 * through readRawBytes, a whole row at a time; the other forms are taken piece by piece. Both
 * paths draw on the same buffer, whose unread bytes lie between m_at and m_end, so reading runs
 * forward and the pixels can be read once.
 */
#include "pnmreader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// -1, the end of the input, does not count as white space, so the loops that skip blanks stop
// there.
bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

PnmReader::PnmReader(ByteInput &input)
    : m_input(input)
{
    if (next() != 'P')
        throw DecodingRefusal("it does not start with \"P\", as a portable anymap does");
    const int kind = next();
    if (kind < '1' || kind > '6')
        throw DecodingRefusal("its kind \"P" + std::string(1, char(kind < 0 ? '?' : kind)) + "\" is none of P1 to P6");
    m_kind = char(kind);
    const unsigned width = readNumber("width");
    const unsigned height = readNumber("height");
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        throw DecodingRefusal("its header gives it a size of " + std::to_string(width) + " x " + std::to_string(height)
                              + " pixels");
    m_width = int(width);
    m_height = int(height);
    // Bitmaps state no maximum; theirs stays at 1, which also keeps readPixels from taking them
    // for 16-bit samples.
    if (m_kind != '1' && m_kind != '4') {
        m_maximum = readNumber("largest sample value");
        if (m_maximum == 0 || m_maximum > 65535)
            throw DecodingRefusal("its largest sample value " + std::to_string(m_maximum) + " is not from 1 to 65535");
    }
    // Raw data starts after the one white-space character that ended the
    // last number, which readNumber has taken.
}

int PnmReader::next()
{
    if (m_at == m_end) {
        m_at = 0;
        m_end = m_input.read(m_buffer, sizeof m_buffer);
        if (m_end == 0)
            return -1;
    }
    return m_buffer[m_at++];
}

// Skips white space and comments, gathers the digits and takes one character beyond them; the end
// of the input may also close the number. After "255" and a line break, the next byte read is the
// first of the pixels.
unsigned PnmReader::readNumber(const char *what)
{
    int c = next();
    for (;;) {
        if (c == '#') {
            while (c >= 0 && c != '\n' && c != '\r')
                c = next();
        } else if (isSpace(c)) {
            c = next();
        } else {
            break;
        }
    }
    if (c < '0' || c > '9')
        throw DecodingRefusal(std::string(c < 0 ? "it ends before its " : "a character stands where it gives its ")
                              + what);
    std::uint64_t value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + unsigned(c - '0');
        // Checked after each digit, so value is below 2^32 before the next multiplication and
        // cannot overflow its 64 bits.
        if (value > 0xFFFFFFFFu)
            throw DecodingRefusal(std::string("its ") + what + " is too large");
        c = next();
    }
    // The character after a number belongs to no other token, except for
    // a plain bitmap's digits, which need no separator.
    if (c >= 0 && !isSpace(c) && c != '#')
        throw DecodingRefusal(std::string("its ") + what + " is followed by \"" + std::string(1, char(c)) + "\"");
    if (c == '#') {
        while (c >= 0 && c != '\n' && c != '\r')
            c = next();
    }
    return unsigned(value);
}

std::uint8_t PnmReader::scaled(unsigned sample) const
{
    if (sample > m_maximum)
        throw DecodingRefusal("a sample of " + std::to_string(sample) + " is larger than its largest value "
                              + std::to_string(m_maximum));
    // Adding half the divisor rounds to the nearest, halves up: sample 1 of maximum 2 gives (510 +
    // 2) / 4 = 128. The largest product, 65535 x 510, fits 32 bits.
    return std::uint8_t((sample * 255u * 2 + m_maximum) / (m_maximum * 2));
}

// Empties the buffer first and reads the remainder straight into the target, which spares a copy.
// A direct read happens only once the buffer is used up, so next() carries on at the right byte
// afterwards.
std::size_t PnmReader::readFully(std::uint8_t *to, std::size_t length)
{
    const std::size_t buffered = std::min(length, m_end - m_at);
    std::memcpy(to, m_buffer + m_at, buffered);
    m_at += buffered;
    std::size_t got = buffered;
    while (got < length) {
        const std::size_t part = m_input.read(to + got, length - got);
        if (part == 0)
            break;
        got += part;
    }
    return got;
}

void PnmReader::readRawBytes(const std::function<std::uint8_t *(int y)> &rowAt)
{
    const bool colour = m_kind == '6';
    const auto samples = std::size_t(m_width) * (colour ? 3 : 1);
    std::array<std::uint8_t, 256> scale{};
    for (unsigned v = 0; v <= m_maximum; ++v)
        scale[v] = scaled(v);
    for (int y = 0; y < m_height; ++y) {
        // The row's samples go straight into the picture's row, at its
        // start, and are spread out and scaled there from its end.
        std::uint8_t *to = rowAt(y);
        if (readFully(to, samples) != samples)
            throw DecodingRefusal("its pixels end at row " + std::to_string(y + 1) + " of " + std::to_string(m_height));
        // Entries of scale above the maximum are 0, so a sample too large would turn black
        // unnoticed; checking the row's largest covers the whole row at once.
        if (m_maximum < 255) {
            const std::uint8_t *largest = std::max_element(to, to + samples);
            scaled(*largest); // refuses a sample above the maximum
        }
        if (m_maximum == 255 && colour)
            continue;
        // Grey sample i spreads to bytes 3i to 3i + 2, so going down overwrites only samples
        // already used: of 4 pixels, sample 3 fills bytes 9 to 11 before sample 2 fills 6 to 8.
        for (std::size_t i = samples; i-- > 0;) {
            const std::uint8_t value = scale[to[i]];
            if (colour)
                to[i] = value;
            else
                to[i * 3] = to[i * 3 + 1] = to[i * 3 + 2] = value;
        }
    }
}

void PnmReader::readPixels(const std::function<std::uint8_t *(int y)> &rowAt)
{
    if ((m_kind == '5' || m_kind == '6') && m_maximum <= 255) {
        readRawBytes(rowAt);
        return;
    }
    const bool colour = m_kind == '3' || m_kind == '6';
    const bool raw = m_kind >= '4';
    const bool bits = m_kind == '1' || m_kind == '4';
    const bool wide = m_maximum > 255;
    const auto sample = [&](int y) -> unsigned {
        if (!raw) {
            if (!bits)
                return readNumber("samples");
            // Digits may stand without gaps, as in "0110", which readNumber would take for one
            // number.
            int c = next();
            while (isSpace(c) || c == '#') {
                if (c == '#') {
                    while (c >= 0 && c != '\n' && c != '\r')
                        c = next();
                }
                c = next();
            }
            if (c != '0' && c != '1')
                throw DecodingRefusal("its pixels end at row " + std::to_string(y + 1) + " of "
                                      + std::to_string(m_height));
            return unsigned(c - '0');
        }
        const int high = next();
        const int low = wide ? next() : 0;
        if (low < 0 || high < 0)
            throw DecodingRefusal("its pixels end at row " + std::to_string(y + 1) + " of " + std::to_string(m_height));
        return wide ? unsigned(high) << 8 | unsigned(low) : unsigned(high);
    };
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t *to = rowAt(y);
        if (bits) {
            // 1 is black; raw rows hold 8 pixels a byte, padded to a byte.
            int byte = 0;
            for (int x = 0; x < m_width; ++x, to += 3) {
                unsigned black = 0;
                if (raw) {
                    // Starting each row with a new byte drops the padding: 10 pixels take 2 bytes,
                    // and the last 6 bits are ignored.
                    if (x % 8 == 0) {
                        byte = next();
                        if (byte < 0)
                            throw DecodingRefusal("its pixels end at row " + std::to_string(y + 1) + " of "
                                                  + std::to_string(m_height));
                    }
                    black = unsigned(byte >> (7 - x % 8)) & 1;
                } else {
                    black = sample(y);
                }
                to[0] = to[1] = to[2] = black ? 0 : 255;
            }
            continue;
        }
        for (int x = 0; x < m_width; ++x, to += 3) {
            if (colour) {
                // Separate statements fix the order red, green, blue, as each call moves the input
                // on.
                to[0] = scaled(sample(y));
                to[1] = scaled(sample(y));
                to[2] = scaled(sample(y));
            } else {
                to[0] = to[1] = to[2] = scaled(sample(y));
            }
        }
    }
}
