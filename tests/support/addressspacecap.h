#pragma once

#include <QtGlobal>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

/// While it lives, the process may map only headroom bytes of address space
/// beyond what it has mapped already, so an allocation of gigabytes fails at
/// once (in the program, as on a machine without the memory).
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(std::int64_t headroom)
    {
        if (getrlimit(RLIMIT_AS, &m_saved) != 0)
            qFatal("getrlimit failed");
        rlimit capped = m_saved;
        const std::int64_t cap = mappedBytes() + headroom;
        if (m_saved.rlim_cur == RLIM_INFINITY || std::int64_t(m_saved.rlim_cur) > cap)
            capped.rlim_cur = rlim_t(cap);
        if (setrlimit(RLIMIT_AS, &capped) != 0)
            qFatal("setrlimit failed");
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &m_saved); }
    AddressSpaceCap(const AddressSpaceCap &) = delete;
    AddressSpaceCap &operator=(const AddressSpaceCap &) = delete;

private:
    static std::int64_t mappedBytes()
    {
        long long pages = 0;
        std::FILE *statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%lld", &pages) != 1)
            qFatal("cannot read /proc/self/statm");
        std::fclose(statm);
        return std::int64_t(pages) * sysconf(_SC_PAGESIZE);
    }

    rlimit m_saved{};
};
