/*
 * Checks the words, addresses and yes-or-no answers that RepositoryLine derives from a
 * repository's path, branch, GitHub name and commit counts. Several tests walk a table of inputs
 * and expected results and name the running row with SCOPED_TRACE, so a failure points at it. The
 * tests share no state: repositories come from lineRepository, and addresses pass through
 * lineAddress before they are compared. Expected sentences are exact, down to the middle dot and
 * the curly apostrophe, so a change of wording in RepositoryLine has to be made here too.
 */
#include "Files/RepositoryLine.h"

#include "Files/PlatformGitHubWords.h"
#include "Files/PlatformWorkspaceRepository.h"
#include "Platform/PlatformAgentState.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The defaults describe a clean repository on main with no GitHub name and unknown commit counts,
// so a row spells out just what it varies. An absent count and a count of zero are different
// inputs, which is why both counts are optionals.
PlatformWorkspaceRepository lineRepository(const QString &path, std::optional<QString> github = std::nullopt,
    std::optional<QString> branch = u"main"_s, bool dirty = false, std::optional<qint64> ahead = std::nullopt,
    std::optional<qint64> behind = std::nullopt)
{
    return PlatformWorkspaceRepository(path, std::move(branch), dirty, std::nullopt, std::move(github), ahead, behind);
}

// Fully encoded text keeps %20 visible, where QUrl's default text form would show a space. An
// absent address stays absent, so it can't be mistaken for an empty URL.
std::optional<QString> lineAddress(const std::optional<QUrl> &url)
{
    if (!url)
        return std::nullopt;
    return url->toString(QUrl::FullyEncoded);
}

TEST(RepositoryLineTest, ShownPrefersTheFirstRepositoryOnGitHub)
{
    const PlatformWorkspaceRepository workspace = lineRepository(u"."_s);
    const PlatformWorkspaceRepository app = lineRepository(u"app"_s, u"acme/app"_s);
    const PlatformWorkspaceRepository web = lineRepository(u"web"_s, u"acme/web"_s);
    const PlatformWorkspaceRepository a = lineRepository(u"a"_s);
    const PlatformWorkspaceRepository b = lineRepository(u"b"_s);
    struct Case
    {
        const char *name;
        QList<PlatformWorkspaceRepository> list;
        // The number in Shown counts the other repositories in the list and is not a position: web
        // sits at index 1 of three and is expected with 2.
        std::optional<RepositoryLine::Shown> expected;
    };
    // Being on GitHub outranks being first, so app wins over the workspace itself. When none has a
    // GitHub name the first entry is taken, and an empty list gives nullopt.
    const Case cases[] = {
        { "empty", {}, std::nullopt },
        { "workspace then a GitHub one", { workspace, app }, RepositoryLine::Shown { app, 1 } },
        { "first of two on GitHub", { a, web, app }, RepositoryLine::Shown { web, 2 } },
        { "none on GitHub", { a, b }, RepositoryLine::Shown { a, 1 } },
        { "one", { b }, RepositoryLine::Shown { b, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RepositoryLine::shown(c.list), c.expected);
    }
}

TEST(RepositoryLineTest, TitleFolderSyncAndSentence)
{
    struct Case
    {
        const char *name;
        PlatformWorkspaceRepository repository;
        QString title;
        QString folder;
        std::optional<QString> sync;
        QString sentence;
    };
    // The GitHub name replaces the path in the title but not in the folder: acme/app still lies in
    // /workspace/app. The path "." is the workspace root and adds no part of its own. Zero and
    // absent counts both leave sync empty, and 1 takes the singular "commit". The sentence joins
    // title, branch, uncommitted words and sync in that order and skips the last two when they
    // have nothing to say; a missing branch is still spoken, as "on no branch".
    const Case cases[] = {
        { "the workspace, ahead and behind", lineRepository(u"."_s, std::nullopt, u"main"_s, false, 2, 1),
            u"workspace"_s, u"/workspace"_s, u"2 commits to push · 1 commit to pull"_s,
            u"workspace, on main, 2 commits to push · 1 commit to pull"_s },
        { "no branch, dirty, no counts", lineRepository(u"tools"_s, std::nullopt, std::nullopt, true), u"tools"_s,
            u"/workspace/tools"_s, std::nullopt, u"tools, on no branch, with uncommitted changes"_s },
        { "zero counts give no part", lineRepository(u"lib/x"_s, std::nullopt, std::nullopt, true, 0, 0), u"lib/x"_s,
            u"/workspace/lib/x"_s, std::nullopt, u"lib/x, on no branch, with uncommitted changes"_s },
        { "on GitHub, only behind", lineRepository(u"app"_s, u"acme/app"_s, u"dev"_s, true, 0, 5), u"acme/app"_s,
            u"/workspace/app"_s, u"5 commits to pull"_s,
            u"acme/app, on dev, with uncommitted changes, 5 commits to pull"_s },
        { "only one ahead", lineRepository(u"."_s, u"acme/root"_s, u"main"_s, false, 1, std::nullopt), u"acme/root"_s,
            u"/workspace"_s, u"1 commit to push"_s, u"acme/root, on main, 1 commit to push"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RepositoryLine::title(c.repository), c.title);
        EXPECT_EQ(RepositoryLine::folder(c.repository), c.folder);
        EXPECT_EQ(RepositoryLine::sync(c.repository), c.sync);
        EXPECT_EQ(RepositoryLine::sentence(c.repository), c.sentence);
    }
}

TEST(RepositoryLineTest, ResultWordsUpToDateItselfAndHandsTheRestOn)
{
    struct Case
    {
        QString status;
        bool pull;
        QString expected;
    };
    // RepositoryLine words just the exact status up-to-date, and differently for a pull (true)
    // than for a push (false), since having nothing to pull says nothing about commits still to be
    // sent. The other rows, Up-to-date with a capital among them, must come back as
    // PlatformGitHubWords words them.
    const Case cases[] = {
        { u"up-to-date"_s, true,
            u"GitHub has nothing newer on dev. To send the agent’s commits to acme/app, use Push."_s },
        { u"up-to-date"_s, false, u"GitHub already has everything on dev."_s },
        { u"pushed"_s, false, PlatformGitHubWords::result(u"pushed"_s, u"dev"_s, u"acme/app"_s) },
        { u"updated"_s, true, PlatformGitHubWords::result(u"updated"_s, u"dev"_s, u"acme/app"_s) },
        { u"Up-to-date"_s, true, PlatformGitHubWords::result(u"Up-to-date"_s, u"dev"_s, u"acme/app"_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        EXPECT_EQ(RepositoryLine::result(c.status, c.pull, u"dev"_s, u"acme/app"_s), c.expected);
    }
    // The rows handed on compare two calls with each other and would agree on any text, so one of
    // them is pinned to its literal sentence.
    EXPECT_EQ(RepositoryLine::result(u"pushed"_s, false, u"dev"_s, u"acme/app"_s), u"Pushed dev to acme/app."_s);
}

TEST(RepositoryLineTest, OffersAPullRequestAwayFromTheDefaultBranch)
{
    struct Case
    {
        QString branch;
        std::optional<QString> defaultBranch;
        bool offered;
    };
    // Without a known default branch, main and master are taken for it. Once the default is known
    // it alone decides: main gets an offer when the default is trunk, and feature/x gets none when
    // it is itself the default.
    const Case cases[] = {
        { u"main"_s, std::nullopt, false },
        { u"master"_s, std::nullopt, false },
        { u"feature/x"_s, std::nullopt, true },
        { u"main"_s, u"trunk"_s, true },
        { u"trunk"_s, u"trunk"_s, false },
        { u"feature/x"_s, u"feature/x"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.branch.toStdString());
        EXPECT_EQ(RepositoryLine::offersPullRequest(c.branch, c.defaultBranch), c.offered);
    }
}

TEST(RepositoryLineTest, TheDefaultBranchIsTheFirstListedEntryOfTheSameNameInAnyCase)
{
    // Two entries differ from each other in case alone, so the lookup of acme/SITE proves two
    // rules at once: it ignores case, and it stops at Acme/Site with develop instead of going on
    // to acme/site with later.
    const PlatformGitHubRepoList list { { PlatformGitHubRepo(u"acme/other"_s, false, u"trunk"_s, 1),
                                            PlatformGitHubRepo(u"Acme/Site"_s, false, u"develop"_s, 1),
                                            PlatformGitHubRepo(u"acme/site"_s, false, u"later"_s, 1),
                                            PlatformGitHubRepo(u"acme/bare"_s, false, std::nullopt, 1) },
        false };
    EXPECT_EQ(RepositoryLine::defaultBranch(lineRepository(u"site"_s, u"acme/SITE"_s), list), u"develop"_s);
    // A listed repository without a default branch, an unlisted one, one with no GitHub name and
    // an absent list all give nullopt. offersPullRequest accepts that as its second argument and
    // then falls back to main and master.
    EXPECT_EQ(RepositoryLine::defaultBranch(lineRepository(u"bare"_s, u"acme/bare"_s), list), std::nullopt);
    EXPECT_EQ(RepositoryLine::defaultBranch(lineRepository(u"gone"_s, u"acme/gone"_s), list), std::nullopt);
    EXPECT_EQ(RepositoryLine::defaultBranch(lineRepository(u"site"_s), list), std::nullopt);
    EXPECT_EQ(RepositoryLine::defaultBranch(lineRepository(u"site"_s, u"acme/site"_s), std::nullopt), std::nullopt);
}

TEST(RepositoryLineTest, OnlyAnAgentAwakeCanPullOrPush)
{
    const PlatformAgentState awake[] = { PlatformAgentState::idle, PlatformAgentState::running,
        PlatformAgentState::waitingUser, PlatformAgentState::waitingAgent };
    // The last entry is a raw name that is not among the known states. It must count as asleep, so
    // an unfamiliar state does not allow a pull or push.
    const PlatformAgentState asleep[] = { PlatformAgentState::created, PlatformAgentState::starting,
        PlatformAgentState::suspended, PlatformAgentState::archived, PlatformAgentState::moving,
        PlatformAgentState::failed, PlatformAgentState::terminated, PlatformAgentState::fromRaw(u"dozing"_s) };
    for (const PlatformAgentState &state : awake)
        EXPECT_TRUE(RepositoryLine::awake(state)) << state.raw().toStdString();
    for (const PlatformAgentState &state : asleep)
        EXPECT_FALSE(RepositoryLine::awake(state)) << state.raw().toStdString();
}

TEST(RepositoryLineTest, TheStatusJoinsTheCommitsToMoveAndTheUncommittedWords)
{
    // Commit counts come first and the uncommitted words last, joined by the same middle dot that
    // sync uses. Counts of 0 and 0 add no part, so the text equals the one with no counts at all.
    EXPECT_EQ(RepositoryLine::status(lineRepository(u"."_s)), u"Nothing uncommitted"_s);
    EXPECT_EQ(RepositoryLine::status(lineRepository(u"."_s, std::nullopt, u"main"_s, true)), u"Uncommitted changes"_s);
    EXPECT_EQ(RepositoryLine::status(lineRepository(u"."_s, std::nullopt, u"main"_s, true, 2, 1)),
        u"2 commits to push · 1 commit to pull · Uncommitted changes"_s);
    EXPECT_EQ(RepositoryLine::status(lineRepository(u"."_s, std::nullopt, u"main"_s, false, 0, 0)),
        u"Nothing uncommitted"_s);
}

TEST(RepositoryLineTest, BranchEncoding)
{
    // Slashes stay, and so do letters such as é. Characters with a meaning in a URL are escaped: #
    // to %23, ? to %3F, % to %25, & to %26. The invisible U+FEFF becomes its three UTF-8 bytes,
    // %EF%BB%BF. Three kinds of name give nullopt: one with two dots in a row, which Git does not
    // allow, an empty one, and one holding half a surrogate pair, which has no UTF-8 form.
    const std::pair<QString, std::optional<QString>> cases[] = {
        { u"main"_s, u"main"_s },
        { u"feature/a b"_s, u"feature/a%20b"_s },
        { u"fix-1.2_x~y"_s, u"fix-1.2_x~y"_s },
        { u"café/ünï"_s, u"café/ünï"_s },
        { u"a#b?c%d&e"_s, u"a%23b%3Fc%25d%26e"_s },
        { u"a\uFEFFb"_s, u"a%EF%BB%BFb"_s },
        { u"a..b"_s, std::nullopt },
        { u""_s, std::nullopt },
        { u"bad"_s + QChar(0xD800), std::nullopt },
    };
    for (const auto &[branch, encoded] : cases) {
        SCOPED_TRACE(branch.toStdString());
        EXPECT_EQ(RepositoryLine::encoded(branch), encoded);
    }
}

TEST(RepositoryLineTest, GitHubAddressesOnlyForPlainFullNames)
{
    struct Case
    {
        const char *name;
        std::optional<QUrl> address;
        std::optional<QString> expected;
    };
    // A branch that can't be encoded costs page just the branch part, so x..y still opens the
    // repository, but pullRequest has nothing to compare without it and gives no address. A name
    // must be one owner and one repository: app and a/b/c are refused, as are a space, a trailing
    // line feed and an @. The repository names . and .. are refused too, which in a URL path are
    // steps and not names; ..x is an ordinary name and stays.
    const Case cases[] = {
        { "repository page", RepositoryLine::page(u"acme/app"_s, std::nullopt), u"https://github.com/acme/app"_s },
        { "branch page", RepositoryLine::page(u"acme/app"_s, u"feature/a b"_s),
            u"https://github.com/acme/app/tree/feature/a%20b"_s },
        { "branch that does not encode", RepositoryLine::page(u"acme/app"_s, u"x..y"_s),
            u"https://github.com/acme/app"_s },
        { "pull request", RepositoryLine::pullRequest(u"acme/app.js"_s, u"feature/a b"_s),
            u"https://github.com/acme/app.js/compare/feature/a%20b?expand=1"_s },
        { "pull request, bad branch", RepositoryLine::pullRequest(u"acme/app"_s, u"a..b"_s), std::nullopt },
        { "pull request, empty branch", RepositoryLine::pullRequest(u"acme/app"_s, u""_s), std::nullopt },
        { "owner/..", RepositoryLine::page(u"owner/.."_s, std::nullopt), std::nullopt },
        { "owner/.", RepositoryLine::pullRequest(u"owner/."_s, u"dev"_s), std::nullopt },
        { "a space", RepositoryLine::page(u"acme/my app"_s, std::nullopt), std::nullopt },
        { "no owner", RepositoryLine::page(u"app"_s, std::nullopt), std::nullopt },
        { "three parts", RepositoryLine::page(u"a/b/c"_s, std::nullopt), std::nullopt },
        { "a trailing line feed", RepositoryLine::page(u"acme/app\n"_s, std::nullopt), std::nullopt },
        { "another host", RepositoryLine::page(u"evil.com@acme/app"_s, std::nullopt), std::nullopt },
        { "dots inside the name", RepositoryLine::github(u"acme/..x"_s, u""_s), u"https://github.com/acme/..x"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineAddress(c.address), c.expected);
        // Looks at the parsed host as well as the text, which shows that no part of the name was
        // read as the host.
        if (c.address) {
            EXPECT_EQ(c.address->host(), u"github.com"_s);
        }
    }
}

TEST(RepositoryLineTest, Texts)
{
    const std::pair<QString, QString> texts[] = {
        { RepositoryLine::noBranch(), u"no branch"_s },
        { RepositoryLine::dirty(), u"Uncommitted changes"_s },
        { RepositoryLine::clean(), u"Nothing uncommitted"_s },
        { RepositoryLine::pull(), u"Pull"_s },
        { RepositoryLine::push(), u"Push"_s },
        { RepositoryLine::pulling(), u"Pulling…"_s },
        { RepositoryLine::pushing(), u"Pushing…"_s },
        { RepositoryLine::openPullRequest(), u"Open PR"_s },
        { RepositoryLine::asleepHelp(), u"The agent is asleep. Start it or send it a message, then pull or push."_s },
        { RepositoryLine::more(3), u"+3 more"_s },
        { RepositoryLine::pullHelp(u"dev"_s),
            u"Pull from GitHub: brings GitHub’s newer commits on dev into the agent’s workspace."_s },
        { RepositoryLine::pushHelp(u"dev"_s), u"Push to GitHub: sends the agent’s commits on dev to GitHub."_s },
        { RepositoryLine::pullRequestHelp(u"dev"_s),
            u"Pushes dev to GitHub, then opens GitHub’s page for a new pull request from it."_s },
        { RepositoryLine::pullRequestNeedsBranch(u"main"_s),
            u"A pull request needs a branch of its own. main is the repository’s default branch: its commits go to "
            u"GitHub with Push. Ask the agent to work on a branch first."_s },
        { RepositoryLine::pullRequestOpened(u"dev"_s, u"acme/app"_s),
            u"dev is on GitHub. Finish the pull request on GitHub’s page, open in your browser."_s },
    };
    for (const auto &[text, expected] : texts)
        EXPECT_EQ(text, expected);
    // The repository name is accepted but has no place in the wording, so two different names must
    // give the same sentence.
    EXPECT_EQ(RepositoryLine::pullRequestOpened(u"dev"_s, u"other/repo"_s),
        RepositoryLine::pullRequestOpened(u"dev"_s, u"acme/app"_s));
}

} // namespace
} // namespace quenby
