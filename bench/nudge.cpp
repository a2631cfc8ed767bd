// The nudge timer's tick.
#include "paths.h"

#include "samples.h"
#include "support/tilesrig.h"
#include "widgets/imagecontrol.h"

#include <QTemporaryDir>

namespace {

// The source column with one picture in it and a tile picked from it, wired
// as the main window wires it, with all four arrow keys held down.
class NudgeRig
{
public:
    NudgeRig(const QString &picturePath, int tileSide)
    {
        m_tiles.state.sizes.tileWidth = std::uint16_t(tileSide);
        m_tiles.state.sizes.tileHeight = std::uint16_t(tileSide);
        m_tiles.addPicture(picturePath);
        QCursor::setPos(m_tiles.image(0)->mapToGlobal(QPoint(100, 100)));
        m_tiles.selection->fcsegerkatt(Qt::LeftButton, QPoint(100, 100));
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down})
            m_tiles.pressKey(key);
        QApplication::processEvents();
        if (!m_tiles.state.picked.tileSelected())
            qFatal("no tile was picked");
    }

    /// One timer tick, which moves the tile out and back both ways, and the repaint of the marker.
    void tick()
    {
        m_tiles.selection->fcsgombnyomas();
        QApplication::processEvents();
    }

private:
    TilesRig m_tiles;
};

} // namespace

void measureNudge(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const QString sheet = writeTileSheet(dir, QStringLiteral("nudge.png"), 1024, "png");
    double small = 0;
    for (const int side : {64, 512}) {
        progress(QStringLiteral("nudge tick %1 x %1").arg(side));
        NudgeRig rig(sheet, side);
        const double time = medianSeconds([&] { rig.tick(); }, quick());
        if (side == 64) {
            small = time;
            rows.push_back({QStringLiteral("nudge tick"), QStringLiteral("all four arrows, 64 x 64 tile, with repaint"),
                            milliseconds(time), QStringLiteral("1 ms"), milliseconds(0.001), time / 0.001,
                            QStringLiteral("< 1 ms"), time < 0.001});
        } else {
            const double area = double(side) * side / (64.0 * 64.0);
            rows.push_back({QStringLiteral("nudge tick"),
                            QStringLiteral("all four arrows, %1 x %1 tile, with repaint").arg(side), milliseconds(time),
                            QStringLiteral("the 64 x 64 tick"), milliseconds(small), time / small,
                            QStringLiteral("≤ area ratio %1").arg(area), time / small <= area});
        }
    }
}
