/*
 * Checks how pictures are added to and removed from the source column: which files load, how
 * errors are reported, where the pictures are placed, and that the picture list, its count and the
 * transparency flags stay in step. Tests normally drive a TilesRig, adding files through
 * addPicture() and using a picture's own menu to remove it or switch its flag. init() gives each
 * test a new directory and rig, and cleanup() has the rig verify its dialogs. The scrolling test
 * replaces the rig with a whole editor window and does that verification itself.
 */
#include "platform/bitmap.h"
#include "support/editorwindow.h"
#include "support/pointerinput.h"
#include "support/popupmenus.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "support/tilesrig.h"
#include "tiles/tcsempek.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>

class TestSourceImageList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everySupportedFormatLoads_data();
    void everySupportedFormatLoads();
    void badFilesAreReportedAndChangeNothing_data();
    void badFilesAreReportedAndChangeNothing();
    void partlyTransparentPixelsKeepTheirColour();
    void addingDropsThePickedTileEvenWhenCancelled();
    void the256thPictureIsRefusedSilently();
    void picturesStackWithTwoPixelGaps();
    void newPictureIsScrolledIntoView_data();
    void newPictureIsScrolledIntoView();
    void removalMovesPicturesUpByTheRemovedHeight_data();
    void removalMovesPicturesUpByTheRemovedHeight();
    void flagsFollowTheirPictures();

private:
    QList<int> tops() const;
    void chooseMenuItem(int index, int item);

    std::unique_ptr<QTemporaryDir> m_dir;
    // The source column alone; the one test of the whole window makes its own.
    std::unique_ptr<TilesRig> m_rig;
};

void TestSourceImageList::newPictureIsScrolledIntoView_data()
{
    QTest::addColumn<int>("height");
    // Eight of these stack to 8 * 150 + 7 * 2 = 1214 pixels.
    QTest::newRow("pictures lower than the view") << 150;
    QTest::newRow("pictures higher than the view: their tops") << 2000;
}

void TestSourceImageList::newPictureIsScrolledIntoView()
{
    QFETCH(int, height);
    // The editor window brings its own column and state; cleanup() allows for the rig being gone.
    m_rig.reset();
    EditorWindow editor;
    auto *column = editor.control<QScrollArea>("forrascsempelista");
    for (int i = 0; i < 8; ++i) {
        editor.addPicture(writePicture(*m_dir, QStringLiteral("sheet%1.png").arg(i), QSize(100, height)));
        const ImageControl *added = editor.state().sources.sourceImages().back();
        // All of it, or its top when it is higher than the view.
        const auto shown = [&] {
            // Worked out anew on each call, because the picture's place in the viewport changes as
            // the column scrolls.
            return QRect(added->mapTo(column->viewport(), QPoint(0, 0)),
                         QSize(added->width(), height <= column->viewport()->height() ? height : 1));
        };
        // Retried with events running in between, so scrolling that happens only after
        // addPicture() returns is still accepted.
        QTRY_VERIFY2(column->viewport()->rect().contains(shown()), qPrintable(QString::number(i)));
    }
    // Without this the test would also pass if the pictures had all fitted and nothing had
    // scrolled.
    QVERIFY(column->verticalScrollBar()->value() > 0);
    editor.verifyDialogsAndErrors();
}

void TestSourceImageList::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_rig = std::make_unique<TilesRig>();
}

void TestSourceImageList::cleanup()
{
    if (m_rig)
        m_rig->verifyDialogsAndErrors();
    m_rig.reset();
}

// The pictures' y positions in list order, which is the order they were added in.
QList<int> TestSourceImageList::tops() const
{
    QList<int> result;
    for (const ImageControl *image : m_rig->state.sources.sourceImages())
        result.append(image->y());
    return result;
}

// Items count from 0. The tests here use 0, which switches the picture's transparency flag, and 2,
// which removes the picture.
void TestSourceImageList::chooseMenuItem(int index, int item)
{
    // Opens the picture's menu with the right button and chooses one of its items.
    ImageControl *image = m_rig->state.sources.sourceImages()[std::size_t(index)];
    // The click goes to the picture's top left corner, so a picture scrolled out of view is
    // brought back first.
    m_rig->column->ensureWidgetVisible(image, 0, 0);
    QVERIFY(answerMenu([image] { releaseAt(image, Qt::RightButton, QPoint(0, 0)); }, chooseWithKeys(item)));
}

void TestSourceImageList::everySupportedFormatLoads_data()
{
    QTest::addColumn<QString>("fileName");
    // The format the file is really written in, kept apart from the extension: .jpe and .jfif
    // files are both plain JPEG. Left empty, it means that the file comes from the test data.
    QTest::addColumn<QByteArray>("writtenAs");

    QTest::newRow("png") << "a.png" << QByteArray("png");
    QTest::newRow("PNG in capitals") << "a.PNG" << QByteArray("png");
    QTest::newRow("xpm") << "a.xpm" << QByteArray("xpm");
    QTest::newRow("bmp") << "a.bmp" << QByteArray("bmp");
    QTest::newRow("cur") << "a.cur" << QByteArray("cur");
    QTest::newRow("ico") << "a.ico" << QByteArray("ico");
    QTest::newRow("icns") << "a.icns" << QByteArray("icns");
    QTest::newRow("jpeg") << "a.jpeg" << QByteArray("jpeg");
    QTest::newRow("jpg") << "a.jpg" << QByteArray("jpeg");
    QTest::newRow("jpe") << "a.jpe" << QByteArray("jpeg");
    QTest::newRow("jfif") << "a.jfif" << QByteArray("jpeg");
    QTest::newRow("tif") << "a.tif" << QByteArray("tiff");
    QTest::newRow("tiff") << "a.tiff" << QByteArray("tiff");
    // Qt reads GIF but cannot write it, so this file is a ready-made one.
    QTest::newRow("gif") << "tiny.gif" << QByteArray();
    QTest::newRow("pbm") << "a.pbm" << QByteArray("pbm");
    QTest::newRow("pgm") << "a.pgm" << QByteArray("pgm");
    QTest::newRow("ppm") << "a.ppm" << QByteArray("ppm");
    QTest::newRow("no extension, by content") << "sheet" << QByteArray("png");
}

void TestSourceImageList::everySupportedFormatLoads()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, writtenAs);

    QString path;
    if (writtenAs.isEmpty())
        path = QFINDTESTDATA(QStringLiteral("data/") + fileName);
    else
        path = writePicture(*m_dir, fileName, QSize(16, 8), writtenAs.constData());
    // Read back from the same file, not taken from the picture that was drawn, so losses from JPEG
    // compression are in both images and they can be compared exactly.
    const QImage expected =
        QImage(path, writtenAs.isEmpty() ? nullptr : writtenAs.constData()).convertToFormat(QImage::Format_RGB888);
    // Stops here when the file or Qt's plugin for the format is missing, so that the column is not
    // blamed for it.
    QVERIFY(!expected.isNull());

    m_rig->addPicture(path);
    QCOMPARE(m_rig->dialogs.errors(), QStringList());
    QCOMPARE(m_rig->state.sources.imageCount(), 1);
    const ImageControl *image = m_rig->state.sources.sourceImages().at(0);
    QCOMPARE(image->geometry(), QRect(QPoint(0, 0), expected.size()));
    QCOMPARE(image->picture().format(), QImage::Format_RGB888);
    QCOMPARE(image->picture(), expected);
    // A new picture starts with its transparency flag off.
    QCOMPARE(m_rig->state.sources.transparencyFlags(), std::vector<std::uint8_t>{0});
    QVERIFY(!m_rig->state.sources.loadingPicture);
}

void TestSourceImageList::badFilesAreReportedAndChangeNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("errorMentions");

    // A valid 24-bit BMP header that claims 100000 x 100000 pixels.
    QByteArray absurdBmp("BM");
    absurdBmp += QByteArray::fromHex("36000000000000003600000028000000");
    absurdBmp += QByteArray::fromHex("a0860100a0860100010018000000000000000000");
    absurdBmp += QByteArray(16, '\0');

    QTest::newRow("unknown extension") << "notes.xyz" << QByteArray("hello") << ".xyz";
    // The signature is a real PNG one, so the file can only be refused once its contents are
    // decoded.
    QTest::newRow("damaged png") << "broken.png" << QByteArray("\x89PNG\r\n\x1a\n garbage", 17) << "broken.png";
    QTest::newRow("no extension, no picture") << "readme" << QByteArray("just text") << "readme";
    QTest::newRow("header claims a huge picture") << "huge.bmp" << absurdBmp << "huge.bmp";
    QTest::newRow("missing file") << "" << QByteArray() << "missing";
}

void TestSourceImageList::badFilesAreReportedAndChangeNothing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, errorMentions);

    // One good picture goes in first, so that a failed load has something it could disturb.
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("good.png"), QSize(10, 20)));
    // Kept when the row names no file. Nothing is ever written there, and the error must still
    // mention the name.
    QString path = m_dir->filePath(QStringLiteral("missing.png"));
    if (!fileName.isEmpty()) {
        path = m_dir->filePath(fileName);
        // Closed at the end of this block, which puts the content on disk before the column reads
        // the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    m_rig->addPicture(path);

    QCOMPARE(m_rig->dialogs.errors().size(), 1);
    QVERIFY2(m_rig->dialogs.errors().constFirst().contains(errorMentions),
             qPrintable(m_rig->dialogs.errors().constFirst()));
    // The count, the list, the flags and the child widgets are checked one by one, since a load
    // that fails halfway could leave just one of them too long.
    QCOMPARE(m_rig->state.sources.imageCount(), 1);
    QCOMPARE(m_rig->state.sources.sourceImages().size(), std::size_t(1));
    QCOMPARE(m_rig->state.sources.transparencyFlags().size(), std::size_t(1));
    QCOMPARE(m_rig->column->widget()->findChildren<Tcsempek *>().size(), 1);
    QVERIFY(!m_rig->state.sources.loadingPicture);
}

void TestSourceImageList::partlyTransparentPixelsKeepTheirColour()
{
    QImage picture(1, 1, QImage::Format_ARGB32);
    // Partial alpha shows whether the colour was altered on loading: multiplied by its alpha, red
    // 200 would become about 100.
    picture.setPixel(0, 0, qRgba(200, 100, 50, 128));
    const QString path = m_dir->filePath(QStringLiteral("half.png"));
    QVERIFY(picture.save(path));

    m_rig->addPicture(path);
    // The sheet keeps its alpha beside the colour it stores.
    const QImage &sheet = m_rig->state.sources.sourceImages().at(0)->picture();
    QCOMPARE(sheet.format(), alphaPictureFormat);
    QCOMPARE(sheet.pixel(0, 0), qRgba(200, 100, 50, 128));
}

void TestSourceImageList::addingDropsThePickedTileEvenWhenCancelled()
{
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("a.png"), QSize(128, 128)));
    releaseAt(m_rig->state.sources.sourceImages()[0], Qt::LeftButton, QPoint(5, 5));
    QVERIFY(m_rig->state.picked.tileSelected());

    // No path stands for a dialog closed without a choice. The pick is gone all the same: its
    // state, its marker and its bitmap.
    m_rig->addPicture(std::nullopt);
    QVERIFY(!m_rig->state.picked.tileSelected());
    QVERIFY(!m_rig->state.picked.selectionMarker());
    QVERIFY(!m_rig->state.picked.tileBitmap());
    QCOMPARE(m_rig->state.sources.imageCount(), 1);
}

void TestSourceImageList::the256thPictureIsRefusedSilently()
{
    const QString path = writePicture(*m_dir, QStringLiteral("dot.png"), QSize(1, 1));
    for (int i = 0; i < 255; ++i)
        m_rig->addPicture(path);
    // Makes sure that the column was exactly full, so that the next attempt is the one over the
    // limit.
    QCOMPARE(m_rig->state.sources.imageCount(), 255);

    // Forgets the 255 dialogs so far, leaving only what the next attempt opens.
    m_rig->dialogs.shown.clear();
    m_rig->addPicture(path);
    QCOMPARE(m_rig->dialogs.kinds(), QStringList{QStringLiteral("open")}); // the dialog opened, nothing else
    QCOMPARE(m_rig->state.sources.imageCount(), 255);
    QCOMPARE(m_rig->state.sources.sourceImages().size(), std::size_t(255));
    // The last picture is still the 255th: each of the 254 above it takes 1 pixel and a gap of 2,
    // which makes 762.
    QCOMPARE(m_rig->state.sources.sourceImages().back()->y(), 254 * 3);
}

void TestSourceImageList::picturesStackWithTwoPixelGaps()
{
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("a.png"), QSize(30, 100)));
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("b.png"), QSize(300, 50)));
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("c.png"), QSize(5, 80)));
    // Each top is the one before plus that picture's height and 2: 0 + 100 + 2 = 102, then 102 +
    // 50 + 2 = 154. The widths play no part.
    QCOMPARE(tops(), (QList<int>{0, 102, 154}));
    for (const ImageControl *image : m_rig->state.sources.sourceImages())
        QCOMPARE(image->x(), 0);
}

void TestSourceImageList::removalMovesPicturesUpByTheRemovedHeight_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<QList<int>>("topsAfter");

    // From tops of 0, 102 and 154, the pictures below move up by the removed height alone, without
    // the gap. Removing the middle one of 50 gives 154 - 50 = 104, and removing the first of 100
    // leaves 2 and 54.
    QTest::newRow("middle") << 1 << QList<int>{0, 104};
    QTest::newRow("topmost") << 0 << QList<int>{2, 54};
    QTest::newRow("last") << 2 << QList<int>{0, 102};
}

void TestSourceImageList::removalMovesPicturesUpByTheRemovedHeight()
{
    QFETCH(int, removed);
    QFETCH(QList<int>, topsAfter);

    for (int height : {100, 50, 80})
        m_rig->addPicture(writePicture(*m_dir, QStringLiteral("p%1.png").arg(height), QSize(40, height)));
    chooseMenuItem(removed, 2);
    QCOMPARE(m_rig->state.sources.imageCount(), 2);
    QCOMPARE(tops(), topsAfter);

    // Emptied and refilled, the column starts at the top again.
    chooseMenuItem(0, 2);
    chooseMenuItem(0, 2);
    QCOMPARE(m_rig->state.sources.imageCount(), 0);
    m_rig->addPicture(writePicture(*m_dir, QStringLiteral("again.png"), QSize(8, 8)));
    // The next top must not be worked out from the pictures that were removed, whose gaps had
    // stayed behind.
    QCOMPARE(tops(), QList<int>{0});
}

void TestSourceImageList::flagsFollowTheirPictures()
{
    // The widths tell the pictures apart after the removal.
    for (int width : {10, 20, 30})
        m_rig->addPicture(writePicture(*m_dir, QStringLiteral("w%1.png").arg(width), QSize(width, 10)));
    chooseMenuItem(1, 0); // transparency on for the middle picture
    QCOMPARE(m_rig->state.sources.transparencyFlags(), (std::vector<std::uint8_t>{0, 1, 0}));

    chooseMenuItem(0, 2);
    // The set flag moves from index 1 to 0 along with the picture 20 wide; had only the last flag
    // been dropped, the list would be 0, 1.
    QCOMPARE(m_rig->state.sources.transparencyFlags(), (std::vector<std::uint8_t>{1, 0}));
    QCOMPARE(m_rig->state.sources.sourceImages()[0]->width(), 20);
    QCOMPARE(m_rig->state.sources.sourceImages()[1]->width(), 30);
}

PLATKO_TEST_MAIN(TestSourceImageList)
#include "tst_sourceimagelist.moc"
