#pragma once

#include <QObject>
#include <QPoint>

class CanvasView;
class ColourDialog;
class KeyState;
class MapHistory;
class PickedTile;
struct TileSizes;
struct WindowContext;

/// Puts pixels on the terrain map: stamps the picked tile where a button is
/// released over the canvas, and fills the whole canvas with a chosen
/// background colour. Both stamping routes draw the tile alike, leaving out its
/// transparent colour, so the picture never depends on whether the grid was
/// shown. Each stamp and fill is one step of the map's history; what is drawn
/// is repainted by those who show the map.
class CanvasPainting : public QObject
{
    Q_OBJECT

public:
    /// The window's main window owns the colour dialog.
    CanvasPainting(const WindowContext &window, const TileSizes &sizes, const PickedTile &picked, MapHistory &history,
                   const CanvasView &view, const KeyState &keys, ColourDialog &colourDialog, QObject *parent = nullptr);

    /// A release on the bare canvas, at position in the view: every button stamps.
    void terepVaszonMouseUp(Qt::MouseButton button, QPoint position);
    /// A left release on the grid overlay, which lies exactly over the view.
    void copyTileStamp(QPoint position);
    void htszinGombClick();

private:
    void stampTile(QPoint position);

    const WindowContext &m_window;
    const TileSizes &m_sizes;
    const PickedTile &m_picked;
    MapHistory &m_history;
    const CanvasView &m_view; // whose zoom turns positions into map points
    const KeyState &m_keys;
    ColourDialog &m_colourDialog;
};
