#include "canvas/canvaszoomer.h"
#include "canvas/gridlayer.h"
#include "canvas/viewtomap.h"
#include "core/busywork.h"
#include "core/cellgrid.h"
#include "core/zoomlevel.h"
#include "support/addressspacecap.h"
#include "support/applicationreports.h"
#include "support/canvasrig.h"
#include "support/popupmenus.h"
#include "support/testmain.h"
#include "widgets/progressdialog.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace {

// Each level by its name, as its magnification n or reduction by 2^shift.
struct Level
{
    const char *name;
    int magnification;
    int shift;
};
constexpr Level allLevels[] = {
    {"1/64", 1, 6}, {"1/32", 1, 5}, {"1/16", 1, 4}, {"1/8", 1, 3}, {"1/4", 1, 2}, {"1/2", 1, 1},
    {"1", 1, 0},    {"2", 2, 0},    {"3", 3, 0},    {"4", 4, 0},   {"6", 6, 0},   {"8", 8, 0},
    {"12", 12, 0},  {"16", 16, 0},  {"24", 24, 0},  {"32", 32, 0},
};

QImage randomPicture(QSize size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage picture = newPicture(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, random.generate() | 0xFF000000);
    }
    return picture;
}

// What one screen pixel at (x, y) shows, worked out the plain way: zoomed in,
// the map pixel it lies in; zoomed out, the rounded mean of each channel over
// the map pixels of its block that exist.
QRgb expectedPixel(const QImage &map, const Level &level, int x, int y)
{
    if (level.shift == 0)
        return map.pixel(x / level.magnification, y / level.magnification) | 0xFF000000;
    const int side = 1 << level.shift;
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    qint64 count = 0;
    for (int mapY = y * side; mapY < std::min(map.height(), (y + 1) * side); ++mapY) {
        for (int mapX = x * side; mapX < std::min(map.width(), (x + 1) * side); ++mapX) {
            const QRgb pixel = map.pixel(mapX, mapY);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    }
    const auto mean = [count](qint64 sum) { return int(std::floor(double(sum) / double(count) + 0.5)); };
    return qRgb(mean(red), mean(green), mean(blue));
}

// Where the first pixel of rect, of the screen, differs from what the map should show there.
QString firstDifference(const QImage &shown, const QRect &rect, const QImage &map, const Level &level)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb want = expectedPixel(map, level, x, y);
            const QRgb got = shown.pixel(x - rect.left(), y - rect.top()) | 0xFF000000;
            if (got != want)
                return QStringLiteral("at %1, %2: %3 instead of %4").arg(x).arg(y).arg(got, 8, 16).arg(want, 8, 16);
        }
    }
    return {};
}

// The canvas in its box as the window has it, with the zoom keys and gestures.
class ZoomRig : public CanvasRig
{
public:
    explicit ZoomRig(QSize canvasSize = QSize(640, 480), QSize cellSize = QSize(64, 64))
        : CanvasRig(canvasSize, cellSize)
        , zoomer(controllers->zoomer())
    {
        QVERIFY(QTest::qWaitForWindowExposed(&box));
    }

    void zoomTo(int index) { zoomer.zoomAbout(ZoomLevel::atIndex(index), QPointF(0, 0)); }

    /// What the canvas alone shows over rect of the view.
    QImage canvasOnly(const QRect &rect) const
    {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::gray);
        canvas->render(&image, QPoint(), QRegion(rect), {});
        return image;
    }

    CanvasZoomer &zoomer;
};

int levelIndex(const char *name)
{
    for (int index = 0; index < ZoomLevel::count; ++index) {
        if (qstrcmp(allLevels[index].name, name) == 0)
            return index;
    }
    qFatal("no level %s", name);
}

bool isBlue(const QImage &image, int x, int y)
{
    return image.pixel(x, y) == qRgb(0, 0, 255);
}

// A picture of random bytes, quicker to make than one pixel at a time.
QImage noisePicture(QSize size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage picture = newPicture(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(picture.scanLine(y));
        random.fillRange(row, picture.bytesPerLine() / 4);
    }
    return picture;
}

// What the view and the grid over it show over rect (screen pixels) at level:
// the means of the map's pixels, each tinted, when tinted, by the cell holding
// the last map pixel it shows, as a painter lays the tint over it.
QImage expectedTinted(const TerrainMap &map, const Level &level, const QRect &rect, bool tinted)
{
    QImage expected(rect.size(), QImage::Format_RGB32);
    QImage tints(rect.size(), QImage::Format_ARGB32_Premultiplied);
    tints.fill(Qt::transparent);
    const QImage &picture = map.picture();
    const CellGrid &cells = map.cellValues();
    const QSize cell = map.gridSize();
    const int side = 1 << level.shift;
    for (int y = 0; y < rect.height(); ++y) {
        const int row = std::min(picture.height() - 1, (rect.top() + y + 1) * side - 1) / cell.height();
        for (int x = 0; x < rect.width(); ++x) {
            expected.setPixel(x, y, expectedPixel(picture, level, rect.left() + x, rect.top() + y));
            const int column = std::min(picture.width() - 1, (rect.left() + x + 1) * side - 1) / cell.width();
            if (tinted && column < cells.columns() && row < cells.rows())
                tints.setPixel(x, y, cellTint(cells[column][row]));
        }
    }
    QPainter(&expected).drawImage(0, 0, tints);
    return expected;
}

} // namespace

class TestCanvasZoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levels_data();
    void levels();
    void fitting_data();
    void fitting();
    void viewShowsTheMap_data();
    void viewShowsTheMap();
    void editsShowAtLevelsShownLater();
    void largeViewsOnThreads_data();
    void largeViewsOnThreads();
    void halvedViewKeptAcrossChanges();
    void gridAtEveryLevel_data();
    void gridAtEveryLevel();
    void tintsOverALargeView();
    void tintsOfTheValues();
    void tintsLaidByTheViewFollowEveryChange_data();
    void tintsLaidByTheViewFollowEveryChange();
    void stampAndCellAtLevels_data();
    void stampAndCellAtLevels();
    void strokeAtAQuarter();
    void wheelKeepsThePointUnderThePointer();
    void spaceDragPansWithoutStamping();
    void levelShowsAndFades();
    void deviceScreen_data();
    void deviceScreen();
    void levelWithoutItsMemoryIsReportedAtTheKey();
    void reductionsShowNoDialogAndNoBlankBeforeTheirTime();
    void viewThatCannotFollowAResizeKeepsTheHistory();
};

void TestCanvasZoom::levels_data()
{
    QTest::addColumn<int>("index");
    for (int index = 0; index < ZoomLevel::count; ++index)
        QTest::newRow(allLevels[index].name) << index;
}

void TestCanvasZoom::levels()
{
    QFETCH(int, index);
    const Level &level = allLevels[index];
    const ZoomLevel zoom = ZoomLevel::atIndex(index);
    QCOMPARE(zoom.factor(), double(level.magnification) / double(1 << level.shift));
    QCOMPARE(zoom.isOne(), level.magnification == 1 && level.shift == 0);
    QCOMPARE(ZoomLevel::atIndex(index - 1), zoom.smaller());
    QCOMPARE(ZoomLevel::atIndex(index + 1), zoom.larger());
    // Every map pixel shows, the last block holding what is left.
    const QSize canvas(650, 1);
    QCOMPARE(zoom.viewSize(canvas).width(), int(std::ceil(650.0 * level.magnification / double(1 << level.shift))));
    // A view position shows the map pixel floor(position / level), left of the view too.
    for (const int view : {0, 1, 2, 99, 100, 101, -1, -7}) {
        const int expected = int(std::floor(view * double(1 << level.shift) / level.magnification));
        QCOMPARE(viewToMap(QPoint(view, view), zoom), QPoint(expected, expected));
    }
    for (const int map : {0, 63, 64, 100, 649})
        QCOMPARE(zoom.toView(map), int(std::floor(map * zoom.factor())));
}

void TestCanvasZoom::fitting_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QString>("level");

    QTest::newRow("640 x 480 in 950 x 1000") << QSize(640, 480) << QSize(950, 1000) << "1";
    QTest::newRow("exactly twice") << QSize(475, 500) << QSize(950, 1000) << "2";
    QTest::newRow("one pixel too many for 2") << QSize(476, 500) << QSize(950, 1000) << "1";
    QTest::newRow("16384² in 950 x 1000") << QSize(16384, 16384) << QSize(950, 1000) << "1/32";
    QTest::newRow("65535²: nothing fits") << QSize(65535, 65535) << QSize(950, 1000) << "1/64";
    QTest::newRow("tiny: the largest") << QSize(10, 10) << QSize(950, 1000) << "32";
}

void TestCanvasZoom::fitting()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, available);
    QFETCH(QString, level);
    QCOMPARE(ZoomLevel::fitting(canvas, available).index(), levelIndex(qPrintable(level)));
}

void TestCanvasZoom::viewShowsTheMap_data()
{
    levels_data();
}

void TestCanvasZoom::viewShowsTheMap()
{
    QFETCH(int, index);
    const Level &level = allLevels[index];
    // Not a multiple of any block, so the right and bottom blocks are partial at every level.
    const QSize canvasSize(251, 171);
    ZoomRig rig(canvasSize);
    rig.history.stampTiles(randomPicture(canvasSize, 7), {QPoint(0, 0)});
    rig.zoomTo(index);
    QCOMPARE(rig.canvas->size(), ZoomLevel::atIndex(index).viewSize(canvasSize));

    // The view's two far corners and the middle, no more than a few hundred pixels each.
    const auto checkView = [&](const char *when) {
        QCoreApplication::processEvents();
        const QRect view = rig.canvas->rect();
        const QImage map = rig.map.picture();
        for (const QRect &part : {QRect(0, 0, 160, 120), QRect(view.center(), QSize(100, 80)),
                                  QRect(view.bottomRight() - QPoint(159, 119), QSize(160, 120))}) {
            const QRect shown = part & view;
            const QString difference = firstDifference(rig.canvasOnly(shown), shown, map, level);
            if (!difference.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1, %2").arg(QLatin1StringView(when), difference)));
        }
    };
    checkView("as zoomed");

    // Each change shows at once, also in the sums the smaller levels are made of.
    rig.history.stampTiles(randomPicture(QSize(40, 30), 11), {QPoint(101, 57)});
    checkView("after a stamp");
    rig.history.stampTiles(randomPicture(QSize(9, 5), 13), {QPoint(245, 167)});
    checkView("after a stamp clipped at the corner");
    rig.history.undo();
    rig.history.undo();
    checkView("after taking both back");
    rig.history.fill(QColor(10, 200, 30));
    checkView("after a fill");
    // A new canvas keeps the level.
    rig.history.resizeCanvas(QSize(130, 77));
    QCOMPARE(rig.canvas->zoom(), ZoomLevel::atIndex(index));
    QCOMPARE(rig.canvas->size(), ZoomLevel::atIndex(index).viewSize(QSize(130, 77)));
    rig.history.stampTiles(randomPicture(QSize(130, 77), 17), {QPoint(0, 0)});
    checkView("on a new canvas");
}

// The levels not shown when the map changes catch up when they are shown.
void TestCanvasZoom::editsShowAtLevelsShownLater()
{
    const QSize canvasSize(251, 171);
    ZoomRig rig(canvasSize);
    rig.history.stampTiles(randomPicture(canvasSize, 3), {QPoint(0, 0)});
    const auto checkAt = [&](const char *name) {
        rig.zoomTo(levelIndex(name));
        QCoreApplication::processEvents();
        const QRect view = rig.canvas->rect();
        const QString difference =
            firstDifference(rig.canvasOnly(view), view, rig.map.picture(), allLevels[levelIndex(name)]);
        if (!difference.isEmpty())
            QFAIL(qPrintable(QStringLiteral("at %1, %2").arg(QLatin1StringView(name), difference)));
    };
    checkAt("1/8");
    rig.history.stampTiles(randomPicture(QSize(70, 9), 19), {QPoint(60, 61)});
    checkAt("1/64");
    checkAt("1/4");
    rig.zoomTo(levelIndex("1"));
    rig.history.stampTiles(randomPicture(QSize(5, 40), 23), {QPoint(249, 3)});
    rig.history.undo();
    rig.history.stampTiles(randomPicture(QSize(33, 33), 29), {QPoint(130, 130)});
    for (const char *name : {"1/4", "1/8", "1/16", "1/32", "1/64"})
        checkAt(name);
}

void TestCanvasZoom::largeViewsOnThreads_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QSize>("canvas");
    QTest::newRow("halved") << QStringLiteral("1/2") << QSize(1031, 601);
    QTest::newRow("kept means") << QStringLiteral("1/4") << QSize(2101, 1301);
}

// A view this large is painted on several threads, each writing rows of its own.
void TestCanvasZoom::largeViewsOnThreads()
{
    QFETCH(QString, level);
    QFETCH(QSize, canvas);
    const int index = levelIndex(qPrintable(level));
    ZoomRig rig(canvas);
    rig.box.resize(700, 400);
    rig.history.stampTiles(randomPicture(canvas, 31), {QPoint(0, 0)});
    rig.zoomTo(index);
    QCoreApplication::processEvents();
    const QRect view = rig.canvas->rect();
    const QString difference = firstDifference(rig.canvasOnly(view), view, rig.map.picture(), allLevels[index]);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// At 1/2 the view keeps what it painted, in tiles; every change of the map,
// of any size and wherever it falls on them, shows at once in what it paints again.
void TestCanvasZoom::halvedViewKeptAcrossChanges()
{
    const QSize canvasSize(1701, 1501);
    ZoomRig rig(canvasSize);
    rig.history.stampTiles(randomPicture(canvasSize, 41), {QPoint(0, 0)});
    rig.zoomTo(levelIndex("1/2"));
    const Level &half = allLevels[levelIndex("1/2")];
    const auto check = [&](const char *when, const QRect &rect) {
        QCoreApplication::processEvents();
        const QRect shown = rect & rig.canvas->rect();
        const QString difference = firstDifference(rig.canvasOnly(shown), shown, rig.map.picture(), half);
        if (!difference.isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1, %2").arg(QLatin1StringView(when), difference)));
    };
    const auto withinBudget = [&] {
        return rig.canvas->zoomBytes() <= std::size_t(rig.map.picture().sizeInBytes()) / 10;
    };
    // Each meets few enough tiles for them to be kept.
    const QRect first(100, 90, 200, 150);
    const QRect far(500, 400, 200, 150);
    check("as zoomed", first);
    QVERIFY2(rig.canvas->zoomBytes() > 0, "the view keeps what it painted");
    check("further on", far);
    // Stamps in part of a kept tile, across the edge between two, and over whole ones.
    rig.history.stampTiles(randomPicture(QSize(9, 7), 43), {QPoint(301, 301)});
    rig.history.stampTiles(randomPicture(QSize(40, 30), 47), {QPoint(2 * 128 - 20, 2 * 128 - 15)});
    rig.history.stampTiles(randomPicture(QSize(700, 600), 53), {QPoint(256, 256)});
    check("back after stamps", first);
    rig.history.undo();
    check("after an undo", first);
    rig.history.fill(QColor(30, 60, 90));
    check("after a fill", far);
    check("back after a fill", first);
    // Painting all over the view leaves no more kept than allowed, and what was given up is worked out again.
    for (int y = 0; y < rig.canvas->height(); y += 200) {
        for (int x = 0; x < rig.canvas->width(); x += 250)
            check("all over", QRect(x, y, 250, 200));
    }
    QVERIFY(withinBudget());
    check("back after painting all over", first);
    // A new canvas at the level keeps nothing of the old one.
    rig.history.resizeCanvas(QSize(1201, 1101));
    rig.history.stampTiles(randomPicture(QSize(1201, 1101), 59), {QPoint(0, 0)});
    check("on a resized canvas", first);
    rig.history.replaceMap(QSize(1301, 1201), randomPicture(QSize(1301, 1201), 61), QSize(64, 64),
                           CellGrid::zeroed(1301, 1201, 64, 64));
    check("on an opened map", first);
    QVERIFY(withinBudget());
}

void TestCanvasZoom::gridAtEveryLevel_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QList<int>>("verticalLines"); // in screen pixels
    QTest::addColumn<bool>("numbers");

    QTest::newRow("1/4, 64 px cells: tinted")
        << "1/4" << QSize(640, 480) << QSize(64, 64) << QList<int>{16, 32, 48, 64, 80, 96, 112, 128, 144} << false;
    QTest::newRow("1/2, 100 px cells on 650: floor")
        << "1/2" << QSize(650, 480) << QSize(100, 100) << QList<int>{50, 100, 150, 200, 250, 300} << true;
    QTest::newRow("1/8, 33 px cells: floor(33 k / 8)")
        << "1/8" << QSize(640, 480) << QSize(33, 33)
        << QList<int>{4, 8, 12, 16, 20, 24, 28, 33, 37, 41, 45, 49, 53, 57, 61, 66, 70, 74, 78} << false;
    QTest::newRow("1/8, 31 px cells: under 4 px, no lines")
        << "1/8" << QSize(640, 480) << QSize(31, 31) << QList<int>{} << false;
    QTest::newRow("3, 64 px cells") << "3" << QSize(300, 200) << QSize(64, 64) << QList<int>{192, 384, 576, 768}
                                    << true;
    QTest::newRow("2, 5 px cells: lined, too small for numbers")
        << "2" << QSize(31, 40) << QSize(5, 5) << QList<int>{10, 20, 30, 40, 50, 60} << false;
    QTest::newRow("1, 64 px cells: as always")
        << "1" << QSize(200, 200) << QSize(64, 64) << QList<int>{64, 128, 192} << true;
}

void TestCanvasZoom::gridAtEveryLevel()
{
    QFETCH(QString, level);
    QFETCH(QSize, canvas);
    QFETCH(QSize, cell);
    QFETCH(QList<int>, verticalLines);
    QFETCH(bool, numbers);

    ZoomRig rig(canvas, cell);
    const QColor ground(200, 120, 40);
    rig.history.fill(ground);
    rig.history.setCellValues({QRect(0, 1, 1, 1)}, 1);
    rig.history.setCellValues({QRect(1, 1, 1, 1)}, 200);
    rig.zoomTo(levelIndex(qPrintable(level)));
    rig.showGrid();
    const QRect view = rig.canvas->rect();
    QCOMPARE(rig.canvas->geometry(), rig.canvas->geometry());
    const QImage grid = rig.gridLayer(view & QRect(0, 0, 1000, 1000));

    // Along the last row, below every number box and off the horizontal lines.
    const int row = std::min(grid.height(), view.height()) - 1;
    QList<int> vertical;
    for (int x = 0; x < grid.width(); ++x) {
        if (isBlue(grid, x, row))
            vertical.append(x);
    }
    QCOMPARE(vertical, verticalLines);

    // Cell (0, 1) holds 1, cell (1, 1) holds 200, the rest 0.
    const ZoomLevel zoom = rig.canvas->zoom();
    const auto insideCell = [&](int column, int cellRow) {
        return QPoint(zoom.toView(column * cell.width()) + std::max(1, zoom.toView(cell.width()) - 2),
                      zoom.toView(cellRow * cell.height()) + std::max(1, zoom.toView(cell.height()) - 2));
    };
    const QPoint obstacle = insideCell(0, 1);
    const QPoint other = insideCell(1, 1);
    const QPoint empty = insideCell(1, 0);
    if (numbers) {
        QCOMPARE(grid.pixel(zoom.toView(0), zoom.toView(cell.height())) | 0xFF000000, qRgb(255, 255, 255));
        QCOMPARE(qAlpha(grid.pixel(obstacle)), 0);
    } else {
        QCOMPARE(grid.pixel(obstacle), cellTint(1));
        QCOMPARE(grid.pixel(other), cellTint(200));
        QCOMPARE(qAlpha(grid.pixel(empty)), 0);
        // On the canvas each tint lies over the ground as a painter lays it there.
        const QImage shown = rig.view(view & QRect(0, 0, 1000, 1000));
        for (const auto &[at, value] : {std::pair{obstacle, 1}, {other, 200}}) {
            QImage expected(1, 1, QImage::Format_RGB32);
            expected.fill(ground);
            QImage tint(1, 1, QImage::Format_ARGB32_Premultiplied);
            tint.setPixel(0, 0, cellTint(std::uint8_t(value)));
            QPainter(&expected).drawImage(0, 0, tint);
            QCOMPARE(shown.pixel(at), expected.pixel(0, 0));
        }
        QCOMPARE(shown.pixel(empty), ground.rgb());
        // The value of a cell set now tints it at once.
        rig.history.setCellValues({QRect(1, 0, 1, 1)}, 1);
        QCoreApplication::processEvents();
        const QImage again = rig.view(view & QRect(0, 0, 1000, 1000));
        QCOMPARE(again.pixel(empty), again.pixel(obstacle));
    }
}

// Tints over a view large enough to be spread over threads, each device
// pixel that of the cell holding the last map pixel it shows.
void TestCanvasZoom::tintsOverALargeView()
{
    const QSize canvas(2101, 1301);
    const QSize cell(5, 5);
    ZoomRig rig(canvas, cell);
    rig.box.resize(700, 400);
    QRandomGenerator random(37);
    for (int area = 0; area < 300; ++area) {
        const QRect cells(int(random.bounded(420)), int(random.bounded(260)), 1 + int(random.bounded(40)),
                          1 + int(random.bounded(30)));
        rig.history.setCellValues({cells}, std::uint8_t(random.bounded(256)));
    }
    rig.zoomTo(levelIndex("1/4"));
    rig.showGrid();
    const QRect view = rig.canvas->rect();
    const QImage grid = rig.gridLayer(view);
    const CellGrid &values = rig.map.cellValues();
    for (int y = 0; y < view.height(); ++y) {
        const int row = std::min(canvas.height() - 1, 4 * y + 3) / cell.height();
        for (int x = 0; x < view.width(); ++x) {
            const int column = std::min(canvas.width() - 1, 4 * x + 3) / cell.width();
            const std::uint8_t value = column < values.columns() && row < values.rows() ? values[column][row] : 0;
            if (grid.pixel(x, y) != cellTint(value))
                QFAIL(qPrintable(QStringLiteral("at %1, %2: %3 instead of the tint of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(grid.pixel(x, y), 8, 16)
                                     .arg(value)));
        }
    }
}

void TestCanvasZoom::tintsOfTheValues()
{
    QCOMPARE(cellTint(0), QRgb(0));
    const QColor obstacle = QColor::fromRgba(qUnpremultiply(cellTint(1)));
    QCOMPARE(obstacle.hue(), 0);
    // Each value its own colour, the others well away from the obstacles' red.
    QSet<QRgb> tints;
    for (int value = 1; value < 256; ++value) {
        const QColor tint = QColor::fromRgba(qUnpremultiply(cellTint(std::uint8_t(value))));
        QVERIFY2(tint.alpha() > 40 && tint.alpha() < 200, "translucent");
        if (value > 1)
            QVERIFY(tint.hue() >= 15 && tint.hue() <= 345);
        tints.insert(cellTint(std::uint8_t(value)));
    }
    QCOMPARE(tints.size(), 255);
}

namespace {

enum class TintedChange {
    CellSet,
    CellStroke,
    CellUndoRedo,
    StampUnderTints,
    TileStroke,
    Open,
    CanvasResize,
    GridSize,
    GridHiddenThenShown,
    ScrollAwayAndBack,
    OtherLevel,
};

} // namespace

void TestCanvasZoom::tintsLaidByTheViewFollowEveryChange_data()
{
    QTest::addColumn<TintedChange>("change");
    QTest::newRow("cell set") << TintedChange::CellSet;
    QTest::newRow("cells painted with the right button") << TintedChange::CellStroke;
    QTest::newRow("cell set undone and done again") << TintedChange::CellUndoRedo;
    QTest::newRow("stamp under tinted cells") << TintedChange::StampUnderTints;
    QTest::newRow("stroke of tiles") << TintedChange::TileStroke;
    QTest::newRow("another map opened") << TintedChange::Open;
    QTest::newRow("canvas resized") << TintedChange::CanvasResize;
    QTest::newRow("grid size") << TintedChange::GridSize;
    QTest::newRow("grid hidden, cells set, grid shown") << TintedChange::GridHiddenThenShown;
    QTest::newRow("scrolled to tiles not kept and back") << TintedChange::ScrollAwayAndBack;
    QTest::newRow("another level and back") << TintedChange::OtherLevel;
}

// A canvas large enough for the view to keep, beside its means, the tiles of
// what its small box shows, though not of the whole view: the view lays the
// tints in them, and every change shows at once in what the box shows.
void TestCanvasZoom::tintsLaidByTheViewFollowEveryChange()
{
    QFETCH(TintedChange, change);
    const QSize canvas(4096, 4096);
    ZoomRig rig(canvas, QSize(24, 24));
    rig.box.resize(200, 200);
    rig.map.replaceMap(canvas, noisePicture(canvas, 71), QSize(24, 24), CellGrid::zeroed(4096, 4096, 24, 24));
    rig.history.setCellValues({QRect(0, 0, 30, 6), QRect(2, 0, 3, 40)}, 1);
    rig.history.setCellValues({QRect(9, 4, 12, 9)}, 200);
    rig.zoomTo(levelIndex("1/8"));
    QCoreApplication::processEvents();
    const std::size_t means = rig.canvas->zoomBytes();
    rig.showGrid();
    const int scale = int(rig.canvas->devicePixelRatio());

    // Every device pixel of what the box shows (or of part of it) against the
    // plain reckoning, with the grid's lines one device pixel wide where the
    // cells are 4 screen pixels or more.
    const auto check = [&](const char *when, const QRect &part = QRect(0, 0, 1000, 1000)) {
        QCoreApplication::processEvents();
        const ZoomLevel zoom = rig.canvas->zoom();
        const Level &level = allLevels[zoom.index()];
        const QRect shown = QRect(rig.canvas->mapFrom(rig.box.viewport(), QPoint(0, 0)), rig.box.viewport()->size())
            & rig.canvas->rect() & part;
        const QImage device = rig.contents->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
        const bool gridShown = rig.canvas->gridVisible();
        const QImage expected = expectedTinted(rig.map, level, shown, gridShown);
        const auto lines = [&](int cell, int extent) {
            QSet<int> at;
            for (int boundary = cell; gridShown && zoom.toView(cell) >= 4 && boundary < extent; boundary += cell)
                at.insert(zoom.toView(boundary) * scale);
            return at;
        };
        const QSet<int> vertical = lines(rig.map.gridWidth(), rig.map.canvasSize().width());
        const QSet<int> horizontal = lines(rig.map.gridHeight(), rig.map.canvasSize().height());
        for (int y = 0; y < device.height(); ++y) {
            for (int x = 0; x < device.width(); ++x) {
                const bool line =
                    vertical.contains(shown.left() * scale + x) || horizontal.contains(shown.top() * scale + y);
                const QRgb want = line ? qRgb(0, 0, 255) : expected.pixel(x / scale, y / scale);
                if (device.pixel(x, y) != want)
                    QFAIL(qPrintable(QStringLiteral("%1, at device pixel %2, %3 of (%4, %5): %6 instead of %7")
                                         .arg(QLatin1StringView(when))
                                         .arg(x)
                                         .arg(y)
                                         .arg(shown.x())
                                         .arg(shown.y())
                                         .arg(device.pixel(x, y), 8, 16)
                                         .arg(want, 8, 16)));
            }
        }
    };
    check("as shown");
    if (QTest::currentTestFailed())
        return;
    // The tints are the view's, in tiles it keeps, and the grid leaves them out.
    QVERIFY(rig.canvas->laysTints());
    QVERIFY(rig.canvas->zoomBytes() > means);
    QCOMPARE(qAlpha(rig.gridLayer(QRect(1, 1, 1, 1)).pixel(0, 0)), 0);

    QWidget *target = rig.canvas;
    QScrollBar &across = *rig.box.horizontalScrollBar();
    QScrollBar &down = *rig.box.verticalScrollBar();
    switch (change) {
    case TintedChange::CellSet:
        rig.history.setCellValues({QRect(1, 1, 4, 3)}, 37);
        check("after a cell set");
        rig.history.setCellValues({QRect(9, 4, 1, 1)}, 0);
        check("after a cell emptied");
        break;
    case TintedChange::CellStroke:
        sendKey(&rig.box, Qt::Key_Shift, true);
        QTest::mousePress(target, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 60));
        QTest::mouseMove(target, QPoint(60, 62));
        QTest::mouseMove(target, QPoint(120, 90));
        QTest::mouseRelease(target, Qt::RightButton, Qt::ShiftModifier, QPoint(120, 90));
        sendKey(&rig.box, Qt::Key_Shift, false);
        QVERIFY(rig.history.canUndo());
        check("after cells painted");
        break;
    case TintedChange::CellUndoRedo:
        rig.history.setCellValues({QRect(3, 3, 10, 10)}, 5);
        check("after a cell set");
        rig.history.undo();
        check("after it was undone");
        rig.history.redo();
        check("after it was done again");
        break;
    case TintedChange::StampUnderTints:
        rig.history.stampTiles(noisePicture(QSize(100, 70), 73), {QPoint(40, 30)});
        check("after a stamp");
        rig.history.undo();
        check("after it was undone");
        break;
    case TintedChange::TileStroke:
        rig.pickTile(noisePicture(QSize(64, 64), 79));
        sendKey(&rig.box, Qt::Key_Shift, true);
        QTest::mousePress(target, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
        QTest::mouseMove(target, QPoint(40, 12));
        // Below the tiles the stroke shows.
        check("while the stroke is drawn", QRect(0, 30, 1000, 1000));
        QTest::mouseMove(target, QPoint(90, 15));
        QTest::mouseRelease(target, Qt::LeftButton, Qt::ShiftModifier, QPoint(90, 15));
        sendKey(&rig.box, Qt::Key_Shift, false);
        check("after the stroke");
        break;
    case TintedChange::Open: {
        CellGrid cells = CellGrid::zeroed(4096, 4096, 24, 24);
        rig.history.replaceMap(canvas, noisePicture(canvas, 83), QSize(24, 24), std::move(cells));
        check("after another map was opened");
        rig.history.setCellValues({QRect(4, 4, 2, 2)}, 3);
        check("after a cell set on it");
        break;
    }
    case TintedChange::CanvasResize:
        rig.history.resizeCanvas(QSize(4000, 3900));
        check("after a resize");
        rig.history.setCellValues({QRect(4, 4, 2, 2)}, 3);
        check("after a cell set on it");
        break;
    case TintedChange::GridSize:
        rig.history.setGridSize(QSize(16, 16));
        check("after the grid size changed");
        rig.history.setCellValues({QRect(4, 4, 7, 2)}, 3);
        check("after a cell set on the new grid");
        break;
    case TintedChange::GridHiddenThenShown:
        rig.grid().racsmutatoGombMouseUp();
        check("with the grid hidden");
        rig.history.setCellValues({QRect(1, 1, 4, 3)}, 37);
        rig.history.stampTiles(noisePicture(QSize(50, 50), 89), {QPoint(100, 100)});
        check("after changes with the grid hidden");
        rig.showGrid();
        check("with the grid shown again");
        break;
    case TintedChange::ScrollAwayAndBack:
        across.setValue(across.maximum());
        down.setValue(down.maximum());
        check("far away");
        rig.history.setCellValues({QRect(1, 1, 4, 3)}, 37);
        rig.history.stampTiles(noisePicture(QSize(50, 50), 97), {QPoint(100, 100)});
        across.setValue(0);
        down.setValue(0);
        check("back where the changes were made meanwhile");
        QVERIFY(rig.canvas->zoomBytes() <= std::size_t(rig.map.picture().sizeInBytes()) / 10);
        break;
    case TintedChange::OtherLevel:
        rig.zoomTo(levelIndex("1/16"));
        check("at another level");
        rig.zoomTo(levelIndex("1/2"));
        check("at 1/2");
        rig.zoomTo(levelIndex("1/8"));
        check("back at the level");
        break;
    }
}

void TestCanvasZoom::stampAndCellAtLevels_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QPoint>("release"); // on the view
    QTest::addColumn<QPoint>("corner");

    QTest::newRow("1/4: (100, 130) is map (400, 520)") << "1/4" << QPoint(100, 130) << QPoint(384, 512);
    QTest::newRow("1") << "1" << QPoint(100, 130) << QPoint(64, 128);
    QTest::newRow("3: (400, 500) is map (133, 166)") << "3" << QPoint(400, 500) << QPoint(128, 128);
}

void TestCanvasZoom::stampAndCellAtLevels()
{
    QFETCH(QString, level);
    QFETCH(QPoint, release);
    QFETCH(QPoint, corner);

    for (const bool gridShown : {false, true}) {
        ZoomRig rig(QSize(1024, 768));
        const QImage tile = numberedTile(QSize(64, 64));
        rig.pickTile(tile);
        rig.zoomTo(levelIndex(qPrintable(level)));
        if (gridShown)
            rig.showGrid();
        rig.releaseOnCanvas(release);
        QCOMPARE(rig.map.picture().copy(QRect(corner, tile.size())), tile);
        QCOMPARE(rig.map.picture().pixelColor(corner - QPoint(1, 1)), QColor(Qt::black));

        if (gridShown) {
            // The cell under the pointer when the item is chosen.
            QWidget *target = rig.canvas;
            QVERIFY(answerMenu([&] { QTest::mouseRelease(target, Qt::RightButton, heldModifiers(), release); },
                               [&](QMenu &menu) {
                                   QCursor::setPos(target->mapToGlobal(release));
                                   chooseWithKeys(1)(menu);
                               }));
            QCOMPARE(rig.map.cellValues()[corner.x() / 64][corner.y() / 64], 1);
            QVERIFY(rig.map.cellValues().hasValues());
        }
    }
}

void TestCanvasZoom::strokeAtAQuarter()
{
    ZoomRig rig(QSize(1024, 768));
    const QImage tile = numberedTile(QSize(64, 64));
    rig.pickTile(tile);
    rig.zoomTo(levelIndex("1/4"));
    // Shift and a left drag from view (20, 20) to (60, 20): map (80, 80) to (240, 80).
    sendKey(&rig.box, Qt::Key_Shift, true);
    QTest::mousePress(rig.canvas, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 20));
    QTest::mouseMove(rig.canvas, QPoint(40, 20));
    QTest::mouseMove(rig.canvas, QPoint(60, 20));
    QTest::mouseRelease(rig.canvas, Qt::LeftButton, Qt::ShiftModifier, QPoint(60, 20));
    sendKey(&rig.box, Qt::Key_Shift, false);
    for (const int x : {64, 128, 192})
        QCOMPARE(rig.map.picture().copy(QRect(QPoint(x, 64), tile.size())), tile);
    QCOMPARE(rig.map.picture().pixelColor(256, 64), QColor(Qt::black));
    QCOMPARE(rig.map.picture().pixelColor(63, 64), QColor(Qt::black));
}

void TestCanvasZoom::wheelKeepsThePointUnderThePointer()
{
    ZoomRig rig(QSize(4096, 4096));
    QScrollBar &horizontal = *rig.box.horizontalScrollBar();
    QScrollBar &vertical = *rig.box.verticalScrollBar();
    horizontal.setValue(1000);
    vertical.setValue(800);
    const QPoint pointer(150, 100); // in the box's view
    QPointF mapPoint(1150, 900);
    // On the canvas, or on the view beside it, which is where an event the canvas leaves goes.
    const auto turn = [&](int angle, Qt::KeyboardModifiers modifiers, QWidget *on) {
        const QPoint at = on->mapFrom(rig.box.viewport(), pointer);
        QWheelEvent wheel(at, on->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(on, &wheel);
    };
    for (const auto &[angle, index] : {std::pair{120, 7}, {120, 8}, {-120, 7}, {-240, 5}, {-60, 5}, {-60, 4}}) {
        turn(angle, Qt::ControlModifier, rig.canvas);
        QCOMPARE(rig.canvas->zoom().index(), index);
        const double factor = rig.canvas->zoom().factor();
        QVERIFY(std::abs(horizontal.value() + pointer.x() - mapPoint.x() * factor) <= 1);
        QVERIFY(std::abs(vertical.value() + pointer.y() - mapPoint.y() * factor) <= 1);
    }
    // Without Ctrl the wheel scrolls as it always did.
    const int before = vertical.value();
    turn(-120, Qt::NoModifier, rig.box.viewport());
    QCOMPARE(rig.canvas->zoom().index(), 4);
    QVERIFY(vertical.value() > before);
}

void TestCanvasZoom::spaceDragPansWithoutStamping()
{
    ZoomRig rig(QSize(2048, 2048));
    rig.pickTile(numberedTile(QSize(64, 64)));
    QScrollBar &horizontal = *rig.box.horizontalScrollBar();
    QScrollBar &vertical = *rig.box.verticalScrollBar();
    horizontal.setValue(500);
    vertical.setValue(400);
    for (const bool gridShown : {false, true}) {
        if (gridShown)
            rig.showGrid();
        horizontal.setValue(500);
        vertical.setValue(400);
        QWidget *viewport = rig.box.viewport();
        QWidget *target = rig.canvas;
        const QPoint start(200, 150); // in the box's view
        QCursor::setPos(viewport->mapToGlobal(start));
        QTest::keyPress(&rig.box, Qt::Key_Space);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::OpenHandCursor);
        QTest::mousePress(target, Qt::LeftButton, heldModifiers(), target->mapFrom(viewport, start));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
        // The view follows the pointer: dragged up and left, it shows more to the right and below.
        QTest::mouseMove(viewport, start - QPoint(30, 20));
        QTest::mouseMove(viewport, start - QPoint(50, 40));
        QTest::mouseRelease(target, Qt::LeftButton, heldModifiers(), target->mapFrom(viewport, start - QPoint(50, 40)));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::OpenHandCursor);
        QTest::keyRelease(&rig.box, Qt::Key_Space);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(QPoint(horizontal.value(), vertical.value()), QPoint(550, 440));
    }
    QVERIFY(!rig.history.canUndo());
    // With Space up again a release stamps as always.
    rig.releaseOnCanvas(QPoint(10, 10));
    QVERIFY(rig.history.canUndo());
}

void TestCanvasZoom::levelShowsAndFades()
{
    ZoomRig rig;
    const ZoomLabel &label = rig.zoomer.label();
    QVERIFY(!label.isVisible());
    for (const auto &[language, action, shown] : {std::tuple{0, &CanvasZoomer::zoomOut, "50 %"},
                                                  {0, &CanvasZoomer::zoomOut, "25 %"},
                                                  {0, &CanvasZoomer::zoomOut, "12,5 %"},
                                                  {1, &CanvasZoomer::zoomOut, "6.25 %"},
                                                  {1, &CanvasZoomer::zoomToOne, "100 %"},
                                                  {1, &CanvasZoomer::zoomIn, "200 %"}}) {
        rig.state.window.languageIndex = std::uint8_t(language);
        (rig.zoomer.*action)();
        QCOMPARE(label.text(), QString::fromUtf8(shown));
        QVERIFY(label.isVisible());
        QCOMPARE(label.opacity(), 1.0);
    }
    // Over the view's corner, but no control.
    QVERIFY(rig.box.viewport()->geometry().contains(label.geometry()));
    QVERIFY(label.testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(label.focusPolicy(), Qt::NoFocus);
    QTRY_VERIFY_WITH_TIMEOUT(!label.isVisible(), 3000);
}

void TestCanvasZoom::deviceScreen_data()
{
    QTest::addColumn<QString>("level");
    QTest::newRow("1") << "1";
    QTest::newRow("3") << "3";
    QTest::newRow("1/4") << "1/4";
}

// Run with QT_SCALE_FACTOR=2 as well: every screen pixel is then 2 x 2 device pixels.
void TestCanvasZoom::deviceScreen()
{
    QFETCH(QString, level);
    const Level &shownLevel = allLevels[levelIndex(qPrintable(level))];
    ZoomRig rig(QSize(400, 300), QSize(32, 32));
    rig.history.stampTiles(randomPicture(QSize(400, 300), 5), {QPoint(0, 0)});
    rig.zoomTo(levelIndex(qPrintable(level)));
    const int scale = int(rig.canvas->devicePixelRatio());

    // Each device pixel shows the screen pixel it belongs to, with no smoothing or seams.
    QCoreApplication::processEvents();
    const QRect part = rig.canvas->rect() & QRect(0, 0, 120, 90);
    const QImage device = rig.canvas->grab(part).toImage();
    QCOMPARE(device.size(), part.size() * scale);
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const QRgb want = expectedPixel(rig.map.picture(), shownLevel, x / scale, y / scale);
            if ((device.pixel(x, y) | 0xFF000000) != want)
                QFAIL(qPrintable(QStringLiteral("device pixel %1, %2").arg(x).arg(y)));
        }
    }

    // The grid's lines are one device pixel wide at the screen pixel of each boundary.
    rig.showGrid();
    QCoreApplication::processEvents();
    const QImage grid = rig.canvas->grab(part).toImage();
    const ZoomLevel zoom = rig.canvas->zoom();
    QList<int> expected;
    for (int boundary = 32; zoom.toView(boundary) * scale < grid.width(); boundary += 32)
        expected.append(zoom.toView(boundary) * scale);
    QList<int> blue;
    for (int x = 0; x < grid.width(); ++x) {
        if (isBlue(grid, x, grid.height() - 1))
            blue.append(x);
    }
    QCOMPARE(blue, expected);

    // A release between device pixels lands in the screen pixel under the pointer.
    const QImage tile = numberedTile(QSize(8, 8));
    rig.pickTile(tile);
    sendKey(&rig.box, Qt::Key_Control, true); // placed freely
    const QPointF at(10.5, 20.5);
    QMouseEvent release(QEvent::MouseButtonRelease, at, rig.canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(rig.canvas, &release);
    sendKey(&rig.box, Qt::Key_Control, false);
    // The screen pixel (10, 20), whose first map pixel is floor(pixel / level).
    const QPoint corner(10 * (1 << shownLevel.shift) / shownLevel.magnification,
                        20 * (1 << shownLevel.shift) / shownLevel.magnification);
    QCOMPARE(rig.map.picture().copy(QRect(corner, tile.size())), tile);
}

// Ctrl+- towards a level whose reduced picture cannot be had: the error is
// reported where the key's handler ends, and the view stays as it was.
void TestCanvasZoom::levelWithoutItsMemoryIsReportedAtTheKey()
{
    ZoomRig rig(QSize(8192, 8192));
    const ApplicationReports reports(rig.dialogs);
    rig.zoomTo(levelIndex("1/2"));
    rig.box.horizontalScrollBar()->setValue(300);
    QShortcut *zoomOut = nullptr;
    for (QShortcut *shortcut : rig.box.findChildren<QShortcut *>()) {
        if (shortcut->keys().contains(QKeySequence(Qt::CTRL | Qt::Key_Minus)))
            zoomOut = shortcut;
    }
    QVERIFY(zoomOut);
    // The event Qt's shortcut map sends once the keys match, sent here with no
    // other events handled meanwhile: Qt's own threads could not start under the cap.
    const auto pressCtrlMinus = [zoomOut] {
        QShortcutEvent event(QKeySequence(Qt::CTRL | Qt::Key_Minus), 0);
        QApplication::sendEvent(zoomOut, &event);
    };
    {
        // Room for the key's handling, not for the 12 MB of the canvas at a quarter.
        const AddressSpaceCap cap(1 << 20);
        pressCtrlMinus();
    }
    QCOMPARE(rig.dialogs.errors().size(), 1);
    QCOMPARE(reports.errorsAtLastResort(), 0);
    QCOMPARE(rig.canvas->zoom().factor(), 0.5);
    QCOMPARE(rig.canvas->size(), QSize(4096, 4096));
    QCOMPARE(rig.box.horizontalScrollBar()->value(), 300);
    QCoreApplication::processEvents();
    const QRect part(300, 0, 64, 64);
    const QString difference =
        firstDifference(rig.canvasOnly(part), part, rig.map.picture(), allLevels[levelIndex("1/2")]);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // With the memory there, the same key goes to the level.
    pressCtrlMinus();
    QCOMPARE(rig.canvas->zoom().factor(), 0.25);
    QCOMPARE(rig.dialogs.errors().size(), 1);
}

// The memory runs out just after the map took its new size, while the view
// zoomed out works out its reduced picture: the view's failure is reported
// where the view hears of the change, and the resize stands as one step of
// the history, which takes it back.
void TestCanvasZoom::viewThatCannotFollowAResizeKeepsTheHistory()
{
    TerrainMap map;
    MapHistory history(map);
    map.resizeCanvas(QSize(640, 480));
    history.stampTiles(randomPicture(QSize(640, 480), 37), {QPoint(0, 0)});
    // The memory runs out as the map's listeners heard before the view's hear of the new size.
    std::optional<AddressSpaceCap> cap;
    QObject::connect(&map, &TerrainMap::changed, &map, [&cap](const MapChange &change) {
        if (change.resized && change.pixels.width() == 8192)
            cap.emplace(1 << 20);
    });
    CanvasView view;
    view.showMap(map);
    view.setZoom(ZoomLevel::atIndex(levelIndex("1/4")));
    ScriptedDialogs dialogs;
    const ApplicationReports reports(dialogs);

    history.resizeCanvas(QSize(8192, 8192));
    cap.reset();
    QCOMPARE(dialogs.errors().size(), 1);
    QCOMPARE(reports.errorsAtLastResort(), 0);
    QCOMPARE(map.canvasSize(), QSize(8192, 8192));
    QCOMPARE(view.size(), QSize(2048, 2048));

    history.undo();
    QCOMPARE(map.canvasSize(), QSize(640, 480));
    QCOMPARE(view.size(), QSize(160, 120));
    QVERIFY(history.canUndo());
    QImage shown(view.size(), QImage::Format_RGB32);
    view.render(&shown, QPoint(), QRegion(view.rect()), {});
    const QString difference = firstDifference(shown, view.rect(), map.picture(), allLevels[levelIndex("1/4")]);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A first zoom out and the resize of a map seen at 1/4 make the view's means
// anew: on a clock that never reaches the dialog's time, no dialog shows; and
// while the means of the resized map are made, letting the windows paint at
// every look, the window never shows the view blank, its background where the
// picture was.
void TestCanvasZoom::reductionsShowNoDialogAndNoBlankBeforeTheirTime()
{
    ZoomRig rig(QSize(2048, 2048));
    rig.history.fill(Qt::green);
    const auto neverLate = [] { return std::chrono::milliseconds(0); };
    const BusyWork::MakeProgress dialogInTime = [&rig, neverLate]() -> std::unique_ptr<Progress> {
        return std::make_unique<ProgressDialog>(&rig.box, QStringLiteral("zoom"), QStringLiteral("reducing"), QString(),
                                                500, neverLate);
    };
    struct PaintingProgress final : Progress
    {
        void start(qint64) override {}
        void startCancellable() override {}
        void startBusySince(qint64) override {}
        void showBusy() override {}
        void continueBusy() override {}
        bool advance(qint64) override
        {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        }
    };
    const BusyWork::MakeProgress paintingAtEveryLook = [] { return std::make_unique<PaintingProgress>(); };
    struct ShowCounter : QObject
    {
        int count = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<QProgressDialog *>(watched))
                ++count;
            return false;
        }
    } dialogsShown;
    qApp->installEventFilter(&dialogsShown);
    const auto removeFilter = qScopeGuard([&dialogsShown] { qApp->removeEventFilter(&dialogsShown); });

    rig.canvas->setLongWorkProgress(dialogInTime);
    rig.zoomTo(levelIndex("1/4"));
    {
        // As an undo makes it.
        const BusyWork busy(dialogInTime);
        rig.history.resizeCanvas(QSize(2048, 1900));
    }
    QCoreApplication::processEvents();
    QCOMPARE(dialogsShown.count, 0);

    // What the window holds of the view's middle, as the window system is
    // given it, right after the view was asked to repaint at once.
    QWidget *window = rig.box.window();
    const QPoint middle =
        rig.box.viewport()->mapTo(window, rig.box.viewport()->rect().center()) * window->devicePixelRatio();
    // Asked anew at each look, since the window may take a new one as it paints.
    const auto heldAtMiddle = [window, middle] {
        const auto *held = dynamic_cast<const QImage *>(window->backingStore()->paintDevice());
        return held ? held->pixel(middle) | 0xFF000000 : QRgb(0);
    };
    const QRgb background = rig.canvas->palette().window().color().rgb();
    QCOMPARE(heldAtMiddle(), QColor(Qt::green).rgb());
    QList<QRgb> seen;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        rig.canvas->repaint();
        seen.append(heldAtMiddle());
    });
    rig.canvas->setLongWorkProgress(paintingAtEveryLook);
    look.start();
    {
        const BusyWork busy(paintingAtEveryLook);
        rig.history.resizeCanvas(QSize(2048, 1800));
    }
    look.stop();
    QVERIFY(seen.size() > 2);
    QVERIFY(!seen.contains(background));
    QCOMPARE(rig.canvas->size(), QSize(512, 450));
}

PLATKO_TEST_MAIN(TestCanvasZoom)
#include "tst_canvaszoom.moc"
