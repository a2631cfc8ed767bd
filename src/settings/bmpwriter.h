#pragma once

#include <QImage>

#include <cstdint>

class Progress;
class QIODevice;

/// Writes a 24-bit picture as an uncompressed Windows BMP: 54 bytes of headers,
/// then the rows bottom-up in blue-green-red order, each padded to a multiple
/// of 4 bytes. Rows go out in batches through a buffer of about a megabyte, so
/// even the largest canvas is never copied whole.
class BmpWriter
{
public:
    static constexpr int headerSize = 14 + 40;
    static constexpr std::int32_t pixelsPerMetre = 100;

    /// Bytes of the whole file for a picture of the given size.
    static std::int64_t fileBytes(int width, int height);

    /// Writes picture, which has the editor's 24-bit format, to device, telling
    /// progress, when given, the bytes written after each batch. False when
    /// progress was cancelled, which stops the writing after that batch.
    /// Raises a PlatformError when the picture is too large for the format's
    /// 32-bit sizes or when the device refuses to take the bytes.
    static bool write(const QImage &picture, QIODevice &device, Progress *progress = nullptr);
};
