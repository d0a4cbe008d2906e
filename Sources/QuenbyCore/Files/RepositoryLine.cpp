/*
 * Turns a workspace repository's state into the texts and GitHub addresses an agent's pages show.
 * The functions keep no state and build on one another: sync() supplies the counts for both
 * sentence() and status(), and the button labels are reused inside longer sentences. Addresses
 * take one path: page() and pullRequest() pass the branch through encoded(), then github() checks
 * the repository name and builds the URL. An empty optional means there is nothing to show or no
 * address can be made.
 */
#include "Files/RepositoryLine.h"

#include "Files/PlatformGitHubStatus.h"
#include "Files/PlatformGitHubWords.h"
#include "Platform/PlatformAgentState.h"
#include "Support/TextRules.h"
#include "Support/WholeMatch.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::RepositoryLine {

namespace {

const WholeMatch &githubFullName()
{
    static const WholeMatch pattern(u"[A-Za-z0-9-]+/[A-Za-z0-9._-]+"_s);
    return pattern;
}

QString commitCount(qint64 count)
{
    return count == 1 ? u"1 commit"_s : QString::number(count) + u" commits"_s;
}

// The ASCII test runs first, so that just a code point that fits in one QChar is converted for the
// lookup. Letters and digits of any script pass by the first condition.
bool keptInBranchAddress(char32_t codePoint)
{
    static const QString kept = u"-._~/"_s;
    return QChar::isLetterOrNumber(codePoint) || (codePoint < 0x80 && kept.contains(QChar(codePoint)));
}

} // namespace

QString noBranch()
{
    return u"no branch"_s;
}

QString dirty()
{
    return u"Uncommitted changes"_s;
}

QString clean()
{
    return u"Nothing uncommitted"_s;
}

QString pull()
{
    return u"Pull"_s;
}

QString push()
{
    return u"Push"_s;
}

QString pulling()
{
    return u"Pulling…"_s;
}

QString pushing()
{
    return u"Pushing…"_s;
}

QString openPullRequest()
{
    return u"Open PR"_s;
}

QString asleepHelp()
{
    return u"The agent is asleep. Start it or send it a message, then pull or push."_s;
}

QString more(qint64 count)
{
    return u"+"_s + QString::number(count) + u" more"_s;
}

QString pullHelp(const QString &branch)
{
    return u"Pull from GitHub: brings GitHub’s newer commits on "_s + branch + u" into the agent’s workspace."_s;
}

QString pushHelp(const QString &branch)
{
    return u"Push to GitHub: sends the agent’s commits on "_s + branch + u" to GitHub."_s;
}

QString pullRequestHelp(const QString &branch)
{
    return u"Pushes "_s + branch + u" to GitHub, then opens GitHub’s page for a new pull request from it."_s;
}

// The label comes from push(), so the sentence keeps naming the button correctly if its text
// changes. result() does the same.
QString pullRequestNeedsBranch(const QString &branch)
{
    return u"A pull request needs a branch of its own. "_s + branch
        + u" is the repository’s default branch: its commits go to GitHub with "_s + push()
        + u". Ask the agent to work on a branch first."_s;
}

QString pullRequestOpened(const QString &branch, const QString &repo)
{
    Q_UNUSED(repo)
    return branch + u" is on GitHub. Finish the pull request on GitHub’s page, open in your browser."_s;
}

std::optional<Shown> shown(const QList<PlatformWorkspaceRepository> &repositories)
{
    if (repositories.isEmpty())
        return std::nullopt;
    const auto onGitHub = std::find_if(repositories.cbegin(), repositories.cend(),
        [](const PlatformWorkspaceRepository &repository) { return repository.github.has_value(); });
    // The rest of the list is counted whatever its order: with three repositories where the second
    // is the first on GitHub, the second is named and `others` is 2. Shown holds its own copy, so
    // it may outlive the list.
    const PlatformWorkspaceRepository &named = onGitHub != repositories.cend() ? *onGitHub : repositories.first();
    return Shown { named, repositories.size() - 1 };
}

QString title(const PlatformWorkspaceRepository &repository)
{
    if (repository.github)
        return *repository.github;
    return repository.path == u"."_s ? u"workspace"_s : repository.path;
}

// Reads for example "acme/site, on main, with uncommitted changes, 2 commits to push". A missing
// branch becomes "no branch", and the counts are left out when sync() has none.
QString sentence(const PlatformWorkspaceRepository &repository)
{
    QString text = title(repository) + u", on "_s + repository.branch.value_or(noBranch());
    if (repository.dirty)
        text += u", with uncommitted changes"_s;
    if (const std::optional<QString> counts = sync(repository))
        text += u", "_s + *counts;
    return text;
}

QString folder(const PlatformWorkspaceRepository &repository)
{
    return repository.path == u"."_s ? u"/workspace"_s : u"/workspace/"_s + repository.path;
}

// An unknown count and a count of zero both leave their part out. Ahead 2 and behind 1 give "2
// commits to push · 1 commit to pull".
std::optional<QString> sync(const PlatformWorkspaceRepository &repository)
{
    QStringList parts;
    if (repository.ahead && *repository.ahead >= 1)
        parts.append(commitCount(*repository.ahead) + u" to push"_s);
    if (repository.behind && *repository.behind >= 1)
        parts.append(commitCount(*repository.behind) + u" to pull"_s);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u" · "_s);
}

QString result(const QString &status, bool pull, const QString &branch, const QString &repo)
{
    // "up-to-date" is worded here because its meaning depends on the direction; every other status
    // goes to the shared words. The parameter `pull` hides the function pull() in this body, while
    // push() can still be called.
    if (status != u"up-to-date"_s)
        return PlatformGitHubWords::result(status, branch, repo);
    if (pull)
        return u"GitHub has nothing newer on "_s + branch + u". To send the agent’s commits to "_s + repo + u", use "_s
            + push() + u"."_s;
    return u"GitHub already has everything on "_s + branch + u"."_s;
}

bool offersPullRequest(const QString &branch, const std::optional<QString> &defaultBranch)
{
    // The comparison is exact, letter case included. With a known default of "develop", "main" is
    // offered a pull request; with no known default it is not.
    if (defaultBranch)
        return branch != *defaultBranch;
    return branch != u"main"_s && branch != u"master"_s;
}

bool awake(const PlatformAgentState &state)
{
    switch (state.value()) {
    case PlatformAgentState::idle:
    case PlatformAgentState::running:
    case PlatformAgentState::waitingUser:
    case PlatformAgentState::waitingAgent:
        return true;
    default:
        return false;
    }
}

std::optional<QString> defaultBranch(
    const PlatformWorkspaceRepository &repository, const std::optional<PlatformGitHubRepoList> &list)
{
    if (!list || !repository.github)
        return std::nullopt;
    const QString wanted = repository.github->toLower();
    for (const PlatformGitHubRepo &listed : list->repos) {
        // The first matching entry ends the search, even if it carries no default branch.
        if (listed.fullName.toLower() == wanted)
            return listed.defaultBranch;
    }
    return std::nullopt;
}

QString status(const PlatformWorkspaceRepository &repository)
{
    QStringList parts;
    if (const std::optional<QString> moving = sync(repository))
        parts.append(*moving);
    parts.append(repository.dirty ? dirty() : clean());
    return parts.join(u" · "_s);
}

std::optional<QUrl> page(const QString &repo, const std::optional<QString> &branch)
{
    // No branch and a branch that cannot be encoded end alike: the address falls back to the
    // repository's own page. pullRequest() has no such fallback, since a comparison without its
    // branch would be pointless.
    const std::optional<QString> path = branch ? encoded(*branch) : std::nullopt;
    return github(repo, path ? u"/tree/"_s + *path : QString());
}

std::optional<QUrl> pullRequest(const QString &repo, const QString &branch)
{
    const std::optional<QString> path = encoded(branch);
    if (!path)
        return std::nullopt;
    // A "?" inside the branch was already encoded as "%3F", so the query starts here and nowhere
    // earlier.
    return github(repo, u"/compare/"_s + *path + u"?expand=1"_s);
}

std::optional<QUrl> github(const QString &repo, const QString &path)
{
    // The pattern allows dots in the name part, so "owner/.." and "owner/." match it and must be
    // refused separately; a URL would resolve them as steps up or in place.
    if (!githubFullName().matches(repo) || repo.endsWith(u"/.."_s) || repo.endsWith(u"/."_s))
        return std::nullopt;
    const QUrl address(u"https://"_s + PlatformGitHubStatus::webHost() + u"/"_s + repo + path);
    if (!address.isValid())
        return std::nullopt;
    return address;
}

// Works by code point rather than by QChar, so a character outside the basic plane is encoded
// whole. "fix/a b#1" becomes "fix/a%20b%231", with the slash kept as a path separator.
std::optional<QString> encoded(const QString &branch)
{
    if (branch.isEmpty() || branch.contains(u".."_s))
        return std::nullopt;
    QString text;
    for (qsizetype i = 0; i < branch.size(); ++i) {
        char32_t codePoint = branch.at(i).unicode();
        const bool high = QChar::isHighSurrogate(codePoint);
        if (high && i + 1 < branch.size() && branch.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(branch.at(i), branch.at(i + 1));
            // The pair's second half is consumed here; without this step the next round would meet
            // it alone and reject the branch.
            ++i;
        } else if (high || QChar::isLowSurrogate(codePoint)) {
            // A lone half of a pair has no UTF-8 form, so there is nothing to encode.
            return std::nullopt;
        }
        const QString character = TextRules::scalarText(codePoint);
        if (keptInBranchAddress(codePoint)) {
            text += character;
            continue;
        }
        // Each UTF-8 byte gets its own escape, so "€" becomes "%E2%82%AC". The cast to quint8
        // keeps bytes above 0x7F from turning negative where char is signed, and the padding makes
        // a tab "%09" rather than "%9".
        for (const char byte : character.toUtf8())
            text += u'%' + QString::number(quint8(byte), 16).toUpper().rightJustified(2, u'0');
    }
    return text;
}

} // namespace quenby::RepositoryLine
