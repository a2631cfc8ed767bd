#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>

class ColourDialog;
class KeyState;
class MapHistory;
class PickedTile;
struct TileSizes;
class WindowDialogs;

/// Puts pixels on the terrain map: stamps the picked tile, once or at many
/// corners, and fills the whole canvas with a chosen background colour. Every
/// stamp draws the tile alike, leaving out its transparent colour. Each stamp,
/// set of corners and fill is one step of the map's history; what is drawn is
/// repainted by those who show the map.
class CanvasPainting : public QObject
{
    Q_OBJECT

public:
    /// The colour dialog shows over the dialogs' main window.
    CanvasPainting(const WindowDialogs &dialogs, const TileSizes &sizes, const PickedTile &picked, MapHistory &history,
                   const KeyState &keys, ColourDialog &colourDialog, QObject *parent = nullptr);

    bool hasTile() const;
    QSize tileSize() const;
    /// The lattice of strokes and rectangles: the picked tile's own size, which
    /// a quarter turn of a tile of another width than height changes.
    QSize strokeTileSize() const;
    /// Stamps the picked tile released at point of the map: snapped to whole
    /// tiles, or just there while Ctrl is held (read from the keyboard now).
    void stampTile(QPoint point);
    /// Stamps the picked tile at each of corners, as one step.
    void stampTiles(const QList<QPoint> &corners);
    /// The tile as the canvas shows it before it is stamped: transparent where stamping leaves it out.
    QImage pendingTile() const;
    /// A tile of the tile size in the background colour last chosen (black at start).
    QImage backgroundTile() const;
    /// Fills the tile-size block at each of corners with the background colour, as one step.
    void eraseTiles(const QList<QPoint> &corners);

    void htszinGombClick();

private:
    const WindowDialogs &m_dialogs;
    const TileSizes &m_sizes;
    const PickedTile &m_picked;
    MapHistory &m_history;
    const KeyState &m_keys;
    ColourDialog &m_colourDialog;
};
