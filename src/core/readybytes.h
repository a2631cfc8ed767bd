#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// Gives a buffer of readyBytes back to those kept ready, or frees it.
struct GiveBackBytes
{
    std::size_t size = 0;
    void operator()(std::uint8_t *bytes) const;
};

using ReadyBuffer = std::unique_ptr<std::uint8_t[], GiveBackBytes>;

/// Bytes for the small steps a history keeps one after another. Writing to
/// memory never used before costs mostly the system's first touch of its
/// pages, several times what copying a tile costs; a thread kept for it has
/// the system give the pages of a few buffers of the size last asked for
/// ahead of need, so that a step of that size gets memory whose pages are
/// there. A buffer of that size given back joins them while they are few, so
/// that a history at its cap takes the memory of its oldest steps as it did
/// from the heap. Other sizes come from the heap and go back to it.
ReadyBuffer readyBytes(std::size_t size);
