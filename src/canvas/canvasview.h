#pragma once

#include "core/terrainmap.h"

#include <QPointer>
#include <QWidget>

/// The terrain canvas on screen. It paints the map's own picture, unscaled
/// from its top-left corner, and keeps no copy of it: a copy would share the
/// pixels, and the map's next stamp would then have to duplicate the whole
/// canvas. It repaints what each change of the map names and takes the canvas
/// size when the map is resized. Presses, the motion of a pressed button and
/// releases are reported in its own coordinates. Over the map it can show
/// tiles not stamped yet, as a stroke being drawn looks before it is made.
class CanvasView : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasView(QWidget *parent = nullptr);

    /// Shows map, at its size, from now on; called once. The map may go
    /// before the view.
    void showMap(const TerrainMap &map);

    /// Shows tile, which may be partly transparent, at each of corners too.
    void addPendingTiles(const QImage &tile, const QList<QPoint> &corners);
    void clearPendingTiles();

Q_SIGNALS:
    void mousePressed(Qt::MouseButton button, QPoint position);
    void mouseMoved(QPoint position);
    void mouseReleased(Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void mapChanged(const MapChange &change);

    QPointer<const TerrainMap> m_map;
    QImage m_pendingTile;
    QList<QPoint> m_pendingCorners;
};
