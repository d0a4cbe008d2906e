#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// How long the microphone stays prepared after a dictation. Stored as its raw word.
enum class MemoryPolicy { economical, balanced, ready };

namespace MemoryPolicies {
[[nodiscard]] QList<MemoryPolicy> all();
// "economical", "balanced", "ready".
[[nodiscard]] QString raw(MemoryPolicy policy);
[[nodiscard]] std::optional<MemoryPolicy> fromRaw(const QString &raw);
// "After every dictation", "After 60 seconds", "Keep ready".
[[nodiscard]] QString title(MemoryPolicy policy);
// The seconds it stays prepared: 0, 60, or none for always.
[[nodiscard]] std::optional<double> seconds(MemoryPolicy policy);
} // namespace MemoryPolicies

} // namespace quenby
