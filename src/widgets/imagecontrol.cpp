/*
 * Draws the exposed part of a picture, then background where an opaque control has no picture,
 * then whatever the paint hook adds. Setters that affect the look schedule a repaint, and mouse
 * events leave as signals.
 */
#include "imagecontrol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

ImageControl::ImageControl(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageControl::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    if (m_autoSize)
        resize(m_picture.size());
    update();
}

void ImageControl::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (m_autoSize)
        resize(m_picture.size());
}

void ImageControl::setOpaque(bool opaque)
{
    m_opaque = opaque;
    // With this attribute Qt does not clear the background first, so it must change together with
    // m_opaque, which makes paintEvent() fill the rest.
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    update();
}

void ImageControl::setPaintHook(PaintHook hook)
{
    m_paintHook = std::move(hook);
    update();
}

void ImageControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    const QRect shown = exposed & m_picture.rect();
    if (!shown.isEmpty())
        painter.drawImage(shown.topLeft(), m_picture, shown);
    // An opaque control shows background wherever the picture does not cover it.
    if (m_opaque) {
        // With a picture 60 wide and columns 50 to 99 exposed, columns 50 to 59 are drawn from it
        // and 60 to 99 are filled.
        const QRegion uncovered = QRegion(exposed) - QRegion(shown);
        for (const QRect &part : uncovered)
            painter.fillRect(part, palette().window());
    }
    if (m_paintHook)
        m_paintHook(painter, exposed);
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePressed(event->button(), event->position().toPoint());
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), event->position().toPoint());
}
