#pragma once

#include <QStringView>

#include <cstdint>

/// The cell value for a typed number: its low 8 bits, so "300" is 44 and "-1"
/// is 255. Text that is not a 32-bit decimal number counts as 0. The range the
/// dialog asks for is not enforced.
std::uint8_t cellValueFromText(QStringView text);
