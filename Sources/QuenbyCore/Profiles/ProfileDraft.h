#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The profile editor's draft. For now only the rule it shares with profile documents.
namespace ProfileDraft {

// The provider a runtime's models come from when nothing else names one: "openai" for
// "codex", "anthropic" for "claude-code", none otherwise.
[[nodiscard]] std::optional<QString> defaultProvider(const std::optional<QString> &runtimeType);

} // namespace ProfileDraft
} // namespace quenby
