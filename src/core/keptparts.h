#pragma once

#include "byterows.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <memory>
#include <vector>

/// Parts of a picture, each kept as KeptBytes are, to be written back later.
/// Many bytes are kept by a worker thread after the call that asks for them
/// has returned: until then the picture is held, shared, and the worker lets
/// it go once the parts are kept, so that compressing them and giving the
/// picture's memory back to the system both happen off the caller's thread.
/// The picture must not be written while it is held: the edit that follows
/// gives the map another picture.
class KeptParts
{
public:
    /// Parts of at least this many bytes in all are kept by a worker thread.
    static constexpr std::size_t laterBytes = std::size_t(8) << 20;

    /// Nothing kept.
    KeptParts();

    /// Keeps the rects, each inside picture. Raises std::bad_alloc, as
    /// KeptBytes::take does, when they are few bytes and the memory cannot be
    /// had or they would pass budget, and when they are many and even kept
    /// as they are they might pass it.
    KeptParts(const QImage &picture, const std::vector<QRect> &rects, std::size_t budget);
    KeptParts(KeptParts &&) noexcept;
    KeptParts &operator=(KeptParts &&) noexcept;
    /// Many bytes are given back to the system on another thread, after the
    /// worker, if there is one, has ended.
    ~KeptParts();

    /// Writes the part at index into rows of its shape: from the picture
    /// itself while the worker still keeps the parts. It either raises
    /// std::bad_alloc having written nothing, or writes it all.
    void writeTo(std::size_t index, const ByteRows &rows) const;

    /// The bytes held; while the worker runs, the parts' own size, which the
    /// bytes kept come close to at most.
    std::size_t byteSize() const;

private:
    struct Keeping;
    static void release(std::unique_ptr<Keeping> keeping);

    std::unique_ptr<Keeping> m_keeping;
};
