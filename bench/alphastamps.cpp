#include "paths.h"

#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "platform/bitmap.h"

#include <QColor>
#include <QList>

namespace {

// A 64 x 64 tile of every colour, opaque or with every alpha from 1 to 254
// across it: no pixel takes the shortcut of a fully opaque or transparent one.
QImage benchTile(bool alpha)
{
    QImage tile = alpha ? newAlphaPicture(64, 64) : newPicture(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            tile.setPixelColor(x, y, QColor(x * 4, y * 4, (x + y) * 2, alpha ? 1 + (x * 64 + y) % 254 : 255));
    }
    return tile;
}

// A canvas of side x side whose pixels differ, so no stamp finds them alike.
void fillCanvas(TerrainMap &map, int side)
{
    QImage picture = newPicture(side, side, Written::Whole);
    for (int y = 0; y < side; ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < side * 3; ++x)
            row[x] = uchar(x * 7 + y * 13);
    }
    map.replaceMap(QSize(side, side), std::move(picture), QSize(64, 64), CellGrid::zeroed(side, side, 64, 64));
}

void addRow(std::vector<TableRow> &rows, const QString &what, double alpha, double opaque)
{
    const double ratio = alpha / opaque;
    rows.push_back({QStringLiteral("alpha stamp"), what, milliseconds(alpha), QStringLiteral("the same, opaque tile"),
                    milliseconds(opaque), ratio, QStringLiteral("≤ 2"), ratio <= 2});
}

} // namespace

void measureAlphaStamps(std::vector<TableRow> &rows)
{
    progress(QStringLiteral("alpha stamps"));
    const QImage opaqueTile = benchTile(false);
    const QImage alphaTile = benchTile(true);

    {
        TerrainMap map;
        fillCanvas(map, 1024);
        MapHistory history(map);
        int step = 0;
        // Each stamp at another place of the middle row, as a person stamps.
        const auto stamp = [&](const QImage &tile) { history.stampTiles(tile, {QPoint(64 * (step++ % 16), 512)}); };
        const std::vector<double> times =
            interleavedMedians({[&] { stamp(opaqueTile); }, [&] { stamp(alphaTile); }}, smoke ? 1 : 401);
        addRow(rows, QStringLiteral("64 x 64 tile on 1024², recorded"), times[1], times[0]);
    }

    const int side = smoke ? 512 : 4096;
    TerrainMap map;
    fillCanvas(map, side);
    QList<QPoint> corners;
    for (int y = 0; y < side; y += 64) {
        for (int x = 0; x < side; x += 64)
            corners.append(QPoint(x, y));
    }
    MapHistory history(map);
    // Each rectangle is taken back before the next, so the history holds one.
    const std::vector<double> times =
        interleavedMedians({[&] {
                                history.stampTiles(opaqueTile, corners);
                                history.undo();
                            },
                            [&] {
                                history.stampTiles(alphaTile, corners);
                                history.undo();
                            },
                            [&] { map.stampTiles(opaqueTile, corners); }, [&] { map.stampTiles(alphaTile, corners); }},
                           smoke ? 1 : 7);
    addRow(rows, QStringLiteral("rectangle of 64 x 64 tiles over %1 x %1, recorded and taken back").arg(side), times[1],
           times[0]);
    const double ratio = times[3] / times[2];
    rows.push_back({QStringLiteral("alpha stamp"),
                    QStringLiteral("rectangle of 64 x 64 tiles over %1 x %1, on the map alone").arg(side),
                    milliseconds(times[3]), QStringLiteral("the same, opaque tile"), milliseconds(times[2]), ratio,
                    QStringLiteral("—"), false, true});
}
