/*
 * Tells whether a paint can write its picture's memory directly, and where. The factory tests the
 * paint engine, device, format and transform in turn, and any failure gives none, so the caller
 * must paint another way. What it returns holds a raw pointer into the picture, which must stay in
 * place while rows are written.
 */
#include "devicepixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

DevicePixels::DevicePixels(std::uint8_t *bits, qsizetype bytesPerLine, QPoint offset, QRegion clip)
    : m_bits(bits)
    , m_bytesPerLine(bytesPerLine)
    , m_offset(offset)
    , m_clip(std::move(clip))
{
}

std::optional<DevicePixels> DevicePixels::of(QPainter &painter)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping())
        return std::nullopt;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto &image = *static_cast<QImage *>(device);
    const QImage::Format format = image.format();
    // A shared picture would have to be copied before it is written, away from the painter's.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
         && format != QImage::Format_ARGB32_Premultiplied)
        || !image.isDetached())
        return std::nullopt;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx())
        || transform.dy() != std::round(transform.dy()))
        return std::nullopt;
    const QPoint offset(int(transform.dx()), int(transform.dy()));
    // What the painter may paint: the part of the widget being painted, inside the picture.
    QRegion clip = engine->systemClip();
    // An empty system clip means no restriction, hence the whole picture; otherwise the
    // intersection keeps writes inside its memory.
    clip = clip.isEmpty() ? QRegion(image.rect()) : clip.intersected(image.rect());
    return DevicePixels(image.bits(), image.bytesPerLine(), offset, clip.translated(-offset));
}

PixelRows DevicePixels::at(QPoint point) const
{
    const QPoint device = point + m_offset;
    // Nothing is checked here: point must lie in writable(). Each pixel takes 4 bytes.
    return {m_bits + m_bytesPerLine * device.y() + qsizetype(device.x()) * 4, m_bytesPerLine};
}
