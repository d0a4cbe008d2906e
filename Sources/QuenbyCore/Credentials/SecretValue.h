#pragma once

#include <QString>

namespace quenby {

// Secrets as typed or pasted: a stored key, token or password never holds a line break.
namespace SecretValue {

// The text without any line feed, vertical tab, form feed, carriage return, next line,
// line separator or paragraph separator; the pieces around each are joined directly.
// Spaces, tabs and everything else stay, and nothing is trimmed.
[[nodiscard]] QString oneLine(const QString &text);

} // namespace SecretValue
} // namespace quenby
