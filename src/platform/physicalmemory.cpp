/*
 * Multiplies the system's page count by its page size.
 */
#include "physicalmemory.h"

#include <unistd.h>

std::uint64_t physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened first, since a 32-bit long could overflow.
    return std::uint64_t(pages) * std::uint64_t(pageSize);
}
