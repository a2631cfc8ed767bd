#pragma once

#include "core/sheetzoom.h"
#include "widgets/imagecontrol.h"

#include <QList>

class Tcsempek;

/// The marker laid exactly over the picked region of a source picture: it
/// shows the region as the sheet shows it, at the column's zoom, with a
/// dotted focus frame one column pixel wide over it. It has no handlers, so a
/// release over it reaches no picture.
class Tmutatoteglalap : public ImageControl
{
    Q_OBJECT

public:
    explicit Tmutatoteglalap(QWidget *parent = nullptr);

    /// Brings the marker above the pictures and repaints it with its frame.
    void mtrajzolas();

    /// Lays the marker over the region of sheet, of the marker's picture's
    /// size, whose top-left corner is corner, at the sheet's zoom.
    void placeOver(const Tcsempek &sheet, QPoint corner);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SheetZoom m_zoom;
};

/// The pixels of the one-pixel dotted focus frame along the inner edge of a
/// picture of the given size (every other pixel, each once) that lie in area.
QList<QPoint> focusFramePixels(QSize size, const QRect &area);
