#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

/// The cell value for a typed number: a whole decimal number from 0 to 255.
/// Any other text, out-of-range numbers included, gives none, so that the
/// cell keeps its value, as out-of-range sizes are ignored.
std::optional<std::uint8_t> cellValueFromText(QStringView text);
