/*
 * Shared by the writers: one call that writes or raises, and the name its message gives the
 * target.
 */
#include "devicewriting.h"

#include "platform/platformerror.h"

#include <QDir>
#include <QFileDevice>

QString deviceTarget(const QIODevice &device, const QString &what)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    return file ? QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(file->fileName())) : what;
}

void writeAll(QIODevice &device, QByteArrayView bytes, const QString &what)
{
    // A short count fails just as -1 does; the rest is not retried.
    if (device.write(bytes.data(), bytes.size()) != bytes.size())
        throw PlatformError(
            QStringLiteral("Cannot write %1: %2").arg(deviceTarget(device, what), device.errorString()));
}
