#pragma once

#include <QImage>
#include <QString>

class Progress;

/// Saves a picture in the format its file name names: a name without an
/// extension, or ending in ".bmp" in any case, gets our own BMP; another
/// extension of a picture format Qt can write gets that format. The file is
/// replaced only once it is complete.
class PictureSaver
{
public:
    /// Tells progress, when given, how the writing goes: our BMP writer in
    /// bytes and until the file is complete cancellable, false then with the
    /// file at path as it was; Qt's writers tell no measure, so they are shown
    /// as busy and run to their end. Raises a PlatformError when the extension
    /// names no picture format that can be written, or when the file cannot be
    /// written.
    static bool save(const QImage &picture, const QString &path, Progress *progress = nullptr);
};
