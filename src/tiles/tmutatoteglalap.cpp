#include "tmutatoteglalap.h"

#include "tcsempek.h"
#include "zoomedpainting.h"

#include <QPainter>
#include <QPaintEvent>

Tmutatoteglalap::Tmutatoteglalap(QWidget *parent)
    : ImageControl(parent)
{
}

void Tmutatoteglalap::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    paintZoomed(painter, picture(), m_zoom, exposed, palette().window().color());
    if (picture().isNull())
        return;
    // The frame inverts the region's pixels on screen only; the pixels, which
    // the marker may share with the tile, stay as picked. It costs what the
    // repainted part costs.
    for (const QPoint pixel : focusFramePixels(size(), exposed)) {
        const QRgb shown = picture().pixel(sheetPixelAt(picture(), m_zoom, pixel));
        painter.fillRect(QRect(pixel, QSize(1, 1)), QColor(255 - qRed(shown), 255 - qGreen(shown), 255 - qBlue(shown)));
    }
}

void Tmutatoteglalap::placeOver(const Tcsempek &sheet, QPoint corner)
{
    m_zoom = sheet.zoom();
    setGeometry(m_zoom.columnRect(QRect(corner, picture().size())).translated(sheet.pos()));
    update();
}

void Tmutatoteglalap::mtrajzolas()
{
    raise();
    update();
}

QList<QPoint> focusFramePixels(QSize size, const QRect &area)
{
    QList<QPoint> pixels;
    const int width = size.width();
    const int height = size.height();
    const QRect inside = area & QRect(QPoint(0, 0), size);
    if (inside.isEmpty())
        return pixels;
    auto addDotted = [&pixels](int x, int y) {
        if ((x + y) % 2 == 0)
            pixels.append(QPoint(x, y));
    };
    // Each pixel of the edge once, also when the picture is one pixel thin.
    QList<int> rows{0};
    if (height > 1)
        rows.append(height - 1);
    for (int y : rows) {
        if (y >= inside.top() && y <= inside.bottom()) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                addDotted(x, y);
        }
    }
    QList<int> columns{0};
    if (width > 1)
        columns.append(width - 1);
    for (int x : columns) {
        if (x >= inside.left() && x <= inside.right()) {
            for (int y = std::max(1, inside.top()); y <= std::min(height - 2, inside.bottom()); ++y)
                addDotted(x, y);
        }
    }
    return pixels;
}
