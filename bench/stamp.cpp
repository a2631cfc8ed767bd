// A stamp and its repaint.
#include "paths.h"

#include "canvasbox.h"
#include "samples.h"

#include <cstring>

void measureStamp(std::vector<TableRow> &rows)
{
    const QImage tile = benchTile();
    // The same colour as benchTile's magenta pixels, so the transparent rounds do have pixels to
    // leave out.
    constexpr std::uint32_t magenta = 0x00FF00FF;

    const auto tileBytes = std::size_t(tile.sizeInBytes());
    QByteArray from(qsizetype(tileBytes), 'x');
    QByteArray to(qsizetype(tileBytes), '\0');
    // One round copies the tile 100 times. At 64 rows of 192 bytes that is 12288 bytes a copy and
    // 1228800 a round.
    const auto copies = [&] {
        for (int i = 0; i < 100; ++i) {
            std::memcpy(to.data(), from.constData(), tileBytes);
            touchMemory(to.constData());
        }
    };

    const int large = smoke ? 2048 : 16384;
    for (const bool transparent : {false, true}) {
        progress(QStringLiteral("stamp on 1024² and %1").arg(square(large)));
        // The two canvases side by side, their stamps and the copies timed in turns.
        ShownCanvas small(1024, 64);
        ShownCanvas big(large, 64);
        small.pickTile(tile, transparent, magenta);
        big.pickTile(tile, transparent, magenta);
        // Each canvas gets a stamper with its own step count. The middle is read once, when the
        // stamper is made, and the stamps then go 0, 64, 128, 192 and 256 px to its right before
        // starting over. The view is held by reference, so it must outlive the timing.
        const auto stamps = [](ShownCanvas &view) {
            return [&view, at = view.middle(), step = 0]() mutable {
                view.stampAndShow(at + QPoint((step++ % 5) * 64, 0));
            };
        };
        const std::vector<double> times = medianSecondsInTurns({{stamps(small)}, {stamps(big)}, {copies}}, quick());
        const double smallTime = times[0];
        const double bigTime = times[1];
        const double memcpyTime = times[2];
        const QString kind = transparent ? QStringLiteral("transparent") : QStringLiteral("opaque");
        rows.push_back({QStringLiteral("stamp"), QStringLiteral("64 x 64 %1 on 1024², with repaint").arg(kind),
                        milliseconds(smallTime), QStringLiteral("memcpy of the tile x 100"), milliseconds(memcpyTime),
                        smallTime / memcpyTime, QStringLiteral("peer of the next row"), true});
        // The verdict compares the two canvases, while the ratio column stays against memcpy. With
        // 1.00 ms on the small canvas, 1.15 ms on the large one passes and 1.25 ms fails.
        rows.push_back(
            {QStringLiteral("stamp"), QStringLiteral("64 x 64 %1 on %2, with repaint").arg(kind, square(large)),
             milliseconds(bigTime), QStringLiteral("memcpy of the tile x 100"), milliseconds(memcpyTime),
             bigTime / memcpyTime, QStringLiteral("≤ 1.2 x 1024² (is %1)").arg(bigTime / smallTime, 0, 'f', 2),
             bigTime <= 1.2 * smallTime});
    }
}
