#pragma once

#include <QImage>

#include <cstdint>
#include <optional>

class ProgressSource;
class QString;
struct PictureRefusal;

/// Reads the picture file at path as the editor keeps pictures, on a worker
/// thread, while a progress from source shows the reading once it runs long
/// and lets the user cancel it; nothing when the user did. A text file
/// (".txt", as cell values are saved) is refused with a RequestRefused before
/// it is read, and so is what is not a regular file (a FIFO, a device).
/// Raises a PlatformError, with the refusal in language (0 Hungarian, 1
/// English), when the file cannot be read or its picture cannot be had in
/// memory.
std::optional<QImage> openPictureFile(const QString &path, std::uint8_t language, ProgressSource &source);

/// Why a picture was not read, as the editor says it in Hungarian (language
/// 0) or English (1); a decoder's own reason is given in its words.
QString pictureRefusalMessage(const PictureRefusal &refusal, std::uint8_t languageIndex);

/// Whether path names a ".txt" file, as cell-value files are saved.
bool isTextFileName(const QString &path);
