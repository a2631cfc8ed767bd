#include "terrainmap.h"

#include "rowworkers.h"

#include "platform/bitmap.h"
#include "tiledareas.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

TerrainMap::TerrainMap(QObject *parent)
    : QObject(parent)
{
}

QList<QRect> TerrainMap::stampArea(const QList<QPoint> &corners, QSize tile) const
{
    QList<QRect> areas;
    for (const QRect &area : tiledAreas(corners, tile)) {
        const QRect drawn = area & m_picture.rect();
        if (!drawn.isEmpty())
            areas.append(drawn);
    }
    return areas;
}

QList<QRect> TerrainMap::cellArea(const QList<QRect> &areas) const
{
    QList<QRect> onGrid;
    for (const QRect &area : areas) {
        const QRect cells = area & allCells();
        if (!cells.isEmpty())
            onGrid.append(cells);
    }
    return onGrid;
}

bool TerrainMap::cellsHold(const QList<QRect> &areas, std::uint8_t value) const
{
    return std::ranges::all_of(areas, [&](const QRect &area) {
        const ConstByteRows rows = cellRows(m_cellValues, area);
        for (std::size_t row = 0; row < rows.count; ++row) {
            const std::uint8_t *bytes = rows.row(row);
            if (std::any_of(bytes, bytes + rows.length, [value](std::uint8_t cell) { return cell != value; }))
                return false;
        }
        return true;
    });
}

MapChange TerrainMap::stampTiles(const QImage &tile, const QList<QPoint> &corners,
                                 std::optional<std::uint32_t> transparentColour)
{
    if (!onOneLattice(corners, tile.size()))
        throw std::invalid_argument("tiles that overlap");
    // Tiles side by side are drawn as the one area they cover, row by row.
    const QList<QRect> areas = stampArea(corners, tile.size());
    std::vector<ByteRows> rows;
    rows.reserve(std::size_t(areas.size()));
    std::size_t bytes = 0;
    for (const QRect &area : areas) {
        rows.push_back(pixelRows(m_picture, area));
        bytes += rows.back().byteCount();
    }
    const auto draw = [&](std::size_t index, std::size_t) {
        tileRows(tile, rows[index].first, rows[index].stride, areas[qsizetype(index)], corners.constFirst(),
                 transparentColour);
    };
    // The many small areas of a long stroke are drawn on several threads at
    // once: each is a few rows far apart in the picture, so drawing them
    // waits mostly on memory, which many cores wait on side by side. Fewer,
    // larger ones are drawn here, each a run that memory streams.
    const std::size_t pieces = piecesOfBytes(bytes);
    if (pieces > 1 && rows.size() > pieces) {
        // Written in place, so the canvas does not paint until it is done.
        const NoPaintingWhileWorkersRun inPlace;
        forEachPiece(rows.size(), workerCount(pieces), draw);
    } else {
        for (std::size_t index = 0; index < rows.size(); ++index)
            draw(index, 0);
    }
    return announce({.pixels = boundingRect(areas), .cells = QRect(), .resized = false});
}

MapChange TerrainMap::fill(const QColor &colour)
{
    fillPixels(m_picture, m_picture.rect(), colour);
    return announce({.pixels = m_picture.rect(), .cells = QRect(), .resized = false});
}

MapChange TerrainMap::setCellValues(const QList<QRect> &areas, std::uint8_t value)
{
    const QList<QRect> cells = cellArea(areas);
    for (const QRect &area : cells) {
        const ByteRows rows = cellRows(m_cellValues, area);
        for (std::size_t row = 0; row < rows.count; ++row)
            std::memset(rows.row(row), value, rows.length);
    }
    return announce({.pixels = QRect(), .cells = boundingRect(cells), .resized = false});
}

MapChange TerrainMap::resizeCanvas(QSize size)
{
    QImage picture;
    CellGrid cells;
    // Off the window's thread, which goes on painting the map as it is, and
    // on every core: the copy is mostly the first touch of the new picture's pages.
    const std::size_t bytes = std::size_t(rowBytes24(size.width())) * std::size_t(std::max(0, size.height()));
    awayFromThisThread(piecesOfBytes(bytes), [&] {
        // A smaller canvas is the old picture's part, which is copied whole.
        const bool shrunk = size.width() <= m_picture.width() && size.height() <= m_picture.height();
        picture = newPicture(size.width(), size.height(), shrunk ? Written::Whole : Written::Parts);
        copySharedPart(m_picture, picture);
        cells = CellGrid::zeroed(size.width(), size.height(), m_gridSize.width(), m_gridSize.height());
    });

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

MapChange TerrainMap::rewritePixels(const QList<QRect> &areas, const std::function<void(const RowsOf &)> &rewrite)
{
    {
        // Written in place, so the canvas does not paint until it is done.
        const NoPaintingWhileWorkersRun inPlace;
        rewrite([this](const QRect &area) { return pixelRows(m_picture, area & m_picture.rect()); });
    }
    return announce({.pixels = boundingRect(areas) & m_picture.rect(), .cells = QRect(), .resized = false});
}

MapChange TerrainMap::rewriteCells(const QList<QRect> &areas, const std::function<void(const RowsOf &)> &rewrite)
{
    rewrite([this](const QRect &area) { return cellRows(m_cellValues, area & allCells()); });
    return announce({.pixels = QRect(), .cells = boundingRect(areas) & allCells(), .resized = false});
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
