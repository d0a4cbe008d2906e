#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace quenby {

// What a line between two agents lets its source do to its target.
enum class LinePermission { delegateTask, sendMessage };

// A line's permissions as a set is hashed by case.
[[nodiscard]] inline size_t qHash(LinePermission permission, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(permission), seed);
}

namespace LinePermissions {

// Every permission, in the order a line's "may" array lists them.
[[nodiscard]] const std::array<LinePermission, 2> &allCases();
[[nodiscard]] QString rawValue(LinePermission permission);
// Exact text only (letter case included); nothing for any other word.
[[nodiscard]] std::optional<LinePermission> fromRawValue(QStringView raw);

} // namespace LinePermissions
} // namespace quenby
