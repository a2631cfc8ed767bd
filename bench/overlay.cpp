// The repaint of the canvas with the grid over it.
#include "paths.h"

#include "canvasbox.h"

void measureRepaint(std::vector<TableRow> &rows)
{
    // The first side is the baseline and the rest are measured against it: 2048 alone in a smoke
    // run, three sizes in the full run.
    const QList<int> sides = smoke ? QList<int>{1024, 2048} : QList<int>{1024, 2048, 8192, 16384};
    for (const int cell : {4, 64}) {
        // One small canvas for each cell size serves all the larger ones, and is timed again in
        // turns with each.
        ShownCanvas small(sides.first(), cell);
        for (const int side : sides.mid(1)) {
            progress(QStringLiteral("overlay repaint %1 grid %2").arg(square(side)).arg(cell));
            ShownCanvas view(side, cell);
            const std::vector<double> times =
                medianSecondsInTurns({{[&] { view.repaintView(); }}, {[&] { small.repaintView(); }}}, quick());
            const double time = times[0];
            const double peer = times[1];
            const double ratio = time / peer;
            // The 16 ms limit binds the 4-pixel grid alone: at 20 ms and a ratio of 1.1, a
            // 64-pixel grid passes and a 4-pixel one fails.
            const bool absolute = cell != 4 || time < 0.016;
            rows.push_back({QStringLiteral("overlay repaint"),
                            QStringLiteral("950 x 1000 view, %1, %2 px grid").arg(square(side)).arg(cell),
                            milliseconds(time), QStringLiteral("same over 1024²"), milliseconds(peer), ratio,
                            cell == 4 ? QStringLiteral("< 1.2, < 16 ms") : QStringLiteral("< 1.2"),
                            ratio < 1.2 && absolute});
        }
    }
}
