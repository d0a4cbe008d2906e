/*
 * Builds the entries of the GitHub picker and the texts around it, and decides which credentials
 * count as GitHub tokens. options() and help() read the same two inputs: the login of the
 * connected account, if there is one, and the choice in effect. The value from off() links them,
 * being both an entry's value and what the choice is compared with.
 */
#include "GitHubAccess.h"

#include "Credentials/CloudKeys.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformCredentialKind.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::GitHubAccess {

QString provider()
{
    return u"github"_s;
}

QString providerTitle()
{
    return u"GitHub (token for members)"_s;
}

QUrl tokenPage()
{
    return CloudKeys::githubTokenPage();
}

QString openTokenPage()
{
    return u"Create a token on GitHub"_s;
}

QString permissions()
{
    return u"Choose the repositories, then Contents and Pull requests: read and write (Metadata: read comes with them). Add Administration: read and write only if members should create repositories."_s;
}

QString tokenPlaceholder()
{
    return u"github_pat_\u2026"_s;
}

QString fieldTitle()
{
    return u"GitHub"_s;
}

QString fieldHelp()
{
    return u"A GitHub token its members use with gh and git, for the repositories and permissions you chose on GitHub."_s;
}

QString off()
{
    return u"github.off"_s;
}

QString offTitle()
{
    return u"No GitHub access"_s;
}

QString none()
{
    return u"None"_s;
}

QString accountTitle(const QString &login)
{
    return u"Your GitHub account ("_s + login + u")"_s;
}

QString connection()
{
    return u"github.connection"_s;
}

bool reserved(const QString &name)
{
    return name == off() || name == connection();
}

bool isToken(const PlatformCredential &credential)
{
    // Letter case counts here, unlike in CredentialWords::provider: a credential with the provider
    // "GitHub" gets the same display name but is no token to this test.
    return credential.provider == provider() && credential.kind == PlatformCredentialKind::token;
}

QList<PlatformCredential> tokens(const QList<PlatformCredential> &credentials)
{
    QList<PlatformCredential> found;
    for (const PlatformCredential &credential : credentials) {
        if (isToken(credential))
            found.append(credential);
    }
    return found;
}

QList<Option> options(const QList<PlatformCredential> &credentials, const std::optional<QString> &login,
    const std::optional<QString> &shown)
{
    QList<Option> entries;
    // The default entry comes first in every case, so the list is never empty.
    entries.append(Option { QString(), login ? accountTitle(*login) : none() });
    for (const PlatformCredential &token : tokens(credentials))
        entries.append(Option { token.id, token.label() });
    // Without an account the default entry already reads "None", so the off entry appears only if
    // it is the current choice, which the picker must be able to show. An empty choice never
    // equals off().
    if (login || shown == off())
        entries.append(Option { off(), offTitle() });
    return entries;
}

QString help(const std::optional<QString> &shown, const std::optional<QString> &login, bool hasTokens)
{
    // Must come before the next test, which would otherwise take "github.off" for a token and
    // return the token help.
    if (shown == off())
        return u"Its members have no GitHub access: gh and git aren\u2019t signed in."_s;
    if (shown)
        return fieldHelp();
    if (login) {
        return u"Uses your connected GitHub account, "_s + *login
            + u": its members use gh and git as you, private repositories included, and commit "_s
            + u"with your GitHub name. Choose a token to limit them, or No GitHub access."_s;
    }
    // Left without a full stop because each ending below brings its own punctuation.
    const QString start = u"Connect GitHub in Credentials and its members use gh and git as you"_s;
    return hasTokens ? start + u", or choose a GitHub token."_s : start + u"."_s;
}

} // namespace quenby::GitHubAccess
