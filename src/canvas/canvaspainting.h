#pragma once

#include "strokepath.h"

#include <QImage>
#include <QObject>
#include <QPoint>

#include <optional>

class CanvasView;
class ColourDialog;
class KeyState;
class MapHistory;
class PickedTile;
struct TileSizes;
class WindowDialogs;

/// Puts pixels on the terrain map: stamps the picked tile where a button is
/// released over the canvas, and fills the whole canvas with a chosen
/// background colour. Both stamping routes draw the tile alike, leaving out its
/// transparent colour, so the picture never depends on whether the grid was
/// shown. A left drag begun with Shift held is a stroke: the tile goes to every
/// whole-tile place the pointer passes, and shows there while the drag goes
/// on; begun with Ctrl and Shift held it is a rectangle of tiles from the
/// press to the release. Each stamp, stroke, rectangle and fill is one step of
/// the map's history; what is drawn is repainted by those who show the map.
class CanvasPainting : public QObject
{
    Q_OBJECT

public:
    /// The colour dialog shows over the dialogs' main window.
    CanvasPainting(const WindowDialogs &dialogs, const TileSizes &sizes, const PickedTile &picked, MapHistory &history,
                   const KeyState &keys, ColourDialog &colourDialog, CanvasView &view, QObject *parent = nullptr);

    /// A press, the motion of a pressed button and a release, at a position in
    /// the view, on the bare canvas or on the grid over it. A release that
    /// ends no drag stamps once, whatever the button.
    void terepVaszonMouseDown(Qt::MouseButton button, QPoint position);
    void terepVaszonMouseMove(QPoint position);
    void terepVaszonMouseUp(Qt::MouseButton button, QPoint position);
    /// A left release on the grid overlay, which lies exactly over the view.
    void copyTileStamp(QPoint position);
    void htszinGombClick();

private:
    enum class Drag { Stroke, Rectangle };

    void stampTile(QPoint point);
    void finishDrag(QPoint point);
    void showStroke();
    // The tile as the canvas shows it while a stroke is drawn: transparent where stamping leaves it out.
    QImage pendingTile() const;
    QSize tileSize() const;
    // The lattice of strokes and rectangles: the picked tile's own size.
    QSize strokeTileSize() const;

    const WindowDialogs &m_dialogs;
    const TileSizes &m_sizes;
    const PickedTile &m_picked;
    MapHistory &m_history;
    const KeyState &m_keys;
    ColourDialog &m_colourDialog;
    CanvasView &m_view;

    std::optional<Drag> m_drag;
    QPoint m_pressPoint;
    std::optional<StrokePath> m_stroke;
    qsizetype m_shownPositions = 0;
    QImage m_pendingTile;
};
