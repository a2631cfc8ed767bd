#pragma once

#include <QString>

#include <cstdint>

/// A colour value 0x00BBGGRR as text: the name of one of the twenty named
/// colours ("clRed"), otherwise "$" and eight upper-case hexadecimal digits.
QString colourText(std::uint32_t value);
