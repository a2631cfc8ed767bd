/*
 * Checks BmpWriter's 24-bit BMP output down to its bytes. Small numbered pictures are written to
 * memory, their headers, rows and padding compared with values worked out here, and the result
 * read again by Qt's own BMP reader. A picture of several megabytes goes through that reader
 * alone, and one past the format's size limit must be refused with nothing written.
 */
#include "platform/bitmap.h"
#include "platform/platformerror.h"
#include "settings/bmpwriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// Every pixel its own colour, and no channel equal to another, so a swapped
// channel or a flipped row shows.
QImage numberedPicture(int width, int height)
{
    // Channels must stay within 255, so x + y may reach 55 at most. The largest picture used, 21 x
    // 4, ends at (30, 103, 223).
    QImage picture = newPicture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor(10 + x, 100 + y, 200 + x + y));
    }
    return picture;
}

QByteArray bmpOf(const QImage &picture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BmpWriter::write(picture, buffer);
    return buffer.data();
}

// Reads a little-endian number of up to 4 bytes, starting from its last, highest byte: 2C 01 gives
// 0x01, then 0x01 << 8 | 0x2C = 300. The cast to quint8 keeps bytes above 0x7F from being
// sign-extended and setting the higher bits.
quint32 field(const QByteArray &bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[offset + i]);
    return value;
}

} // namespace

class TestBmpWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headersAndRows_data();
    void headersAndRows();
    void tooLargeForTheFormat();
    void largePictureInSeveralWrites();
};

void TestBmpWriter::headersAndRows_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("padding"); // bytes after each row's pixels

    // A stored row is filled up to a multiple of 4 bytes: width 5 has 15 bytes of pixels and 1 of
    // padding, width 4 has 12 and needs none. The widths cover all four remainders.
    QTest::newRow("width 1") << 1 << 3 << 1;
    QTest::newRow("width 2") << 2 << 3 << 2;
    QTest::newRow("width 3") << 3 << 3 << 3;
    QTest::newRow("width 4") << 4 << 3 << 0;
    QTest::newRow("width 5") << 5 << 2 << 1;
    QTest::newRow("width 6") << 6 << 2 << 2;
    QTest::newRow("width 16") << 16 << 3 << 0;
    QTest::newRow("width 21") << 21 << 4 << 1;
}

void TestBmpWriter::headersAndRows()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, padding);

    const QImage picture = numberedPicture(width, height);
    const QByteArray bytes = bmpOf(picture);
    const int rowSize = width * 3 + padding;
    // The 54 bytes are a 14-byte file header and a 40-byte information header. For 21 x 4 a row
    // takes 63 + 1 = 64 bytes and the file 54 + 256 = 310.
    QCOMPARE(bytes.size(), 54 + rowSize * height);

    QCOMPARE(bytes.left(2), QByteArray("BM"));
    // Name, offset, size and expected value. The entries follow one another without a gap from
    // offset 2 to 54, so together with the "BM" mark they cover the whole header.
    const std::vector<std::tuple<const char *, int, int, quint32>> header = {
        {"file size", 2, 4, quint32(bytes.size())},
        {"reserved 1", 6, 2, 0},
        {"reserved 2", 8, 2, 0},
        {"pixel offset", 10, 4, 54},
        {"information header size", 14, 4, 40},
        {"width", 18, 4, quint32(width)},
        {"height, positive for bottom-up", 22, 4, quint32(height)},
        {"planes", 26, 2, 1},
        {"bits per pixel", 28, 2, 24},
        {"compression", 30, 4, 0},
        {"pixel data size", 34, 4, quint32(rowSize * height)},
        {"horizontal pixels per metre", 38, 4, 100},
        {"vertical pixels per metre", 42, 4, 100},
        {"colours used", 46, 4, 0},
        {"important colours", 50, 4, 0},
    };
    for (const auto &[name, offset, size, expected] : header)
        QVERIFY2(field(bytes, offset, size) == expected, name);

    // The first stored row is the bottom one; each pixel blue, green, red.
    for (int stored = 0; stored < height; ++stored) {
        // With a height of 3, stored rows 0, 1, 2 are picture rows 2, 1, 0.
        const int y = height - 1 - stored;
        const int rowStart = 54 + stored * rowSize;
        for (int x = 0; x < width; ++x) {
            const QColor colour = picture.pixelColor(x, y);
            QCOMPARE(quint8(bytes[rowStart + 3 * x]), quint8(colour.blue()));
            QCOMPARE(quint8(bytes[rowStart + 3 * x + 1]), quint8(colour.green()));
            QCOMPARE(quint8(bytes[rowStart + 3 * x + 2]), quint8(colour.red()));
        }
        for (int p = 0; p < padding; ++p)
            QCOMPARE(bytes[rowStart + width * 3 + p], '\0');
    }

    // An independent reader sees the same picture.
    const QImage read = QImage::fromData(bytes, "BMP");
    QVERIFY(!read.isNull());
    QCOMPARE(read.size(), picture.size());
    QCOMPARE(read.dotsPerMeterX(), 100);
    QCOMPARE(read.dotsPerMeterY(), 100);
    // Colours are compared instead of whole images, because the reader chooses its own pixel
    // format. The size check above keeps every position inside both pictures.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            QCOMPARE(read.pixelColor(x, y), picture.pixelColor(x, y));
    }
}

void TestBmpWriter::largePictureInSeveralWrites()
{
    // Several megabytes of rows, each of a width that leaves padding.
    QImage picture = newPicture(1501, 1203);
    // Fills the bytes directly, three to a pixel, and lets the sums wrap at 256. The row term
    // makes neighbouring rows differ, so a row lost or repeated where two writes meet would show.
    for (int y = 0; y < picture.height(); ++y) {
        uchar *row = picture.scanLine(y);
        for (int i = 0; i < picture.width() * 3; ++i)
            row[i] = uchar(i * 7 + y * 3 + i / 11);
    }
    const QByteArray bytes = bmpOf(picture);
    // 1501 pixels take 4503 bytes, and 1 byte of padding makes 4504.
    QCOMPARE(bytes.size(), 54 + 4504 * 1203);
    const QImage read = QImage::fromData(bytes, "BMP");
    // Images of different formats do not compare equal, so the reader's result is first brought to
    // the format of the original.
    QCOMPARE(read.convertToFormat(pictureFormat), picture);
}

void TestBmpWriter::tooLargeForTheFormat()
{
    // 37836 rows of 113516 bytes pass the format's 4 GB by a little. The
    // writer refuses before it reads a pixel, so the picture may stand on a
    // buffer of a single row.
    const int width = 37838;
    const int height = 37836;
    // QImage neither copies nor owns this buffer, so it must outlive the picture. Reading any row
    // but the first would run past its end.
    std::vector<uchar> oneRow(std::size_t(width) * 3);
    const QImage picture(oneRow.data(), width, height, width * 3, pictureFormat);
    // 54 + 113516 * 37836 = 4294991430, which is 24135 above the largest 32-bit size; one row
    // fewer gives 4294877914, which fits. The sum needs more than 32 bits, or it would wrap to a
    // small size and pass.
    QVERIFY(BmpWriter::fileBytes(width, height) > 0xFFFFFFFFll);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY_THROWS_EXCEPTION(PlatformError, BmpWriter::write(picture, buffer));
    // Not even a header may go out before the refusal.
    QCOMPARE(buffer.size(), 0);

    // Written to a file, the refusal names the file.
    const QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("map.bmp")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QString refusal;
    try {
        BmpWriter::write(picture, file);
    } catch (const PlatformError &error) {
        refusal = QString::fromStdString(error.what());
    }
    QCOMPARE(refusal,
             QStringLiteral("Cannot write \"%1\": a picture of 37838 x 37836 pixels is too large for a BMP "
                            "file, which holds at most 4 GB; save it under a name ending in .png instead")
                 .arg(QDir::toNativeSeparators(file.fileName())));
    QCOMPARE(file.size(), 0);

    // Just below the limit the sizes still fit.
    QVERIFY(BmpWriter::fileBytes(width, height - 1) <= 0xFFFFFFFFll);
}

QTEST_APPLESS_MAIN(TestBmpWriter)
#include "tst_bmpwriter.moc"
