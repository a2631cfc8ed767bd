// The canvas zoomed out and in: repaints, memory and edits.
#include "paths.h"

#include "canvas/canvasview.h"
#include "canvas/reducedcanvas.h"
#include "canvas/viewtiles.h"
#include "canvas/viewtomap.h"
#include "canvasbox.h"
#include "core/cellgrid.h"
#include "core/maphistory.h"
#include "samples.h"

#include <QScrollBar>

namespace {

// The box scrolled to the middle of a square canvas at a zoom level, with the
// grid of cell pixels shown when cell is not 0.
class ZoomedCanvas : public CanvasBox
{
public:
    ZoomedCanvas(int side, int cell = 0)
    {
        const QSize cellSize(cell != 0 ? cell : 64, cell != 0 ? cell : 64);
        m_rig.map.replaceMap(QSize(side, side), patternedPicture(side, side), cellSize,
                             CellGrid::zeroed(side, side, cellSize.width(), cellSize.height()));
        if (cell != 0) {
            // A value in every third column of cells.
            QList<QRect> areas;
            for (int c = 0; c < m_rig.map.cellValues().columns(); c += 3)
                areas.append(QRect(c, 0, 1, m_rig.map.cellValues().rows()));
            m_rig.map.setCellValues(areas, 5);
        }
        show(cell != 0);
    }

    /// Goes to level, and scrolls to the middle of the canvas.
    void zoomTo(ZoomLevel level)
    {
        m_rig.canvas->setZoom(level);
        QApplication::processEvents();
        m_rig.box.horizontalScrollBar()->setValue(m_rig.box.horizontalScrollBar()->maximum() / 2);
        m_rig.box.verticalScrollBar()->setValue(m_rig.box.verticalScrollBar()->maximum() / 2);
    }
    QSize viewSize() const { return m_rig.box.maximumViewportSize(); }

    /// Scrolls the view down by step, and the repaint of what that brings into view.
    void scrollDown(int step)
    {
        m_rig.box.verticalScrollBar()->setValue(m_rig.box.verticalScrollBar()->value() + step);
        QApplication::processEvents();
    }
    /// Whether the view can scroll down by step more.
    bool canScrollDown(int step) const
    {
        return m_rig.box.verticalScrollBar()->value() + step <= m_rig.box.verticalScrollBar()->maximum();
    }
    /// Goes to the top of the next column of views across, which no scroll has shown yet.
    void nextColumn()
    {
        QScrollBar &across = *m_rig.box.horizontalScrollBar();
        across.setValue((across.value() + m_rig.box.viewport()->width()) % (across.maximum() + 1));
        m_rig.box.verticalScrollBar()->setValue(0);
        QApplication::processEvents();
    }
    /// A map point in the middle of what the view shows.
    QPoint middle() const
    {
        return viewToMap(m_rig.canvas->mapFrom(m_rig.box.viewport(), QPoint(400, 400)), m_rig.canvas->zoom());
    }

    MapHistory &history() { return m_rig.history; }
    const CanvasView &view() const { return *m_rig.canvas; }

    /// A press with Shift held at a point of the box's view, which begins a stroke of the picked tile.
    void beginStroke(QPoint at)
    {
        QTest::keyPress(&m_rig.box, Qt::Key_Shift);
        m_rig.painting().terepVaszonMouseDown(Qt::LeftButton, m_rig.canvas->mapFrom(m_rig.box.viewport(), at));
    }
    /// The stroke's motion on to a point of the box's view, and the repaint it causes.
    void strokeTo(QPoint at)
    {
        m_rig.painting().terepVaszonMouseMove(m_rig.canvas->mapFrom(m_rig.box.viewport(), at));
        QApplication::processEvents();
    }
    /// The release that makes the stroke.
    void endStroke(QPoint at)
    {
        m_rig.painting().terepVaszonMouseUp(Qt::LeftButton, m_rig.canvas->mapFrom(m_rig.box.viewport(), at));
        QTest::keyRelease(&m_rig.box, Qt::Key_Shift);
        QApplication::processEvents();
    }
};

QString levelName(ZoomLevel level)
{
    return level.reductionShift() > 0 ? QStringLiteral("1/%1").arg(1 << level.reductionShift())
                                      : QString::number(level.magnification());
}

} // namespace

void measureZoom(std::vector<TableRow> &rows)
{
    const int large = smoke ? 2048 : 16384;
    const QList<ZoomLevel> levels = {ZoomLevel::atIndex(0), ZoomLevel::atIndex(3), ZoomLevel(), ZoomLevel::atIndex(11),
                                     ZoomLevel::atIndex(15)};
    progress(QStringLiteral("zoomed repaint"));
    // The 1:1 repaint each row is held against, measured in turns with the row's
    // own, so that both see the same load of the machine.
    ZoomedCanvas oneToOne(1024);
    oneToOne.zoomTo(ZoomLevel());
    ZoomedCanvas small(1024);
    ZoomedCanvas big(large);
    for (const ZoomLevel level : levels) {
        small.zoomTo(level);
        big.zoomTo(level);
        const std::vector<double> times = interleavedMedians(
            {[&] { small.repaintView(); }, [&] { big.repaintView(); }, [&] { oneToOne.repaintView(); }},
            smoke ? 1 : 40);
        const double flat = times[1] / times[0];
        rows.push_back({QStringLiteral("zoomed repaint"),
                        QStringLiteral("950 x 1000 view at %1, %2").arg(levelName(level), square(large)),
                        milliseconds(times[1]), QStringLiteral("same over 1024²"), milliseconds(times[0]), flat,
                        QStringLiteral("< 1.2; < 2 x 1:1 (is %1)").arg(times[1] / times[2], 0, 'f', 2),
                        flat < 1.2 && times[1] < 2 * times[2]});
    }
    // Every level at the full view, against the 1:1 repaint.
    for (int index = 0; index < ZoomLevel::count; ++index) {
        const ZoomLevel level = ZoomLevel::atIndex(index);
        if (levels.contains(level))
            continue;
        big.zoomTo(level);
        const std::vector<double> times =
            interleavedMedians({[&] { oneToOne.repaintView(); }, [&] { big.repaintView(); }}, smoke ? 1 : 40);
        rows.push_back({QStringLiteral("zoomed repaint"),
                        QStringLiteral("950 x 1000 view at %1, %2").arg(levelName(level), square(large)),
                        milliseconds(times[1]), QStringLiteral("1:1 over 1024²"), milliseconds(times[0]),
                        times[1] / times[0], QStringLiteral("< 2"), times[1] < 2 * times[0]});
    }

    // Scrolling brings new parts of the canvas into view, so what is kept of
    // what was shown before does not help: at 1/2 against the same at 1. Each
    // step is at least as high as a kept tile at 1/2, so that every one brings new tiles.
    progress(QStringLiteral("scrolled repaint"));
    constexpr int scrollStep = 128;
    static_assert(scrollStep >= ViewTiles::side);
    const auto scrollCost = [&](ZoomLevel level) {
        big.zoomTo(level);
        big.nextColumn();
        return medianSeconds([&] { big.scrollDown(scrollStep); }, quick(),
                             [&] {
                                 if (!big.canScrollDown(scrollStep))
                                     big.nextColumn();
                             });
    };
    const double scrolledAtOne = scrollCost(ZoomLevel());
    const double scrolledHalved = scrollCost(ZoomLevel::atIndex(5));
    rows.push_back({QStringLiteral("scrolled repaint"),
                    QStringLiteral("950 x 1000 view scrolled %1 px down at 1/2, %2").arg(scrollStep).arg(square(large)),
                    milliseconds(scrolledHalved), QStringLiteral("same at 1"), milliseconds(scrolledAtOne),
                    scrolledHalved / scrolledAtOne, QStringLiteral("< 2"), scrolledHalved < 2 * scrolledAtOne});
    const auto keptHalved = double(big.view().zoomBytes());

    // The first repaint from 1/4 down makes the pictures of the means: one pass, on all cores.
    progress(QStringLiteral("first zoomed-out repaint"));
    const QImage &picture = big.terrain().picture();
    const auto onePass = [&] {
        std::uint64_t sum = 0;
        for (int y = 0; y < picture.height(); ++y) {
            const auto *row = reinterpret_cast<const std::uint64_t *>(picture.constScanLine(y));
            for (qsizetype i = 0; i < picture.bytesPerLine() / 8; ++i)
                sum += row[i];
        }
        touchMemory(&sum);
    };
    big.zoomTo(ZoomLevel::atIndex(3));
    const auto firstRepaint = [&] {
        ReducedCanvas reduced;
        reduced.rebuild(picture);
        touchMemory(&reduced);
        big.repaintView();
    };
    const std::vector<double> firstAndPass = medianSecondsInTurns({{firstRepaint}, {onePass}}, slow());
    const double first = firstAndPass[0];
    const double pass = firstAndPass[1];
    rows.push_back({QStringLiteral("first zoomed-out repaint"),
                    QStringLiteral("the means of %1 made, then 1/8 repainted").arg(square(large)), milliseconds(first),
                    QStringLiteral("one pass adding every 8 bytes"), milliseconds(pass), first / pass,
                    QStringLiteral("≤ 1"), first <= pass});

    // What the zoom keeps: the pictures of the means from 1/4 down, and at 1/2
    // with them the tiles kept of what was shown, after the scrolling above.
    big.zoomTo(ZoomLevel::atIndex(0));
    const auto canvasBytes = double(picture.sizeInBytes());
    for (const auto &[where, kept] : {std::pair{QStringLiteral("1/64"), double(big.view().zoomBytes())},
                                      {QStringLiteral("1/2, scrolled"), keptHalved}}) {
        rows.push_back({QStringLiteral("zoom memory"), QStringLiteral("kept at %1 on %2").arg(where, square(large)),
                        QStringLiteral("%1 MB").arg(kept / 1048576, 0, 'f', 1), QStringLiteral("the canvas's bytes"),
                        QStringLiteral("%1 MB").arg(canvasBytes / 1048576, 0, 'f', 1), kept / canvasBytes,
                        QStringLiteral("≤ 0.10"), kept <= 0.1 * canvasBytes});
    }

    // Edits keep the means current: a stamp and a cell set at 1/8 against the same at 1.
    progress(QStringLiteral("edits at 1/8"));
    ZoomedCanvas edited(large, 64);
    const QImage tile = benchTile();
    // Each from an empty history, whose keeping costs more as it grows.
    const auto stampCost = [&](ZoomLevel level) {
        edited.history().clear();
        edited.zoomTo(level);
        const QPoint at = edited.middle();
        int step = 0;
        return medianSeconds(
            [&] {
                edited.history().stampTiles(tile, {at + QPoint((step++ % 5) * 64, 0)});
                QApplication::processEvents();
            },
            quick());
    };
    const auto cellCost = [&](ZoomLevel level) {
        edited.history().clear();
        edited.zoomTo(level);
        const QPoint cell = edited.middle() / 64;
        int step = 0;
        return medianSeconds(
            [&] {
                edited.history().setCellValues({QRect(cell + QPoint(step % 5, 0), QSize(1, 1))},
                                               std::uint8_t(1 + step % 2));
                ++step;
                QApplication::processEvents();
            },
            quick());
    };
    // Each move of a stroke reaches one tile place more: along the rows of a
    // block of places that the view shows at level 1 too, turning at each end.
    edited.pickTile(tile);
    const auto strokeCost = [&](ZoomLevel level) {
        edited.history().clear();
        edited.zoomTo(level);
        constexpr int across = 12;
        constexpr int down = 14;
        const int side = level.toView(64);
        const auto placeAt = [&](int step) {
            const int row = step / across;
            const int column = row % 2 == 0 ? step % across : across - 1 - step % across;
            return QPoint(16 + column * side + side / 2, 16 + row * side + side / 2);
        };
        int step = 0;
        const auto nextStep = [&] {
            if (step == 0)
                edited.beginStroke(placeAt(0));
            if (++step < across * down)
                return;
            // The block is full: the stroke is made and another one begun, untimed.
            edited.endStroke(placeAt(step - 1));
            edited.history().clear();
            step = 0;
            edited.beginStroke(placeAt(0));
            ++step;
        };
        const double time = medianSeconds([&] { edited.strokeTo(placeAt(step)); }, quick(), nextStep);
        edited.endStroke(placeAt(step));
        return time;
    };
    for (const auto &[what, cost] : {std::pair{QStringLiteral("64 x 64 stamp"), std::function(stampCost)},
                                     {QStringLiteral("cell set"), std::function(cellCost)},
                                     {QStringLiteral("stroke position"), std::function(strokeCost)}}) {
        const double atOne = cost(ZoomLevel());
        const double zoomedOut = cost(ZoomLevel::atIndex(3));
        rows.push_back({QStringLiteral("edit when zoomed out"),
                        QStringLiteral("%1 at 1/8 on %2, grid shown, with repaint").arg(what, square(large)),
                        milliseconds(zoomedOut), QStringLiteral("same at 1"), milliseconds(atOne), zoomedOut / atOne,
                        QStringLiteral("≤ 1.3"), zoomedOut <= 1.3 * atOne});
    }

    // The grid of 4-px cells, tinted, with the canvas fitted in the view.
    progress(QStringLiteral("fitted 4-px grid"));
    ZoomedCanvas gridded(large, 4);
    gridded.zoomTo(ZoomLevel::fitting(QSize(large, large), gridded.viewSize()));
    const std::vector<double> fitted =
        interleavedMedians({[&] { oneToOne.repaintView(); }, [&] { gridded.repaintView(); }}, smoke ? 1 : 40);
    rows.push_back({QStringLiteral("fitted grid"),
                    QStringLiteral("%1 fitted (%2), 4 px grid tinted")
                        .arg(square(large), levelName(ZoomLevel::fitting(QSize(large, large), gridded.viewSize()))),
                    milliseconds(fitted[1]), QStringLiteral("1:1 view over 1024²"), milliseconds(fitted[0]),
                    fitted[1] / fitted[0], QStringLiteral("< 2, < 16 ms"),
                    fitted[1] < 2 * fitted[0] && fitted[1] < 0.016});
}
