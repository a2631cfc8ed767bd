/*
 * Checks that zooming the source column changes how its sheets are shown but not what they hold:
 * grabbed pixels are compared with the stored picture, while picks, nudges and the selection
 * marker are checked in sheet pixels. init() builds a rig, attaches the zoomer to the rig's
 * sources, picked tile and column, and then adds two sheets. The tests change the level through
 * zoomAbout(), wheel events or the keyboard, and read it back from state.sources.columnZoom, which
 * the conversions between sheet and column pixels also use. cleanup() has the rig verify its
 * dialogs before the objects are taken down.
 */
#include "platform/bitmap.h"
#include "support/pointerinput.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "support/tilesrig.h"
#include "tiles/columnzoomer.h"
#include "tiles/tcsempek.h"
#include "tiles/tmutatoteglalap.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// The colour a device pixel of a sheet shown with f device pixels a sheet
// pixel is expected to have: its sheet pixel's own, or the rounded mean of
// the block of 1 / f x 1 / f sheet pixels it covers.
QRgb expectedAt(const QImage &sheet, double f, int x, int y)
{
    // Truncation gives a sheet pixel its whole square: at f = 3, device pixels 6, 7 and 8 all come
    // from sheet pixel 2.
    if (f >= 1)
        return sheet.pixel(int(x / f), int(y / f));
    // The level's factor and the screen's ratio both count: 1/8 on a screen of ratio 2 gives f =
    // 0.25 and so blocks of 4.
    const int block = int(std::lround(1 / f));
    int sums[3] = {0, 0, 0};
    int count = 0;
    // Blocks are cut off at the sheet's edges. With blocks of 8 on a 75 x 41 sheet, device pixel
    // 9, 5 covers columns 72 to 74 of row 40 alone, so count is 3 and not 64. A device pixel
    // wholly outside the sheet would leave count at 0 for the division below, so callers must keep
    // x and y inside.
    for (int sy = y * block; sy < std::min(sheet.height(), (y + 1) * block); ++sy) {
        for (int sx = x * block; sx < std::min(sheet.width(), (x + 1) * block); ++sx) {
            const QRgb pixel = sheet.pixel(sx, sy);
            sums[0] += qRed(pixel);
            sums[1] += qGreen(pixel);
            sums[2] += qBlue(pixel);
            ++count;
        }
    }
    // Adding half the count rounds to nearest: a sum of 8 over 3 pixels gives (8 + 1) / 3 = 3,
    // where plain division would give 2.
    return qRgb((sums[0] + count / 2) / count, (sums[1] + count / 2) / count, (sums[2] + count / 2) / count);
}

} // namespace

/// The column's zoom, at one device pixel a pixel and (as a second run) at two.
class TestColumnZoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sheetPixelsAreExactSquaresOfDevicePixels_data();
    void sheetPixelsAreExactSquaresOfDevicePixels();
    void alphaSheetShowsOverTheBackground();
    void wheelKeepsTheSheetPointUnderThePointer();
    void picksAndTheMarkerWorkInSheetPixels_data();
    void picksAndTheMarkerWorkInSheetPixels();
    void controlZeroOverTheColumnGoesBackToOne();

private:
    // The cast is unchecked, so the index must be that of a loaded sheet: 0 and 1 come from
    // init(), later ones from the test itself.
    Tcsempek *sheet(int index) const { return static_cast<Tcsempek *>(m_rig->image(std::size_t(index))); }
    void wheel(QPoint position, int notches, Qt::KeyboardModifiers modifiers);

    // Members are destroyed in reverse order, so the zoomer goes before the rig whose state and
    // column it was given, even if cleanup() has not run.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TilesRig> m_rig;
    std::unique_ptr<ColumnZoomer> m_zoomer;
};

void TestColumnZoom::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_rig = std::make_unique<TilesRig>();
    // Attached before the sheets are added, so the zoomer has to cope with pictures that arrive
    // later.
    m_zoomer = std::make_unique<ColumnZoomer>(m_rig->state.sources, m_rig->state.picked, *m_rig->column);
    // Odd sizes, so that the last blocks of a level below 1 hold fewer pixels.
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("sheet.png"), QSize(75, 41)));
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("second.png"), QSize(30, 20)));
}

void TestColumnZoom::cleanup()
{
    m_rig->verifyDialogsAndErrors();
    // The zoomer was built on the rig's state and column, so it has to go first.
    m_zoomer.reset();
    m_rig.reset();
}

// Turns the wheel by whole notches over a point of the viewport; positive notches turn it away
// from the user, which zooms in when Ctrl is held. The event is sent, not posted, so its direct
// effects are there when this returns.
void TestColumnZoom::wheel(QPoint position, int notches, Qt::KeyboardModifiers modifiers)
{
    QWidget *viewport = m_rig->column->viewport();
    // The real cursor is moved too, so that code asking for the cursor's position gets the same
    // point as the event carries.
    QCursor::setPos(viewport->mapToGlobal(position));
    // Qt counts wheel angles in eighths of a degree, and a usual notch of 15 degrees is 120 of
    // them.
    QWheelEvent event(position, viewport->mapToGlobal(QPointF(position)), QPoint(), QPoint(0, notches * 120),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

void TestColumnZoom::sheetPixelsAreExactSquaresOfDevicePixels_data()
{
    QTest::addColumn<int>("level"); // the level's index
    QTest::addColumn<double>("factor");

    QTest::newRow("1") << 3 << 1.0;
    QTest::newRow("3") << 5 << 3.0;
    QTest::newRow("1/2") << 2 << 0.5;
    QTest::newRow("1/8") << 0 << 0.125;
}

void TestColumnZoom::sheetPixelsAreExactSquaresOfDevicePixels()
{
    QFETCH(int, level);
    QFETCH(double, factor);

    m_zoomer->zoomAbout(SheetZoom::atIndex(level), QPointF(0, 0));
    const QImage &pixels = sheet(0)->picture();
    // A sheet pixel shown only in part still takes a whole column pixel: at 1/8, 75 x 41 becomes
    // 9.375 x 5.125 and the widget 10 x 6.
    QCOMPARE(sheet(0)->size(), QSize(int(std::ceil(75 * factor)), int(std::ceil(41 * factor))));
    // The second sheet lies below the first, never over it.
    QVERIFY(sheet(1)->y() >= sheet(0)->y() + sheet(0)->height());
    // The column's contents, and so its scroll range, take the sheets' new size.
    QCOMPARE(m_rig->column->widget()->height(), sheet(1)->y() + sheet(1)->height());

    // RGB32 reads back with full alpha, so the pixels can be compared with the opaque values that
    // expectedAt() returns.
    const QImage shown = sheet(0)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = sheet(0)->devicePixelRatioF();
    const double f = factor * ratio;
    // The widget's size is rounded up before the screen's ratio applies, so it can reach past the
    // sheet. At 1/8 and ratio 2 the widget has 20 device columns, but the sheet fills only
    // ceil(18.75) = 19; the last one has no sheet pixel to compare with.
    const int width = std::min(shown.width(), int(std::ceil(75 * f)));
    const int height = std::min(shown.height(), int(std::ceil(41 * f)));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (shown.pixel(x, y) != expectedAt(pixels, f, x, y))
                QFAIL(qPrintable(
                    QStringLiteral("device pixel %1, %2 at %3 device pixels a sheet pixel").arg(x).arg(y).arg(f)));
        }
    }
}

void TestColumnZoom::alphaSheetShowsOverTheBackground()
{
    // One pixel each of no, half, full and one-fifth alpha. The first one is red underneath, so a
    // display that ignored alpha 0 would show it.
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(255, 0, 0, 128));
    picture.setPixel(2, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(3, 0, qRgba(0, 255, 0, 51));
    const QString path = m_dir->filePath(QStringLiteral("alpha.png"));
    QVERIFY(picture.save(path));
    m_rig->addPicture(path);
    // The two sheets from init() take indexes 0 and 1.
    Tcsempek *alpha = sheet(2);
    QCOMPARE(alpha->picture().format(), alphaPictureFormat);

    const QColor background = alpha->palette().window().color();
    // Blends each channel by itself over the window colour; blue is fixed at 0 because no pixel of
    // the picture has any.
    const auto over = [&](int red, int green, int a) {
        return qRgb(sourceOver(std::uint8_t(red), std::uint8_t(background.red()), std::uint8_t(a)),
                    sourceOver(std::uint8_t(green), std::uint8_t(background.green()), std::uint8_t(a)),
                    sourceOver(0, std::uint8_t(background.blue()), std::uint8_t(a)));
    };
    const QRgb expected[] = {background.rgb(), over(255, 0, 128), qRgb(255, 0, 0), over(0, 255, 51)};
    for (const int level : {3, 4}) {
        m_zoomer->zoomAbout(SheetZoom::atIndex(level), QPointF(0, 0));
        const QImage shown = alpha->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Measured on the grabbed image, so it is in device pixels and already includes both the
        // level and the screen's ratio.
        const int square = shown.width() / 4;
        for (int x = 0; x < 4; ++x)
            QCOMPARE(shown.pixel(x * square, 0), expected[x]);
    }
}

void TestColumnZoom::wheelKeepsTheSheetPointUnderThePointer()
{
    const QPoint pointer(40, 30);
    const QPoint before =
        pointer + QPoint(m_rig->column->horizontalScrollBar()->value(), m_rig->column->verticalScrollBar()->value());
    // Taken while the factor is still 1, where column pixels and sheet pixels are the same, so it
    // needs no conversion.
    const QPoint sheetPoint = before - sheet(0)->pos();
    // Without Ctrl the wheel only scrolls.
    wheel(pointer, 1, Qt::NoModifier);
    QCOMPARE(m_rig->state.sources.columnZoom, SheetZoom());

    // One level a notch, from index 3: the rounds end at 4, 6, 2 and 0. The same sheetPoint serves
    // throughout, so errors that add up from zoom to zoom would show.
    for (const int notches : {1, 2, -4, -2}) {
        wheel(pointer, notches, Qt::ControlModifier);
        const SheetZoom zoom = m_rig->state.sources.columnZoom;
        const QPoint content = pointer
            + QPoint(m_rig->column->horizontalScrollBar()->value(), m_rig->column->verticalScrollBar()->value());
        // Where the bars reach: the sheet point stays within a sheet pixel of the pointer.
        const QPoint expected = sheet(0)->pos() + zoom.toColumn(sheetPoint);
        const QScrollBar *bars[] = {m_rig->column->horizontalScrollBar(), m_rig->column->verticalScrollBar()};
        // The scroll values that would put the sheet point exactly under the pointer. They can be
        // negative or beyond a bar's range when the zoomed contents are too small to scroll that
        // far, hence the clamp below.
        const int wanted[] = {expected.x() - pointer.x(), expected.y() - pointer.y()};
        const int got[] = {content.x() - pointer.x(), content.y() - pointer.y()};
        for (int side = 0; side < 2; ++side) {
            const int reached = std::clamp(wanted[side], 0, bars[side]->maximum());
            // The allowance is one sheet pixel in column pixels, but at least 1, since below
            // factor 1 a sheet pixel is smaller than a column pixel.
            QVERIFY2(std::abs(got[side] - reached) <= std::max(1, zoom.toColumn(1)),
                     qPrintable(QStringLiteral("%1 for %2").arg(got[side]).arg(wanted[side])));
        }
    }
    QCOMPARE(m_rig->state.sources.columnZoom, SheetZoom::atIndex(0));
    // Past the ends the level stays.
    wheel(pointer, -9, Qt::ControlModifier);
    QCOMPARE(m_rig->state.sources.columnZoom.index(), 0);
    wheel(pointer, 20, Qt::ControlModifier);
    QCOMPARE(m_rig->state.sources.columnZoom.index(), SheetZoom::count - 1);
}

void TestColumnZoom::picksAndTheMarkerWorkInSheetPixels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QPoint>("release"); // in the sheet's own pixels of the column
    QTest::addColumn<QPoint>("corner");

    // The corner is the release divided by the factor and truncated: 61 / 3 = 20 and 31 / 3 = 10.
    // At 1/2 it doubles instead, from 21, 11 to 42, 22.
    QTest::newRow("3") << 5 << QPoint(61, 31) << QPoint(20, 10);
    QTest::newRow("1/2") << 2 << QPoint(21, 11) << QPoint(42, 22);
}

void TestColumnZoom::picksAndTheMarkerWorkInSheetPixels()
{
    QFETCH(int, level);
    QFETCH(QPoint, release);
    QFETCH(QPoint, corner);

    // Width and height differ so that a mix-up of the two shows. From either corner an 8 x 4 tile
    // fits inside the 75 x 41 sheet.
    m_rig->state.sizes.tileWidth = 8;
    m_rig->state.sizes.tileHeight = 4;
    m_zoomer->zoomAbout(SheetZoom::atIndex(level), QPointF(0, 0));
    const SheetZoom zoom = m_rig->state.sources.columnZoom;
    releaseAt(sheet(0), Qt::LeftButton, release);
    // A reference, so the checks after later clicks and key presses read the current pick.
    const PickedTile &picked = m_rig->state.picked;
    QCOMPARE(QPoint(picked.selectionX, picked.selectionY), corner);
    // The tile is cut from the stored picture at its own size, whatever the level.
    QCOMPARE(picked.tileBitmap()->pixels, sheet(0)->picture().copy(QRect(corner, QSize(8, 4))));
    // columnRect() gives a place within the sheet; the sheet's position turns it into one within
    // the column, where the marker lies.
    const QRect marked = zoom.columnRect(QRect(corner, QSize(8, 4))).translated(sheet(0)->pos());
    QCOMPARE(picked.selectionMarker()->geometry(), marked);

    // Ctrl snaps by whole tiles of the sheet.
    m_rig->pressKey(Qt::Key_Control);
    releaseAt(sheet(0), Qt::LeftButton, release);
    m_rig->releaseKey(Qt::Key_Control);
    // The pointer's moves reach Qt later, with Ctrl held as it was then; a
    // click beside the column after them lets it go for what follows.
    QCoreApplication::processEvents();
    QTest::mouseClick(&m_rig->window, Qt::LeftButton, Qt::NoModifier, QPoint(1190, 995));
    // Integer division drops to the tile's start: 20, 10 becomes 16, 8 and 42, 22 becomes 40, 20.
    QCOMPARE(QPoint(picked.selectionX, picked.selectionY), QPoint(corner.x() / 8 * 8, corner.y() / 4 * 4));

    // A nudge moves one sheet pixel, and the marker follows a change of level.
    m_rig->pressKey(Qt::Key_Right);
    m_rig->releaseKey(Qt::Key_Right);
    const QPoint nudged(corner.x() / 8 * 8 + 1, corner.y() / 4 * 4);
    QCOMPARE(QPoint(picked.selectionX, picked.selectionY), nudged);
    m_zoomer->zoomAbout(SheetZoom::atIndex(level + 1), QPointF(0, 0));
    QCOMPARE(picked.selectionMarker()->geometry(),
             m_rig->state.sources.columnZoom.columnRect(QRect(nudged, QSize(8, 4))).translated(sheet(0)->pos()));
}

void TestColumnZoom::controlZeroOverTheColumnGoesBackToOne()
{
    // Any level but the default would do; it must differ from it for the two key presses to be
    // told apart.
    m_zoomer->zoomAbout(SheetZoom::atIndex(6), QPointF(0, 0));
    // Elsewhere the key is left to the window.
    QCursor::setPos(m_rig->window.mapToGlobal(QPoint(1170, 990)));
    QTest::keyClick(&m_rig->window, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(m_rig->state.sources.columnZoom.index(), 6);
    // Both key presses go to the same window, so the cursor's position alone decides whether the
    // column takes them.
    QCursor::setPos(m_rig->column->viewport()->mapToGlobal(QPoint(20, 20)));
    QTest::keyClick(&m_rig->window, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(m_rig->state.sources.columnZoom, SheetZoom());
    QCOMPARE(sheet(0)->size(), QSize(75, 41));
}

PLATKO_TEST_MAIN(TestColumnZoom)
#include "tst_columnzoom.moc"
