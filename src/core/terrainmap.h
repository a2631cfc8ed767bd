#pragma once

#include "byterows.h"
#include "cellgrid.h"
#include "mapchange.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>

class QColor;

/// The map being edited: the canvas picture, the value of every whole grid
/// cell, and the canvas and grid sizes both are dimensioned from. The picture
/// is 24-bit and exactly the canvas size, or none while a canvas dimension is
/// 0; the cells are CellGrid::zeroed for the canvas and grid sizes.
///
/// Every edit is one call that returns what it changed and announces the same
/// change through changed() before it returns; an edit that changes nothing
/// announces nothing.
class TerrainMap : public QObject
{
    Q_OBJECT

public:
    /// A map of no size: no picture, no cells.
    explicit TerrainMap(QObject *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    const CellGrid &cellValues() const { return m_cellValues; }
    QSize canvasSize() const { return m_canvasSize; }
    int gridWidth() const { return m_gridSize.width(); }
    int gridHeight() const { return m_gridSize.height(); }
    QSize gridSize() const { return m_gridSize; }

    /// What of the picture tiles of size tile with their top-left corners at
    /// corners would draw on: rectangles inside it that do not overlap, as
    /// tiledAreas joins them; none when the tiles fall off the canvas.
    QList<QRect> stampArea(const QList<QPoint> &corners, QSize tile) const;
    /// The parts of areas of cells (columns and rows) that lie on the grid.
    QList<QRect> cellArea(const QList<QRect> &areas) const;
    /// Whether every cell of areas, which lie on the grid, holds value.
    bool cellsHold(const QList<QRect> &areas, std::uint8_t value) const;

    /// Copies tile onto the picture with its top-left corner at each of
    /// corners, leaving out the pixels of transparentColour (0x00BBGGRR) when
    /// one is given. Whatever falls off the canvas is left out. The corners
    /// differ by whole tiles, so the tiles do not overlap; else
    /// std::invalid_argument is raised and nothing is drawn.
    MapChange stampTiles(const QImage &tile, const QList<QPoint> &corners,
                         std::optional<std::uint32_t> transparentColour = std::nullopt);
    /// Fills the whole picture with colour.
    MapChange fill(const QColor &colour);
    /// Sets every cell of areas (columns and rows) to value; there are no
    /// cells outside the grid.
    MapChange setCellValues(const QList<QRect> &areas, std::uint8_t value);

    /// Gives the canvas a new size: the part of the picture that still fits is
    /// kept, the rest is black, and every cell is 0. The new picture and cells
    /// are obtained before the map switches to them, so when they cannot be
    /// had (a PlatformError from newPicture, std::bad_alloc from the cells) the
    /// map stays exactly as it was.
    MapChange resizeCanvas(QSize size);
    /// Gives the grid a new cell size; every cell is 0. Like resizeCanvas, it
    /// changes nothing when the cells cannot be had.
    MapChange setGridSize(QSize cell);

    /// The rows of bytes of an area of the picture or of the cells.
    using RowsOf = std::function<ByteRows(const QRect &area)>;
    /// Writes pixels back, for taking an edit back: rewrite is handed the rows
    /// of any of areas, which lie inside the picture, and changes only those
    /// bytes; it either raises an error having written nothing or writes all
    /// it means to. What holds the areas is then announced as drawn.
    MapChange rewritePixels(const QList<QRect> &areas, const std::function<void(const RowsOf &rowsOf)> &rewrite);
    /// The same for areas of cells (columns and rows), which lie on the grid.
    MapChange rewriteCells(const QList<QRect> &areas, const std::function<void(const RowsOf &rowsOf)> &rewrite);
    /// Puts back a canvas size with the picture and cells it had, for taking a
    /// resize back. The picture must be 24-bit and exactly size, or none when a
    /// dimension is 0, and the cells dimensioned for size and the grid; when
    /// they are not, std::invalid_argument is raised and the map stays as it was.
    MapChange restoreCanvas(QSize size, QImage picture, CellGrid cells);
    /// Gives the grid a cell size with the cells it holds, as restoreCanvas
    /// does: for taking a grid change back, or for cells read from a file.
    MapChange restoreGrid(QSize cell, CellGrid cells);
    /// Replaces all of the map at once, for a map opened from its files: the
    /// canvas takes size with picture, and the grid takes cells of size cell,
    /// on the terms of restoreCanvas.
    MapChange replaceMap(QSize size, QImage picture, QSize cell, CellGrid cells);

Q_SIGNALS:
    void changed(const MapChange &change);

private:
    // A picture the map no longer shows; a large one is freed on another thread.
    static void letGo(QImage picture);
    MapChange announce(const MapChange &change);
    // The whole grid, or QRect() when it has no cells.
    QRect allCells() const;
    // Raises std::invalid_argument unless cells are dimensioned for the canvas and cell size.
    static void checkCells(const CellGrid &cells, QSize canvas, QSize cell);

    QSize m_canvasSize{0, 0};
    QSize m_gridSize{0, 0};
    QImage m_picture;
    CellGrid m_cellValues;
};
