#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quenby {

struct PlatformCredential;

// How a profile's agents reach GitHub with gh and git: through the person's connected GitHub
// account (the default, written as nothing), through a GitHub token stored as a credential
// (its id in the profile's credential list), or not at all ("github.off"). The words of the
// profile editor's GitHub field and of the add-credential sheet's GitHub provider live here.
namespace GitHubAccess {

// One entry of the GitHub picker; the empty value stands for the connected account.
struct Option
{
    QString value;
    QString title;

    friend bool operator==(const Option &, const Option &) = default;
};

// The provider of GitHub token credentials.
[[nodiscard]] QString provider();
// The provider's name in the add-credential sheet.
[[nodiscard]] QString providerTitle();
// GitHub's page for making a fine-grained personal access token, the one the vault keys use.
[[nodiscard]] QUrl tokenPage();
[[nodiscard]] QString openTokenPage();
[[nodiscard]] QString permissions();
// The opening letters of a fine-grained GitHub token and an ellipsis.
[[nodiscard]] QString tokenPlaceholder();
[[nodiscard]] QString fieldTitle();
[[nodiscard]] QString fieldHelp();
// The credential-list entry that takes GitHub away from a profile's agents.
[[nodiscard]] QString off();
[[nodiscard]] QString offTitle();
// The default entry's title when no GitHub account is connected.
[[nodiscard]] QString none();
// The default entry's title when an account is connected.
[[nodiscard]] QString accountTitle(const QString &login);
// A credential-list entry that stands for the connected account; nothing here writes it.
[[nodiscard]] QString connection();

// "github.off" and "github.connection": names in a credential list that are no credential.
[[nodiscard]] bool reserved(const QString &name);

// A credential of the provider exactly "github" and the kind "token".
[[nodiscard]] bool isToken(const PlatformCredential &credential);
// The GitHub tokens among the credentials, in their order.
[[nodiscard]] QList<PlatformCredential> tokens(const QList<PlatformCredential> &credentials);

// The picker's entries: the default entry, every GitHub token, and "No GitHub access" while an
// account is connected or while it is the choice in effect.
[[nodiscard]] QList<Option> options(const QList<PlatformCredential> &credentials, const std::optional<QString> &login,
    const std::optional<QString> &shown);
// The sentence under the picker.
[[nodiscard]] QString help(const std::optional<QString> &shown, const std::optional<QString> &login, bool hasTokens);

} // namespace GitHubAccess
} // namespace quenby
