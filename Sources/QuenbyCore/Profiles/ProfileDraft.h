#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

struct PlatformDocument;

// The profile editor's draft. For now only the rule it shares with profile documents.
namespace ProfileDraft {

// The provider a runtime's models come from when nothing else names one: "openai" for
// "codex", "anthropic" for "claude-code", none otherwise.
[[nodiscard]] std::optional<QString> defaultProvider(const std::optional<QString> &runtimeType);

// The profiles `profile` inherits from, nearest first: the document of `all` whose "id"
// equals its "extends", then that one's parent, and so on. Stops at a document without
// "extends", at a parent that is not in `all`, and at one already met (the profile itself
// included), so a cycle ends the chain instead of looping.
[[nodiscard]] QList<PlatformDocument> ancestors(const PlatformDocument &profile, const QList<PlatformDocument> &all);

} // namespace ProfileDraft
} // namespace quenby
