#pragma once

#include "core/mapchange.h"

#include <QTest>

/// The changes that one kind of edit announces.
inline MapChange drawn(const QRect &pixels)
{
    return {.pixels = pixels, .cells = QRect(), .resized = false};
}

inline MapChange cellsSet(const QRect &cells)
{
    return {.pixels = QRect(), .cells = cells, .resized = false};
}

inline MapChange resized(const QRect &pixels, const QRect &cells)
{
    return {.pixels = pixels, .cells = cells, .resized = true};
}

/// How a failed comparison of two MapChanges names them.
namespace QTest {
template<>
inline char *toString(const MapChange &change)
{
    const auto rect = [](const QRect &r) {
        return r.isEmpty() ? QByteArray("none")
                           : QByteArray::number(r.x()) + ',' + QByteArray::number(r.y()) + ' '
                + QByteArray::number(r.width()) + 'x' + QByteArray::number(r.height());
    };
    return qstrdup("pixels " + rect(change.pixels) + ", cells " + rect(change.cells)
                   + (change.resized ? ", resized" : ""));
}
} // namespace QTest
