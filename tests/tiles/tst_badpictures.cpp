/*
 * Checks that a damaged, oversized or unreadable picture file is refused in the exact words the
 * user reads, and that a refusal leaves nothing half added to the editor's state. Three of the
 * tests add the file through the source column or the whole editor window, with the file dialog
 * answered from a queue, and then compare the recorded errors and the picture counts. The last one
 * calls loadPicture directly on a device whose reads start to fail, and turns the caught
 * PictureError into its message. The files are stored samples or are built on the spot from good
 * ones, so that the defect in each built file is known to the byte.
 */
#include "core/pictureopening.h"
#include "platform/pictureloader.h"
#include "support/editorwindow.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "support/tilesrig.h"
#include "tiles/tcsempek.h"

#include <QDir>

#include <functional>

/// Damaged and hostile picture files, kept from fuzzing and made by hand: each
/// either loads or is refused through the error report, and a refused one
/// leaves the pictures already loaded as they were.
class TestBadPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: it runs the _data slot first, then the slot without the
    // suffix once for each row. Renaming one of a pair without the other leaves the test without
    // its rows.
    void loadsOrIsRefused_data();
    void loadsOrIsRefused();
    void tooLargeIsRefusedWithItsSize_data();
    void tooLargeIsRefusedWithItsSize();
    void refusalNamesItsCause_data();
    void refusalNamesItsCause();
    void readFailureNamesTheSystemsReason_data();
    void readFailureNamesTheSystemsReason();

private:
    // A member and not a local of the _data slots, because a QTemporaryDir deletes its folder when
    // it goes. The rows carry only paths, so their files must still be there after the _data slot
    // has returned.
    QTemporaryDir m_made;
};

// One row for each file in the folder, named after the file, so a new sample is tested as soon as
// it is put there.
void TestBadPictures::loadsOrIsRefused_data()
{
    QTest::addColumn<QString>("path");
    const QDir folder(QFINDTESTDATA("data/bad-pictures"));
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    // An empty listing would add no rows and leave the test with nothing to check, so it counts as
    // a failure here.
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << folder.filePath(name);
}

// Does not say which of the two outcomes a file must have, only that the outcome is complete:
// either one more picture and no error, or one error and no change. What a particular file must
// report is left to refusalNamesItsCause.
void TestBadPictures::loadsOrIsRefused()
{
    QFETCH(QString, path);

    QTemporaryDir dir;
    TilesRig tiles;
    // The good picture goes in first, so that a refusal has something it could damage.
    tiles.addPicture(writePicture(dir, QStringLiteral("good.png"), QSize(12, 34)));
    const ImageControl *good = tiles.state.sources.sourceImages().at(0);
    // QImage shares its pixels until one side writes to them, so this copy keeps the old pixels
    // even if the control's picture is changed later.
    const QImage goodPixels = good->picture();

    tiles.addPicture(path);

    const EditorState &state = tiles.state;
    // Must be off after a success as well as after a refusal.
    QVERIFY(!state.sources.loadingPicture);
    // Compares the pointers, so a control rebuilt with the same pixels would fail too. It also
    // comes before the next line uses the control.
    QCOMPARE(state.sources.sourceImages().at(0), good);
    QCOMPARE(good->picture(), goodPixels);
    if (tiles.dialogs.errors().isEmpty()) {
        QCOMPARE(state.sources.imageCount(), 2);
        const ImageControl *loaded = state.sources.sourceImages().at(1);
        QVERIFY(!loaded->picture().isNull());
        // The control takes the size of its picture, with no scaling.
        QCOMPARE(loaded->size(), loaded->picture().size());
    } else {
        QCOMPARE(tiles.dialogs.errors().size(), 1);
        // The count, the controls, the transparency flags and the widgets in the column are
        // checked one by one, since an entry left behind in just one of them would put them out of
        // step with each other.
        QCOMPARE(state.sources.imageCount(), 1);
        QCOMPARE(state.sources.sourceImages().size(), std::size_t(1));
        QCOMPARE(state.sources.transparencyFlags().size(), std::size_t(1));
        QCOMPARE(tiles.column->widget()->findChildren<Tcsempek *>().size(), 1);
    }
    tiles.verifyDialogsAndErrors();
}

// Covers both limits, the memory a picture would take and the length of a side, with 65535 as the
// last length that loads.
void TestBadPictures::tooLargeIsRefusedWithItsSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error"); // empty: the picture loads

    const auto tooLong = [](const QString &path, int width, int height) {
        return QStringLiteral("Cannot read the picture \"%1\": it is %2 x %3 pixels; "
                              "a picture may be at most 65535 pixels wide and 65535 high")
            .arg(path)
            .arg(width)
            .arg(height);
    };
    const QDir stored(QFINDTESTDATA("data/bad-pictures"));

    // The stored files claim their size in the header and hold almost no
    // pixels, so only a check of the header tells their size.
    const QString claimsHuge = stored.filePath(QStringLiteral("claims-60000x60000.png"));
    // Both sides are under 65535, so only the memory limit can refuse this one. The figure comes
    // from 3 bytes a pixel: 60000 x 60000 x 3 is 10,800,000,000 bytes, which divided by 1,048,576
    // is 10299.7, shown as 10300 MiB.
    QTest::newRow("claims 60000 x 60000") << claimsHuge
                                          << QStringLiteral("Cannot read the picture \"%1\": it is 60000 x 60000 "
                                                            "pixels and would take 10300 MiB; a picture may take at "
                                                            "most 2048 MiB")
                                                 .arg(claimsHuge);
    const QString claimsWide = stored.filePath(QStringLiteral("claims-70000x10.png"));
    // The reverse case: 700,000 pixels are far below the memory limit, so the width alone is the
    // cause.
    QTest::newRow("claims 70000 x 10") << claimsWide << tooLong(claimsWide, 70000, 10);

    // Whole pictures that would decode: positions in the column and in a
    // picked tile are 16-bit.
    const QString wide = writePicture(m_made, QStringLiteral("wide.png"), QSize(70000, 10));
    QTest::newRow("70000 x 10 PNG") << wide << tooLong(wide, 70000, 10);
    const QString tall = writePicture(m_made, QStringLiteral("tall.bmp"), QSize(10, 70000), "bmp");
    QTest::newRow("10 x 70000 BMP") << tall << tooLong(tall, 10, 70000);
    // 65535 is the largest value an unsigned 16-bit number holds, so these two rows stand exactly
    // on the limit, one for each direction. Their empty error text marks them as pictures that
    // load.
    QTest::newRow("65535 x 1 loads") << writePicture(m_made, QStringLiteral("widest.png"), QSize(65535, 1))
                                     << QString();
    QTest::newRow("1 x 65535 loads") << writePicture(m_made, QStringLiteral("tallest.bmp"), QSize(1, 65535), "bmp")
                                     << QString();
}

// The expected texts are the English ones, so the language is switched before the picture is
// added.
void TestBadPictures::tooLargeIsRefusedWithItsSize()
{
    QFETCH(QString, path);
    QFETCH(QString, error);

    TilesRig tiles;
    tiles.switchLanguage();
    tiles.addPicture(path);

    const EditorState &state = tiles.state;
    if (error.isEmpty()) {
        QCOMPARE(tiles.dialogs.errors(), QStringList());
        QCOMPARE(state.sources.imageCount(), 1);
        // The expected size comes from Qt's own reading of the same file, not from the row.
        QCOMPARE(state.sources.sourceImages().at(0)->size(), QImage(path).size());
    } else {
        QCOMPARE(tiles.dialogs.errors(), QStringList{error});
        QCOMPARE(state.sources.imageCount(), 0);
        QCOMPARE(state.sources.sourceImages().size(), std::size_t(0));
    }
    tiles.verifyDialogsAndErrors();
}

namespace {

// A good PNG of 4 x 3 pixels with its bytes changed.
QByteArray changedPng(const std::function<void(QByteArray &)> &change)
{
    // The folder goes when the function returns; only the changed bytes are handed on, and the
    // test writes them under a name of its own.
    QTemporaryDir dir;
    QByteArray bytes = contentsOf(writePicture(dir, QStringLiteral("good.png"), QSize(4, 3)));
    change(bytes);
    return bytes;
}

} // namespace

// Each row gives a file, the language and the whole message. A row with contents has its file
// written by the test; a row without them names a stored file by its absolute path, or a file that
// is meant to be missing.
void TestBadPictures::refusalNamesItsCause_data()
{
    QTest::addColumn<QString>("name"); // written in the test's folder, or the path of a stored file
    QTest::addColumn<QByteArray>("contents"); // none: the file is not written
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("error"); // %1 the file's path

    const QByteArray noPicture("just some text\n");
    QTest::newRow("missing file") << QStringLiteral("missing.png") << QByteArray() << 1
                                  << QStringLiteral("Cannot open \"%1\": No such file or directory");
    // The system's reason is translated here too, while the reasons of the picture readers further
    // down stay in English inside the Hungarian sentence.
    QTest::newRow("missing file, in Hungarian")
        << QStringLiteral("missing.png") << QByteArray() << 0
        << QStringLiteral("Nem nyitható meg: „%1”: Nincs ilyen fájl vagy könyvtár");
    QTest::newRow("unknown extension")
        << QStringLiteral("notes.xyz") << noPicture << 1
        << QStringLiteral(R"(Cannot read the picture "%1": its extension ".xyz" names no supported format)");
    // The same bytes as in the row before, but with no extension to object to, so the refusal has
    // to come from the content.
    QTest::newRow("unknown content") << QStringLiteral("notes") << noPicture << 1
                                     << QStringLiteral("\"%1\" holds no picture of a supported format");
    QTest::newRow("unknown content, in Hungarian")
        << QStringLiteral("notes") << noPicture << 0
        << QStringLiteral("A(z) „%1” fájl nem ismert formátumú képet tartalmaz.");
    // libpng's own reasons.
    QTest::newRow("PNG with a bad CRC") << QStringLiteral("crc.png")
                                        << changedPng([](QByteArray &bytes) { bytes[29] = char(bytes[29] ^ 1); }) << 1
                                        << QStringLiteral("Cannot read the picture \"%1\": IHDR: CRC error");
    // In both CRC rows byte 29 is the first byte of the header chunk's checksum: 8 bytes of
    // signature, 4 of length, 4 of type and 13 of data come before it. Flipping one bit there
    // leaves the header's values intact and only the checksum wrong.
    QTest::newRow("PNG with a bad CRC, in Hungarian")
        << QStringLiteral("crc.png") << changedPng([](QByteArray &bytes) { bytes[29] = char(bytes[29] ^ 1); }) << 0
        << QStringLiteral("A(z) „%1” kép nem olvasható be: IHDR: CRC error");
    // The end chunk has no data, so it is 12 bytes: 4 of length, 4 of type and 4 of checksum. All
    // the pixel data is still there, and the picture is refused all the same.
    QTest::newRow("PNG without its end chunk")
        << QStringLiteral("noend.png") << changedPng([](QByteArray &bytes) { bytes.chop(12); }) << 1
        << QStringLiteral("Cannot read the picture \"%1\": the file ends before the picture does");
    QTest::newRow("PNG with bad compressed data")
        << QFINDTESTDATA("data/bad-pictures/truncated.png") << QByteArray() << 1
        << QStringLiteral("Cannot read the picture \"%1\": the file ends before the picture does");
    // The BMP reader's.
    QByteArray jpegInBmp = contentsOf(writePicture(m_made, QStringLiteral("small.bmp"), QSize(2, 2), "bmp"));
    // The compression field starts 16 bytes into the info header, which follows a file header of
    // 14 bytes, hence 30. The value 4 declares a JPEG; the pixels remain a plain bitmap, so the
    // refusal rests on the header.
    jpegInBmp[30] = 4;
    QTest::newRow("BMP holding a JPEG") << QStringLiteral("jpeg.bmp") << jpegInBmp << 1
                                        << QStringLiteral("Cannot read the picture \"%1\": it holds a JPEG picture "
                                                          "inside, which is not supported");
    QTest::newRow("BMP cut short") << QFINDTESTDATA("data/bad-pictures/truncated.bmp") << QByteArray() << 1
                                   << QStringLiteral("Cannot read the picture \"%1\": its pixel data ends after 14 of "
                                                     "its 30 rows");
    // libtiff's, and libjpeg's with the warnings before its error.
    QTest::newRow("TIFF cut short") << QFINDTESTDATA("data/bad-pictures/truncated.tif") << QByteArray() << 1
                                    << QStringLiteral("Cannot read the picture \"%1\": Can not read TIFF directory");
    QTest::newRow("JPEG scrambled") << QFINDTESTDATA("data/bad-pictures/scrambled.jpg") << QByteArray() << 1
                                    << QStringLiteral("Cannot read the picture \"%1\": Corrupt JPEG data: 69 "
                                                      "extraneous bytes before marker 0x81; Unsupported marker type "
                                                      "0x81");
    // Files that end early, in every format whose reader would show what it has.
    for (const char *name : {"truncated.jpg", "truncated.gif", "truncated.tga", "truncated.webp"})
        QTest::newRow(name) << QFINDTESTDATA(QStringLiteral("data/bad-pictures/") + QLatin1StringView(name))
                            << QByteArray() << 1
                            << QStringLiteral("Cannot read the picture \"%1\": the file ends before the picture does");
    // The TGA and icon readers'.
    const auto tga = [](char type, const QByteArray &rest) {
        // Starts from 18 zero bytes, the length of a TGA header, so a row sets only the fields
        // that matter to it.
        QByteArray header(18, '\0');
        header[2] = type;
        return header + rest;
    };
    // A header and nothing more: the type has to be refused before any pixel is asked for.
    QTest::newRow("TGA of image type 32") << QStringLiteral("type.tga") << tga(32, {}) << 1
                                          << QStringLiteral("Cannot read the picture \"%1\": its image type 32 is "
                                                            "none of 1, 2, 3, 9, 10 and 11");
    // 1 x 1, a colour map of two 24-bit entries, the pixel's index 5.
    QByteArray mapped = tga(1, QByteArray("\x01\x02\x03\x04\x05\x06\x05", 7));
    // Two map entries of 3 bytes fill the first 6 of the 7 bytes after the header, and the seventh
    // is the index. With 2 colours counted from 0 only 0 and 1 are valid, so 5 is outside. The
    // sizes are two-byte fields with the low byte first, so setting the low byte is enough.
    mapped[1] = 1;
    mapped[5] = 2;
    mapped[7] = 24;
    mapped[12] = 1;
    mapped[14] = 1;
    mapped[16] = 8;
    QTest::newRow("TGA index past its map")
        << QStringLiteral("index.tga") << mapped << 1
        << QStringLiteral("Cannot read the picture \"%1\": a pixel's colour "
                          "index 5 lies outside its colour map of 2 colours from 0");
    // The same through the map of 32-bit entries whose alpha a sheet keeps.
    QByteArray alphaMapped = tga(1, QByteArray("\x01\x02\x03\x80\x04\x05\x06\x00\x05", 9));
    // Two entries of 4 bytes now, then the index, 9 bytes in all. The length is given to
    // QByteArray because one of the bytes is zero, where a plain string would end.
    alphaMapped[1] = 1;
    alphaMapped[5] = 2;
    alphaMapped[7] = 32;
    alphaMapped[12] = 1;
    alphaMapped[14] = 1;
    alphaMapped[16] = 8;
    alphaMapped[17] = 8;
    QTest::newRow("TGA index past its map with alpha")
        << QStringLiteral("alpha-index.tga") << alphaMapped << 1
        << QStringLiteral("Cannot read the picture \"%1\": a pixel's colour "
                          "index 5 lies outside its colour map of 2 colours from 0");
    // A screen of 1 x 1 whose colour map of 256 entries ends after 10.
    QTest::newRow("GIF cut in its colour map")
        << QStringLiteral("map.gif") << QByteArray("GIF89a\x01\0\x01\0\xf7\0\0", 13) + QByteArray(30, '\x40') << 1
        << QStringLiteral("Cannot read the picture \"%1\": the file ends before the picture does");
    // A 32-bit icon picture of 2 x 2 whose rows end after the header.
    QByteArray cutIcon("\0\0\1\0\1\0\x02\x02\0\0\1\0\x20\0\x28\0\0\0\x16\0\0\0", 22);
    // Nothing is added after this header, so the very first row of pixels is missing.
    cutIcon += QByteArray::fromHex("28000000020000000400000001002000000000000000000000000000000000000000000000000000");
    QTest::newRow("ICO of 32-bit pixels cut short")
        << QStringLiteral("cut.ico") << cutIcon << 1
        << QStringLiteral("Cannot read the picture \"%1\": the file ends before the picture does");
    // The explicit length matters twice: without it the leading zero byte would make the array
    // empty, and the test takes empty contents to mean that no file is to be written.
    QTest::newRow("ICO without pictures") << QStringLiteral("empty.ico") << QByteArray("\0\0\1\0\0\0", 6) << 1
                                          << QStringLiteral("Cannot read the picture \"%1\": it holds no picture");
    // Both lengths count their own 8-byte headers: the member is 8 + 64 = 72 bytes (0x48), and the
    // file 8 + 72 = 80 (0x50). The file is therefore whole, and is refused only for lacking a
    // colour picture.
    QTest::newRow("ICNS of a 1-bit member alone")
        << QStringLiteral("mask.icns") << QByteArray("icns\0\0\0\x50ics#\0\0\0\x48", 16) + QByteArray(64, '\xff') << 1
        << QStringLiteral("Cannot read the picture \"%1\": it holds no picture with colour");
    QTest::newRow("JPEG cut short, in Hungarian")
        << QFINDTESTDATA("data/bad-pictures/truncated.jpg") << QByteArray() << 0
        << QStringLiteral("A(z) „%1” kép nem olvasható be: the file ends before the picture does");
}

// Refuses the same file twice in the whole editor, once as a source picture and once as the map,
// and expects the same message from both.
void TestBadPictures::refusalNamesItsCause()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(int, language);
    QFETCH(QString, error);

    QTemporaryDir dir;
    // QTemporaryDir::filePath accepts relative names only, so the absolute path of a stored file
    // is used as it stands.
    const QString path = QFileInfo(name).isAbsolute() ? name : dir.filePath(name);
    // Keeps the stored samples from being overwritten and the missing files missing.
    if (!contents.isEmpty())
        writeFile(path, contents);
    EditorWindow editor;
    // The window starts in Hungarian, language 0, so one click on the button gives English.
    if (language == 1)
        QTest::mouseClick(editor.control("nyelvGomb"), Qt::LeftButton);

    editor.addPicture(path);
    QCOMPARE(editor.dialogs.errors(), QStringList{error.arg(path)});
    QCOMPARE(editor.state().sources.imageCount(), 0);

    // Opened as the map, the same words.
    editor.dialogs.openAnswers.emplace_back(path);
    // Qt matches a window's shortcuts against the active window, so Ctrl+O is sent only after the
    // wait has succeeded.
    editor.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    QTest::keyClick(editor.window.get(), Qt::Key_O, Qt::ControlModifier);
    // The first refusal is still in the list, so the second shows as a repeated entry.
    QCOMPARE(editor.dialogs.errors(), (QStringList{error.arg(path), error.arg(path)}));
}

namespace {

// A picture file whose reading fails after its first bytes, as a disk that
// cannot read a sector does.
class FailingDevice : public QIODevice
{
public:
    // The limit must not be larger than the number of bytes, since readData cuts its reads at the
    // limit and not at the end of the data. The device opens itself, so it can be given to a
    // reader at once.
    FailingDevice(QByteArray bytes, qint64 readable)
        : m_bytes(std::move(bytes))
        , m_readable(readable)
    {
        open(QIODevice::ReadOnly);
    }
    // Random access with the full size reported: a reader sees a complete file and learns of the
    // trouble only from a failing read.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

protected:
    // Gives what lies before the limit, then fails. With a limit of 20, a read of 16 bytes at
    // position 16 returns 4, and the next one, at 20, returns -1 with the error text set.
    // Returning 0 there would look like the end of the file, which is refused in other words.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        if (at >= m_readable) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 length = std::min(maxSize, m_readable - at);
        std::copy_n(m_bytes.constData() + at, length, data);
        return length;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_readable;
};

} // namespace

// Seven formats with two limits each make 14 rows.
void TestBadPictures::readFailureNamesTheSystemsReason_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<qint64>("readable");

    // In the header, and in the pixels.
    // Every format of a reader of our own that Qt writes.
    for (const char *format : {"png", "bmp", "tif", "jpg", "webp", "ico", "ppm"}) {
        for (const qint64 readable : {qint64(20), qint64(200)})
            QTest::addRow("%s, %lld bytes", format, qlonglong(readable)) << QString::fromLatin1(format) << readable;
    }
}

// Bypasses the windows, as only loadPicture takes a device in place of a file. The message must
// carry the device's own error text and not call the file damaged or cut short.
void TestBadPictures::readFailureNamesTheSystemsReason()
{
    QFETCH(QString, format);
    QFETCH(qint64, readable);

    // Noise compresses badly, so that the PNG's pixel data lies past the bytes read.
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y * 13) % 256, (x + y * 53) % 256));
    }
    // The format serves as the file's extension, from which save chooses the writer, and again as
    // the format given to loadPicture.
    const QString path = m_made.filePath(QStringLiteral("noise.") + format);
    QVERIFY(noise.save(path));
    // The whole file is read into memory first, so the failure comes from the device and not from
    // the disk. The path is handed to loadPicture as well, and the message names it.
    FailingDevice device(contentsOf(path), readable);
    try {
        loadPicture(device, format, path);
        // Reached only when nothing was thrown; QFAIL records the failure and returns from the
        // test.
        QFAIL("a picture whose reading fails was taken");
    } catch (const PictureError &error) {
        QCOMPARE(pictureRefusalMessage(error.refusal(), 1),
                 QStringLiteral("Cannot read the picture \"%1\": it cannot be read: Input/output error").arg(path));
    }
}

// The class is declared with Q_OBJECT in a source file, so the moc output has to be included below
// it; without that the class's meta-object would be undefined when linking.
PLATKO_TEST_MAIN(TestBadPictures)
#include "tst_badpictures.moc"
