// The undo history: stamps and whole-canvas steps.
#include "paths.h"

#include "canvasbox.h"
#include "core/canvassizestep.h"
#include "core/fillstep.h"
#include "core/maphistory.h"
#include "core/mapstep.h"
#include "core/terrainmap.h"
#include "maps.h"
#include "samples.h"

#include <QElapsedTimer>

#include <cstring>
#include <malloc.h>
#include <map>
#include <thread>

namespace {

// One stamp after another, near the middle of the canvas, each shown.
class StampRun
{
public:
    // Keeps a reference to the view, which must outlive the run, and takes the middle of the
    // canvas as the first of the places to stamp.
    StampRun(ShownCanvas &view, int side)
        : m_view(view)
        , m_middle(side / 2, side / 2)
    {
    }

    // The peer of through(): the same stamp put straight on the map, with no step recorded. With
    // show, the pending repaint is handled before returning, so it falls within the timed call.
    void onMap(const QImage &tile, bool show)
    {
        m_view.terrain().stampTiles(tile, {next()});
        if (show)
            QApplication::processEvents();
    }
    // Takes its place from the same counter as onMap(), so works timed in turns walk over the same
    // small area of the canvas.
    void through(MapHistory &history, const QImage &tile, bool show)
    {
        history.stampTiles(tile, {next()});
        if (show)
            QApplication::processEvents();
    }

private:
    // Walks a block of 5 x 5 places, 64 pixels apart. Step 1 gives an offset of (64, 0), step 5
    // gives (0, 64), step 24 gives (256, 256), and step 25 starts again at (0, 0).
    QPoint next()
    {
        ++m_step;
        return m_middle + QPoint((m_step % 5) * 64, (m_step / 5 % 5) * 64);
    }

    ShownCanvas &m_view;
    QPoint m_middle;
    int m_step = 0;
};

// The time to write to 12 KB of memory the process has never used, a 64 x 64
// tile's pixels, which is mostly the system's first touch of its pages.
double firstTouchOfTile(int runs)
{
    constexpr std::size_t tileBytes = 64 * 64 * 3;
    const std::size_t bytes = tileBytes * std::size_t(runs);
    // One block for all the runs, so that each run writes a part no earlier run has written;
    // freeing and allocating between runs could hand back pages already in use.
    auto *memory = static_cast<std::uint8_t *>(std::malloc(bytes));
    touchMemory(memory);
    int run = 0;
    const double time = medianSeconds(
        [&] {
            // Each run moves on by one tile. The budget asks for exactly runs runs, and more would
            // write past the end of the block.
            std::memset(memory + tileBytes * std::size_t(run++), 1, tileBytes);
            touchMemory(memory);
        },
        Budget{runs, runs, 0});
    std::free(memory);
    return time;
}

} // namespace

// Times stamps recorded, undone and redone against the same stamp on the map alone, on a small and
// a large canvas, with and without the repaint. It then makes a long history of stamps and
// compares the memory it takes with the raw pixels they replaced.
void measureHistoryStamps(std::vector<TableRow> &rows)
{
    const QImage tile = benchTile();
    constexpr int batch = 10;
    const int runs = smoke ? 1 : 300;
    const int large = smoke ? 2048 : 16384;
    // Makes one timed run out of count calls, so that a short stamp is measured over a longer
    // stretch. The work is captured by value, since the returned function outlives the argument it
    // was made from.
    const auto times = [](int count, const std::function<void()> &work) {
        return [count, work] {
            for (int i = 0; i < count; ++i)
                work();
        };
    };
    // Filled in the pass over 1024 and read in the pass over the large canvas, so 1024 must come
    // first in the loop.
    std::map<std::pair<bool, bool>, double> smallCanvas; // (shown, undone) -> time on 1024²
    for (const int side : {1024, large}) {
        progress(QStringLiteral("history of stamps on %1").arg(square(side)));
        ShownCanvas view(side, 64);
        view.terrain().fill(QColor(40, 120, 60));
        StampRun run(view, side);
        const QString where = QStringLiteral("64 x 64 on %1").arg(square(side));
        const QString peer = QStringLiteral("the stamp on the map alone");
        for (const bool show : {true, false}) {
            const QString repaint = show ? QStringLiteral(", with repaint") : QStringLiteral(", no repaint");
            // Takes the times of whole batches and divides them for display; the ratio needs no
            // division, as both sides hold the same number of stamps. Rows without the repaint are
            // for comparison and show no target.
            const auto push = [&](const QString &what, double time, double stamp, const QString &target, bool met) {
                rows.push_back({QStringLiteral("history"), what.arg(where) + repaint, milliseconds(time / batch), peer,
                                milliseconds(stamp / batch), time / stamp, show ? target : QStringLiteral("—"), met,
                                !show});
            };

            // A history whose every step needs memory the process has not
            // used before (what was freed is given back to the system first),
            // and one at its cap, whose new steps take the memory of the oldest.
            malloc_trim(0);
            MapHistory growing(view.terrain());
            // The cap is 8 MB. At the 12,288 raw bytes of a 64 x 64 tile, about 682 steps would
            // fill it, so the 1000 stamps below are meant to bring the history to its cap before
            // any timing.
            MapHistory capped(view.terrain(), std::size_t(8) << 20);
            for (int i = 0; i < 1000; ++i)
                run.through(capped, tile, false);
            const auto [alone, recorded] = medianTurns(times(batch, [&] { run.onMap(tile, show); }),
                                                       times(batch, [&] { run.through(growing, tile, show); }), runs);
            // The stamp alone is timed again, so that each ratio compares works that ran in turns
            // with each other.
            const auto [aloneAgain, recordedAtCap] =
                medianTurns(times(batch, [&] { run.onMap(tile, show); }),
                            times(batch, [&] { run.through(capped, tile, show); }), runs);
            push(QStringLiteral("stamp recorded, %1, the history growing"), recorded, alone, QStringLiteral("≤ 1.2"),
                 recorded <= 1.2 * alone);
            push(QStringLiteral("stamp recorded, %1, the history at its cap"), recordedAtCap, aloneAgain,
                 QStringLiteral("≤ 1.2"), recordedAtCap <= 1.2 * aloneAgain);

            // Undoes a batch and then redoes it, so each round starts from the state the last one
            // left. The steps are those recorded in growing above, which is why this comes after
            // the recording.
            const auto [undone, redone] = medianTurns(times(batch,
                                                            [&] {
                                                                growing.undo();
                                                                if (show)
                                                                    QApplication::processEvents();
                                                            }),
                                                      times(batch,
                                                            [&] {
                                                                growing.redo();
                                                                if (show)
                                                                    QApplication::processEvents();
                                                            }),
                                                      runs);
            for (const bool undo : {true, false}) {
                const double time = undo ? undone : redone;
                const QString what = undo ? QStringLiteral("stamp undone, %1") : QStringLiteral("stamp redone, %1");
                // The small canvas is held to the stamp's own time only, and its figure is kept
                // for the large one to be compared with.
                if (side == 1024) {
                    smallCanvas[{show, undo}] = time;
                    push(what, time, alone, QStringLiteral("≤ 2"), time <= 2 * alone);
                    continue;
                }
                // Undoing a stamp should cost about the same whatever the canvas's size: 1.1 ms
                // against 1.0 ms on 1024² gives 1.10 and passes, while 1.3 ms gives 1.30 and does
                // not.
                const double growth = time / smallCanvas[{show, undo}];
                push(what, time, alone, QStringLiteral("≤ 2, ≤ 1.2 x 1024² (is %1)").arg(growth, 0, 'f', 2),
                     time <= 2 * alone && growth <= 1.2);
            }
            // Added once, beside the figures without repaint on the small canvas. The touch is
            // timed for a single tile, so the batch time of the stamp is divided to match.
            if (!show && side == 1024) {
                const double touch = firstTouchOfTile(runs);
                rows.push_back({QStringLiteral("history"),
                                QStringLiteral("first write to 12 KB of memory never used before"), milliseconds(touch),
                                peer + repaint, milliseconds(alone / batch), touch / (alone / batch),
                                QStringLiteral("—"), false, true});
            }
        }
    }

    const int stamps = smoke ? 100 : 10000;
    progress(QStringLiteral("history of %1 stamps").arg(stamps));
    const std::unique_ptr<TerrainMap> map = squareMap(4096);
    MapHistory history(*map);
    // Adds the bytes in use in malloc's heap to those it has mapped directly from the system,
    // since large blocks may be counted only among the latter.
    const auto heap = [] {
        const struct mallinfo2 figures = mallinfo2();
        return figures.uordblks + figures.hblkhd;
    };
    // Read after the map and the history exist, so that the growth is that of the stamps.
    const std::size_t heapBefore = heap();
    // Goes along rows of 64 places: stamp 65 lands at (64, 64), and stamp 4096 is back at (0, 0)
    // once the whole canvas of 4096 x 4096 has been covered.
    for (int i = 0; i < stamps; ++i)
        history.stampTiles(tile, {QPoint((i % 64) * 64, (i / 64 % 64) * 64)});
    const auto heapGrowth = double(heap() - heapBefore);
    // Three bytes for each pixel: 10,000 stamps of 12,288 bytes make 122,880,000, shown as 117 MB.
    const double raw = double(stamps) * double(tile.width() * tile.height() * 3);
    const double ratio = double(history.byteSize()) / raw;
    const QString peer = QStringLiteral("their old pixels, raw");
    rows.push_back({QStringLiteral("history"), QStringLiteral("%1 stamps of 64 x 64: bytes kept").arg(stamps),
                    megabytes(double(history.byteSize())), peer, megabytes(raw), ratio, QStringLiteral("≤ 1.1"),
                    ratio <= 1.1});
    rows.push_back({QStringLiteral("history"), QStringLiteral("%1 stamps of 64 x 64: heap grown by").arg(stamps),
                    megabytes(heapGrowth), peer, megabytes(raw), heapGrowth / raw, QStringLiteral("—"), false, true});
}

// Measures filling and halving a canvas for three kinds of content: making the step, undoing it,
// the bytes it keeps, and the edit with and without a history. Times are compared with a memcpy of
// the whole picture. Each part puts the map back as it found it, so the next one, and the copy,
// work on the full canvas again.
void measureHistoryCanvas(std::vector<TableRow> &rows)
{
    const int side = smoke ? 1024 : 16384;
    const int runs = smoke ? 1 : 3;
    const std::unique_ptr<TerrainMap> map = squareMap(side);
    const auto bytes = std::size_t(map->picture().sizeInBytes());
    const QString peer = QStringLiteral("memcpy of %1").arg(megabytes(double(bytes)));
    const QSize half(side / 2, side / 2);
    // Between two pictures of the canvas's size whose every page is in use.
    std::unique_ptr<char[]> copy(new char[bytes]);
    std::memset(copy.get(), 1, bytes);
    const auto copyCanvas = [&] {
        std::memcpy(copy.get(), map->picture().constBits(), bytes);
        touchMemory(copy.get());
    };

    const std::pair<Content, QString> contents[] = {{Content::OneColour, QStringLiteral("one colour")},
                                                    {Content::Tiles, QStringLiteral("64 x 64 tiles of a sheet of 16")},
                                                    {Content::Noise, QStringLiteral("random pixels")}};
    for (const auto &entry : contents) {
        // Named apart, since lambdas below take them.
        const Content content = entry.first;
        const QString &name = entry.second;
        progress(QStringLiteral("history of a %1 canvas of %2").arg(square(side), name));
        paintContent(*map, content);
        // Recording is keeping what the edit changes, which the step does when
        // it is made; the copy is timed in turns with it.
        std::size_t fillBytes = 0;
        // The steps are made and dropped without the edit being run, so the map stays as painted
        // and every round records the same canvas. Dropping the step is part of the time.
        const std::vector<double> recordTimes = medianSecondsInTurns(
            {{[&] { fillBytes = FillStep(map->picture(), Qt::blue, MapHistory::defaultByteCap()).byteSize(); }},
             {[&] {
                 const std::size_t size = CanvasSizeStep(*map, half, MapHistory::defaultByteCap()).byteSize();
                 touchMemory(&size);
             }},
             {copyCanvas}},
            slow());
        const double fillRecord = recordTimes[0];
        const double sizeRecord = recordTimes[1];
        const double copyTime = recordTimes[2];
        // Random pixels hardly compress, so their rows are shown for comparison without a target.
        const bool judged = content != Content::Noise;
        const auto push = [&](const QString &what, double time) {
            const double ratio = time / copyTime;
            rows.push_back({QStringLiteral("history"), QStringLiteral("%1, %2, %3").arg(what, square(side), name),
                            milliseconds(time), peer, milliseconds(copyTime), ratio,
                            judged ? QStringLiteral("≤ 3") : QStringLiteral("—"), ratio <= 3, !judged});
        };
        // Only the one-colour canvas has a limit on its size, 1 MB. A step of 524,288 bytes is
        // shown as 512 KB and meets it.
        const auto kept = [&](const QString &what, std::size_t stepBytes) {
            const bool small = content == Content::OneColour;
            rows.push_back({QStringLiteral("history"), QStringLiteral("%1, %2, %3").arg(what, square(side), name),
                            stepBytes < 1 << 20 ? kilobytes(double(stepBytes)) : megabytes(double(stepBytes)),
                            QStringLiteral("the canvas's bytes"), megabytes(double(bytes)),
                            double(stepBytes) / double(bytes), small ? QStringLiteral("< 1 MB") : QStringLiteral("—"),
                            stepBytes < 1 << 20, !small});
        };

        // The cut-off part is compressed by a worker after the step is made, and
        // until then the step counts the room it holds for it: its size is read
        // once that has changed, or after a while if it was kept at once.
        std::size_t sizeBytes = 0;
        {
            // The block ends the step's life once its size is read, so it holds no memory during
            // the timings that follow.
            const CanvasSizeStep step(*map, half, MapHistory::defaultByteCap());
            const std::size_t held = step.byteSize();
            QElapsedTimer waited;
            waited.start();
            // Looks every 10 ms and gives up after 20 seconds, when the size read at first is
            // taken as the final one.
            while (step.byteSize() == held && waited.elapsed() < 20000)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sizeBytes = step.byteSize();
        }

        // The map's own edit, put back after each run by a step made before it, untimed.
        const auto alone = [&](const std::function<std::unique_ptr<MapStep>()> &makeStep,
                               const std::function<void()> &edit) {
            std::unique_ptr<MapStep> step;
            // Before each run the previous edit is undone and a new step is made from the restored
            // map. The order matters: a step made before the undo would record the edited canvas.
            // In the first run there is no step yet.
            const double time = medianSeconds(edit, slow(), [&] {
                if (step)
                    step->undo(*map);
                step = makeStep();
            });
            // No preparation follows the last run, so its edit is undone here. The step exists,
            // because even the smallest budget makes one run.
            step->undo(*map);
            return time;
        };
        // A cap of SIZE_MAX cannot come into play, so it has no say in whether the step can put
        // the canvas back. The recorded steps timed above use the default cap.
        const double fillAlone = alone([&] { return std::make_unique<FillStep>(map->picture(), Qt::blue, SIZE_MAX); },
                                       [&] { map->fill(Qt::blue); });
        const double sizeAlone = alone([&] { return std::make_unique<CanvasSizeStep>(*map, half, SIZE_MAX); },
                                       [&] { map->resizeCanvas(half); });
        MapHistory history(*map);
        // Each undo takes back the fill just before it, so the map ends as painted and the
        // resizing below starts from the full canvas.
        const auto [fillTime, fillUndoTime] =
            medianTurns([&] { history.fill(Qt::blue); }, [&] { history.undo(); }, runs);
        const auto [sizeTime, sizeUndoTime] =
            medianTurns([&] { history.resizeCanvas(half); }, [&] { history.undo(); }, runs);

        push(QStringLiteral("fill recorded"), fillRecord);
        push(QStringLiteral("fill undone"), fillUndoTime);
        push(QStringLiteral("canvas size to %1 recorded").arg(square(side / 2)), sizeRecord);
        push(QStringLiteral("canvas size undone to %1").arg(square(side)), sizeUndoTime);
        kept(QStringLiteral("fill step kept in"), fillBytes);
        kept(QStringLiteral("canvas size step kept in"), sizeBytes);
        // These times include the edit itself and not just the recording, so they are listed for
        // comparison with no target.
        const auto whole = [&](const QString &what, double time) {
            rows.push_back({QStringLiteral("history"), QStringLiteral("%1, %2, %3").arg(what, square(side), name),
                            milliseconds(time), peer, milliseconds(copyTime), time / copyTime, QStringLiteral("—"),
                            false, true});
        };
        whole(QStringLiteral("fill on the map alone"), fillAlone);
        whole(QStringLiteral("fill through the history, the fill included"), fillTime);
        whole(QStringLiteral("canvas size on the map alone"), sizeAlone);
        whole(QStringLiteral("canvas size through the history, the resize included"), sizeTime);
    }
}
