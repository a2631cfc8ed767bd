#pragma once

#include <QMetaType>
#include <QPoint>

#include <optional>

/// A point or none, as a column of QtTest's data tables.
using OptionalPoint = std::optional<QPoint>;
Q_DECLARE_METATYPE(OptionalPoint)
