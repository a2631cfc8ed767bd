#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

/// One input of a picture fuzz target: the bytes after the first as a
/// read-only file, whose extension the first byte picks from the target's table.
class PictureInput
{
public:
    PictureInput(const std::uint8_t *data, std::size_t size, std::span<const char *const> extensions);

    const QString extension;
    QByteArray bytes;
    QBuffer device;
};

// What each picture target defines. The entry points of libFuzzer, shared in
// pictureinput.cpp, start Qt on its offscreen platform with the editor's
// allocation limit and hand every input of at least one byte to fuzzPicture.

/// The extensions the first byte of an input picks from.
std::span<const char *const> pictureExtensions();
/// Reads one input and aborts where the result breaks a rule.
void fuzzPicture(PictureInput &input);
