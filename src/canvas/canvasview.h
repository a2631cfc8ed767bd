#pragma once

#include "core/terrainmap.h"
#include "halvedtiles.h"
#include "reducedcanvas.h"
#include "zoomlevel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class Progress;

/// The terrain canvas on screen, at a zoom level. At level 1 it paints the
/// map's own picture, unscaled from its top-left corner, and keeps no copy of
/// it: a copy would share the pixels, and the map's next stamp would then have
/// to duplicate the whole canvas. At other levels it paints the map's pixels
/// magnified, or their means, from its top-left corner too; from 1/4 down it
/// copies them from reductions of the picture, which it keeps current with
/// every change once they are first needed.
/// It repaints what each change of the map names and takes the canvas size at
/// its level when the map is resized. Presses, the motion of a pressed button
/// and releases are reported at the view's screen pixel under the pointer.
/// Over the map it can show tiles not stamped yet, as a stroke being drawn
/// looks before it is made.
class CanvasView : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasView(QWidget *parent = nullptr);
    ~CanvasView() override;

    /// Shows map, at its size, from now on; called once. The map may go
    /// before the view.
    void showMap(const TerrainMap &map);

    /// The size of the map shown, none before there is one.
    QSize canvasSize() const { return m_map ? m_map->canvasSize() : QSize(); }
    ZoomLevel zoom() const { return m_zoom; }
    /// Shows the map at zoom, taking the canvas size there.
    void setZoom(ZoomLevel zoom);

    /// Where reducing a canvas of longWorkBytes or more shows that it is busy.
    void setLongWorkProgress(std::function<std::unique_ptr<Progress>()> progress);
    static constexpr qsizetype longWorkBytes = qsizetype(512) << 20;

    /// The memory the zoom keeps besides the map.
    std::size_t zoomBytes() const;

    /// Shows tile, which may be partly transparent, at each of corners (map
    /// points) too.
    void addPendingTiles(const QImage &tile, const QList<QPoint> &corners);
    void clearPendingTiles();

Q_SIGNALS:
    void mousePressed(Qt::MouseButton button, QPoint position);
    void mouseMoved(QPoint position);
    void mouseReleased(Qt::MouseButton button, QPoint position);
    void zoomChanged(ZoomLevel zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void mapChanged(const MapChange &change);
    // Paints shown, of the view, at 1/2 or zoomed in.
    void paintFromPicture(QPainter &painter, const QImage &picture, const QRect &shown);
    // Paints part, at 1/2 or zoomed in, onto target: at 1/2 from the kept
    // tiles where they fit in what the zoom may keep, else straight from picture.
    void paintPictureRows(const QImage &picture, const QRect &part, const PixelRows &target);
    // Paints exposed at a level from 1/4 down, the background included,
    // straight into the pixels painted on; false where the painter does not
    // allow it or the background is no plain colour.
    bool paintFromMeans(QPainter &painter, const QRect &exposed) const;
    void paintPendingTiles(QPainter &painter, const QRect &shown) const;
    // Whether the view shows the reductions at zoom, or at its own level.
    static bool needsReduced(ZoomLevel zoom);
    bool needsReduced() const { return needsReduced(m_zoom); }
    // Builds the block sums for the current picture, busy where that runs long.
    void reduce();

    QPointer<const TerrainMap> m_map;
    ZoomLevel m_zoom;
    ReducedCanvas m_reduced;
    HalvedTiles m_halved;
    std::function<std::unique_ptr<Progress>()> m_longWorkProgress;
    QImage m_pendingTile;
    QList<QPoint> m_pendingCorners;
};
