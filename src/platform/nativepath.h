#pragma once

#include <QByteArray>
#include <QString>

/// A file's name as the system holds it, bytes that need not be UTF-8, kept
/// whole in a QString: the UTF-8 is decoded, and every byte that is no part
/// of it stands as the lone surrogate U+DC80 + (byte - 0x80), which no
/// decoded text holds. Qt's own conversion would make such a byte U+FFFD, and
/// the file could then no longer be reached.
QString pathFromNative(const QByteArray &bytes);

/// The bytes of a path made by pathFromNative (or any other), for the system.
QByteArray nativePath(const QString &path);

/// Whether Qt's file classes reach the file at path: its name is all UTF-8.
bool qtReachesPath(const QString &path);
