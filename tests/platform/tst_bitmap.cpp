/*
 * Tests the functions that copy, tile and fill pixels by comparing target pictures with colours
 * worked out separately from coordinates. The clipping and tiling tests take their rectangles from
 * data functions and check the whole target, so a stray write outside the expected area fails as
 * surely as a missing one. No state passes from one test to another, and no application object is
 * created.
 */
#include "platform/bitmap.h"

#include <QTest>

namespace {

// A small picture whose every pixel has its own colour: red x, green y, blue 7.
QImage numberedPicture(int width, int height)
{
    // Coordinates go straight into the colour channels, so neither side may exceed 256. The
    // constant blue of 7 keeps even pixel (0, 0) apart from the black of a new picture.
    QImage picture = newPicture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor(x, y, 7));
    }
    return picture;
}

} // namespace

class TestBitmap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newPictureIsBlackAnd24Bit();
    void colourValuesKeepRedLowest();
    void copyClipsAtEveryEdge_data();
    void copyClipsAtEveryEdge();
    void keyColourLeavesTargetShowing();
    void tilingRepeatsTheTileFromItsOrigin_data();
    void tilingRepeatsTheTileFromItsOrigin();
    void fillCoversOnlyTheRectangleInside();
    void exactFarBeyond32767();
};

void TestBitmap::newPictureIsBlackAnd24Bit()
{
    const QImage picture = newPicture(5, 3);
    QCOMPARE(picture.format(), pictureFormat);
    QCOMPARE(picture.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            QCOMPARE(pixelValue(picture, x, y), 0u);
    }
    // A picture without width has no pixels and comes back as a null QImage.
    QVERIFY(newPicture(0, 10).isNull());
}

void TestBitmap::colourValuesKeepRedLowest()
{
    // Red 0x12 takes the lowest byte and blue 0x56 the third, the reverse of QRgb, so the two
    // kinds of value cannot be swapped.
    QCOMPARE(colourValue(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    QCOMPARE(colourFromValue(0x000000FF), QColor(Qt::red));
    QImage picture = newPicture(1, 1);
    picture.setPixelColor(0, 0, QColor(0x12, 0x34, 0x56));
    QCOMPARE(pixelValue(picture, 0, 0), 0x00563412u);
}

void TestBitmap::copyClipsAtEveryEdge_data()
{
    QTest::addColumn<QRect>("sourceRect");
    QTest::addColumn<QPoint>("targetTopLeft");
    QTest::addColumn<QRect>("changed"); // in target coordinates

    QTest::newRow("inside") << QRect(0, 0, 4, 4) << QPoint(2, 3) << QRect(2, 3, 4, 4);
    // From (8, 9) the 10 x 10 target has room for columns 8 and 9 and row 9, which leaves 2 x 1 of
    // the 4 x 4 pixels.
    QTest::newRow("past right and bottom") << QRect(0, 0, 4, 4) << QPoint(8, 9) << QRect(8, 9, 2, 1);
    // The copy spans columns -1 to 2 and rows -3 to 0, so 3 x 1 pixels land, starting with source
    // pixel (1, 3).
    QTest::newRow("left of and above") << QRect(0, 0, 4, 4) << QPoint(-1, -3) << QRect(0, 0, 3, 1);
    QTest::newRow("source past its picture") << QRect(4, 4, 4, 4) << QPoint(0, 0) << QRect(0, 0, 2, 2);
    // Cut to 16 bits, 65535 would become -1 and three columns would wrongly be drawn.
    QTest::newRow("far outside") << QRect(0, 0, 4, 4) << QPoint(65535, 0) << QRect();
}

void TestBitmap::copyClipsAtEveryEdge()
{
    QFETCH(QRect, sourceRect);
    QFETCH(QPoint, targetTopLeft);
    QFETCH(QRect, changed);

    const QImage source = numberedPicture(6, 6);
    // The unary plus turns both lambdas into plain function pointers, giving the list one element
    // type. The key is white, which the source with its blue of 7 never holds, so both copies must
    // give the same result.
    for (auto *copy :
         {+[](const QImage &s, const QRect &r, QImage &t, QPoint p) { copyPixels(s, r, t, p); },
          +[](const QImage &s, const QRect &r, QImage &t, QPoint p) { copyPixelsExcept(s, r, t, p, 0x00FFFFFF); }}) {
        QImage target = newPicture(10, 10);
        copy(source, sourceRect, target, targetTopLeft);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const QPoint at(x, y);
                // Maps a target pixel back to its source pixel. Outside the changed area this
                // point may lie beyond the source, so it is read just when changed contains the
                // target pixel.
                const QPoint from = at - targetTopLeft + sourceRect.topLeft();
                const QRgb expected = changed.contains(at) ? source.pixel(from) : qRgb(0, 0, 0);
                QCOMPARE(target.pixel(at), expected);
            }
        }
    }
}

void TestBitmap::keyColourLeavesTargetShowing()
{
    QImage tile = newPicture(2, 1);
    tile.setPixelColor(0, 0, QColor(Qt::magenta));
    tile.setPixelColor(1, 0, QColor(Qt::green));
    QImage canvas = newPicture(2, 1);
    fillPixels(canvas, canvas.rect(), Qt::blue);

    copyPixelsExcept(tile, tile.rect(), canvas, QPoint(0, 0), colourValue(Qt::magenta));
    QCOMPARE(canvas.pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(1, 0), QColor(Qt::green));
}

void TestBitmap::tilingRepeatsTheTileFromItsOrigin_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("origin");

    QTest::newRow("whole tiles") << QRect(3, 2, 12, 6) << QPoint(3, 2);
    QTest::newRow("starting inside a tile") << QRect(4, 3, 13, 5) << QPoint(3, 2);
    // Offsets from this origin are negative: column 0 lies 17 to its left and must show tile
    // column 3.
    QTest::newRow("origin right of and below") << QRect(0, 0, 11, 7) << QPoint(17, 9);
    QTest::newRow("narrower than a tile") << QRect(5, 1, 2, 1) << QPoint(0, 0);
    QTest::newRow("past every edge") << QRect(-4, -3, 30, 20) << QPoint(-1, -1);
    QTest::newRow("off the picture") << QRect(25, 0, 9, 9) << QPoint(0, 0);
}

void TestBitmap::tilingRepeatsTheTileFromItsOrigin()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, origin);

    // 4 x 2, so that rows and columns repeat with periods of their own; one pixel is the key.
    QImage tile = numberedPicture(4, 2);
    tile.setPixelColor(2, 1, QColor(Qt::magenta));
    // C++ remainders keep the sign of the offset, so the period is added before a second
    // remainder: -17 % 4 is -1, which becomes 3.
    const auto at = [](int offset, int period) { return (offset % period + period) % period; };
    for (const bool keyed : {false, true}) {
        QImage target = newPicture(20, 10);
        fillPixels(target, target.rect(), Qt::blue);
        // Without a key the magenta pixel is drawn like the others; with it, the blue beneath must
        // remain.
        tilePixels(tile, target, area, origin, keyed ? std::optional(colourValue(Qt::magenta)) : std::nullopt);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) {
                const QRgb under = tile.pixel(at(x - origin.x(), 4), at(y - origin.y(), 2));
                const bool drawn = area.contains(x, y) && !(keyed && under == QColor(Qt::magenta).rgb());
                QCOMPARE(target.pixel(x, y), drawn ? under : QColor(Qt::blue).rgb());
            }
        }
    }
}

void TestBitmap::fillCoversOnlyTheRectangleInside()
{
    QImage picture = newPicture(4, 4);
    // The rectangle covers rows -5 to 1 and columns 2 to 11, of which rows 0 and 1 and columns 2
    // and 3 are inside.
    fillPixels(picture, QRect(2, -5, 10, 7), Qt::red);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            QCOMPARE(picture.pixelColor(x, y), (x >= 2 && y <= 1) ? QColor(Qt::red) : QColor(Qt::black));
    }
}

void TestBitmap::exactFarBeyond32767()
{
    QImage wide = newPicture(40000, 3);
    const QImage tile = numberedPicture(64, 2);
    // The 64 x 2 tile fills columns 39000 to 39063 of rows 1 and 2. The checks below take its two
    // opposite corners and the pixels just beside it.
    copyPixels(tile, tile.rect(), wide, QPoint(39000, 1));
    QCOMPARE(wide.pixel(39000, 1), tile.pixel(0, 0));
    QCOMPARE(wide.pixel(39063, 2), tile.pixel(63, 1));
    QCOMPARE(wide.pixel(39064, 1), qRgb(0, 0, 0));
    QCOMPARE(wide.pixel(38999, 1), qRgb(0, 0, 0));

    // Clipping must end this fill at column 39999, well before its full width of 100.
    fillPixels(wide, QRect(39990, 0, 100, 1), Qt::white);
    QCOMPARE(wide.pixel(39999, 0), qRgb(255, 255, 255));
    QCOMPARE(wide.pixel(39989, 0), qRgb(0, 0, 0));
}

QTEST_APPLESS_MAIN(TestBitmap)
#include "tst_bitmap.moc"
