#pragma once

#include "core/sheetzoom.h"
#include "widgets/imagecontrol.h"

/// A loaded source picture in the source column, shown at the column's zoom
/// level; tiles are picked from its own copy of the file's pixels. A sheet
/// with an alpha channel shows laid over the column's background.
class Tcsempek : public ImageControl
{
    Q_OBJECT

public:
    using ImageControl::ImageControl;

    /// The sheet as it shows at level 1: its pixels, or for a sheet with an
    /// alpha channel those laid over the background, worked out again only
    /// when the pixels or the background change.
    const QImage &shownPicture() const;

    SheetZoom zoom() const { return m_zoom; }
    /// Shows the sheet at zoom, taking the size it has there.
    void setZoom(SheetZoom zoom);

    /// Where the sheet's top lies in the column at level 1; the other levels
    /// place it from there.
    int homeTop() const { return m_homeTop; }
    void setHomeTop(int top) { m_homeTop = top; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SheetZoom m_zoom;
    int m_homeTop = 0;
    mutable QImage m_shown;
    mutable qint64 m_shownKey = 0;
    mutable QRgb m_shownBackground = 0;
};

class SourcePictures;

/// Places the sheets of the column one below the other at the column's zoom
/// level, each at its level-1 place scaled and never over the one above it.
void layOutColumn(const SourcePictures &sources);
