#pragma once

#include "core/terrainmap.h"
#include "core/zoomlevel.h"
#include "gridgeometry.h"
#include "numbersprites.h"
#include "reducedcanvas.h"
#include "viewtiles.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Progress;

/// The terrain canvas on screen, at a zoom level. At level 1 it paints the
/// map's own picture, unscaled from its top-left corner, and keeps no copy of
/// it: a copy would share the pixels, and the map's next stamp would then have
/// to duplicate the whole canvas. At other levels it paints the map's pixels
/// magnified, or their means, from its top-left corner too; from 1/4 down it
/// copies them from reductions of the picture, which it keeps current with
/// every change once they are first needed. At 1/2 it keeps tiles of what it
/// showed. While the grid is shown it paints the grid over the picture: blue
/// lines, each whole cell's value, or where the values do not fit in the cells
/// their tints, which it lays in its own pixels from 1/2 down, in the tiles it
/// keeps, where those fit in what the zoom may keep (see laysTints).
/// It repaints what each change of the map names and takes the canvas size at
/// its level when the map is resized. Over the map and the grid it shows tiles
/// not stamped yet, as a stroke being drawn looks before it is made, and frames:
/// a rectangle being dragged, a selection, the outline under the pointer. All
/// of it is painted in one paint, in that order; the view takes no part in
/// what the pointer does over it.
class CanvasView : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasView(QWidget *parent = nullptr);
    ~CanvasView() override;

    /// Shows map, at its size, from now on; called once. The map may go
    /// before the view.
    void showMap(const TerrainMap &map);

    /// The map shown, none before there is one.
    const TerrainMap *map() const { return m_map; }
    /// The size of the map shown, none before there is one.
    QSize canvasSize() const { return m_map ? m_map->canvasSize() : QSize(); }
    ZoomLevel zoom() const { return m_zoom; }
    /// Shows the map at zoom, taking the canvas size there.
    void setZoom(ZoomLevel zoom);

    /// Where reducing the canvas shows that it is busy, once it has run long
    /// enough for a dialog.
    void setLongWorkProgress(std::function<std::unique_ptr<Progress>()> progress);

    /// The memory the zoom keeps besides the map.
    std::size_t zoomBytes() const;

    /// Whether the grid shows over the map; hidden at start. The cell values
    /// stay as they are either way.
    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool visible);
    /// Whether the grid tints the cells, their values not fitting in them at the view's level.
    bool tintsCells() const;
    /// Whether the view lays the grid's tints in the pixels it keeps, worked
    /// out once with the picture's: while the grid tints the cells, at 1/2 or
    /// below, with no tiles of a stroke shown over the map, and where the tiles
    /// of as much of the view as its box shows fit in what the zoom may keep
    /// beside the means. Elsewhere each paint lays them over the picture.
    bool laysTints() const;
    /// The grid as it lies over the view at its level, in device pixels of its screen.
    GridGeometry gridGeometry() const;

    /// Shows tile, which may be partly transparent, at each of corners (map
    /// points) too.
    void addPendingTiles(const QImage &tile, const QList<QPoint> &corners);
    void clearPendingTiles();

    /// Shows a frame round area (map pixels), a rectangle being dragged, or
    /// no frame with none.
    void setDragFrame(std::optional<QRect> area);
    std::optional<QRect> dragFrame() const { return m_dragFrame; }

Q_SIGNALS:
    void zoomChanged(ZoomLevel zoom);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void mapChanged(const MapChange &change);
    // Paints exposed's part of the picture, the background wherever it does not reach.
    void paintPicture(QPainter &painter, const QRect &exposed);
    // Paints the grid's lines, numbers and the tints not laid in the picture over shown.
    void paintGrid(QPainter &painter, const QRect &shown);
    void paintDragFrame(QPainter &painter) const;
    // The screen pixels a frame round area covers.
    QRect frameRect(const QRect &area) const;
    // Device pixels to a screen pixel where the grid is drawn in device pixels.
    int deviceScale() const;
    const NumberSprites &sprites() const;
    // Paints shown, of the view, at 1/2, zoomed in, or with the tints laid in.
    void paintRows(QPainter &painter, const QRect &shown);
    // Paints part, as paintRows does, onto target: from the kept tiles where
    // they fit in what the zoom may keep, else straight from the map or the
    // means, the tints laid over them.
    void paintViewRows(const QRect &part, const PixelRows &target);
    // How the kept tiles' pixels are worked out: at the view's level, with the tints if they are laid.
    ViewTiles::TileWork tileWork() const;
    // Works part of map's view out as tileWork says, on any of the painting threads.
    void paintTile(const TerrainMap &map, const QRect &part, std::uint8_t *scratch, const PixelRows &target) const;
    // The scratch of the tints, at the start of the tiles' work's scratch.
    std::size_t tintScratch() const;
    // The tints of map's grid as they lie in screen pixels at the view's level.
    GridGeometry tintGeometry(const TerrainMap &map) const;
    // The bytes the tiles may take beside the means.
    std::size_t tileBudget() const;
    // The largest part of the view its box can show at once.
    QSize boxedSize() const;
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
    ViewTiles m_tiles;
    // Whether the kept tiles, and the view's paint, hold the grid's tints: laysTints at the last paint.
    bool m_tinted = false;
    bool m_gridVisible = false;
    // Drawn when the grid first needs them, which keeps 256 texts off the start,
    // and again for a screen of another scale.
    mutable std::unique_ptr<NumberSprites> m_sprites;
    std::optional<QRect> m_dragFrame;
    // While the means of a resized map are made: the view's paint leaves what it showed.
    bool m_paintHeld = false;
    std::function<std::unique_ptr<Progress>()> m_longWorkProgress;
    QImage m_pendingTile;
    QList<QPoint> m_pendingCorners;
};
