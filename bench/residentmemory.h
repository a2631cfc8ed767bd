// The process's resident memory.
#pragma once

#include "harness.h"

/// A figure in kB of the process's status, such as "VmHWM:", in bytes.
qint64 statusBytes(const QByteArray &field);

qint64 peakResidentBytes();

qint64 residentBytes();

/// Forgets the process's peak resident memory: the next one read is the peak
/// reached from now on.
void resetPeakResident();
