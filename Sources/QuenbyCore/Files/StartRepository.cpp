/*
 * Decides whether a new agent can start in a GitHub repository and words the field and picker
 * around that choice. access() combines the account's status with the choice in effect for the
 * profile, and hint() turns its answer into the explanation under the field. usingAccount()
 * answers the profileOff case with a changed copy of the profile for the caller to use. The
 * picker's functions, filter(), detail() and tooLarge(), work from the repository list alone.
 */
#include "Files/StartRepository.h"

#include "Credentials/GitHubAccess.h"
#include "Credentials/GitHubChoice.h"
#include "Credentials/ProfileGitHub.h"
#include "Files/PlatformGitHubRepo.h"
#include "Files/PlatformGitHubStatus.h"
#include "Files/PlatformGitHubWords.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Profiles/ProfileDraft.h"

#include <QStringList>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::StartRepository {

namespace {

// The GitHub access in effect for the profile, over its parents' credential lists: a GitHub
// token's id, "github.off", or none for the connected account.
std::optional<QString> effectiveGitHubChoice(const ProfileDraft &draft, const QList<PlatformCredential> &credentials)
{
    return ProfileGitHub::githubChoice(draft, credentials).shown;
}

} // namespace

Access Access::profileOff(std::optional<QString> login)
{
    return Access { Kind::profileOff, std::move(login), std::nullopt };
}

// `token` is text for display, taken from the credential's label, not the credential's value.
Access Access::ready(std::optional<QString> login, std::optional<QString> token)
{
    return Access { Kind::ready, std::move(login), std::move(token) };
}

Access Access::unavailable()
{
    return Access { Kind::unavailable, std::nullopt, std::nullopt };
}

Access Access::notConnected()
{
    return Access { Kind::notConnected, std::nullopt, std::nullopt };
}

QString label()
{
    return u"Repository"_s;
}

QString none()
{
    return u"No repository"_s;
}

QString search()
{
    return u"Search your repositories"_s;
}

QString noMatch()
{
    return u"No repository matches."_s;
}

QString noRepositories()
{
    return u"Larkwell sees no repositories on your GitHub account."_s;
}

QString noneChosen()
{
    return u"No repositories chosen yet. Choose which ones Larkwell may use on GitHub, then refresh."_s;
}

QString manage()
{
    return u"Choose repositories on GitHub"_s;
}

QString refresh()
{
    return u"Refresh"_s;
}

QString loading()
{
    return u"Reading your repositories…"_s;
}

QString connect()
{
    return u"Connect GitHub"_s;
}

QString connectAgain()
{
    return u"Open GitHub again"_s;
}

QString connectWords()
{
    return u"Connect GitHub to start it in one of your repositories. GitHub opens in your browser."_s;
}

QString connecting()
{
    return u"Waiting for GitHub. Finish in your browser and this carries on by itself."_s;
}

QString useAccount()
{
    return u"Use my GitHub account"_s;
}

QString clear()
{
    return u"Start without a repository"_s;
}

QString tooLarge()
{
    return u"Over 2 GB"_s;
}

// The checks run from the account to the profile: an unread status or a missing connection decides
// the answer before the profile is looked at. A profile with its own token therefore still gives
// notConnected when the account is not connected.
Access access(const std::optional<PlatformGitHubStatus> &github, const std::optional<PlatformDocument> &profile,
    const QList<PlatformDocument> &profiles, const QList<PlatformCredential> &credentials)
{
    if (!github)
        return Access::unavailable();
    if (!github->connected)
        return Access::notConnected();
    if (!profile)
        return Access::ready(github->login, std::nullopt);

    // The draft is built with all profiles because the choice in effect may come from a parent
    // rather than from the profile itself.
    const std::optional<QString> choice = effectiveGitHubChoice(ProfileDraft::editing(*profile, profiles), credentials);
    if (!choice)
        return Access::ready(github->login, std::nullopt);
    if (*choice == GitHubAccess::off())
        return Access::profileOff(github->login);
    const auto credential = std::find_if(credentials.cbegin(), credentials.cend(),
        [&](const PlatformCredential &candidate) { return candidate.id == *choice; });
    // A choice whose credential is no longer in the list is shown as the connected account, the
    // same as no choice at all.
    if (credential == credentials.cend())
        return Access::ready(github->login, std::nullopt);
    return Access::ready(github->login, credential->label());
}

std::optional<PlatformDocument> usingAccount(const std::optional<PlatformDocument> &profile,
    const QList<PlatformDocument> &profiles, const QList<PlatformCredential> &credentials)
{
    if (!profile)
        return std::nullopt;
    ProfileDraft draft = ProfileDraft::editing(*profile, profiles);
    // An empty choice also differs from off(), so a profile that already works as the account gets
    // no changed copy.
    if (effectiveGitHubChoice(draft, credentials) != GitHubAccess::off())
        return std::nullopt;
    // Clearing the token has to succeed on the draft; otherwise nothing is returned, and the
    // caller never receives a half-changed profile.
    if (!ProfileGitHub::setGitHubToken(draft, std::nullopt, credentials))
        return std::nullopt;
    return draft.document;
}

QString offWords(const QString &name)
{
    return name
        + u" has no GitHub access, so its agent couldn’t pull or push. Use your GitHub account for this profile to "
          u"start in a repository."_s;
}

// The words depend on whose access is used: a profile token is named together with the condition
// that it must reach the repository, otherwise the account's login is named, or "you" when the
// login is unknown.
std::optional<QString> hint(const Access &access, const std::optional<QString> &chosen)
{
    if (!access.isReady())
        return std::nullopt;
    if (!chosen)
        return u"Optional. Its agent starts with the repository cloned into its workspace."_s;
    const QString start = u"Cloned into "_s + folder(*chosen) + u" in its workspace once it has started."_s;
    if (access.token)
        return start + u" It pushes with its profile’s token, "_s + *access.token
            + u", which must reach this repository."_s;
    return start + u" It works on GitHub as "_s + access.login.value_or(u"you"_s) + u"."_s;
}

// "acme/site" and "acme/site/" both give "site". A name without any non-empty part, such as "/" or
// an empty string, is returned unchanged.
QString folder(const QString &fullName)
{
    const QStringList parts = fullName.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? fullName : parts.last();
}

bool tooLarge(const PlatformGitHubRepo &repo)
{
    // The limit itself passes: 2,097,152 KB is accepted and 2,097,153 KB is too large.
    return repo.sizeKB > largestKB;
}

QString detail(const PlatformGitHubRepo &repo)
{
    QStringList parts;
    if (repo.isPrivate)
        parts.append(u"Private"_s);
    // The two calls are different overloads: the one with a repository tests the size, the one
    // without arguments gives the text that replaces the size.
    parts.append(tooLarge(repo) ? tooLarge() : PlatformGitHubWords::size(repo.sizeKB));
    return parts.join(u" · "_s);
}

// Splits the text at any white space, so "  Acme  web " becomes "acme" and "web". The words may
// occur in any order and anywhere in the full name, owner included, and the repositories keep
// their given order.
QList<PlatformGitHubRepo> filter(const QList<PlatformGitHubRepo> &repos, const QString &text)
{
    QStringList searchWords;
    QString searchWord;
    for (const QChar character : text.toLower()) {
        if (character.isSpace()) {
            // std::exchange hands the finished word over and leaves an empty one to collect the
            // next. The emptiness test keeps runs of spaces from adding empty words.
            if (!searchWord.isEmpty())
                searchWords.append(std::exchange(searchWord, QString()));
        } else {
            searchWord.append(character);
        }
    }
    // The last word has no space after it to finish it, so it is added here.
    if (!searchWord.isEmpty())
        searchWords.append(searchWord);
    if (searchWords.isEmpty())
        return repos;

    QList<PlatformGitHubRepo> kept;
    for (const PlatformGitHubRepo &repo : repos) {
        const QString name = repo.fullName.toLower();
        if (std::all_of(
                searchWords.cbegin(), searchWords.cend(), [&](const QString &wanted) { return name.contains(wanted); }))
            kept.append(repo);
    }
    return kept;
}

} // namespace quenby::StartRepository
