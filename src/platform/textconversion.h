#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

/// The whole text as a signed 32-bit decimal number: an optional sign followed
/// by at least one digit, nothing else (no blanks, no base prefix), within range.
std::optional<std::int32_t> parseInt32(QStringView text);

/// parseInt32, raising a PlatformError that names the text when it fails.
std::int32_t textToInt(QStringView text);
