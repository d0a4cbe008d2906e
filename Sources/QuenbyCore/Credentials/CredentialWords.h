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

// The credentials page's own words.
[[nodiscard]] QString pageTitle();
[[nodiscard]] QString addCredential();
[[nodiscard]] QString newCredential();
[[nodiscard]] QString searchPrompt();
[[nodiscard]] QString kindMenu();
[[nodiscard]] QString sortMenu();
[[nodiscard]] QString nothingMatches();
[[nodiscard]] QString gitHub();
[[nodiscard]] QString connectGitHub();
[[nodiscard]] QString disconnectGitHub();
// The adopt banner: its lead before the items' labels, its text and its button.
[[nodiscard]] QString adoptLead();
[[nodiscard]] QString adoptText();
[[nodiscard]] QString adoptButton(bool adopting);
// The delete confirmations of a credential and of a vault value nothing names.
[[nodiscard]] QString deleteEntryNoun();
[[nodiscard]] QString deleteEntryMessage();
[[nodiscard]] QString deleteValueNoun();
[[nodiscard]] QString deleteValueMessage();
[[nodiscard]] QString deleteVerb();
// A card's description: who uses the line, from the line's used-by words ("—" when no one).
[[nodiscard]] QString cardUse(const QString &usedBy);
// The table's used-by cell of a line without users.
[[nodiscard]] QString nobody();
[[nodiscard]] QString emptyText();

} // namespace CredentialWords
} // namespace quenby
