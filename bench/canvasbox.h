// The canvas box as the window lays it out, for the paths that paint it.
#pragma once

#include "harness.h"

#include "core/terrainmap.h"
#include "support/canvasrig.h"

#include <QScrollBar>
#include <QWindow>

// The canvas box as the window lays it out at 1920 x 1080, with what it needs
// to run: the rigs below give its map its content, then show it.
class CanvasBox
{
public:
    CanvasBox(const CanvasBox &) = delete;
    CanvasBox &operator=(const CanvasBox &) = delete;

    /// Paints the whole view, canvas and grid, as the screen's backing store gets it.
    void repaintView() { m_rig.box.viewport()->render(&m_screen, QPoint(), QRegion(), QWidget::DrawChildren); }

    TerrainMap &terrain() { return m_rig.map; }

    /// Picks a tile of pixels to stamp, and takes its size as the tile size.
    void pickTile(const QImage &pixels, bool transparent = false, std::uint32_t key = 0)
    {
        m_rig.pickTile(pixels, transparent, key);
    }

protected:
    CanvasBox() = default;
    ~CanvasBox() = default;

    /// Shows the box over the map as it is now, with the grid if asked, and
    /// waits until it is on the screen, since painting happens only then.
    void show(bool withGrid)
    {
        m_rig.box.resize(952, 994);
        if (withGrid)
            m_rig.grid().racsmutatoGombMouseUp();
        m_rig.box.show();
        while (!m_rig.box.windowHandle() || !m_rig.box.windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        m_screen = QImage(m_rig.box.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    CanvasRig m_rig;
    QImage m_screen;
};

// The box scrolled to the middle of a square canvas with the grid shown.
class ShownCanvas : public CanvasBox
{
public:
    ShownCanvas(int side, int cell)
    {
        m_rig.map.setGridSize(QSize(cell, cell));
        m_rig.map.resizeCanvas(QSize(side, side));
        for (int c = 0; c < m_rig.map.cellValues().columns(); c += 3) {
            for (int r = 0; r < m_rig.map.cellValues().rows(); r += 2)
                m_rig.map.setCellValues({QRect(c, r, 1, 1)}, std::uint8_t(c + r));
        }
        show(true);
        m_rig.box.horizontalScrollBar()->setValue(side / 2);
        m_rig.box.verticalScrollBar()->setValue(side / 2);
        QApplication::processEvents();
    }

    QPoint middle() const { return m_rig.canvas->mapFrom(m_rig.box.viewport(), QPoint(400, 400)); }

    /// A release on the grid over the canvas, and the repaint it causes.
    void stampAndShow(QPoint at)
    {
        m_rig.painting().copyTileStamp(at);
        QApplication::processEvents();
    }
};
