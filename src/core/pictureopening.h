#pragma once

#include <QImage>

#include <cstdint>
#include <optional>

class Dialogs;
class QString;
struct PictureRefusal;
struct WindowContext;

/// Reads the picture file at path as the editor keeps pictures, on a worker
/// thread, while a progress dialog over the window, in its language, shows the
/// reading once it runs long and lets the user cancel it; nothing when the
/// user did. Raises a PlatformError, with the refusal in the window's
/// language, when the file cannot be read or its picture cannot be had in
/// memory.
std::optional<QImage> openPictureFile(const QString &path, const WindowContext &window, Dialogs &dialogs);

/// Why a picture was not read, as the editor says it in Hungarian (language
/// 0) or English (1); a decoder's own reason is given in its words.
QString pictureRefusalMessage(const PictureRefusal &refusal, std::uint8_t languageIndex);
/// user did. A text file (".txt", as cell values are saved) is refused with
/// a RequestRefused before it is read. Raises a PlatformError when the file cannot be
/// read or its picture cannot be had in memory.
std::optional<QImage> openPictureFile(const QString &path, const WindowContext &window, Dialogs &dialogs);

/// Whether path names a ".txt" file, as cell-value files are saved.
bool isTextFileName(const QString &path);
