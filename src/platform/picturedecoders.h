#pragma once

#include <QImage>
#include <QSize>

#include <functional>

class QIODevice;

/// The decoders of the formats that Qt's readers get wrong. Each writes the
/// file's pixels straight into a 24-bit picture (pictureFormat) with every
/// alpha channel left out and each pixel keeping the colour it stores; those
/// that take allocateWithAlpha read a file with alpha (an alpha channel, alpha
/// bits, a transparent colour) into the picture of alphaPictureFormat that it
/// gives instead, colours still as stored and alpha not premultiplied. Each
/// raises a DecodingRefusal with the decoder's reason when the file is
/// damaged or asks for what it does not support. None of them hands back a
/// picture with a pixel it did not set.

/// Gives a decoder the picture to fill once the file has told its size; it
/// raises its own error when the editor cannot keep a picture of that size.
using PictureAllocation = std::function<QImage(QSize size)>;

QImage readBmpPicture(QIODevice &device, const PictureAllocation &allocate);
QImage readPnmPicture(QIODevice &device, const PictureAllocation &allocate);
/// With allocateWithAlpha, a PNG with an alpha channel or a transparent colour
/// is read into the picture of alphaPictureFormat that it gives, its alpha kept.
QImage readPngPicture(QIODevice &device, const PictureAllocation &allocate,
                      const PictureAllocation &allocateWithAlpha = {});
QImage readTiffPicture(QIODevice &device, const PictureAllocation &allocate);
QImage readTgaPicture(QIODevice &device, const PictureAllocation &allocate,
                      const PictureAllocation &allocateWithAlpha = {});
QImage readIcoPicture(QIODevice &device, const PictureAllocation &allocate,
                      const PictureAllocation &allocateWithAlpha = {}); // ICO and CUR
QImage readIcnsPicture(QIODevice &device, const PictureAllocation &allocate,
                       const PictureAllocation &allocateWithAlpha = {});
QImage readJpegPicture(QIODevice &device, const PictureAllocation &allocate);
QImage readGifPicture(QIODevice &device, const PictureAllocation &allocate,
                      const PictureAllocation &allocateWithAlpha = {}); // the first picture
QImage readWebpPicture(QIODevice &device, const PictureAllocation &allocate,
                       const PictureAllocation &allocateWithAlpha = {}); // a still picture

/// Makes a picture of alphaPictureFormat whose every alpha is 0 opaque:
/// writers that store a fourth byte they never set leave it so, and such a
/// file is meant to be seen whole, as other readers show it.
void makeOpaqueWhenNoAlphaIsSet(QImage &picture);

/// Whether the first bytes of a WebP file are those of an animation.
bool isAnimatedWebp(const QByteArray &start);
