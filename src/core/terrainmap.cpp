#include "terrainmap.h"

#include "rowworkers.h"

#include "platform/bitmap.h"

#include <stdexcept>
#include <utility>

TerrainMap::TerrainMap(QObject *parent)
    : QObject(parent)
{
}

MapChange TerrainMap::stampTile(const QImage &tile, QPoint corner, std::optional<std::uint32_t> transparentColour)
{
    if (transparentColour)
        copyPixelsExcept(tile, tile.rect(), m_picture, corner, *transparentColour);
    else
        copyPixels(tile, tile.rect(), m_picture, corner);
    return announce({.pixels = QRect(corner, tile.size()) & m_picture.rect(), .cells = QRect(), .resized = false});
}

MapChange TerrainMap::fill(const QColor &colour)
{
    fillPixels(m_picture, m_picture.rect(), colour);
    return announce({.pixels = m_picture.rect(), .cells = QRect(), .resized = false});
}

MapChange TerrainMap::setCellValue(int column, int row, std::uint8_t value)
{
    if (column < 0 || row < 0 || column >= m_cellValues.columns() || row >= m_cellValues.rows())
        return {};
    m_cellValues[column][row] = value;
    return announce({.pixels = QRect(), .cells = QRect(column, row, 1, 1), .resized = false});
}

MapChange TerrainMap::resizeCanvas(QSize size)
{
    QImage picture = newPicture(size.width(), size.height());
    // On every core: the copy is mostly the first touch of the new picture's pages.
    copySharedPart(m_picture, picture);
    CellGrid cells = CellGrid::zeroed(size.width(), size.height(), m_gridSize.width(), m_gridSize.height());

    // Nothing below can fail.
    m_canvasSize = size;
    letGo(std::exchange(m_picture, std::move(picture)));
    m_cellValues = std::move(cells);
    return announce({.pixels = m_picture.rect(), .cells = allCells(), .resized = true});
}

MapChange TerrainMap::setGridSize(QSize cell)
{
    CellGrid cells = CellGrid::zeroed(m_canvasSize.width(), m_canvasSize.height(), cell.width(), cell.height());

    m_gridSize = cell;
    m_cellValues = std::move(cells);
    return announce({.pixels = QRect(), .cells = allCells(), .resized = true});
}

MapChange TerrainMap::rewritePixels(const QRect &rect, const std::function<void(const ByteRows &)> &rewrite)
{
    const QRect area = rect & m_picture.rect();
    if (area.isEmpty())
        return {};
    {
        // Written in place, so the canvas does not paint until it is done.
        const NoPaintingWhileWorkersRun inPlace;
        rewrite(pixelRows(m_picture, area));
    }
    return announce({.pixels = area, .cells = QRect(), .resized = false});
}

MapChange TerrainMap::restoreCanvas(QSize size, QImage picture, CellGrid cells)
{
    return replaceMap(size, std::move(picture), m_gridSize, std::move(cells));
}

MapChange TerrainMap::restoreGrid(QSize cell, CellGrid cells)
{
    checkCells(cells, m_canvasSize, cell);

    m_gridSize = cell;
    m_cellValues = std::move(cells);
    return announce({.pixels = QRect(), .cells = allCells(), .resized = true});
}

MapChange TerrainMap::replaceMap(QSize size, QImage picture, QSize cell, CellGrid cells)
{
    const bool fits = size.isEmpty() ? picture.isNull() : picture.size() == size && picture.format() == pictureFormat;
    if (!fits)
        throw std::invalid_argument("a picture not of the canvas size");
    checkCells(cells, size, cell);

    m_canvasSize = size;
    m_gridSize = cell;
    letGo(std::exchange(m_picture, std::move(picture)));
    m_cellValues = std::move(cells);
    return announce({.pixels = m_picture.rect(), .cells = allCells(), .resized = true});
}

void TerrainMap::letGo(QImage picture)
{
    // Freeing hundreds of megabytes would hold up the window as long as writing them.
    constexpr qsizetype largePicture = qsizetype(8) << 20;
    if (picture.sizeInBytes() >= largePicture)
        releaseInBackground(std::move(picture));
}

MapChange TerrainMap::announce(const MapChange &change)
{
    if (!change.isEmpty())
        Q_EMIT changed(change);
    return change;
}

QRect TerrainMap::allCells() const
{
    return m_cellValues.isEmpty() ? QRect() : QRect(0, 0, m_cellValues.columns(), m_cellValues.rows());
}

void TerrainMap::checkCells(const CellGrid &cells, QSize canvas, QSize cell)
{
    if (cells.columns() != CellGrid::cellsAlong(canvas.width(), cell.width())
        || cells.rows() != CellGrid::cellsAlong(canvas.height(), cell.height()))
        throw std::invalid_argument("cells not dimensioned for the canvas and grid");
}
