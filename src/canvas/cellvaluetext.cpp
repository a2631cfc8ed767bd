/*
 * The number is parsed as 32 bits and narrowed only once it is in range.
 */
#include "cellvaluetext.h"

#include "platform/textconversion.h"

std::optional<std::uint8_t> cellValueFromText(QStringView text)
{
    const std::optional<std::int32_t> number = parseInt32(text);
    if (!number || *number < 0 || *number > 255)
        return std::nullopt;
    return std::uint8_t(*number);
}
