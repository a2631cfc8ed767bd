#pragma once

#include <QtGlobal>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define PLATKO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATKO_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef PLATKO_ADDRESS_SANITIZER
constexpr bool addressSanitizer = true;
// An allocation refused under the cap returns null and becomes the editor's
// error report, as in the sanitized test run (make sanitize-test), not an abort.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}
#else
constexpr bool addressSanitizer = false;
#endif

/// From the start, every thread allocates from the one heap, which grows only
/// by mapping more, and large blocks are mapped afresh, never carved from
/// memory the allocator kept: so a cap refuses every large allocation. (Glibc
/// otherwise gives threads heaps of their own, reserved whole in advance, and
/// keeps freed large blocks for reuse once it has freed blocks that large.)
inline const bool allocationsCapped = mallopt(M_ARENA_MAX, 1) == 1 && mallopt(M_MMAP_THRESHOLD, 128 << 10) == 1;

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
        std::ifstream statm("/proc/self/statm");
        if (!(statm >> pages))
            qFatal("cannot read /proc/self/statm");
        return std::int64_t(pages) * sysconf(_SC_PAGESIZE);
    }

    rlimit m_saved{};
};
