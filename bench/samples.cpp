/*
 * Makes the pictures and files that the measurements work on. Pixels are computed from their
 * position, or from a seed for the noise, so the same arguments give the same picture in each run.
 * The writers put such pictures into the caller's temporary folder and return the path. A file
 * that cannot be written ends the program, since a measurement without its input would mean
 * nothing.
 */
#include "samples.h"

#include "platform/bitmap.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cstring>

QImage patternedPicture(int width, int height)
{
    QImage picture = newPicture(width, height);
    const qsizetype rowBytes = picture.bytesPerLine();
    // The 256 spare bytes let row y start at offset y % 256: the last start, 255, still has a full
    // row after it. Neighbouring rows differ by a shift of one byte.
    QByteArray pattern(rowBytes + 256, Qt::Uninitialized);
    for (qsizetype i = 0; i < pattern.size(); ++i)
        pattern[i] = char((i * 7 + i / 97) & 0xFF);
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), pattern.constData() + y % 256, std::size_t(rowBytes));
    return picture;
}

QImage tileSheet(int side)
{
    QImage sheet(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto *row = reinterpret_cast<QRgb *>(sheet.scanLine(y));
        for (int x = 0; x < side; ++x) {
            // Tiles whose number divides by 3 are flat, the others gradients. Pixel (40, 70) is in
            // tile 13 + 14 = 27, flat; pixel (40, 0) is in tile 13 and gets red 160, green 0, blue
            // 13.
            const int tile = (x / 32) * 13 + (y / 32) * 7;
            row[x] = tile % 3 == 0 ? qRgb(tile & 0xFF, 90, 40) : qRgb((x * 4) & 0xFF, (y * 4) & 0xFF, tile & 0xFF);
        }
    }
    return sheet;
}

QString writeTileSheet(const QTemporaryDir &dir, const QString &name, int side, const char *format)
{
    QString path = dir.filePath(name);
    // An existing file is reused by name alone, so another side or format needs another name.
    if (!QFile::exists(path) && !tileSheet(side).save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QImage benchTile()
{
    QImage tile = newPicture(64, 64);
    for (int y = 0; y < 64; ++y) {
        // The tile's own colours reach at most 189 in red and keep blue at 70, so only the pixels
        // on each fifth diagonal are magenta.
        for (int x = 0; x < 64; ++x)
            tile.setPixelColor(x, y, (x + y) % 5 == 0 ? QColor(255, 0, 255) : QColor(x * 3, y * 3, 70));
    }
    return tile;
}

void writeOnce(const QString &path, const char *data, qint64 size, const QByteArray &header)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a short write
    // ends the program before the old file is touched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() || file.write(data, size) != size
        || !file.commit())
        qFatal("cannot write %s", qPrintable(path));
}

QImage noisePicture(int side, quint32 seed)
{
    QImage picture(side, side, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    // RGB888 rows are padded to 4 bytes, so they divide evenly into quint32 values: side 5 needs
    // 15 bytes, has 16 and takes 4 values. The padding is filled too.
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
