/*
 * Reads the process's memory figures from Linux's /proc and resets the peak, so that a caller can
 * reset, run a step and read the peak of that step.
 */
#include "residentmemory.h"

#include <QFile>

qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmHWM:  2048 kB" gives 2048 * 1024 = 2097152 bytes.
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').constFirst().toLongLong() * 1024;
    }
    // A missing field gives 0, as an unreadable status does.
    return 0;
}

qint64 peakResidentBytes()
{
    return statusBytes("VmHWM:");
}

qint64 residentBytes()
{
    return statusBytes("VmRSS:");
}

void resetPeakResident()
{
    QFile references(QStringLiteral("/proc/self/clear_refs"));
    if (!references.open(QIODevice::WriteOnly) || references.write("5") != 1)
        qFatal("cannot reset the peak resident memory");
}
