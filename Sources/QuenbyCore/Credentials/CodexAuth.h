#pragma once

#include <QByteArray>

#include <optional>

namespace quenby {

// The sign-in result file that Codex's tool writes ("auth.json"), checked before it is kept.
namespace CodexAuth {

// The largest file taken.
inline constexpr qsizetype largestFile = 65'536;

// The bytes unchanged when they are at most `largestFile` long, read as a JSON object, and
// carry a non-empty text at "tokens" -> "refresh_token" or at "OPENAI_API_KEY"; else none.
[[nodiscard]] std::optional<QByteArray> validated(const QByteArray &bytes);

} // namespace CodexAuth

} // namespace quenby
