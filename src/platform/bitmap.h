#pragma once

#include <QImage>

/// Pixel format of every picture the editor keeps: 24 bits, red-green-blue.
inline constexpr QImage::Format pictureFormat = QImage::Format_RGB888;

/// A new 24-bit picture of the given size, all black. The memory comes from the
/// system already zeroed, so pages that are never drawn on cost nothing.
/// Raises a PlatformError when the memory cannot be had.
QImage newPicture(int width, int height);
