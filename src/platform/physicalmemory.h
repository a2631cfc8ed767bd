#pragma once

#include <cstdint>

/// The bytes of memory the machine has, or 0 when the system does not tell.
std::uint64_t physicalMemoryBytes();
