#pragma once

#include <QImage>
#include <QString>

/// Saves a picture in the format its file name names: a name without an
/// extension, or ending in ".bmp" in any case, gets our own BMP; another
/// extension of a picture format Qt can write gets that format. The file is
/// replaced only once it is complete.
class PictureSaver
{
public:
    /// Raises a PlatformError when the extension names no picture format that
    /// can be written, or when the file cannot be written.
    static void save(const QImage &picture, const QString &path);
};
