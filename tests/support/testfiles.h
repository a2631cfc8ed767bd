#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

/// The bytes of the file at path; none when it cannot be read.
inline QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

/// Writes a test's own file; a test that cannot do so stops at once.
inline void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
}

/// A picture file of the given size and format in dir, with every pixel its
/// own colour (red x, green y, blue 99), so copies can be checked exactly.
inline QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size, const char *format = "png")
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 99));
    }
    QString path = dir.filePath(name);
    if (!picture.save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
