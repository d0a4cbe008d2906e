#pragma once

#include <QString>

#include <optional>

namespace quenby {

// Share tokens are 32 characters of A-Z, a-z, 0-9, "_" and "-"; a share link is an http or
// https address with a host whose path is "/t/<token>".
namespace CloudTypeLink {

// The token a pasted token or share link holds (white space around it is ignored), or none.
[[nodiscard]] std::optional<QString> token(const QString &text);

// Whether the whole text is a share token.
[[nodiscard]] bool isToken(const QString &text);

} // namespace CloudTypeLink
} // namespace quenby
