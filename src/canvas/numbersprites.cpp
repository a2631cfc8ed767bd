/*
 * Renders the texts of 0 to 255 once, in the constructor, as pictures of one height.
 */
#include "numbersprites.h"

#include <QFontMetrics>
#include <QPainter>

NumberSprites::NumberSprites(const QFont &font, int scale)
    : m_scale(scale)
{
    const QFontMetrics metrics(font);
    m_height = metrics.height() * scale;
    for (int value = 0; value < 256; ++value) {
        const QString digits = QString::number(value);
        QImage sprite(metrics.horizontalAdvance(digits) * scale, m_height, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::white);
        QPainter painter(&sprite);
        // The metrics are unscaled, so an advance of 14 at scale 2 fills a sprite 28 wide.
        painter.scale(scale, scale);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.ascent(), digits);
        // Painting must end before the sprite is moved from below.
        painter.end();
        m_maxWidth = std::max(m_maxWidth, sprite.width());
        m_widths[std::size_t(value)] = sprite.width();
        m_sprites[value] = std::move(sprite);
    }
}
