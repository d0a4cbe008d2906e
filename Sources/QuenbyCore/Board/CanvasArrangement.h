#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quenby {

// The ways the arrange menu lays out cards, stored by raw value.
enum class CanvasArrangement { tidy, grid, row, column, bySession };

namespace CanvasArrangements {

// Every arrangement in menu order.
[[nodiscard]] const std::array<CanvasArrangement, 5> &all();
[[nodiscard]] QString rawValue(CanvasArrangement arrangement);
// Nothing for a raw value no arrangement has.
[[nodiscard]] std::optional<CanvasArrangement> fromRawValue(const QString &raw);
[[nodiscard]] QString title(CanvasArrangement arrangement);
// The letter the arrangement's shortcut uses.
[[nodiscard]] QChar key(CanvasArrangement arrangement);

} // namespace CanvasArrangements
} // namespace quenby
