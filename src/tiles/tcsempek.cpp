/*
 * Draws the sheets of the source column and stacks them: layOutColumn hands each sheet the
 * column's zoom, setZoom resizes it, and the repaint sends shownPicture's pixels through
 * paintZoomed.
 */
#include "tcsempek.h"

#include "platform/bitmap.h"
#include "widgets/editorstate.h"
#include "zoomedpainting.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

const QImage &Tcsempek::shownPicture() const
{
    if (!hasAlpha(picture()))
        return picture();
    const QRgb background = palette().window().color().rgb();
    if (m_shown.isNull() || m_shownKey != picture().cacheKey() || m_shownBackground != background) {
        m_shown = flattenedOver(picture(), QColor(background));
        m_shownKey = picture().cacheKey();
        m_shownBackground = background;
    }
    return m_shown;
}

void Tcsempek::setZoom(SheetZoom zoom)
{
    m_zoom = zoom;
    resize(zoom.columnSize(picture().size()));
    update();
}

void Tcsempek::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintZoomed(painter, shownPicture(), m_zoom, event->rect(), palette().window().color());
}

void layOutColumn(const SourcePictures &sources)
{
    const SheetZoom zoom = sources.columnZoom;
    int below = 0;
    for (ImageControl *control : sources.sourceImages()) {
        // Only sheets are put in the column's list.
        auto *sheet = static_cast<Tcsempek *>(control);
        // The zoom comes first, because height() below must already be the height at this zoom.
        sheet->setZoom(zoom);
        // A sheet whose scaled place is 100 goes to 101 when the one above ends there.
        const int top = std::max(zoom.toColumn(sheet->homeTop()), below);
        sheet->move(0, top);
        below = top + sheet->height();
    }
}
