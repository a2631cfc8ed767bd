/*
 * Parses decimal numbers strictly: parseInt32 reports a failure as an empty optional, which
 * textToInt turns into an exception.
 */
#include "textconversion.h"

#include "platformerror.h"

#include <QString>

#include <limits>

std::optional<std::int32_t> parseInt32(QStringView text)
{
    qsizetype position = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        position = 1;
    }
    // Empty text or a lone sign has no digit.
    if (position == text.size())
        return std::nullopt;

    // Accumulate the magnitude in 64 bits; the range check stops long inputs early.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; position < text.size(); ++position) {
        const char16_t c = text[position].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        // The limit is 2147483648, the magnitude of the lowest value, so -2147483648 passes here.
        if (magnitude > limit)
            return std::nullopt;
    }
    // Without a minus sign, 2147483648 is one too large.
    if (!negative && magnitude == limit)
        return std::nullopt;
    // Negating in 64 bits keeps the lowest value from overflowing.
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t textToInt(QStringView text)
{
    if (const auto value = parseInt32(text))
        return *value;
    throw PlatformError(QStringLiteral("\"%1\" is not a valid whole number").arg(text.toString()));
}
