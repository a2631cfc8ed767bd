#include "cellvaluetext.h"

#include "platform/textconversion.h"

std::uint8_t cellValueFromText(QStringView text)
{
    // Conversion to an unsigned type keeps the value modulo 256, two's complement.
    return static_cast<std::uint8_t>(textToIntOr(text, 0));
}
