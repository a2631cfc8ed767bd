#pragma once

#include <QImage>

#include <optional>

class Dialogs;
class QString;
struct WindowContext;

/// Reads the picture file at path as the editor keeps pictures, on a worker
/// thread, while a progress dialog over the window, in its language, shows the
/// reading once it runs long and lets the user cancel it; nothing when the
/// user did. A text file (".txt", as cell values are saved) is refused with
/// a RequestRefused before it is read. Raises a PlatformError when the file cannot be
/// read or its picture cannot be had in memory.
std::optional<QImage> openPictureFile(const QString &path, const WindowContext &window, Dialogs &dialogs);

/// Whether path names a ".txt" file, as cell-value files are saved.
bool isTextFileName(const QString &path);
