#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The agent inspector's wording.
namespace AgentInspector {

// The label of a save reason (FilesWords::version) with its first letter lower-cased, to
// stand inside a sentence; none for a reason without a label of its own.
[[nodiscard]] std::optional<QString> reasonWords(const QString &reason);

} // namespace AgentInspector
} // namespace quenby
