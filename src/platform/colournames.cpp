/*
 * Turns a colour value into text by searching a fixed table for an exact match, with hexadecimal
 * as the fallback.
 */
#include "colournames.h"

namespace {

struct NamedColour
{
    std::uint32_t value;
    const char *name;
};

constexpr NamedColour namedColours[] = {
    {0x00000000, "clBlack"},      {0x00000080, "clMaroon"},  {0x00008000, "clGreen"}, {0x00008080, "clOlive"},
    {0x00800000, "clNavy"},       {0x00800080, "clPurple"},  {0x00808000, "clTeal"},  {0x00808080, "clGray"},
    {0x00C0C0C0, "clSilver"},     {0x000000FF, "clRed"},     {0x0000FF00, "clLime"},  {0x0000FFFF, "clYellow"},
    {0x00FF0000, "clBlue"},       {0x00FF00FF, "clFuchsia"}, {0x00FFFF00, "clAqua"},  {0x00FFFFFF, "clWhite"},
    {0x00C0DCC0, "clMoneyGreen"}, {0x00F0CAA6, "clSkyBlue"}, {0x00F0FBFF, "clCream"}, {0x00A4A0A0, "clMedGray"},
};

} // namespace

QString colourText(std::uint32_t value)
{
    // All 32 bits are compared, so a value with its top byte set finds no name: 0x010000FF gives
    // $010000FF, not clRed.
    for (const NamedColour &named : namedColours) {
        if (named.value == value)
            return QLatin1StringView(named.name);
    }
    // Padded with zeros, so 0x1234 gives $00001234.
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}
