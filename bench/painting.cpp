// Strokes and rectangles.
#include "paths.h"

#include "canvas/stamppoint.h"
#include "canvas/strokepath.h"
#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "maps.h"
#include "samples.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The corners a drag along a spiral passes from the middle of a canvas of side,
// as a stroke collects them: rows of tiles where it runs level or upright,
// single tiles where it runs aslant.
QList<QPoint> spiralStroke(int side, QSize tile, int positions)
{
    const QPoint middle(side / 2, side / 2);
    StrokePath path(middle, [tile](QPoint point) { return snapStampPoint(point, tile, false); });
    // The spiral widens by 150 pixels a turn, so its turns pass tiles of their own.
    for (double angle = 0; path.positions().size() < positions; angle += 0.05) {
        const double radius = 32 + 150 * angle / (2 * std::numbers::pi);
        path.extendTo(middle + QPoint(int(radius * std::cos(angle)), int(radius * std::sin(angle))));
    }
    return path.positions().first(positions);
}

// The corners of a drag to and fro along rows of the canvas, each row as wide as the canvas.
QList<QPoint> rowsStroke(int side, QSize tile, int positions)
{
    const int across = side / tile.width();
    QList<QPoint> corners;
    for (int i = 0; i < positions; ++i) {
        const int row = i / across;
        const int column = row % 2 == 0 ? i % across : across - 1 - i % across;
        corners.append(QPoint(column * tile.width(), row * tile.height()));
    }
    return corners;
}

} // namespace

void measurePainting(std::vector<TableRow> &rows)
{
    const int side = smoke ? 1024 : 16384;
    const int positions = smoke ? 100 : 1000;
    const QImage tile = benchTile();
    const std::unique_ptr<TerrainMap> map = squareMap(side);
    paintContent(*map, Content::Tiles);

    // A stroke recorded as one step, against its stamps one by one on the map
    // alone; the step is taken back after each run, untimed, so the history
    // does not grow.
    const std::pair<QString, QList<QPoint>> strokes[] = {
        {QStringLiteral("along a spiral"), spiralStroke(side, tile.size(), positions)},
        {QStringLiteral("to and fro along rows"), rowsStroke(side, tile.size(), positions)}};
    for (const auto &stroke : strokes) {
        const QString &shape = stroke.first;
        const QList<QPoint> &corners = stroke.second;
        progress(QStringLiteral("stroke %1").arg(shape));
        MapHistory history(*map);
        const std::vector<double> times =
            interleavedMedians({[&] {
                                    for (const QPoint corner : corners)
                                        map->stampTiles(tile, {corner});
                                },
                                [&] { history.stampTiles(tile, corners); }, [&] { history.undo(); }},
                               smoke ? 1 : 31);
        const QString what = QStringLiteral("%1 positions of 64 x 64 %2 on %3").arg(positions).arg(shape, square(side));
        const double ratio = times[1] / times[0];
        rows.push_back({QStringLiteral("stroke"), what + QStringLiteral(", recorded"), milliseconds(times[1]),
                        QStringLiteral("the same stamps one by one, no history"), milliseconds(times[0]), ratio,
                        QStringLiteral("≤ 1.2"), ratio <= 1.2});
        rows.push_back({QStringLiteral("stroke"), what + QStringLiteral(", undone"), milliseconds(times[2]),
                        QStringLiteral("the same stamps one by one, no history"), milliseconds(times[0]),
                        times[2] / times[0], QStringLiteral("—"), false, true});

        history.stampTiles(tile, corners);
        const double raw = double(corners.size()) * tile.width() * tile.height() * 3;
        const auto kept = double(history.byteSize());
        rows.push_back({QStringLiteral("stroke"), what + QStringLiteral(": bytes kept"),
                        kept < 1 << 20 ? kilobytes(kept) : megabytes(kept), QStringLiteral("their old pixels, raw"),
                        megabytes(raw), kept / raw, QStringLiteral("≤ 1.1"), kept <= 1.1 * raw});
        history.undo();
    }

    // The canvas covered by one rectangle of tiles, and the same rectangle
    // taken back, against one copy of the canvas between two pictures whose
    // every page is in use.
    progress(QStringLiteral("rectangle of tiles on %1").arg(square(side)));
    QList<QPoint> corners;
    for (int y = 0; y < side; y += tile.height()) {
        for (int x = 0; x < side; x += tile.width())
            corners.append(QPoint(x, y));
    }
    const auto bytes = std::size_t(map->picture().sizeInBytes());
    std::unique_ptr<char[]> copy(new char[bytes]);
    std::memset(copy.get(), 1, bytes);
    {
        MapHistory history(*map);
        const std::vector<double> times =
            interleavedMedians({[&] {
                                    std::memcpy(copy.get(), map->picture().constBits(), bytes);
                                    touchMemory(copy.get());
                                },
                                [&] { history.stampTiles(tile, corners); }, [&] { history.undo(); },
                                [&] { map->stampTiles(tile, corners); }},
                               smoke ? 1 : 9);
        // The last work left the canvas covered; it is put back for the cells below.
        paintContent(*map, Content::Tiles);
        const QString what = QStringLiteral("%1 of 64 x 64 tiles over a canvas of tiles").arg(square(side));
        const QString peer = QStringLiteral("memcpy of %1").arg(megabytes(double(bytes)));
        const double recorded = times[1] / times[0];
        const double undone = times[2] / times[0];
        rows.push_back({QStringLiteral("tile rectangle"), what + QStringLiteral(", recorded"), milliseconds(times[1]),
                        peer, milliseconds(times[0]), recorded, QStringLiteral("≤ 1.5"), recorded <= 1.5});
        rows.push_back({QStringLiteral("tile rectangle"), what + QStringLiteral(", undone"), milliseconds(times[2]),
                        peer, milliseconds(times[0]), undone, QStringLiteral("≤ 2"), undone <= 2});
        rows.push_back({QStringLiteral("tile rectangle"), what + QStringLiteral(", on the map alone"),
                        milliseconds(times[3]), peer, milliseconds(times[0]), times[3] / times[0], QStringLiteral("—"),
                        false, true});
    }

    // Every cell of a 4096 x 4096 grid set by one rectangle, against a memset
    // of as many bytes in use; the cells hold values of all kinds before.
    const int cellSide = side / 4;
    progress(QStringLiteral("rectangle of %1 x %1 cells").arg(cellSide));
    map->setGridSize(QSize(4, 4));
    for (int c = 0; c < cellSide; c += 3)
        map->setCellValues({QRect(c, 0, 1, cellSide)}, std::uint8_t(c));
    const auto cellBytes = std::size_t(cellSide) * std::size_t(cellSide);
    std::unique_ptr<std::uint8_t[]> cells(new std::uint8_t[cellBytes]);
    std::memset(cells.get(), 1, cellBytes);
    MapHistory history(*map);
    int value = 0;
    const std::vector<double> times = interleavedMedians(
        {[&] {
             std::memset(cells.get(), ++value & 0xFF, cellBytes);
             touchMemory(cells.get());
         },
         [&] { history.setCellValues({QRect(0, 0, cellSide, cellSide)}, std::uint8_t(250 + value % 5)); },
         [&] { history.undo(); }},
        smoke ? 1 : 31);
    const QString what = QStringLiteral("%1 x %1 cells set").arg(cellSide);
    const QString peer = QStringLiteral("memset of %1").arg(megabytes(double(cellBytes)));
    const double recorded = times[1] / times[0];
    rows.push_back({QStringLiteral("cell rectangle"), what + QStringLiteral(", recorded"), milliseconds(times[1]), peer,
                    milliseconds(times[0]), recorded, QStringLiteral("≤ 2"), recorded <= 2});
    rows.push_back({QStringLiteral("cell rectangle"), what + QStringLiteral(", undone"), milliseconds(times[2]), peer,
                    milliseconds(times[0]), times[2] / times[0], QStringLiteral("—"), false, true});
}
