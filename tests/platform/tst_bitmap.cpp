/*
 * Checks the picture helpers pixel by pixel: blank pictures, colour values, clipped copies and
 * fills, tiling, blending by alpha, and flattening. Most tests build a small source whose colours
 * are known, run one helper on a target of a known colour, and then work out for each target pixel
 * what it must hold, so that a pixel wrongly written fails as surely as one left out. The tests
 * share no state, and each makes its own pictures. The table of sourceOver comes before the alpha
 * tile test, which uses sourceOver itself to compute what it expects.
 */
#include "platform/bitmap.h"

#include <QTest>

namespace {

// A small picture whose every pixel has its own colour: red x, green y, blue 7.
QImage numberedPicture(int width, int height)
{
    // The coordinates are stored as channel values, which end at 255, so neither side may be
    // longer than 256. Blue 7 keeps even pixel (0, 0) apart from the black of a new picture, and
    // means that no pixel is white or magenta.
    QImage picture = newPicture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor(x, y, 7));
    }
    return picture;
}

} // namespace

// QtTest runs each private slot as a test, and a slot whose name ends in _data fills the table for
// the test of the same name, which then runs once per row.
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
    void sourceOverRoundsToNearest_data();
    void sourceOverRoundsToNearest();
    void alphaTileIsLaidOverOncePerPixel();
    void alphaKeyColourIsTheStoredColour();
    void flattenedOverShowsTheBackgroundUnderAlpha();
    void exactFarBeyond32767();
};

void TestBitmap::newPictureIsBlackAnd24Bit()
{
    const QImage picture = newPicture(5, 3);
    QCOMPARE(picture.format(), pictureFormat);
    QCOMPARE(picture.size(), QSize(5, 3));
    // A QImage made with only a size and a format has undefined pixels, so the zeros have to come
    // from newPicture itself.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            QCOMPARE(pixelValue(picture, x, y), 0u);
    }
    // A side of zero gives a null picture, not an error.
    QVERIFY(newPicture(0, 10).isNull());
}

void TestBitmap::colourValuesKeepRedLowest()
{
    // Red 0x12 lands in the lowest byte, green 0x34 in the next and blue 0x56 in the third, the
    // reverse of QRgb's order; the top byte stays 0.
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

    // The source is 6 x 6 and the target 10 x 10. Four columns starting at 8 leave only 8 and 9,
    // and four rows starting at 9 leave only row 9, hence the 2 x 1 of the second row.
    QTest::newRow("inside") << QRect(0, 0, 4, 4) << QPoint(2, 3) << QRect(2, 3, 4, 4);
    QTest::newRow("past right and bottom") << QRect(0, 0, 4, 4) << QPoint(8, 9) << QRect(8, 9, 2, 1);
    // One column and three rows fall off, so target (0, 0) must show source pixel (1, 3), not (0,
    // 0): clipping the target's corner has to move the source's corner with it.
    QTest::newRow("left of and above") << QRect(0, 0, 4, 4) << QPoint(-1, -3) << QRect(0, 0, 3, 1);
    // Here the source does the clipping: from (4, 4) a 6 x 6 picture has only 2 x 2 pixels left to
    // give.
    QTest::newRow("source past its picture") << QRect(4, 4, 4, 4) << QPoint(0, 0) << QRect(0, 0, 2, 2);
    QTest::newRow("far outside") << QRect(0, 0, 4, 4) << QPoint(65535, 0) << QRect();
}

void TestBitmap::copyClipsAtEveryEdge()
{
    QFETCH(QRect, sourceRect);
    QFETCH(QPoint, targetTopLeft);
    QFETCH(QRect, changed);

    const QImage source = numberedPicture(6, 6);
    // Both copies must clip alike. White does not occur in the source, so with it as the key
    // colour copyPixelsExcept has to act as a plain copy. The unary plus turns each lambda into a
    // function pointer, which gives the two one type to loop over.
    for (auto *copy :
         {+[](const QImage &s, const QRect &r, QImage &t, QPoint p) { copyPixels(s, r, t, p); },
          +[](const QImage &s, const QRect &r, QImage &t, QPoint p) { copyPixelsExcept(s, r, t, p, 0x00FFFFFF); }}) {
        QImage target = newPicture(10, 10);
        copy(source, sourceRect, target, targetTopLeft);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const QPoint at(x, y);
                // Maps a target pixel back to its source pixel; the result may lie outside the
                // source, and is read only where changed contains the target pixel.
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
    // Blue is neither the key nor the black of a new picture, so a skipped pixel can be told from
    // one overwritten or cleared.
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
    // Starts one column and one row into the tile and ends partway through another, so the first
    // and last columns are both cut.
    QTest::newRow("starting inside a tile") << QRect(4, 3, 13, 5) << QPoint(3, 2);
    // With the origin at (17, 9) the pattern has to run backwards: target (0, 0) is offset (-17,
    // -9), which is tile pixel (3, 1).
    QTest::newRow("origin right of and below") << QRect(0, 0, 11, 7) << QPoint(17, 9);
    QTest::newRow("narrower than a tile") << QRect(5, 1, 2, 1) << QPoint(0, 0);
    // The area covers the whole 20 x 10 target and reaches past all four sides, so every pixel is
    // drawn.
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
    // The % of C++ keeps the sign of the offset, so the period is added and the remainder taken
    // again: -17 % 4 is -1, then 3.
    const auto at = [](int offset, int period) { return (offset % period + period) % period; };
    for (const bool keyed : {false, true}) {
        QImage target = newPicture(20, 10);
        fillPixels(target, target.rect(), Qt::blue);
        tilePixels(tile, target, area, origin, keyed ? std::optional(colourValue(Qt::magenta)) : std::nullopt);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) {
                const QRgb under = tile.pixel(at(x - origin.x(), 4), at(y - origin.y(), 2));
                // A pixel stays blue for either of two reasons: it lies outside the area, or a key
                // is given and the tile has the key colour there.
                const bool drawn = area.contains(x, y) && !(keyed && under == QColor(Qt::magenta).rgb());
                QCOMPARE(target.pixel(x, y), drawn ? under : QColor(Qt::blue).rgb());
            }
        }
    }
}

void TestBitmap::fillCoversOnlyTheRectangleInside()
{
    QImage picture = newPicture(4, 4);
    // The rectangle spans columns 2 to 11 and rows -5 to 1, of which columns 2 and 3 and rows 0
    // and 1 are inside.
    fillPixels(picture, QRect(2, -5, 10, 7), Qt::red);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            QCOMPARE(picture.pixelColor(x, y), (x >= 2 && y <= 1) ? QColor(Qt::red) : QColor(Qt::black));
    }
}

void TestBitmap::sourceOverRoundsToNearest_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("destination");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("result");

    QTest::newRow("alpha 0 leaves the destination") << 200 << 17 << 0 << 17;
    QTest::newRow("alpha 255 writes the source") << 200 << 17 << 255 << 200;
    QTest::newRow("half over black") << 255 << 0 << 128 << 128; // 32640 + 127 = 32767 / 255 = 128.49
    QTest::newRow("half over white") << 0 << 255 << 128 << 127; // 127 x 255 + 127 = 32512 / 255 = 127.5
    QTest::newRow("one step of alpha") << 255 << 0 << 1 << 1; // 255 + 127 = 382 / 255
    QTest::newRow("just below one half rounds down") << 1 << 0 << 127 << 0; // 127 + 127 = 254 / 255
    QTest::newRow("exactly one half rounds up") << 1 << 0 << 128 << 1; // 128 + 127 = 255 / 255
    QTest::newRow("equal channels stay") << 90 << 90 << 77 << 90;
    // 65025 + 127 = 65152 is the highest the sum gets, still below 65536; / 255 = 255.5, cut to
    // 255.
    QTest::newRow("largest sum") << 255 << 255 << 200 << 255;
    QTest::newRow("a third") << 255 << 0 << 85 << 85;
    QTest::newRow("two thirds over grey") << 30 << 240 << 170 << 100; // 5100 + 20400 + 127 = 25627 / 255 = 100.5
}

void TestBitmap::sourceOverRoundsToNearest()
{
    QFETCH(int, source);
    QFETCH(int, destination);
    QFETCH(int, alpha);
    QFETCH(int, result);
    // Widened to int because QCOMPARE wants both sides of one type, and so that a failure prints
    // numbers.
    QCOMPARE(int(sourceOver(std::uint8_t(source), std::uint8_t(destination), std::uint8_t(alpha))), result);
}

void TestBitmap::alphaTileIsLaidOverOncePerPixel()
{
    // Alphas 0, 1, 128, 254, 255 in a row of a 5 x 1 tile, stamped across two tiles' width.
    QImage tile = newAlphaPicture(5, 1);
    const int alphas[] = {0, 1, 128, 254, 255};
    for (int x = 0; x < 5; ++x)
        tile.setPixelColor(x, 0, QColor(250, 100, 0, alphas[x]));
    QImage target = newPicture(10, 1);
    fillPixels(target, target.rect(), QColor(10, 20, 30));
    tilePixels(tile, target, target.rect(), QPoint(0, 0), std::nullopt);
    for (int x = 0; x < 10; ++x) {
        // The second tile starts at x = 5, so the alphas repeat from there. A pixel blended twice
        // would show: at alpha 128 red goes from 10 to 130, and a second pass would take it to
        // 190.
        const int alpha = alphas[x % 5];
        const QColor expected(sourceOver(250, 10, std::uint8_t(alpha)), sourceOver(100, 20, std::uint8_t(alpha)),
                              sourceOver(0, 30, std::uint8_t(alpha)));
        QCOMPARE(target.pixelColor(x, 0), expected);
    }
    QCOMPARE(target.pixelColor(0, 0), QColor(10, 20, 30));
    QCOMPARE(target.pixelColor(4, 0), QColor(250, 100, 0));
}

void TestBitmap::alphaKeyColourIsTheStoredColour()
{
    // The key colour half transparent, the key colour at alpha 0, and another colour.
    QImage tile = newAlphaPicture(3, 1);
    tile.setPixelColor(0, 0, QColor(255, 0, 255, 128));
    tile.setPixelColor(1, 0, QColor(255, 0, 255, 0));
    tile.setPixelColor(2, 0, QColor(0, 255, 0, 255));
    QImage target = newPicture(3, 1);
    fillPixels(target, target.rect(), Qt::blue);
    tilePixels(tile, target, target.rect(), QPoint(0, 0), colourValue(Qt::magenta));
    // This pixel decides the test. Were the key compared after blending, or not at all, half
    // magenta over blue would give (128, 0, 255) here.
    QCOMPARE(target.pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(target.pixelColor(1, 0), QColor(Qt::blue));
    QCOMPARE(target.pixelColor(2, 0), QColor(Qt::green));
    // The value leaves out the alpha, and the channels are stored unmultiplied: red reads 255, not
    // 128, at alpha 128.
    QCOMPARE(pixelValue(tile, 0, 0), colourValue(Qt::magenta));
}

void TestBitmap::flattenedOverShowsTheBackgroundUnderAlpha()
{
    QImage sheet = newAlphaPicture(2, 1);
    sheet.setPixelColor(0, 0, QColor(255, 0, 0, 0)); // red stored, none of it shown
    sheet.setPixelColor(1, 0, QColor(255, 0, 0, 128));
    const QImage flat = flattenedOver(sheet, QColor(0, 0, 255));
    QCOMPARE(flat.format(), pictureFormat);
    QCOMPARE(flat.pixelColor(0, 0), QColor(0, 0, 255));
    // Red is 255 over 0 and blue 0 over 255, both at alpha 128: the 128 and 127 of the two "half
    // over" rows above.
    QCOMPARE(flat.pixelColor(1, 0), QColor(128, 0, 127));
    const QImage opaque = newPicture(2, 1);
    // Equal addresses mean that a picture without alpha comes back sharing its pixels, not copied.
    // constBits is needed for this, as bits would detach a shared picture.
    QCOMPARE(flattenedOver(opaque, Qt::blue).constBits(), opaque.constBits());
}

void TestBitmap::exactFarBeyond32767()
{
    QImage wide = newPicture(40000, 3);
    const QImage tile = numberedPicture(64, 2);
    // The 64 columns end at 39063, all beyond what a signed 16-bit coordinate holds; the pixels
    // just outside, 38999 and 39064, must stay black.
    copyPixels(tile, tile.rect(), wide, QPoint(39000, 1));
    QCOMPARE(wide.pixel(39000, 1), tile.pixel(0, 0));
    QCOMPARE(wide.pixel(39063, 2), tile.pixel(63, 1));
    QCOMPARE(wide.pixel(39064, 1), qRgb(0, 0, 0));
    QCOMPARE(wide.pixel(38999, 1), qRgb(0, 0, 0));

    fillPixels(wide, QRect(39990, 0, 100, 1), Qt::white);
    QCOMPARE(wide.pixel(39999, 0), qRgb(255, 255, 255));
    QCOMPARE(wide.pixel(39989, 0), qRgb(0, 0, 0));
}

// QImage and QColor work without an application object, so none is created.
QTEST_APPLESS_MAIN(TestBitmap)
#include "tst_bitmap.moc"
