#pragma once

#include <QFont>
#include <QImage>

#include <array>
#include <cstdint>

/// The 256 cell numbers as small opaque pictures: the decimal text in black on
/// a white box as wide as the text and as high as the font. Drawing one is a
/// copy of its rows, which is what lets a grid of thousands of cells repaint
/// in time. On a screen of scale device pixels to a pixel the pictures are
/// that many times larger, so that the text keeps its size and stays sharp.
class NumberSprites
{
public:
    explicit NumberSprites(const QFont &font = QFont(), int scale = 1);

    const QImage &sprite(std::uint8_t value) const { return m_sprites[value]; }
    int width(std::uint8_t value) const { return m_widths[value]; }
    int height() const { return m_height; }
    int maxWidth() const { return m_maxWidth; }
    int scale() const { return m_scale; }

private:
    std::array<QImage, 256> m_sprites; // ARGB32_Premultiplied, every pixel opaque
    std::array<int, 256> m_widths{}; // asked for each line of each box drawn
    int m_scale = 1;
    int m_height = 0;
    int m_maxWidth = 0;
};
