#pragma once

#include "settings/filereplacement.h"

#include <atomic>
#include <cerrno>

#include <unistd.h>

/// While it lives, the file replacements' syncs fail as on a disk that cannot
/// take the bytes, with EIO, after the first passing ones, which succeed.
class FailingDiskSync
{
public:
    explicit FailingDiskSync(int passing = 0)
    {
        s_passing = passing;
        m_before = FileReplacement::replaceDiskSync(&sync);
    }
    ~FailingDiskSync() { FileReplacement::replaceDiskSync(m_before); }
    FailingDiskSync(const FailingDiskSync &) = delete;
    FailingDiskSync &operator=(const FailingDiskSync &) = delete;

private:
    static int sync(int descriptor)
    {
        if (s_passing.fetch_sub(1) > 0)
            return ::fdatasync(descriptor);
        errno = EIO;
        return -1;
    }

    static inline std::atomic<int> s_passing{0};
    FileReplacement::DiskSync m_before = nullptr;
};
