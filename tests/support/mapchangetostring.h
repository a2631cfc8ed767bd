/*
 * Gives QtTest the text for a MapChange, such as "pixels 0,0 64x32, cells none, resized", where an
 * empty rectangle reads "none".
 */
#pragma once

#include "core/mapchange.h"

#include <QTest>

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
    // QtTest frees this string with delete[], which qstrdup's allocation matches.
    return qstrdup("pixels " + rect(change.pixels) + ", cells " + rect(change.cells)
                   + (change.resized ? ", resized" : ""));
}
} // namespace QTest
