#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

class PlatformCredentialKind;

// The words of the credentials page.
namespace CredentialWords {

// "API key", "Sign-in" (subscription token, sign-in file, connection sign-in), "Token", or
// an unknown kind's own text.
[[nodiscard]] QString kind(const PlatformCredentialKind &kind);
// The provider's name: none for an empty provider and "other" (any letter case); the
// well-known ones by their own spelling; any other with its first letter upper-cased.
[[nodiscard]] std::optional<QString> provider(const QString &provider);
// "—" for none, one or two names joined by ", ", else the count and the noun in the plural.
[[nodiscard]] QString names(const QStringList &names, const QString &noun);
// "just now" under a minute (and for a time ahead of `now`), else whole minutes, hours or
// days ago.
[[nodiscard]] QString ago(const QDateTime &date, const QDateTime &now);

[[nodiscard]] QString emptyTitle();
[[nodiscard]] QString emptyText();

} // namespace CredentialWords
} // namespace quenby
