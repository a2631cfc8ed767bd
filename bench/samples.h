// The pictures and files the paths work on.
#pragma once

#include "harness.h"

#include <QTemporaryDir>

/// A 24-bit picture whose every byte is set, so no page of it is left untouched.
QImage patternedPicture(int width, int height);

/// A tile sheet as an artist draws one: tiles of gradients and flat areas.
QImage tileSheet(int side);

QString writeTileSheet(const QTemporaryDir &dir, const QString &name, int side, const char *format);

/// The stamped tile, with pixels of the transparent colour (magenta) among its own.
QImage benchTile();

/// What the limit of a save is: the file's bytes from memory in one write,
/// through the same replacement of the file that every save goes through.
void writeOnce(const QString &path, const char *data, qint64 size, const QByteArray &header = {});

/// Pixels that zstd cannot shrink, as a photograph or noise gives.
QImage noisePicture(int side, quint32 seed);

QString writeNoisePicture(const QTemporaryDir &dir, const QString &name, int side, quint32 seed);
