#pragma once

#include "numbersprites.h"
#include "strokepath.h"
#include "widgets/popupmenu.h"

#include <QList>
#include <QObject>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <optional>

class CanvasPainting;
class CanvasView;
class GridGeometry;
class KeyState;
class QAction;
class QPainter;
class MapHistory;
class TerrainMap;
class GridDisplay;
class WindowDialogs;
struct MapChange;

/// Shows and hides the grid over the canvas, paints its lines and cell values,
/// and sets the value of the cell under the click that opened the menu a
/// non-left release on it opens. The value last chosen there is the current
/// cell value (1 at start), which a right click, a right drag (every cell it
/// passes) or a right drag with Ctrl (the rectangle of cells from the press to
/// the release) sets without a menu when begun with Shift held; each is one
/// step of the map's history. Left presses, motion and releases on the grid go
/// on stamping. The grid follows the map: it is laid anew at the map's size
/// when the map is resized, and repaints the cells whose value is set; it
/// covers the view at the view's zoom, and leaves the cells' tints to the view
/// where the view lays them in its own pixels. The map, the view and the canvas box
/// must outlive the controller.
class GridController : public QObject
{
    Q_OBJECT

public:
    GridController(WindowDialogs &dialogs, GridDisplay &grid, MapHistory &history, QWidget &canvasBoxContents,
                   CanvasView &view, CanvasPainting &painting, const KeyState &keys, QObject *parent = nullptr);
    ~GridController() override;

    /// Any button's release toggles the grid; the cell values stay as they are.
    void racsmutatoGombMouseUp();

    std::uint8_t currentCellValue() const { return m_currentCellValue; }

    /// The cell menu as the keyboard opens it with the grid shown: for the
    /// cell under the pointer where it is over the shown canvas, else for the
    /// cell at the middle of what the box shows.
    void openCellMenuFromKeyboard();

private:
    void mapChanged(const MapChange &change);
    void zoomChanged();
    // Lays a new grid of the map's current size over the canvas, replacing the old one.
    void rebuildGridOverlay();
    GridGeometry gridGeometry() const;
    // Whether the grid is shown with its cells tinted at the view's level, their numbers not fitting in them.
    bool tintsCells();
    // Device pixels to a screen pixel where the grid is shown.
    int deviceScale() const;
    const NumberSprites &sprites();

    void tvracsrajzolas(QPainter &painter, const QRect &exposed);
    void tvracsegerkattDown(Qt::MouseButton button, QPoint position);
    void tvracsegerkattMove(QPoint position);
    void tvracsegerkatt(Qt::MouseButton button, QPoint position);
    QList<MenuItem> cellMenuItems() const;
    // An item chosen in the menu opened over cell, or over no whole cell.
    void atmenukatt(const QAction &item, std::optional<QPoint> cell);
    void finishCellDrag(QPoint point);
    void setCells(const QList<QRect> &areas, std::uint8_t value);

    // A right drag begun with Shift: its press, and the cells it passes unless it is a rectangle.
    struct CellDrag
    {
        QPoint press;
        std::optional<StrokePath> stroke;
    };

    WindowDialogs &m_dialogs;
    GridDisplay &m_grid;
    MapHistory &m_history;
    const TerrainMap &m_map;
    QWidget &m_canvasBoxContents;
    CanvasView &m_view;
    CanvasPainting &m_painting;
    const KeyState &m_keys;
    std::uint8_t m_currentCellValue = 1;
    std::optional<CellDrag> m_cellDrag;
    // Drawn when the grid first needs them, which keeps 256 texts off the start,
    // and again for a screen of another scale.
    std::unique_ptr<NumberSprites> m_sprites;
};
