/*
 * Checks paintGridLayer pixel by pixel against a slow reference that draws every line and number
 * box with plain QPainter calls. Each data row gives an area, a cell size, the exposed part and
 * whether the values vary; the same cells then go to both painters. The reference draws, and
 * cellsFor fills, just the cells near the exposed part, which keeps even huge areas quick to test.
 */
#include "canvas/gridgeometry.h"
#include "canvas/gridlayer.h"
#include "canvas/numbersprites.h"
#include "core/cellgrid.h"
#include "support/testmain.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Far more than any number box is wide or high, so that every box that could
// reach the exposed rectangle is drawn.
constexpr int boxMargin = 100;

// The cells whose boxes may reach exposed, as column and row ranges.
std::pair<QRect, bool> nearCells(QSize cell, const CellGrid &cells, const QRect &exposed)
{
    // Boxes start at a cell's corner and extend right and down, so the margin is needed at the
    // left and top alone. For 40000 x 100 with 64-pixel cells and exposed from 39700, the columns
    // run from 39600 / 64 = 618 to 39999 / 64 = 624.
    const QRect near(QPoint(std::max(0, (exposed.left() - boxMargin) / cell.width()),
                            std::max(0, (exposed.top() - boxMargin) / cell.height())),
                     QPoint(std::min(cells.columns() - 1, exposed.right() / cell.width()),
                            std::min(cells.rows() - 1, exposed.bottom() / cell.height())));
    // The flag is false when there are no cells; callers test it before they walk the range.
    return {near, !cells.isEmpty()};
}

// Cells with one-, two- and three-digit values mixed, or all zeros.
CellGrid cellsFor(QSize area, QSize cell, const QRect &exposed, bool mixed)
{
    CellGrid cells;
    cells.reset(area.width(), area.height(), cell.width(), cell.height());
    const auto [near, any] = nearCells(cell, cells, exposed);
    // An area 65535 square with 3-pixel cells has 21845 x 21845 cells, about 477 million, so
    // values are given just to those that can show.
    for (int c = near.left(); any && mixed && c <= near.right(); ++c) {
        // The sum wraps at 256, which mixes the digit counts: in row 0, column 1 gets 37, column 3
        // gets 111 and column 7, from 259, gets 3.
        for (int r = near.top(); r <= near.bottom(); ++r)
            cells[c][r] = std::uint8_t(c * 37 + r * 11);
    }
    return cells;
}

// The grid drawn the plain way, every line and every box near exposed in
// order, with the painter moved so that it draws near its origin.
QImage referenceGrid(QSize area, QSize cell, const CellGrid &cells, const QRect &exposed)
{
    QImage image(exposed.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-exposed.topLeft());
    // Set after the translation, so the clip is in area coordinates. Whatever is exposed beyond
    // the area stays transparent.
    painter.setClipRect(QRect(QPoint(0, 0), area));
    const QColor blue(0, 0, 255);
    // Starts one cell in and stops before the area's edge, so there is no line at 0 and none at
    // the width itself.
    for (int x = cell.width(); x < area.width(); x += cell.width())
        painter.fillRect(x, 0, 1, area.height(), blue);
    for (int y = cell.height(); y < area.height(); y += cell.height())
        painter.fillRect(0, y, area.width(), 1, blue);
    const QFont font;
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const auto [near, any] = nearCells(cell, cells, exposed);
    // The order shows in the result: in small cells the boxes overlap, and a later one, further
    // down or in a column further right, covers the earlier. The lines come first because boxes
    // cover them.
    for (int c = near.left(); any && c <= near.right(); ++c) {
        for (int r = near.top(); r <= near.bottom(); ++r) {
            const QString digits = QString::number(cells[c][r]);
            const QPoint corner(c * cell.width(), r * cell.height());
            painter.fillRect(QRect(corner, QSize(metrics.horizontalAdvance(digits), metrics.height())), Qt::white);
            // drawText takes the baseline, hence the ascent added to the top of the box.
            painter.drawText(corner.x(), corner.y() + metrics.ascent(), digits);
        }
    }
    return image;
}

} // namespace

class TestGridLayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsDrawingEveryBox_data();
    void sameAsDrawingEveryBox();
};

void TestGridLayer::sameAsDrawingEveryBox_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QRect>("exposed");
    QTest::addColumn<bool>("mixed");

    const QSize big(64, 64);
    QTest::newRow("640 x 480, zeros") << QSize(640, 480) << big << QRect(0, 0, 640, 480) << false;
    QTest::newRow("640 x 480, mixed") << QSize(640, 480) << big << QRect(0, 0, 640, 480) << true;
    QTest::newRow("650 wide") << QSize(650, 480) << big << QRect(0, 0, 650, 480) << true;
    QTest::newRow("narrower than a cell") << QSize(50, 480) << big << QRect(0, 0, 50, 480) << true;
    QTest::newRow("part of the area") << QSize(640, 480) << big << QRect(60, 60, 70, 300) << true;
    // The exposed part ends at 250, 150, which is 50 pixels past the area both ways.
    QTest::newRow("exposed beyond the area") << QSize(200, 100) << big << QRect(150, 50, 100, 100) << true;
    // Cells of 4 pixels and less are smaller than their number boxes, so here the order of
    // overlapping boxes is put to the test.
    QTest::newRow("4-pixel cells, zeros") << QSize(200, 150) << QSize(4, 4) << QRect(0, 0, 200, 150) << false;
    QTest::newRow("4-pixel cells, mixed") << QSize(200, 150) << QSize(4, 4) << QRect(0, 0, 200, 150) << true;
    QTest::newRow("4-pixel cells, part") << QSize(200, 150) << QSize(4, 4) << QRect(37, 23, 91, 77) << true;
    QTest::newRow("1-pixel cells") << QSize(120, 90) << QSize(1, 1) << QRect(0, 0, 120, 90) << true;
    QTest::newRow("narrow tall cells") << QSize(130, 100) << QSize(3, 20) << QRect(0, 0, 130, 100) << true;
    QTest::newRow("wide short cells") << QSize(130, 100) << QSize(20, 3) << QRect(0, 0, 130, 100) << true;
    // 157 x 131 holds 3 x 3 full cells, with rests of 7 and 11 pixels that have lines but no
    // numbers of their own.
    QTest::newRow("strips wider than a box") << QSize(157, 131) << QSize(50, 40) << QRect(0, 0, 157, 131) << true;
    QTest::newRow("far right of 40000 x 100") << QSize(40000, 100) << big << QRect(39700, 0, 300, 100) << true;
    QTest::newRow("far bottom of 100 x 40000") << QSize(100, 40000) << big << QRect(0, 39700, 100, 300) << true;
    QTest::newRow("far right, small cells") << QSize(40000, 100) << QSize(4, 4) << QRect(39800, 0, 200, 100) << true;
    // The exposed 135 pixels are 45 cells each way, the last ones of the area, at coordinates
    // beyond 32767.
    QTest::newRow("far corner of 65535 square")
        << QSize(65535, 65535) << QSize(3, 3) << QRect(65400, 65400, 135, 135) << true;
}

void TestGridLayer::sameAsDrawingEveryBox()
{
    QFETCH(QSize, area);
    QFETCH(QSize, cell);
    QFETCH(QRect, exposed);
    QFETCH(bool, mixed);

    const CellGrid cells = cellsFor(area, cell, exposed, mixed);
    // Columns and rows are taken from the cells, so the geometry and the values agree on how many
    // full cells there are.
    const GridGeometry grid(area, cell, cells.columns(), cells.rows());
    const NumberSprites sprites;
    // Without a usable font every box would be empty and any layer would do.
    const QImage &widest = sprites.sprite(255);
    int inked = 0;
    for (int y = 0; y < widest.height(); ++y) {
        // Counts dark pixels in the picture of 255; more than 10 means that digits were really
        // drawn.
        for (int x = 0; x < widest.width(); ++x)
            inked += qGray(widest.pixel(x, y)) < 128;
    }
    QVERIFY(inked > 10);
    const QImage layer = paintGridLayer(grid, cells, sprites, exposed);
    const QImage reference = referenceGrid(area, cell, cells, exposed);
    // Must come before the loops, which read both images at the same positions.
    QCOMPARE(layer.size(), exposed.size());
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = 0; x < layer.width(); ++x) {
            // Stops at the first difference and reports it in area coordinates, with both colours
            // in hexadecimal.
            if (layer.pixel(x, y) != reference.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("differs at %1, %2: %3 instead of %4")
                                     .arg(x + exposed.x())
                                     .arg(y + exposed.y())
                                     .arg(layer.pixel(x, y), 8, 16)
                                     .arg(reference.pixel(x, y), 8, 16)));
        }
    }
}

PLATKO_TEST_MAIN(TestGridLayer)
#include "tst_gridlayer.moc"
