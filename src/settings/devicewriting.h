#pragma once

#include <QByteArrayView>
#include <QString>

class QIODevice;

/// How many bytes the writers gather before each write: few system calls for
/// little memory.
constexpr qsizetype writeBatchBytes = 1 << 20;

/// How error messages name what a device holds: its file, as the user named
/// it, when it is one, else what (such as "the picture").
QString deviceTarget(const QIODevice &device, const QString &what);

/// Writes all of bytes to device, or raises a PlatformError that names the
/// target (deviceTarget with what) and the device's reason.
void writeAll(QIODevice &device, QByteArrayView bytes, const QString &what);
