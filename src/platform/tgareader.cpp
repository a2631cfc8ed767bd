/*
 * Decodes a Truevision TGA picture in two stages: the constructor checks the header, skips the
 * identification field and turns a colour map into 4-byte entries, which leaves the input at the
 * first pixel. readPixels then loops over the stored rows: readRow undoes run-length packets into
 * one reused row buffer, and convertRow has colourOf turn each pixel into red, green, blue and
 * alpha and puts it at its shown column. Reading runs forward through m_buffer, and an unfinished
 * packet is carried between rows, so rows must be read in stored order and once.
 */
#include "tgareader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr const char *endsEarly = "the file ends before the picture does";

std::uint8_t fiveBits(unsigned value)
{
    // Rounds value x 255 / 31 to the nearest: 16 gives (8160 + 31) / 62 = 132, and 31 gives 255.
    return std::uint8_t((value * 255 * 2 + 31) / 62);
}

// A 15- or 16-bit value of 5 bits each of red, green and blue, the top bit
// being alpha; all four are written.
void fromFifteenBits(unsigned value, std::uint8_t *to)
{
    to[0] = fiveBits((value >> 10) & 31);
    to[1] = fiveBits((value >> 5) & 31);
    to[2] = fiveBits(value & 31);
    // 15-bit pixels get whatever alpha their top bit says, but m_hasAlpha is false for them, so
    // convertRow leaves it out.
    to[3] = (value & 0x8000) != 0 ? 255 : 0;
}

} // namespace

TgaReader::TgaReader(ByteInput &input)
    : m_input(input)
{
    std::uint8_t header[18];
    if (readFully(header, sizeof header) != sizeof header)
        throw DecodingRefusal("it ends within its 18-byte header");
    // Low byte first: 0x40 and 0x01 make 320.
    const auto word = [&header](int at) { return unsigned(header[at]) | unsigned(header[at + 1]) << 8; };
    const int idLength = header[0];
    const int mapType = header[1];
    const int type = header[2];
    m_firstEntry = word(3);
    const unsigned mapLength = word(5);
    const int entryBits = header[7];
    m_width = int(word(12));
    m_height = int(word(14));
    m_pixelBits = header[16];
    m_fromRight = (header[17] & 0x10) != 0;
    m_fromTop = (header[17] & 0x20) != 0;
    const bool alphaBits = (header[17] & 0x0F) != 0;

    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
        throw DecodingRefusal("its image type " + std::to_string(type) + " is none of 1, 2, 3, 9, 10 and 11");
    // Types 9, 10 and 11 become 1, 2 and 3; the coding is kept apart in m_runLengths.
    m_type = type & 7;
    m_runLengths = type >= 9;
    if (mapType > 1)
        throw DecodingRefusal("its colour map type " + std::to_string(mapType) + " is neither 0 nor 1");
    if (m_width == 0 || m_height == 0)
        throw DecodingRefusal("its header gives it a size of " + std::to_string(m_width) + " x "
                              + std::to_string(m_height) + " pixels");
    const bool depthTaken = m_type == 1 ? m_pixelBits == 8 || m_pixelBits == 16
        : m_type == 2 ? m_pixelBits == 15 || m_pixelBits == 16 || m_pixelBits == 24 || m_pixelBits == 32
                      : m_pixelBits == 8 || m_pixelBits == 16;
    if (!depthTaken)
        throw DecodingRefusal("its pixels of " + std::to_string(m_pixelBits) + " bits do not suit its image type "
                              + std::to_string(type));
    // Rounds up to whole bytes, so 15 bits take 2.
    m_pixelBytes = (m_pixelBits + 7) / 8;
    if (m_type == 1 && mapType != 1)
        throw DecodingRefusal("its pixels are colour indices, but it has no colour map");
    // 15 bits leave the top bit unused; the map's entries hold the alpha of
    // mapped pixels.
    const int alphaDepth = m_type == 1 ? entryBits : m_pixelBits;
    m_hasAlpha = alphaBits && (alphaDepth == 32 || alphaDepth == 16);

    // The length is a single byte, at most 255, so the field fits; it must be read although
    // unused, since the colour map and the pixels follow it.
    std::uint8_t skipped[256];
    if (readFully(skipped, std::size_t(idLength)) != std::size_t(idLength))
        throw DecodingRefusal(endsEarly);
    // A map is read even when the pixels do not use it, since it stands before them.
    if (mapType == 1) {
        if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
            throw DecodingRefusal("its colour map entries of " + std::to_string(entryBits)
                                  + " bits are none of 15, 16, 24 and 32");
        const std::size_t entryBytes = std::size_t(entryBits + 7) / 8;
        std::vector<std::uint8_t> stored(mapLength * entryBytes);
        if (readFully(stored.data(), stored.size()) != stored.size())
            throw DecodingRefusal(endsEarly);
        m_map.resize(std::size_t(mapLength) * 4);
        for (std::size_t i = 0; i < mapLength; ++i) {
            const std::uint8_t *entry = stored.data() + i * entryBytes;
            std::uint8_t *to = m_map.data() + i * 4;
            if (entryBytes == 2) {
                fromFifteenBits(unsigned(entry[0]) | unsigned(entry[1]) << 8, to);
            } else {
                to[0] = entry[2];
                to[1] = entry[1];
                to[2] = entry[0];
                to[3] = entryBytes == 4 ? entry[3] : 255;
            }
        }
    }
}

// Everything goes through the buffer, so that one-byte packet headers do not each cost a call of
// the input. Less than length comes back only when the input has ended.
std::size_t TgaReader::readFully(std::uint8_t *to, std::size_t length)
{
    std::size_t got = 0;
    while (got < length) {
        if (m_at == m_end) {
            m_at = 0;
            m_end = m_input.read(m_buffer.data(), m_buffer.size());
            if (m_end == 0)
                break;
        }
        const std::size_t part = std::min(length - got, m_end - m_at);
        std::memcpy(to + got, m_buffer.data() + m_at, part);
        m_at += part;
        got += part;
    }
    return got;
}

// The next row of stored pixels, run-length packets undone.
void TgaReader::readRow(std::uint8_t *stored)
{
    const auto pixelBytes = std::size_t(m_pixelBytes);
    if (!m_runLengths) {
        const std::size_t bytes = std::size_t(m_width) * pixelBytes;
        if (readFully(stored, bytes) != bytes)
            throw DecodingRefusal(endsEarly);
        return;
    }
    for (int x = 0; x < m_width;) {
        // A packet may cross rows: at width 100, a packet byte of 0xFF repeats its pixel 128
        // times, 100 here and 28 in the next row. The count and the pixel are members for that
        // reason.
        if (m_packetLeft == 0) {
            std::uint8_t packet = 0;
            if (readFully(&packet, 1) != 1)
                throw DecodingRefusal(endsEarly);
            m_packetLeft = (packet & 0x7F) + 1;
            m_packetRepeats = (packet & 0x80) != 0;
            if (m_packetRepeats && readFully(m_repeated.data(), pixelBytes) != pixelBytes)
                throw DecodingRefusal(endsEarly);
        }
        // Stops at the row's end, which is also the end of the stored buffer.
        const int count = std::min(m_packetLeft, m_width - x);
        std::uint8_t *to = stored + std::size_t(x) * pixelBytes;
        if (m_packetRepeats) {
            for (int i = 0; i < count; ++i)
                std::memcpy(to + std::size_t(i) * pixelBytes, m_repeated.data(), pixelBytes);
        } else if (readFully(to, std::size_t(count) * pixelBytes) != std::size_t(count) * pixelBytes) {
            throw DecodingRefusal(endsEarly);
        }
        m_packetLeft -= count;
        x += count;
    }
}

// Red, green, blue and alpha of a stored pixel, opaque where it has no alpha.
void TgaReader::colourOf(const std::uint8_t *pixel, std::uint8_t *to) const
{
    switch (m_type) {
    case 1: {
        const std::uint32_t index = m_pixelBytes == 1 ? pixel[0] : unsigned(pixel[0]) | unsigned(pixel[1]) << 8;
        const std::size_t entries = m_map.size() / 4;
        // The first test keeps the subtraction from wrapping below 0: a map of 4 entries from 16
        // takes indices 16 to 19.
        if (index < m_firstEntry || index - m_firstEntry >= entries)
            throw DecodingRefusal("a pixel's colour index " + std::to_string(index) + " lies outside its colour map of "
                                  + std::to_string(entries) + " colours from " + std::to_string(m_firstEntry));
        std::memcpy(to, m_map.data() + std::size_t(index - m_firstEntry) * 4, 4);
        return;
    }
    case 2:
        if (m_pixelBytes == 2) {
            fromFifteenBits(unsigned(pixel[0]) | unsigned(pixel[1]) << 8, to);
        } else {
            to[0] = pixel[2];
            to[1] = pixel[1];
            to[2] = pixel[0];
            to[3] = m_pixelBytes == 4 ? pixel[3] : 255;
        }
        return;
    default: // grey, and at 16 bits alpha after it
        to[0] = to[1] = to[2] = pixel[0];
        to[3] = m_pixelBytes == 2 ? pixel[1] : 255;
        return;
    }
}

void TgaReader::convertRow(const std::uint8_t *stored, std::uint8_t *to) const
{
    const auto outBytes = std::size_t(m_outBytes);
    for (int x = 0; x < m_width; ++x) {
        // At width 5, stored pixel 0 goes to column 4 when rows start from the right.
        const int shown = m_fromRight ? m_width - 1 - x : x;
        std::uint8_t colour[4];
        colourOf(stored + std::size_t(x) * std::size_t(m_pixelBytes), colour);
        // With 3 output bytes the copy stops before the alpha.
        std::memcpy(to + std::size_t(shown) * outBytes, colour, outBytes);
    }
}

void TgaReader::readPixels(const std::function<std::uint8_t *(int y)> &rowAt, bool keepAlpha)
{
    // convertRow relies on this being set first, and each row behind rowAt must have room for
    // m_width times as many bytes.
    m_outBytes = keepAlpha && m_hasAlpha ? 4 : 3;
    std::vector<std::uint8_t> stored(std::size_t(m_width) * std::size_t(m_pixelBytes));
    for (int i = 0; i < m_height; ++i) {
        readRow(stored.data());
        // For a picture stored from the bottom, rowAt is asked for the last row first.
        convertRow(stored.data(), rowAt(m_fromTop ? i : m_height - 1 - i));
    }
}
