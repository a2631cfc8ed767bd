// Measures every heavy path of the editor against its limit or peer, each
// pair in the same run, since absolute times drift between machines and runs.
// Prints one Markdown table. "--smoke" runs every path once at its smallest
// size, so that CI keeps the program working without judging any timing;
// names (overlay, stamp, zoom, nudge, bmp, cell, resize, load, memory, big, bigopen,
// history, paint, startup) measure only those paths.
#include "harness.h"

#include "canvas/canvascontrollers.h"
#include "canvas/canvasview.h"
#include "canvas/reducedcanvas.h"
#include "canvas/stamppoint.h"
#include "canvas/strokepath.h"
#include "canvas/viewtiles.h"
#include "canvas/viewtomap.h"
#include "core/canvassizestep.h"
#include "core/cellgrid.h"
#include "core/fillstep.h"
#include "core/maphistory.h"
#include "core/mapstep.h"
#include "core/terrainmap.h"
#include "platform/bitmap.h"
#include "platform/keystate.h"
#include "platform/pictureloader.h"
#include "settings/bmpwriter.h"
#include "settings/cellvaluefile.h"
#include "settings/cellvaluereader.h"
#include "settings/picturesaver.h"
#include "support/canvasrig.h"
#include "support/editorwindow.h"
#include "support/scripteddialogs.h"
#include "support/tilesrig.h"
#include "tiles/sourceimagelist.h"
#include "tiles/sourceimagemenu.h"
#include "tiles/tcsempek.h"
#include "tiles/tileselection.h"
#include "widgets/dialogcomponents.h"
#include "widgets/editorstate.h"
#include "widgets/progressdialog.h"
#include "widgets/reportingapplication.h"
#include "widgets/scrollcontents.h"
#include "widgets/windowdialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <numbers>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

bool smoke = false;

Budget quick()
{
    return smoke ? Budget{} : Budget{5, 400, 0.5};
}
Budget slow()
{
    return smoke ? Budget{} : Budget{3, 5, 0};
}

// "1024²"; QString::arg() would read a "²" after a place marker as a digit.
QString square(int side)
{
    return QString::number(side) + u'\u00B2';
}

void progress(const QString &what)
{
    std::fprintf(stderr, "measuring %s\n", qPrintable(what));
}

// A 24-bit picture whose every byte is set, so no page of it is left untouched.
QImage patternedPicture(int width, int height)
{
    QImage picture = newPicture(width, height);
    const qsizetype rowBytes = picture.bytesPerLine();
    QByteArray pattern(rowBytes + 256, Qt::Uninitialized);
    for (qsizetype i = 0; i < pattern.size(); ++i)
        pattern[i] = char((i * 7 + i / 97) & 0xFF);
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), pattern.constData() + y % 256, std::size_t(rowBytes));
    return picture;
}

// A tile sheet as an artist draws one: tiles of gradients and flat areas.
QImage tileSheet(int side)
{
    QImage sheet(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto *row = reinterpret_cast<QRgb *>(sheet.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int tile = (x / 32) * 13 + (y / 32) * 7;
            row[x] = tile % 3 == 0 ? qRgb(tile & 0xFF, 90, 40) : qRgb((x * 4) & 0xFF, (y * 4) & 0xFF, tile & 0xFF);
        }
    }
    return sheet;
}

QString writeTileSheet(const QTemporaryDir &dir, const QString &name, int side, const char *format)
{
    QString path = dir.filePath(name);
    if (!QFile::exists(path) && !tileSheet(side).save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// --- overlay repaint and stamp ------------------------------------------------

// The canvas box as the window lays it out at 1920 x 1080, with what it needs
// to run: the rigs below give its map its content, then show it.
class CanvasBox
{
public:
    CanvasBox(const CanvasBox &) = delete;
    CanvasBox &operator=(const CanvasBox &) = delete;

    /// Paints the whole view, canvas and grid, as the screen's backing store gets it.
    void repaintView() { m_rig.box.viewport()->render(&m_screen, QPoint(), QRegion(), QWidget::DrawChildren); }

    TerrainMap &terrain() { return m_rig.map; }

    /// Picks a tile of pixels to stamp, and takes its size as the tile size.
    void pickTile(const QImage &pixels, bool transparent = false, std::uint32_t key = 0)
    {
        m_rig.pickTile(pixels, transparent, key);
    }

protected:
    CanvasBox() = default;
    ~CanvasBox() = default;

    /// Shows the box over the map as it is now, with the grid if asked, and
    /// waits until it is on the screen, since painting happens only then.
    void show(bool withGrid)
    {
        m_rig.box.resize(952, 994);
        if (withGrid)
            m_rig.grid().racsmutatoGombMouseUp();
        m_rig.box.show();
        while (!m_rig.box.windowHandle() || !m_rig.box.windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        m_screen = QImage(m_rig.box.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    CanvasRig m_rig;
    QImage m_screen;
};

// The box scrolled to the middle of a square canvas with the grid shown.
class ShownCanvas : public CanvasBox
{
public:
    ShownCanvas(int side, int cell)
    {
        m_rig.map.setGridSize(QSize(cell, cell));
        m_rig.map.resizeCanvas(QSize(side, side));
        for (int c = 0; c < m_rig.map.cellValues().columns(); c += 3) {
            for (int r = 0; r < m_rig.map.cellValues().rows(); r += 2)
                m_rig.map.setCellValues({QRect(c, r, 1, 1)}, std::uint8_t(c + r));
        }
        show(true);
        m_rig.box.horizontalScrollBar()->setValue(side / 2);
        m_rig.box.verticalScrollBar()->setValue(side / 2);
        QApplication::processEvents();
    }

    QPoint middle() const { return m_rig.canvas->mapFrom(m_rig.box.viewport(), QPoint(400, 400)); }

    /// A release on the grid over the canvas, and the repaint it causes.
    void stampAndShow(QPoint at)
    {
        m_rig.painting().copyTileStamp(at);
        QApplication::processEvents();
    }
};

void measureRepaint(std::vector<TableRow> &rows)
{
    const QList<int> sides = smoke ? QList<int>{1024, 2048} : QList<int>{1024, 2048, 8192, 16384};
    for (const int cell : {4, 64}) {
        double peer = 0;
        for (const int side : sides) {
            progress(QStringLiteral("overlay repaint %1 grid %2").arg(square(side)).arg(cell));
            ShownCanvas view(side, cell);
            const double time = medianSeconds([&] { view.repaintView(); }, quick());
            if (side == sides.first()) {
                peer = time;
                continue;
            }
            const double ratio = time / peer;
            const bool absolute = cell != 4 || time < 0.016;
            rows.push_back({QStringLiteral("overlay repaint"),
                            QStringLiteral("950 x 1000 view, %1, %2 px grid").arg(square(side)).arg(cell),
                            milliseconds(time), QStringLiteral("same over 1024²"), milliseconds(peer), ratio,
                            cell == 4 ? QStringLiteral("< 1.2, < 16 ms") : QStringLiteral("< 1.2"),
                            ratio < 1.2 && absolute});
        }
    }
}

// The stamped tile, with pixels of the transparent colour (magenta) among its own.
QImage benchTile()
{
    QImage tile = newPicture(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            tile.setPixelColor(x, y, (x + y) % 5 == 0 ? QColor(255, 0, 255) : QColor(x * 3, y * 3, 70));
    }
    return tile;
}

void measureStamp(std::vector<TableRow> &rows)
{
    const QImage tile = benchTile();
    constexpr std::uint32_t magenta = 0x00FF00FF;

    const auto tileBytes = std::size_t(tile.sizeInBytes());
    QByteArray from(qsizetype(tileBytes), 'x');
    QByteArray to(qsizetype(tileBytes), '\0');
    const double memcpyTime = medianSeconds(
        [&] {
            for (int i = 0; i < 100; ++i) {
                std::memcpy(to.data(), from.constData(), tileBytes);
                touchMemory(to.constData());
            }
        },
        quick());

    const int large = smoke ? 2048 : 16384;
    for (const bool transparent : {false, true}) {
        double small = 0;
        for (const int side : {1024, large}) {
            progress(QStringLiteral("stamp on %1").arg(square(side)));
            ShownCanvas view(side, 64);
            view.pickTile(tile, transparent, magenta);
            const QPoint at = view.middle();
            int step = 0;
            const double time = medianSeconds([&] { view.stampAndShow(at + QPoint((step++ % 5) * 64, 0)); }, quick());
            const QString kind = transparent ? QStringLiteral("transparent") : QStringLiteral("opaque");
            if (side == 1024) {
                small = time;
                rows.push_back({QStringLiteral("stamp"), QStringLiteral("64 x 64 %1 on 1024², with repaint").arg(kind),
                                milliseconds(time), QStringLiteral("memcpy of the tile x 100"),
                                milliseconds(memcpyTime), time / memcpyTime, QStringLiteral("peer of the next row"),
                                true});
            } else {
                rows.push_back(
                    {QStringLiteral("stamp"), QStringLiteral("64 x 64 %1 on %2, with repaint").arg(kind, square(side)),
                     milliseconds(time), QStringLiteral("memcpy of the tile x 100"), milliseconds(memcpyTime),
                     time / memcpyTime, QStringLiteral("≤ 1.2 x 1024² (is %1)").arg(time / small, 0, 'f', 2),
                     time <= 1.2 * small});
            }
        }
    }
}

// --- zoom ---------------------------------------------------------------------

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
    const double pass = medianSeconds(
        [&] {
            std::uint64_t sum = 0;
            for (int y = 0; y < picture.height(); ++y) {
                const auto *row = reinterpret_cast<const std::uint64_t *>(picture.constScanLine(y));
                for (qsizetype i = 0; i < picture.bytesPerLine() / 8; ++i)
                    sum += row[i];
            }
            touchMemory(&sum);
        },
        slow());
    big.zoomTo(ZoomLevel::atIndex(3));
    const double first = medianSeconds(
        [&] {
            ReducedCanvas reduced;
            reduced.rebuild(picture);
            touchMemory(&reduced);
            big.repaintView();
        },
        slow());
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

// --- nudge tick ---------------------------------------------------------------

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

// --- saving -------------------------------------------------------------------

// What the limit of a save is: the file's bytes from memory in one write,
// through the same replacement of the file that every save goes through.
void writeOnce(const QString &path, const char *data, qint64 size, const QByteArray &header = {})
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() || file.write(data, size) != size
        || !file.commit())
        qFatal("cannot write %s", qPrintable(path));
}

// What reporting progress costs: the same work without it, with a dialog that
// never shows because the work ends before its minimum duration, and with one
// shown from the start. The dialog is made in each run, as the program makes
// one for each piece of work. Only work of half a second or more shows the
// dialog in the program; for shorter work the shown row is for comparison,
// since its one showing and painting weighs on so little work.
struct ProgressCost
{
    QString path;
    QString what;
    QString title;
    QString withoutProgress;
    int rounds;
};

// Progress that goes nowhere: what is left is the work's own reporting, and
// for work on a worker thread the thread and the calling thread's polling.
class SilentProgress final : public Progress
{
public:
    void start(qint64) override {}
    void startCancellable() override {}
    void startBusySince(qint64) override {}
    void showBusy() override {}
    void continueBusy() override {}
    bool advance(qint64) override { return true; }
};

void measureProgressCost(std::vector<TableRow> &rows, const ProgressCost &cost,
                         const std::function<void(Progress *)> &work)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QApplication::processEvents();
    const auto withDialog = [&](int minimumDuration) {
        ProgressDialog progress(&window, cost.title, cost.title + u'\u2026', QStringLiteral("Cancel"), minimumDuration);
        work(&progress);
    };
    const auto silently = [&] {
        SilentProgress progress;
        work(&progress);
    };
    constexpr int never = 3'600'000;
    const std::vector<double> times =
        interleavedMedians({[&] { work(nullptr); }, silently, [&] { withDialog(never); }, [&] { withDialog(0); }},
                           smoke ? 1 : cost.rounds);
    const char *const shown[] = {"no dialog", "dialog not shown", "dialog shown"};
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double ratio = times[i] / times[0];
        // The first is a part of the second, which is what the program does
        // for work under half a second, and the third what it does beyond.
        const bool judged = i == 2 || (i == 3 && times[0] >= 0.5);
        rows.push_back({cost.path, QStringLiteral("%1, %2").arg(cost.what, QLatin1StringView(shown[i - 1])),
                        milliseconds(times[i]), cost.withoutProgress, milliseconds(times[0]), ratio,
                        judged ? QStringLiteral("≤ 1.02") : QStringLiteral("—"), ratio <= 1.02, !judged});
    }
}

// The cost of reporting a save's progress.
void measureSaveProgressCost(std::vector<TableRow> &rows, const QString &path, const QString &what, int rounds,
                             const std::function<void(Progress *)> &save)
{
    measureProgressCost(rows,
                        {path, QStringLiteral("%1, progress reported").arg(what), QStringLiteral("Saving"),
                         QStringLiteral("the same save without progress"), rounds},
                        save);
}

void measureBmpSave(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const QList<int> sides = smoke ? QList<int>{256} : QList<int>{4096, 16384};
    for (const int side : sides) {
        progress(QStringLiteral("BMP save %1").arg(square(side)));
        const QImage picture = patternedPicture(side, side);
        const QString ours = dir.filePath(QStringLiteral("ours.bmp"));
        const QString qts = dir.filePath(QStringLiteral("qt.bmp"));
        const QString plain = dir.filePath(QStringLiteral("plain.bin"));
        const qint64 bytes = BmpWriter::fileBytes(side, side);
        // The picture's own rows stand in for the file's bytes: as many, and already in memory.
        QByteArray header(BmpWriter::headerSize, '\0');
        const double oursTime = medianSeconds([&] { PictureSaver::save(picture, ours); }, slow());
        const double plainTime = medianSeconds(
            [&] {
                writeOnce(plain, reinterpret_cast<const char *>(picture.constBits()), bytes - header.size(), header);
            },
            slow());
        const double qtTime = medianSeconds(
            [&] {
                QSaveFile file(qts);
                if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "BMP") || !file.commit())
                    qFatal("Qt cannot save the picture");
            },
            slow());
        if (QFileInfo(ours).size() != bytes)
            qFatal("the BMP file has the wrong size");
        const double ratio = oursTime / plainTime;
        rows.push_back({QStringLiteral("BMP save"), QStringLiteral("%1 canvas").arg(square(side)),
                        milliseconds(oursTime),
                        QStringLiteral("one buffered write of %1").arg(megabytes(double(bytes))),
                        milliseconds(plainTime), ratio, QStringLiteral("≤ 1.5"), ratio <= 1.5});
        rows.push_back({QStringLiteral("BMP save"), QStringLiteral("%1 canvas").arg(square(side)),
                        milliseconds(oursTime), QStringLiteral("QImage::save to BMP"), milliseconds(qtTime),
                        oursTime / qtTime, QStringLiteral("< 1"), oursTime < qtTime});
        measureSaveProgressCost(rows, QStringLiteral("BMP save"), QStringLiteral("%1 canvas").arg(square(side)),
                                side > 4096 ? 7 : 31, [&](Progress *progress) {
                                    if (!PictureSaver::save(picture, ours, progress))
                                        qFatal("the BMP save was cancelled");
                                });
        QFile::remove(ours);
        QFile::remove(qts);
        QFile::remove(plain);
    }
}

void measureCellValueFile(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 256 : 4096;
    progress(QStringLiteral("cell-value file %1 x %1").arg(side));
    CellGrid cells = CellGrid::zeroed(side, side, 1, 1);
    // Mostly empty and obstacle cells, with other values scattered among them.
    for (int c = 0; c < side; ++c) {
        for (int r = 0; r < side; ++r)
            cells[c][r] = std::uint8_t((c * 31 + r * 17) % 7 == 0 ? (c ^ r) & 0xFF : (c / 16 + r / 16) % 2);
    }
    const QString ours = dir.filePath(QStringLiteral("cells.txt"));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    const double oursTime = medianSeconds([&] { CellValueFile::save(cells, ours); }, slow());
    const QByteArray same(QFileInfo(ours).size(), '0');
    const double plainTime = medianSeconds([&] { writeOnce(plain, same.constData(), same.size()); }, slow());
    const double ratio = oursTime / plainTime;
    rows.push_back({QStringLiteral("cell-value file"), QStringLiteral("%1 x %1 cells").arg(side),
                    milliseconds(oursTime), QStringLiteral("one buffered write of %1").arg(megabytes(same.size())),
                    milliseconds(plainTime), ratio, QStringLiteral("≤ 2"), ratio <= 2});
    measureSaveProgressCost(rows, QStringLiteral("cell-value file"), QStringLiteral("%1 x %1 cells").arg(side), 31,
                            [&](Progress *progress) {
                                if (!CellValueFile::save(cells, ours, progress))
                                    qFatal("the cell-value save was cancelled");
                            });

    // Reading the file back, into a grid of the same cells, against writing it.
    CellValueReader::Result result;
    const double readTime = medianSeconds([&] { result = CellValueReader::load(ours, QSize(side, side), QSize(1, 1)); },
                                          slow(), [&] { result = {}; });
    const auto *read = std::get_if<ReadCellValues>(&result);
    if (!read || !(read->cells == cells))
        qFatal("the cell-value file did not read back as written");
    const double readRatio = readTime / oursTime;
    rows.push_back({QStringLiteral("cell-value file"), QStringLiteral("%1 x %1 cells read back").arg(side),
                    milliseconds(readTime), QStringLiteral("writing the same file"), milliseconds(oursTime), readRatio,
                    QStringLiteral("≤ 2"), readRatio <= 2});
    QFile::remove(ours);
    QFile::remove(plain);
}

// --- canvas resize, loading and memory, through the real window ----------------

void enterSize(EditorWindow &editor, const char *field, int value, bool asks)
{
    auto *edit = editor.control<QLineEdit>(field);
    edit->setText(QString::number(value));
    if (asks)
        editor.dialogs.questionAnswers.push_back(true);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}

void resizeCanvas(EditorWindow &editor, int width, int height)
{
    enterSize(editor, "kepszelErtek", width, true);
    enterSize(editor, "kepmagErtek", height, true);
    if (editor.control("terepVaszon")->size() != QSize(width, height))
        qFatal("the canvas was not resized");
}

void measureResize(std::vector<TableRow> &rows)
{
    const int large = smoke ? 2048 : 16384;
    progress(QStringLiteral("canvas resize 640² to %1 and back").arg(square(large)));
    EditorWindow editor;
    resizeCanvas(editor, 640, 640);
    const double oursTime = medianSeconds(
        [&] {
            resizeCanvas(editor, large, large);
            resizeCanvas(editor, 640, 640);
        },
        slow());
    // The pictures and cells that the four steps make: wide, square, tall, small.
    const QList<QSize> steps{{large, 640}, {large, large}, {640, large}, {640, 640}};
    const auto stepBytes = [](QSize size) {
        return std::size_t(rowBytes24(size.width())) * std::size_t(size.height())
            + std::size_t(size.width() / 64) * std::size_t(size.height() / 64);
    };
    const double zeroTime = medianSeconds(
        [&] {
            for (const QSize size : steps) {
                const std::size_t bytes = stepBytes(size);
                auto *memory = static_cast<char *>(std::malloc(bytes));
                // Kept apart from the allocation, or the compiler makes the two one calloc.
                touchMemory(memory);
                std::memset(memory, 0, bytes);
                touchMemory(memory);
                std::free(memory);
            }
        },
        slow());
    const double lazyTime = medianSeconds(
        [&] {
            for (const QSize size : steps) {
                void *memory = std::calloc(stepBytes(size), 1);
                touchMemory(memory);
                std::free(memory);
            }
        },
        slow());
    const double ratio = oursTime / zeroTime;
    const QString what = QStringLiteral("640² → %1 and back, through the fields").arg(square(large));
    rows.push_back({QStringLiteral("canvas resize"), what, milliseconds(oursTime),
                    QStringLiteral("allocating and zeroing the same bytes"), milliseconds(zeroTime), ratio,
                    QStringLiteral("≤ 1.5"), ratio <= 1.5});
    rows.push_back({QStringLiteral("canvas resize"), what, milliseconds(oursTime),
                    QStringLiteral("calloc alone, pages zeroed when first used"), milliseconds(lazyTime),
                    oursTime / lazyTime, QStringLiteral("—"), false, true});
}

// The cost of reading a picture on a worker thread while the calling thread
// polls the dialog, against reading it on the calling thread.
void measureReadingProgressCost(std::vector<TableRow> &rows, const QString &path, const QString &what, int side,
                                int rounds)
{
    measureProgressCost(rows,
                        {QStringLiteral("load"), QStringLiteral("%1 read on a worker thread").arg(what),
                         QStringLiteral("Opening the picture"),
                         QStringLiteral("the same reading on the calling thread"), rounds},
                        [&](Progress *progress) {
                            const QImage picture = progress ? loadPictureFileInBackground(path, *progress).value()
                                                            : toPictureFormat(loadPictureFile(path));
                            if (picture.width() != side)
                                qFatal("the picture was not read");
                        });
}

void measureLoad(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 256 : 4096;
    for (const char *format : {"png", "bmp"}) {
        progress(QStringLiteral("load %1 %2").arg(square(side), QLatin1StringView(format)));
        const QString path =
            writeTileSheet(dir, QStringLiteral("sheet.%1").arg(QLatin1StringView(format)), side, format);
        std::unique_ptr<EditorWindow> editor;
        const double oursTime = medianSeconds(
            [&] {
                editor->addPicture(path);
                QApplication::processEvents();
                if (editor->state().sources.imageCount() != 1)
                    qFatal("the picture was not added");
            },
            slow(),
            [&] {
                editor.reset();
                editor = std::make_unique<EditorWindow>();
            });
        editor.reset();
        const double qtTime = medianSeconds(
            [&] {
                const QImage image(path);
                touchMemory(image.constBits());
            },
            slow());
        const double ratio = oursTime / qtTime;
        rows.push_back(
            {QStringLiteral("load"),
             QStringLiteral("%1 %2 added to the column").arg(square(side), QString::fromLatin1(format).toUpper()),
             milliseconds(oursTime), QStringLiteral("QImage load of the file"), milliseconds(qtTime), ratio,
             QStringLiteral("≤ 1.3"), ratio <= 1.3});
        measureReadingProgressCost(
            rows, path, QStringLiteral("%1 %2").arg(square(side), QString::fromLatin1(format).toUpper()), side, 31);
    }
    if (smoke)
        return;
    // A picture whose reading runs long enough to show the dialog.
    const int large = 16384;
    progress(QStringLiteral("load %1 bmp").arg(square(large)));
    const QString path = dir.filePath(QStringLiteral("large.bmp"));
    if (!PictureSaver::save(patternedPicture(large, large), path))
        qFatal("cannot write %s", qPrintable(path));
    measureReadingProgressCost(rows, path, QStringLiteral("%1 BMP").arg(square(large)), large, 7);
    QFile::remove(path);
}

// A saved map opened with Ctrl+O, its picture and cell values, and the opening
// taken back and done again.
void measureOpen(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 256 : 4096;
    progress(QStringLiteral("open a %1 map").arg(square(side)));
    const QString picture = dir.filePath(QStringLiteral("map.bmp"));
    const QString cells = dir.filePath(QStringLiteral("map.txt"));
    {
        TerrainMap map;
        map.setGridSize(QSize(4, 4));
        map.resizeCanvas(QSize(side, side));
        map.stampTiles(toPictureFormat(tileSheet(side)), {QPoint(0, 0)});
        for (int c = 0; c < map.cellValues().columns(); c += 3) {
            for (int r = 0; r < map.cellValues().rows(); r += 2)
                map.setCellValues({QRect(c, r, 1, 1)}, std::uint8_t(c + r));
        }
        PictureSaver::save(map.picture(), picture);
        CellValueFile::save(map.cellValues(), cells);
    }
    std::unique_ptr<EditorWindow> editor;
    const double oursTime = medianSeconds(
        [&] {
            editor->dialogs.openAnswers = {picture, cells};
            editor->dialogs.questionAnswers = {true};
            QTest::keyClick(editor->window.get(), Qt::Key_O, Qt::ControlModifier);
            if (editor->map().canvasSize() != QSize(side, side))
                qFatal("the map did not open");
        },
        slow(),
        [&] {
            editor.reset();
            editor = std::make_unique<EditorWindow>();
            // The keys reach the window's shortcuts only while it is active.
            editor->window->activateWindow();
            if (!QTest::qWaitForWindowActive(editor->window.get()))
                qFatal("the window did not become active");
        });
    const double peerTime = medianSeconds(
        [&] {
            const QImage image(picture);
            touchMemory(image.constBits());
            const CellValueReader::Result read = CellValueReader::load(cells, QSize(side, side), QSize(64, 64));
            touchMemory(&read);
        },
        slow());
    const double ratio = oursTime / peerTime;
    rows.push_back({QStringLiteral("open"), QStringLiteral("%1 BMP and 4 px cells, through Ctrl+O").arg(square(side)),
                    milliseconds(oursTime), QStringLiteral("QImage load of the BMP and reading the cells"),
                    milliseconds(peerTime), ratio, QStringLiteral("≤ 1.5"), ratio <= 1.5});

    // Each way the map not shown is compressed and the other written back.
    const double undoTime = medianSeconds(
        [&] {
            QTest::keyClick(editor->window.get(), Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(editor->window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            if (editor->map().canvasSize() != QSize(side, side))
                qFatal("the opening was not done again");
        },
        slow());
    rows.push_back({QStringLiteral("open"), QStringLiteral("%1 opening taken back and done again").arg(square(side)),
                    milliseconds(undoTime), QStringLiteral("opening it"), milliseconds(oursTime), undoTime / oursTime,
                    QStringLiteral("< 1"), undoTime < oursTime});
    editor.reset();
    QFile::remove(picture);
    QFile::remove(cells);
}

// A figure in kB of the process's status, such as "VmHWM:", in bytes.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').constFirst().toLongLong() * 1024;
    }
    return 0;
}

qint64 peakResidentBytes()
{
    return statusBytes("VmHWM:");
}

struct MemoryCase
{
    int canvas;
    int pictures;
    int pictureSide;
};

MemoryCase memoryCase()
{
    return smoke ? MemoryCase{2048, 2, 256} : MemoryCase{16384, 10, 1024};
}

// Runs in a process of its own, so that the peak belongs to this work alone.
int memoryChild(const QString &picturePath)
{
    const MemoryCase work = memoryCase();
    EditorWindow editor;
    QApplication::processEvents();
    const qint64 atStart = peakResidentBytes();
    resizeCanvas(editor, work.canvas, work.canvas);
    enterSize(editor, "racsszErtek", 8, true);
    enterSize(editor, "racsmErtek", 8, true);
    QTest::mouseClick(editor.control("racsmutatoGomb"), Qt::LeftButton);
    // A background colour puts every pixel of the canvas in memory.
    editor.dialogs.colourAnswers.emplace_back(QColor(40, 120, 60));
    QTest::mouseClick(editor.control("htszinGomb"), Qt::LeftButton);
    QApplication::processEvents();
    for (int i = 0; i < work.pictures; ++i) {
        editor.addPicture(picturePath);
        QApplication::processEvents();
    }
    if (!editor.state().grid.gridVisible() || editor.state().sources.imageCount() != work.pictures
        || editor.map().cellValues().columns() != work.canvas / 8)
        qFatal("the memory case was not set up");
    std::printf("%lld %lld\n", static_cast<long long>(atStart), static_cast<long long>(peakResidentBytes()));
    return 0;
}

void measureMemory(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const MemoryCase work = memoryCase();
    progress(QStringLiteral("memory"));
    const QString picture = writeTileSheet(dir, QStringLiteral("memory.png"), work.pictureSide, "png");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--memory-child"), picture};
    if (smoke)
        arguments.append(QStringLiteral("--smoke"));
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        qFatal("the memory case failed");
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    const double atStart = figures.value(0).toDouble();
    const double peak = figures.value(1).toDouble();
    const double canvas = double(work.canvas) * work.canvas * 3;
    const double pictures = double(work.pictures) * work.pictureSide * work.pictureSide * 3;
    const qint64 cellSide = work.canvas / 8;
    const double cells = double(cellSide) * double(cellSide);
    const double bytes = canvas + pictures + cells;
    const double ratio = (peak - atStart) / bytes;
    rows.push_back({QStringLiteral("memory"),
                    QStringLiteral("peak RSS: %1 canvas filled, 8 px grid shown, %2 pictures of %3")
                        .arg(square(work.canvas))
                        .arg(work.pictures)
                        .arg(square(work.pictureSide)),
                    megabytes(peak),
                    QStringLiteral("pictures at 3 B/px + cells; + %1 at start").arg(megabytes(atStart)),
                    megabytes(bytes + atStart), ratio, QStringLiteral("(peak - start) ≤ 1.2 x"), ratio <= 1.2});
}

// --- big maps: time beside the peers, freezes and memory ------------------------

// Pixels that zstd cannot shrink, as a photograph or noise gives.
QImage noisePicture(int side, quint32 seed)
{
    QImage picture(side, side, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        random.fillRange(reinterpret_cast<quint32 *>(picture.scanLine(y)), picture.bytesPerLine() / 4);
    return picture;
}

QString writeNoisePicture(const QTemporaryDir &dir, const QString &name, int side, quint32 seed)
{
    // The format follows the name's extension.
    QString path = dir.filePath(name);
    if (!noisePicture(side, seed).save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Watches the event loop of the window's thread while a piece of work runs:
// the longest time between two turns of it, when nothing could paint, and
// how soon a progress dialog showed.
class FreezeWatch : public QObject
{
public:
    struct Seen
    {
        double seconds = 0;
        double longestFreeze = 0;
        double dialogShownAfter = -1; // never shown
    };

    explicit FreezeWatch(QWidget &window)
        : m_window(window)
    {
        m_tick.setInterval(2);
        connect(&m_tick, &QTimer::timeout, this, &FreezeWatch::look);
    }

    Seen during(const std::function<void()> &work)
    {
        m_seen = {};
        m_clock.start();
        m_last = 0;
        m_tick.start();
        work();
        look();
        m_tick.stop();
        m_seen.seconds = double(m_clock.nsecsElapsed()) / 1e9;
        return m_seen;
    }

private:
    void look()
    {
        const double now = double(m_clock.nsecsElapsed()) / 1e9;
        m_seen.longestFreeze = std::max(m_seen.longestFreeze, now - m_last);
        m_last = now;
        if (m_seen.dialogShownAfter >= 0)
            return;
        for (const QProgressDialog *dialog : m_window.findChildren<QProgressDialog *>()) {
            if (dialog->isVisible())
                m_seen.dialogShownAfter = now;
        }
    }

    QWidget &m_window;
    QTimer m_tick;
    QElapsedTimer m_clock;
    double m_last = 0;
    Seen m_seen;
};

// The medians of what the watch saw over several rounds.
struct SeenMedians
{
    std::vector<FreezeWatch::Seen> rounds;

    double median(double FreezeWatch::Seen::*figure) const
    {
        std::vector<double> values;
        values.reserve(rounds.size());
        for (const FreezeWatch::Seen &seen : rounds)
            values.push_back(seen.*figure);
        std::ranges::sort(values);
        return values[values.size() / 2];
    }
    double longestFreeze() const
    {
        double longest = 0;
        for (const FreezeWatch::Seen &seen : rounds)
            longest = std::max(longest, seen.longestFreeze);
        return longest;
    }
    // The latest a dialog showed in a round of 0.5 s or more, or 0 when none ran that long.
    double latestDialog() const
    {
        double latest = 0;
        for (const FreezeWatch::Seen &seen : rounds) {
            if (seen.seconds >= 0.5)
                latest = std::max(latest, seen.dialogShownAfter < 0 ? seen.seconds : seen.dialogShownAfter);
        }
        return latest;
    }
};

// Allocating a picture and copying the part of another that stays, the
// bands of rows spread over one thread a core: the least a resize can do.
void allocateAndCopyOnAllCores(const QImage &from, QSize size)
{
    QImage to = newPicture(size.width(), size.height());
    const QRect kept = from.rect() & to.rect();
    const std::size_t length = std::size_t(kept.width()) * 3;
    const int threads = int(std::max(1U, std::thread::hardware_concurrency()));
    std::vector<std::thread> copiers;
    copiers.reserve(std::size_t(threads));
    for (int band = 0; band < threads; ++band) {
        copiers.emplace_back([&, band] {
            for (int y = kept.height() * band / threads; y < kept.height() * (band + 1) / threads; ++y)
                std::memcpy(to.scanLine(y), from.constScanLine(y), length);
        });
    }
    for (std::thread &copier : copiers)
        copier.join();
    touchMemory(to.constBits());
}

qint64 residentBytes()
{
    return statusBytes("VmRSS:");
}

void addFreezeRows(std::vector<TableRow> &rows, const QString &path, const QString &what, const SeenMedians &seen)
{
    const double freeze = seen.longestFreeze();
    rows.push_back({path, QStringLiteral("%1: longest time the window could not paint").arg(what), milliseconds(freeze),
                    QStringLiteral("half a second"), milliseconds(0.5), freeze / 0.5, QStringLiteral("≤ 1"),
                    freeze <= 0.5});
    const double dialog = seen.latestDialog();
    if (dialog > 0)
        rows.push_back({path, QStringLiteral("%1: dialog shown after").arg(what), milliseconds(dialog),
                        QStringLiteral("half a second"), milliseconds(0.5), dialog / 0.5, QStringLiteral("≤ 1.1"),
                        dialog <= 0.55});
}

void typeIn(EditorWindow &editor, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    editor.typeKey(key, modifiers);
}

// Opens the map's picture at path through Ctrl+O, without cell values.
void openThroughCtrlO(EditorWindow &editor, const QString &path, int side)
{
    editor.dialogs.openAnswers.emplace_back(path);
    editor.dialogs.questionAnswers.push_back(false);
    typeIn(editor, Qt::Key_O, Qt::ControlModifier);
    if (editor.map().canvasSize() != QSize(side, side))
        qFatal("the map was not opened");
}

void measureBigMaps(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 1024 : 16384;
    const int rounds = smoke ? 1 : 5;
    progress(QStringLiteral("big maps %1").arg(square(side)));
    const QString first = writeNoisePicture(dir, QStringLiteral("first.bmp"), side, 1);
    const QString second = writeNoisePicture(dir, QStringLiteral("second.bmp"), side, 2);
    EditorWindow editor;
    FreezeWatch watch(*editor.window);
    const auto open = [&](const QString &path) { openThroughCtrlO(editor, path, side); };
    open(first);

    // Opening, beside Qt's bare read of the same file.
    SeenMedians opened;
    std::vector<double> qtReads;
    for (int round = 0; round < rounds; ++round) {
        opened.rounds.push_back(watch.during([&] { open(round % 2 == 0 ? second : first); }));
        const auto start = std::chrono::steady_clock::now();
        QImageReader reader(round % 2 == 0 ? second : first);
        const QImage read = reader.read();
        touchMemory(read.constBits());
        qtReads.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::ranges::sort(qtReads);
    const double openTime = opened.median(&FreezeWatch::Seen::seconds);
    const double qtRead = qtReads[qtReads.size() / 2];
    const QString bmp = QStringLiteral("%1 BMP of noise").arg(square(side));
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1 opened through Ctrl+O over another").arg(bmp),
                    milliseconds(openTime), QStringLiteral("QImageReader::read of the file"), milliseconds(qtRead),
                    openTime / qtRead, QStringLiteral("≤ 1 (the readers' issue)"), openTime <= qtRead});
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1 opened").arg(bmp), opened);

    // Taking the opening back and doing it again.
    SeenMedians openUndone;
    SeenMedians openRedone;
    for (int round = 0; round < rounds; ++round) {
        openUndone.rounds.push_back(watch.during([&] { typeIn(editor, Qt::Key_Z, Qt::ControlModifier); }));
        openRedone.rounds.push_back(watch.during([&] { typeIn(editor, Qt::Key_Y, Qt::ControlModifier); }));
    }
    const double openUndo = openUndone.median(&FreezeWatch::Seen::seconds);
    const double openRedo = openRedone.median(&FreezeWatch::Seen::seconds);
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1 opening taken back").arg(bmp), milliseconds(openUndo),
                    QStringLiteral("done again"), milliseconds(openRedo), openUndo / openRedo, QStringLiteral("—"),
                    false, true});
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1 opening taken back").arg(bmp), openUndone);
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1 opening done again").arg(bmp), openRedone);

    // Resizing to half the width, taking it back and doing it again, beside
    // allocating and copying what stays on all cores, in turns.
    const QSize half(side / 2, side);
    SeenMedians resized;
    SeenMedians undone;
    SeenMedians redone;
    std::vector<double> peers;
    std::vector<double> wholePeers;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        allocateAndCopyOnAllCores(editor.map().picture(), half);
        peers.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Taking the resize back writes the whole picture, twice the bytes of doing it.
        start = std::chrono::steady_clock::now();
        allocateAndCopyOnAllCores(editor.map().picture(), QSize(side, side));
        wholePeers.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        resized.rounds.push_back(watch.during([&] { enterSize(editor, "kepszelErtek", half.width(), true); }));
        undone.rounds.push_back(watch.during([&] { typeIn(editor, Qt::Key_Z, Qt::ControlModifier); }));
        redone.rounds.push_back(watch.during([&] { typeIn(editor, Qt::Key_Y, Qt::ControlModifier); }));
        if (editor.map().canvasSize() != half)
            qFatal("the resize was not done again");
        typeIn(editor, Qt::Key_Z, Qt::ControlModifier);
        if (editor.map().canvasSize() != QSize(side, side))
            qFatal("the resize was not taken back");
    }
    std::ranges::sort(peers);
    const double peer = peers[peers.size() / 2];
    std::ranges::sort(wholePeers);
    const double wholePeer = wholePeers[wholePeers.size() / 2];
    const QString resize = QStringLiteral("%1 of noise to %2 wide").arg(square(side)).arg(half.width());
    const double resizeTime = resized.median(&FreezeWatch::Seen::seconds);
    const double undoTime = undone.median(&FreezeWatch::Seen::seconds);
    const double redoTime = redone.median(&FreezeWatch::Seen::seconds);
    const QString peerWhat = QStringLiteral("allocating and copying what stays, on all cores");
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1, through the field").arg(resize),
                    milliseconds(resizeTime), peerWhat, milliseconds(peer), resizeTime / peer, QStringLiteral("≤ 1.5"),
                    resizeTime <= 1.5 * peer});
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1, done again").arg(resize), milliseconds(redoTime),
                    peerWhat, milliseconds(peer), redoTime / peer, QStringLiteral("≤ 1.5"), redoTime <= 1.5 * peer});
    const double undoRatio = undoTime / redoTime;
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1, taken back").arg(resize), milliseconds(undoTime),
                    QStringLiteral("done again"), milliseconds(redoTime), undoRatio, QStringLiteral("0.8 to 1.25"),
                    undoRatio >= 0.8 && undoRatio <= 1.25});
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1, taken back").arg(resize), milliseconds(undoTime),
                    QStringLiteral("allocating and copying the whole picture, on all cores"), milliseconds(wholePeer),
                    undoTime / wholePeer, QStringLiteral("≤ 1.5"), undoTime <= 1.5 * wholePeer});
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1, through the field").arg(resize), resized);
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1, taken back").arg(resize), undone);
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1, done again").arg(resize), redone);

    // Saving through the button, the final sync included, beside one write
    // of as many bytes and the same sync.
    const QString saved = dir.filePath(QStringLiteral("saved.bmp"));
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));
    const qint64 bytes = BmpWriter::fileBytes(side, side);
    SeenMedians saves;
    std::vector<double> writes;
    for (int round = 0; round < rounds; ++round) {
        editor.dialogs.saveAnswers.emplace_back(saved);
        editor.dialogs.questionAnswers.push_back(false);
        saves.rounds.push_back(watch.during([&] { QTest::mouseClick(editor.control("mentesGomb"), Qt::LeftButton); }));
        const auto start = std::chrono::steady_clock::now();
        writeOnce(plain, reinterpret_cast<const char *>(editor.map().picture().constBits()), bytes);
        writes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (QFileInfo(saved).size() != bytes)
        qFatal("the BMP file has the wrong size");
    std::ranges::sort(writes);
    const double saveTime = saves.median(&FreezeWatch::Seen::seconds);
    const double writeTime = writes[writes.size() / 2];
    rows.push_back(
        {QStringLiteral("big map"), QStringLiteral("%1 saved through the button, with its sync").arg(square(side)),
         milliseconds(saveTime), QStringLiteral("one buffered write of %1 + fdatasync").arg(megabytes(double(bytes))),
         milliseconds(writeTime), saveTime / writeTime, QStringLiteral("≤ 1.5"), saveTime <= 1.5 * writeTime});
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1 saved").arg(square(side)), saves);
    QFile::remove(saved);
    QFile::remove(plain);
    QFile::remove(first);
    QFile::remove(second);
}

// Runs in a process of its own: big opens, resizes and fills one after
// another through the history, then how much of the process is resident.
int bigStepsChild(const QString &first, const QString &second, int side)
{
    TerrainMap map;
    map.setGridSize(QSize(64, 64));
    MapHistory history(map);
    const auto open = [&](const QString &path) {
        QImage picture = toPictureFormat(loadPictureFile(path));
        const QSize size = picture.size();
        history.replaceMap(size, std::move(picture), QSize(64, 64),
                           CellGrid::zeroed(size.width(), size.height(), 64, 64));
    };
    for (int round = 0; round < 4; ++round) {
        open(round % 2 == 0 ? first : second);
        history.resizeCanvas(QSize(side / 2, side));
        history.undo();
        history.fill(QColor(20 * round, 90, 200));
        history.undo();
    }
    const auto canvas = double(map.picture().sizeInBytes());
    std::printf("%lld %lld %.0f %lld %lld\n", static_cast<long long>(residentBytes()),
                static_cast<long long>(peakResidentBytes()), canvas, static_cast<long long>(history.byteSize()),
                static_cast<long long>(history.byteCap()));
    return 0;
}

void measureBigSteps(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 1024 : 16384;
    progress(QStringLiteral("memory after big steps %1").arg(square(side)));
    const QString first = writeNoisePicture(dir, QStringLiteral("steps1.bmp"), side, 3);
    const QString second = writeNoisePicture(dir, QStringLiteral("steps2.bmp"), side, 4);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--big-steps-child"), first, second, QString::number(side)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        qFatal("the big steps case failed");
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    const double resident = figures.value(0).toDouble();
    const double peak = figures.value(1).toDouble();
    const double canvas = figures.value(2).toDouble();
    const double held = figures.value(3).toDouble();
    const double cap = figures.value(4).toDouble();
    const QString what =
        QStringLiteral("%1 of noise, 4 times opened, resized, filled, each but the opening undone").arg(square(side));
    const double limit = canvas + cap;
    rows.push_back({QStringLiteral("memory"), QStringLiteral("resident after %1").arg(what), megabytes(resident),
                    QStringLiteral("canvas + history cap (%1 held)").arg(megabytes(held)), megabytes(limit),
                    resident / limit, QStringLiteral("≤ 1.1"), resident <= 1.1 * limit});
    rows.push_back({QStringLiteral("memory"), QStringLiteral("peak RSS of the same"), megabytes(peak),
                    QStringLiteral("canvas + history cap"), megabytes(limit), peak / limit, QStringLiteral("—"), false,
                    true});
    QFile::remove(first);
    QFile::remove(second);
}

// --- opening a big map: time beside Qt's read, and its peak memory ------------

// Forgets the process's peak resident memory: the next one read is the peak
// reached from now on.
void resetPeakResident()
{
    QFile references(QStringLiteral("/proc/self/clear_refs"));
    if (!references.open(QIODevice::WriteOnly) || references.write("5") != 1)
        qFatal("cannot reset the peak resident memory");
}

// Waits, the events handled, until the resident memory has stayed the same
// for a second: the worker that keeps the old map for undo grows it until it
// is done, and then gives the old picture back.
void waitUntilResidentSettles()
{
    QElapsedTimer still;
    QElapsedTimer total;
    still.start();
    total.start();
    qint64 last = residentBytes();
    while (still.elapsed() < 1000 && total.elapsed() < 120000) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const qint64 now = residentBytes();
        if (std::abs(now - last) > (qint64(1) << 20)) {
            last = now;
            still.restart();
        }
    }
}

// Runs in a process of its own: the map at before opened through Ctrl+O, then
// the one at after; prints the resident bytes before the second opening and
// the peak from there until the old map is kept for undo. The peak is read
// with the window still open, since closing it frees the new map.
int openMemoryChild(const QString &before, int beforeSide, const QString &after, int afterSide)
{
    EditorWindow editor;
    openThroughCtrlO(editor, before, beforeSide);
    waitUntilResidentSettles();
    resetPeakResident();
    const qint64 atStart = residentBytes();
    openThroughCtrlO(editor, after, afterSide);
    if (!editor.history().canUndo())
        qFatal("the opening was not kept for undo");
    waitUntilResidentSettles();
    std::printf("%lld %lld\n", static_cast<long long>(atStart), static_cast<long long>(peakResidentBytes()));
    return 0;
}

// The resident bytes at the start of an opening and its peak, from a child process.
std::pair<double, double> openingMemory(const QString &before, int beforeSide, const QString &after, int afterSide)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--open-memory-child"), before, QString::number(beforeSide), after,
                 QString::number(afterSide)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        qFatal("the opening memory case failed");
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toDouble()};
}

void measureBigOpens(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 1024 : 16384;
    const int small = 256;
    const int rounds = smoke ? 1 : 5;
    progress(QStringLiteral("big map openings %1").arg(square(side)));
    const QString smallMap = writeNoisePicture(dir, QStringLiteral("small.bmp"), small, 5);
    const QString firstBmp = writeNoisePicture(dir, QStringLiteral("open1.bmp"), side, 6);
    const QString secondBmp = writeNoisePicture(dir, QStringLiteral("open2.bmp"), side, 7);
    const QString firstPng = writeNoisePicture(dir, QStringLiteral("open1.png"), side, 8);
    const QString secondPng = writeNoisePicture(dir, QStringLiteral("open2.png"), side, 9);
    const QString png = QStringLiteral("%1 PNG of noise").arg(square(side));

    // Opening the PNG, beside Qt's bare read of the same file, in turns.
    {
        EditorWindow editor;
        FreezeWatch watch(*editor.window);
        openThroughCtrlO(editor, firstPng, side);
        SeenMedians opened;
        std::vector<double> qtReads;
        for (int round = 0; round < rounds; ++round) {
            const QString &path = round % 2 == 0 ? secondPng : firstPng;
            opened.rounds.push_back(watch.during([&] { openThroughCtrlO(editor, path, side); }));
            const auto start = std::chrono::steady_clock::now();
            QImageReader reader(path);
            const QImage read = reader.read();
            if (read.size() != QSize(side, side))
                qFatal("Qt did not read the PNG");
            touchMemory(read.constBits());
            qtReads.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::ranges::sort(qtReads);
        const double openTime = opened.median(&FreezeWatch::Seen::seconds);
        const double qtRead = qtReads[qtReads.size() / 2];
        rows.push_back({QStringLiteral("big map"), QStringLiteral("%1 opened through Ctrl+O over another").arg(png),
                        milliseconds(openTime), QStringLiteral("QImageReader::read of the file"), milliseconds(qtRead),
                        openTime / qtRead, QStringLiteral("≤ 1"), openTime <= qtRead});
        addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1 opened").arg(png), opened);
    }

    // The peak memory of one opening over where it started, each in a process
    // of its own: over a small map, against the canvas it makes; over another
    // big one, whose picture the history keeps for undo, against the canvas
    // and the old picture both at 3 bytes a pixel.
    const double canvas = double(rowBytes24(side)) * side;
    for (const auto &[format, first, second] : {std::tuple{QStringLiteral("BMP"), firstBmp, secondBmp},
                                                std::tuple{QStringLiteral("PNG"), firstPng, secondPng}}) {
        progress(QStringLiteral("opening memory %1 %2").arg(square(side), format));
        const QString what = QStringLiteral("%1 %2 of noise opened through Ctrl+O").arg(square(side), format);
        const auto [smallStart, smallPeak] = openingMemory(smallMap, small, first, side);
        const double overSmall = (smallPeak - smallStart) / canvas;
        rows.push_back({QStringLiteral("memory"),
                        QStringLiteral("peak RSS − start: %1 over a %2 map").arg(what, square(small)),
                        megabytes(smallPeak - smallStart), QStringLiteral("the canvas at 3 B/px"), megabytes(canvas),
                        overSmall, QStringLiteral("≤ 1.25"), overSmall <= 1.25});
        const auto [bigStart, bigPeak] = openingMemory(second, side, first, side);
        const double overBig = (bigPeak - bigStart) / (2 * canvas);
        rows.push_back({QStringLiteral("memory"),
                        QStringLiteral("peak RSS − start: %1 over another, kept for undo").arg(what),
                        megabytes(bigPeak - bigStart), QStringLiteral("the canvas + the old picture, at 3 B/px"),
                        megabytes(2 * canvas), overBig, QStringLiteral("≤ 1.25"), overBig <= 1.25});
    }
    for (const QString &path : {smallMap, firstBmp, secondBmp, firstPng, secondPng})
        QFile::remove(path);
}

// --- reading each format: time beside ImageMagick, and peak memory -------------

// A picture of smooth colours with some noise, which every format's writer
// compresses about as it would a photograph or a painted sheet.
QImage formatPicture(int width, int height)
{
    QImage picture = newPicture(width, height, Written::Whole);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < width; ++x, row += 3) {
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 28) - 8;
            row[0] = uchar(std::clamp(x * 255 / width + noise, 0, 255));
            row[1] = uchar(std::clamp(y * 255 / height + noise, 0, 255));
            row[2] = uchar(std::clamp((x + y) * 127 / (width + height) * 2 + noise, 0, 255));
        }
    }
    return picture;
}

// Runs in a process of its own: prints the resident bytes before the reading
// and the peak during it.
int formatMemoryChild(const QString &path)
{
    resetPeakResident();
    const qint64 atStart = residentBytes();
    const QImage picture = loadPictureFile(path);
    touchMemory(picture.constBits());
    std::printf("%lld %lld\n", static_cast<long long>(atStart), static_cast<long long>(peakResidentBytes()));
    return 0;
}

void measureFormats(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) {
        progress(QStringLiteral("formats: ImageMagick's convert is missing, left out"));
        return;
    }
    // The anymap at the size of a large camera's photograph; the others at a
    // size ImageMagick writes in a few seconds.
    struct Format
    {
        const char *name;
        QStringList options;
        QSize size;
    };
    const QSize photo = smoke ? QSize(730, 547) : QSize(7296, 5472);
    const QSize other = smoke ? QSize(512, 384) : QSize(4096, 3072);
    const std::vector<Format> formats = {
        {"ppm", {}, photo},
        {"tga", {QStringLiteral("-compress"), QStringLiteral("RLE")}, other},
        {"tif", {QStringLiteral("-compress"), QStringLiteral("LZW")}, other},
        {"jpg", {QStringLiteral("-quality"), QStringLiteral("90")}, other},
        {"gif", {QStringLiteral("-colors"), QStringLiteral("256")}, other},
        {"webp", {QStringLiteral("-quality"), QStringLiteral("80")}, other},
    };
    const int rounds = smoke ? 1 : 3;
    for (const Format &format : formats) {
        const QString name = QString::fromLatin1(format.name);
        progress(QStringLiteral("reading %1 %2").arg(name.toUpper(), square(format.size.width())));
        const QString source = dir.filePath(QStringLiteral("format-source.ppm"));
        const QString path = dir.filePath(QStringLiteral("format.") + name);
        if (!formatPicture(format.size.width(), format.size.height()).save(source))
            qFatal("cannot write %s", qPrintable(source));
        if (QProcess::execute(QStringLiteral("convert"), QStringList{source} + format.options + QStringList{path}) != 0)
            qFatal("ImageMagick cannot write %s", qPrintable(path));
        QFile::remove(source);

        const auto ours = [&path] { touchMemory(loadPictureFile(path).constBits()); };
        const auto theirs = [&path] {
            if (QProcess::execute(QStringLiteral("convert"), {path, QStringLiteral("null:")}) != 0)
                qFatal("ImageMagick cannot read %s", qPrintable(path));
        };
        ours(); // a warm page cache for both
        const std::vector<double> medians = interleavedMedians({ours, theirs}, rounds);
        const QString what =
            QStringLiteral("%1 %2 x %3 read").arg(name.toUpper()).arg(format.size.width()).arg(format.size.height());
        rows.push_back({QStringLiteral("formats"), what, milliseconds(medians[0]),
                        QStringLiteral("ImageMagick's convert FILE null:"), milliseconds(medians[1]),
                        medians[0] / medians[1], QStringLiteral("≤ 1"), medians[0] <= medians[1]});

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--format-memory-child"), path});
        if (!child.waitForFinished(600000) || child.exitCode() != 0)
            qFatal("the format memory case failed");
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        const double picture = double(rowBytes24(format.size.width())) * format.size.height();
        const double over = (figures.value(1).toDouble() - figures.value(0).toDouble()) / picture;
        rows.push_back({QStringLiteral("memory"), QStringLiteral("peak RSS − start: %1").arg(what),
                        megabytes(figures.value(1).toDouble() - figures.value(0).toDouble()),
                        QStringLiteral("the picture at 3 B/px"), megabytes(picture), over, QStringLiteral("≤ 1.25"),
                        over <= 1.25});
        QFile::remove(path);
    }
}

// --- undo history -----------------------------------------------------------------

// The times of forth and back run in turns, runs times each, as medians; each
// of the two leaves the state the other starts from.
std::pair<double, double> medianTurns(const std::function<void()> &forth, const std::function<void()> &back, int runs)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> forthTimes;
    std::vector<double> backTimes;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        forth();
        forthTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        start = Clock::now();
        back();
        backTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::ranges::sort(forthTimes);
    std::ranges::sort(backTimes);
    return {forthTimes[forthTimes.size() / 2], backTimes[backTimes.size() / 2]};
}

QString kilobytes(double bytes)
{
    return QStringLiteral("%1 KB").arg(bytes / 1024, 0, 'f', bytes < 10240 ? 1 : 0);
}

// A square canvas with a 64-pixel grid, as the map of a history.
std::unique_ptr<TerrainMap> squareMap(int side)
{
    auto map = std::make_unique<TerrainMap>();
    map->setGridSize(QSize(64, 64));
    map->resizeCanvas(QSize(side, side));
    return map;
}

// One stamp after another, near the middle of the canvas, each shown.
class StampRun
{
public:
    StampRun(ShownCanvas &view, int side)
        : m_view(view)
        , m_middle(side / 2, side / 2)
    {
    }

    void onMap(const QImage &tile, bool show)
    {
        m_view.terrain().stampTiles(tile, {next()});
        if (show)
            QApplication::processEvents();
    }
    void through(MapHistory &history, const QImage &tile, bool show)
    {
        history.stampTiles(tile, {next()});
        if (show)
            QApplication::processEvents();
    }

private:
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
    auto *memory = static_cast<std::uint8_t *>(std::malloc(bytes));
    touchMemory(memory);
    int run = 0;
    const double time = medianSeconds(
        [&] {
            std::memset(memory + tileBytes * std::size_t(run++), 1, tileBytes);
            touchMemory(memory);
        },
        Budget{runs, runs, 0});
    std::free(memory);
    return time;
}

void measureHistoryStamps(std::vector<TableRow> &rows)
{
    const QImage tile = benchTile();
    constexpr int batch = 10;
    const int runs = smoke ? 1 : 300;
    const int large = smoke ? 2048 : 16384;
    const auto times = [](int count, const std::function<void()> &work) {
        return [count, work] {
            for (int i = 0; i < count; ++i)
                work();
        };
    };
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
            MapHistory capped(view.terrain(), std::size_t(8) << 20);
            for (int i = 0; i < 1000; ++i)
                run.through(capped, tile, false);
            const auto [alone, recorded] = medianTurns(times(batch, [&] { run.onMap(tile, show); }),
                                                       times(batch, [&] { run.through(growing, tile, show); }), runs);
            const auto [aloneAgain, recordedAtCap] =
                medianTurns(times(batch, [&] { run.onMap(tile, show); }),
                            times(batch, [&] { run.through(capped, tile, show); }), runs);
            push(QStringLiteral("stamp recorded, %1, the history growing"), recorded, alone, QStringLiteral("≤ 1.2"),
                 recorded <= 1.2 * alone);
            push(QStringLiteral("stamp recorded, %1, the history at its cap"), recordedAtCap, aloneAgain,
                 QStringLiteral("≤ 1.2"), recordedAtCap <= 1.2 * aloneAgain);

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
                if (side == 1024) {
                    smallCanvas[{show, undo}] = time;
                    push(what, time, alone, QStringLiteral("≤ 2"), time <= 2 * alone);
                    continue;
                }
                const double growth = time / smallCanvas[{show, undo}];
                push(what, time, alone, QStringLiteral("≤ 2, ≤ 1.2 x 1024² (is %1)").arg(growth, 0, 'f', 2),
                     time <= 2 * alone && growth <= 1.2);
            }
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
    const auto heap = [] {
        const struct mallinfo2 figures = mallinfo2();
        return figures.uordblks + figures.hblkhd;
    };
    const std::size_t heapBefore = heap();
    for (int i = 0; i < stamps; ++i)
        history.stampTiles(tile, {QPoint((i % 64) * 64, (i / 64 % 64) * 64)});
    const auto heapGrowth = double(heap() - heapBefore);
    const double raw = double(stamps) * double(tile.width() * tile.height() * 3);
    const double ratio = double(history.byteSize()) / raw;
    const QString peer = QStringLiteral("their old pixels, raw");
    rows.push_back({QStringLiteral("history"), QStringLiteral("%1 stamps of 64 x 64: bytes kept").arg(stamps),
                    megabytes(double(history.byteSize())), peer, megabytes(raw), ratio, QStringLiteral("≤ 1.1"),
                    ratio <= 1.1});
    rows.push_back({QStringLiteral("history"), QStringLiteral("%1 stamps of 64 x 64: heap grown by").arg(stamps),
                    megabytes(heapGrowth), peer, megabytes(raw), heapGrowth / raw, QStringLiteral("—"), false, true});
}

// What the canvas holds while a whole-canvas step is measured.
enum class Content { OneColour, Tiles, Noise };

void paintContent(TerrainMap &map, Content content)
{
    const int side = map.canvasSize().width();
    map.fill(QColor(40, 120, 60));
    if (content == Content::Tiles) {
        // 64 x 64 tiles of a sheet of 16, stamped over the whole canvas in an order that does not repeat.
        const QImage sheet = tileSheet(256).convertToFormat(pictureFormat);
        QImage tiles[16];
        for (int i = 0; i < 16; ++i)
            tiles[i] = sheet.copy((i % 4) * 64, (i / 4) * 64, 64, 64);
        std::uint32_t state = 1;
        for (int y = 0; y < side; y += 64) {
            for (int x = 0; x < side; x += 64) {
                state = state * 1664525 + 1013904223;
                map.stampTiles(tiles[state >> 28], {QPoint(x, y)});
            }
        }
    } else if (content == Content::Noise) {
        QImage band = newPicture(side, 256);
        std::uint64_t state = 88172645463325252ULL;
        for (int y = 0; y < side; y += band.height()) {
            for (int row = 0; row < band.height(); ++row) {
                auto *bytes = reinterpret_cast<std::uint64_t *>(band.scanLine(row));
                for (qsizetype i = 0; i < band.bytesPerLine() / 8; ++i) {
                    state ^= state << 13;
                    state ^= state >> 7;
                    state ^= state << 17;
                    bytes[i] = state;
                }
            }
            map.stampTiles(band, {QPoint(0, y)});
        }
    }
}

void measureHistoryCanvas(std::vector<TableRow> &rows)
{
    const int side = smoke ? 1024 : 16384;
    const int runs = smoke ? 1 : 3;
    const std::unique_ptr<TerrainMap> map = squareMap(side);
    const auto bytes = std::size_t(map->picture().sizeInBytes());
    const QString peer = QStringLiteral("memcpy of %1").arg(megabytes(double(bytes)));
    const QSize half(side / 2, side / 2);
    double copyTime = 0;

    const std::pair<Content, QString> contents[] = {{Content::OneColour, QStringLiteral("one colour")},
                                                    {Content::Tiles, QStringLiteral("64 x 64 tiles of a sheet of 16")},
                                                    {Content::Noise, QStringLiteral("random pixels")}};
    for (const auto &entry : contents) {
        // Named apart, since lambdas below take them.
        const Content content = entry.first;
        const QString &name = entry.second;
        progress(QStringLiteral("history of a %1 canvas of %2").arg(square(side), name));
        paintContent(*map, content);
        if (content == Content::OneColour) {
            // Between two pictures of the canvas's size whose every page is in use.
            std::unique_ptr<char[]> copy(new char[bytes]);
            std::memset(copy.get(), 1, bytes);
            copyTime = medianSeconds(
                [&] {
                    std::memcpy(copy.get(), map->picture().constBits(), bytes);
                    touchMemory(copy.get());
                },
                slow());
        }
        const bool judged = content != Content::Noise;
        const auto push = [&](const QString &what, double time) {
            const double ratio = time / copyTime;
            rows.push_back({QStringLiteral("history"), QStringLiteral("%1, %2, %3").arg(what, square(side), name),
                            milliseconds(time), peer, milliseconds(copyTime), ratio,
                            judged ? QStringLiteral("≤ 3") : QStringLiteral("—"), ratio <= 3, !judged});
        };
        const auto kept = [&](const QString &what, std::size_t stepBytes) {
            const bool small = content == Content::OneColour;
            rows.push_back({QStringLiteral("history"), QStringLiteral("%1, %2, %3").arg(what, square(side), name),
                            stepBytes < 1 << 20 ? kilobytes(double(stepBytes)) : megabytes(double(stepBytes)),
                            QStringLiteral("the canvas's bytes"), megabytes(double(bytes)),
                            double(stepBytes) / double(bytes), small ? QStringLiteral("< 1 MB") : QStringLiteral("—"),
                            stepBytes < 1 << 20, !small});
        };

        // Recording is keeping what the edit changes, which the step does when it is made.
        std::size_t fillBytes = 0;
        const double fillRecord = medianSeconds(
            [&] { fillBytes = FillStep(map->picture(), Qt::blue, MapHistory::defaultByteCap()).byteSize(); }, slow());
        const double sizeRecord = medianSeconds(
            [&] {
                const std::size_t size = CanvasSizeStep(*map, half, MapHistory::defaultByteCap()).byteSize();
                touchMemory(&size);
            },
            slow());
        // The cut-off part is compressed by a worker after the step is made, and
        // until then the step counts the room it holds for it: its size is read
        // once that has changed, or after a while if it was kept at once.
        std::size_t sizeBytes = 0;
        {
            const CanvasSizeStep step(*map, half, MapHistory::defaultByteCap());
            const std::size_t held = step.byteSize();
            QElapsedTimer waited;
            waited.start();
            while (step.byteSize() == held && waited.elapsed() < 20000)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sizeBytes = step.byteSize();
        }

        // The map's own edit, put back after each run by a step made before it, untimed.
        const auto alone = [&](const std::function<std::unique_ptr<MapStep>()> &makeStep,
                               const std::function<void()> &edit) {
            std::unique_ptr<MapStep> step;
            const double time = medianSeconds(edit, slow(), [&] {
                if (step)
                    step->undo(*map);
                step = makeStep();
            });
            step->undo(*map);
            return time;
        };
        const double fillAlone = alone([&] { return std::make_unique<FillStep>(map->picture(), Qt::blue, SIZE_MAX); },
                                       [&] { map->fill(Qt::blue); });
        const double sizeAlone = alone([&] { return std::make_unique<CanvasSizeStep>(*map, half, SIZE_MAX); },
                                       [&] { map->resizeCanvas(half); });
        MapHistory history(*map);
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

// --- strokes and rectangles -----------------------------------------------------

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

// --- start-up -------------------------------------------------------------------

/// A private X server for the start-up figures; isRunning() is false when
/// Xvfb cannot be started here.
class XServer
{
public:
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char *argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr};
        const bool spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char **>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned) {
            pollfd ready{fds[0], POLLIN, 0};
            char number[16] = {};
            if (poll(&ready, 1, 10000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
                m_display = QByteArray(":") + QByteArray(number).trimmed();
        } else {
            m_pid = 0;
        }
        close(fds[0]);
        if (!m_display.isEmpty())
            m_connection = XOpenDisplay(m_display.constData());
    }

    ~XServer()
    {
        if (m_connection)
            XCloseDisplay(m_connection);
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool isRunning() const { return m_connection != nullptr; }

    /// Seconds from starting program to its first top-level window being mapped.
    double timeToWindow(const QString &program)
    {
        XSelectInput(m_connection, DefaultRootWindow(m_connection), SubstructureNotifyMask);
        XSync(m_connection, True);

        QList<QByteArray> variables;
        for (char **variable = environ; *variable; ++variable) {
            const QByteArray text(*variable);
            if (!text.startsWith("DISPLAY=") && !text.startsWith("QT_QPA_PLATFORM=")
                && !text.startsWith("WAYLAND_DISPLAY="))
                variables.append(text);
        }
        variables.append("DISPLAY=" + m_display);
        variables.append("QT_QPA_PLATFORM=xcb");
        std::vector<char *> envp;
        for (QByteArray &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        QByteArray path = program.toLocal8Bit();
        char *argv[] = {path.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, path.constData(), &actions, nullptr, argv, envp.data()) != 0)
            qFatal("cannot start %s", path.constData());
        posix_spawn_file_actions_destroy(&actions);
        double seconds = -1;
        while (seconds < 0) {
            if (!XPending(m_connection)) {
                pollfd ready{ConnectionNumber(m_connection), POLLIN, 0};
                if (poll(&ready, 1, 20000) != 1)
                    qFatal("%s showed no window", path.constData());
                continue;
            }
            XEvent event;
            XNextEvent(m_connection, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        XSelectInput(m_connection, DefaultRootWindow(m_connection), NoEventMask);
        return seconds;
    }

private:
    pid_t m_pid = 0;
    QByteArray m_display;
    Display *m_connection = nullptr;
};

void measureStartup(std::vector<TableRow> &rows)
{
    progress(QStringLiteral("start-up"));
    XServer server;
    if (!server.isRunning()) {
        rows.push_back({QStringLiteral("start-up"),
                        QStringLiteral("not run: Xvfb cannot be started"),
                        {},
                        {},
                        {},
                        0,
                        QStringLiteral("≤ 1.5"),
                        false});
        return;
    }
    const QString folder = QCoreApplication::applicationDirPath();
    const QString editor = folder + QStringLiteral("/platko");
    const QString minimal = folder + QStringLiteral("/minimalwindow");
    const int runs = smoke ? 1 : 21;
    if (!smoke) {
        // Once each untimed, so both start from a warm page cache.
        server.timeToWindow(editor);
        server.timeToWindow(minimal);
    }
    std::vector<double> editorTimes;
    std::vector<double> minimalTimes;
    for (int i = 0; i < runs; ++i) {
        editorTimes.push_back(server.timeToWindow(editor));
        minimalTimes.push_back(server.timeToWindow(minimal));
    }
    std::ranges::sort(editorTimes);
    std::ranges::sort(minimalTimes);
    const double editorTime = editorTimes[editorTimes.size() / 2];
    const double minimalTime = minimalTimes[minimalTimes.size() / 2];
    const double ratio = editorTime / minimalTime;
    rows.push_back({QStringLiteral("start-up"), QStringLiteral("start to window mapped in Xvfb"),
                    milliseconds(editorTime), QStringLiteral("minimal Qt window program"), milliseconds(minimalTime),
                    ratio, QStringLiteral("≤ 1.5"), ratio <= 1.5});
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ReportingApplication application(argc, argv);
    applyPictureAllocationLimit();
    const QStringList arguments = QCoreApplication::arguments();
    smoke = arguments.contains(QStringLiteral("--smoke"));
    if (arguments.value(1) == QLatin1StringView("--memory-child"))
        return memoryChild(arguments.value(2));
    if (arguments.value(1) == QLatin1StringView("--big-steps-child"))
        return bigStepsChild(arguments.value(2), arguments.value(3), arguments.value(4).toInt());
    if (arguments.value(1) == QLatin1StringView("--format-memory-child"))
        return formatMemoryChild(arguments.value(2));
    if (arguments.value(1) == QLatin1StringView("--open-memory-child"))
        return openMemoryChild(arguments.value(2), arguments.value(3).toInt(), arguments.value(4),
                               arguments.value(5).toInt());

    // Files go to the folder named by PLATKO_BENCH_DIR, else the temporary folder.
    const QString folder = qEnvironmentVariable("PLATKO_BENCH_DIR", QDir::tempPath());
    const QTemporaryDir dir(folder + QStringLiteral("/platkobench-XXXXXX"));
    if (!dir.isValid())
        qFatal("cannot make a folder in %s", qPrintable(folder));

    // Names after the options pick the paths to measure, by the start of their name.
    const QStringList wanted = arguments.mid(1).filter(QRegularExpression(QStringLiteral("^[^-]")));
    const auto picked = [&](const char *path) {
        return wanted.isEmpty() || std::ranges::any_of(wanted, [path](const QString &name) {
                   return QLatin1StringView(path).startsWith(name);
               });
    };
    std::vector<TableRow> rows;
    if (picked("overlay"))
        measureRepaint(rows);
    if (picked("stamp"))
        measureStamp(rows);
    if (picked("zoom"))
        measureZoom(rows);
    if (picked("nudge"))
        measureNudge(rows, dir);
    if (picked("bmp"))
        measureBmpSave(rows, dir);
    if (picked("cell"))
        measureCellValueFile(rows, dir);
    if (picked("resize"))
        measureResize(rows);
    if (picked("load"))
        measureLoad(rows, dir);
    if (picked("open"))
        measureOpen(rows, dir);
    if (picked("formats"))
        measureFormats(rows, dir);
    if (picked("memory"))
        measureMemory(rows, dir);
    if (picked("big")) {
        measureBigMaps(rows, dir);
        measureBigSteps(rows, dir);
    }
    if (picked("bigopen"))
        measureBigOpens(rows, dir);
    if (picked("history")) {
        measureHistoryStamps(rows);
        measureHistoryCanvas(rows);
    }
    if (picked("paint"))
        measurePainting(rows);
    if (picked("startup"))
        measureStartup(rows);
    printTable(rows);
    return 0;
}
