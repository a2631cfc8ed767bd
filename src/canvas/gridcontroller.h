#pragma once

#include "numbersprites.h"

#include <QObject>
#include <QPoint>

#include <memory>

class CanvasPainting;
class CanvasView;
class Dialogs;
class GridGeometry;
class QAction;
class QPainter;
class MapHistory;
class TerrainMap;
class GridDisplay;
struct WindowContext;
struct MapChange;

/// Shows and hides the grid over the canvas, paints its lines and cell values,
/// and sets a cell's value from the menu that a non-left release on it opens.
/// Left releases on the grid go on stamping. The grid follows the map: it is
/// laid anew at the map's size when the map is resized, and repaints the cells
/// whose value is set; it covers the view at the view's zoom. The map, the
/// view and the canvas box must outlive the controller.
class GridController : public QObject
{
    Q_OBJECT

public:
    GridController(const WindowContext &window, GridDisplay &grid, MapHistory &history, QWidget &canvasBoxContents,
                   const CanvasView &view, CanvasPainting &painting, Dialogs &dialogs, QObject *parent = nullptr);
    ~GridController() override;

    /// Any button's release toggles the grid; the cell values stay as they are.
    void racsmutatoGombMouseUp();

private:
    void mapChanged(const MapChange &change);
    void zoomChanged();
    // Lays a new grid of the map's current size over the canvas, replacing the old one.
    void rebuildGridOverlay();
    GridGeometry gridGeometry() const;
    // Device pixels to a screen pixel where the grid is shown.
    int deviceScale() const;
    const NumberSprites &sprites();

    void tvracsrajzolas(QPainter &painter, const QRect &exposed);
    void tvracsegerkatt(Qt::MouseButton button, QPoint position);
    void atmenukatt(const QAction &item);

    const WindowContext &m_window;
    GridDisplay &m_grid;
    MapHistory &m_history;
    const TerrainMap &m_map;
    QWidget &m_canvasBoxContents;
    const CanvasView &m_view;
    CanvasPainting &m_painting;
    Dialogs &m_dialogs;
    // Drawn when the grid first needs them, which keeps 256 texts off the start,
    // and again for a screen of another scale.
    std::unique_ptr<NumberSprites> m_sprites;
};
