/*
 * Checks how CloudDeleteWarning turns a pod's report of unsaved work into a kind and the exact
 * lines shown before a delete. The report, the commit heads already saved on this computer and
 * whether the command runs inside the project's repository go in through the assessed helper. A
 * missing report gives unknown, a report with nothing to lose gives clean, and anything else gives
 * unsaved with bullets followed by closing advice. The final test covers the typed name that
 * confirms a delete.
 */
#include "Pods/CloudDeleteWarning.h"

#include "Pods/CloudUnsavedWork.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Kind = CloudDeleteWarning::Kind;
using Repository = CloudUnsavedWork::Repository;
using Branch = CloudUnsavedWork::Branch;

// Bullets show the first seven characters of a head, so this one appears as 0123456.
const QString kHead = u"0123456789abcdef0123456789abcdef01234567"_s;
// Belongs to no branch in these tests; it stands for a saved commit that does not help.
const QString kOtherHead = u"fedcba9876543210fedcba9876543210fedcba98"_s;
const QString kDeleting = u"Deleting removes the pod's disk and everything on it. Your provider setup and history "
                          u"stay: they live in your shared home, not on the pod."_s;
// Expected only when at least one branch is listed as unpushed, since a fetch brings back commits
// and nothing else. The 3f9a in it is the id that assessed passes in.
const QString kFetch = u"To keep the commits, fetch them first from this project's folder on your computer: larkwell "
                       u"fetch 3f9a  (it starts the pod)"_s;
// Expected only when a branch is listed and the check runs outside the repository, where commits
// already fetched cannot be counted.
const QString kCount = u"Run `larkwell rm` from the project's folder to count commits you have already fetched."_s;
// Expected when uncommitted changes or loose files were listed; a branch alone does not bring it.
const QString kUncommitted
    = u"Uncommitted changes and loose files need a commit in the pod before a fetch can bring them back."_s;

// Fixes the name app and the id 3f9a, which the expected texts spell out. By default no head is
// saved and the check runs inside the repository.
CloudDeleteWarning assessed(
    const std::optional<CloudUnsavedWork> &work, const QSet<QString> &saved = {}, bool inRepository = true)
{
    return CloudDeleteWarning::assess(u"app"_s, u"3f9a"_s, work, saved, inRepository);
}

CloudUnsavedWork workOf(QList<Repository> repositories, qint64 looseFiles = 0)
{
    CloudUnsavedWork work;
    work.repositories = std::move(repositories);
    work.looseFiles = looseFiles;
    return work;
}

Repository repository(QString path, qint64 uncommitted, QStringList changed, QList<Branch> branches = {})
{
    return Repository { std::move(path), uncommitted, std::move(changed), std::move(branches) };
}

} // namespace

TEST(CloudDeleteWarningTest, WithoutAReportNothingIsKnown)
{
    // Without a report the saved heads and the repository flag must change nothing, so both flag
    // values expect the same text even though kHead is saved.
    for (const bool inRepository : { true, false }) {
        const CloudDeleteWarning warning = assessed(std::nullopt, { kHead }, inRepository);
        EXPECT_EQ(warning.kind, Kind::unknown);
        // Not knowing is treated like a possible loss: the name has to be typed.
        EXPECT_TRUE(warning.requiresName());
        EXPECT_EQ(warning.lines,
            (QStringList {
                u"Larkwell can't tell whether app has unsaved work: it stopped before this check existed, or its "
                u"machine ended without stopping."_s,
                u"Deleting removes the pod's disk and everything on it. Anything not pushed or fetched is gone. Your "
                u"provider setup and history stay: they live in your shared home, not on the pod."_s,
                u"To find out first, open it with `larkwell start 3f9a` and stop it again."_s,
            }));
    }
}

TEST(CloudDeleteWarningTest, AnEmptyReportIsClean)
{
    // A report with nothing in it differs from no report at all: it states that the pod was
    // checked, so the kind is clean and no name is asked for.
    const CloudDeleteWarning warning = assessed(CloudUnsavedWork {});
    EXPECT_EQ(warning.kind, Kind::clean);
    EXPECT_FALSE(warning.requiresName());
    EXPECT_EQ(warning.lines,
        (QStringList {
            u"app has nothing unsaved: no uncommitted changes, and every commit is pushed or fetched."_s,
            u"Deleting removes the pod's disk. Your provider setup and history stay: they live in your shared home, "
            u"not on the pod."_s,
        }));
}

// The count decides how many names are shown. With 3 changes and two names the bullet reads "a, b,
// and 1 more"; with 2 changes and five names it stops after b and adds nothing. An empty path
// drops the label and its colon.
TEST(CloudDeleteWarningTest, UncommittedChangesNameTheirFilesAndHowManyMore)
{
    const struct
    {
        const char *name;
        Repository repository;
        QString bullet;
    } cases[] = {
        { "more changes than names", repository(u"app"_s, 3, { u"a"_s, u"b"_s }),
            u"  \u2022 app: 3 uncommitted changes: a, b, and 1 more"_s },
        { "one change", repository(u"app"_s, 1, { u"a"_s }), u"  \u2022 app: 1 uncommitted change: a"_s },
        { "more names than changes", repository(u"app"_s, 2, { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s }),
            u"  \u2022 app: 2 uncommitted changes: a, b"_s },
        { "no label for an empty path", repository(QString(), 1, { u"x y"_s }),
            u"  \u2022 1 uncommitted change: x y"_s },
        // A pod that names no file: an empty list of names, then how many more.
        { "no names", repository(u"app"_s, 3, {}), u"  \u2022 app: 3 uncommitted changes: , and 3 more"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // No branch is involved, so neither the fetch nor the count line may appear, although the
        // check runs outside the repository.
        const CloudDeleteWarning warning = assessed(workOf({ c.repository }), {}, false);
        EXPECT_EQ(warning.kind, Kind::unsaved);
        EXPECT_EQ(warning.lines,
            (QStringList { u"app has work that is saved nowhere else:"_s, c.bullet, kDeleting, kUncommitted }));
    }
}

// A branch is listed when it has a positive number of unpushed commits and its head is not among
// the saved ones. Counts of 0 and -3 therefore give clean. When both branches are unpushed and
// only kHead is saved, main disappears and HEAD stays.
TEST(CloudDeleteWarningTest, UnpushedBranchesAreListedUnlessThisComputerHasTheirHead)
{
    const Branch unpushed { u"main"_s, kHead, 2 };
    // A head shorter than seven characters is shown whole, and a count of 1 takes the singular
    // "commit".
    const Branch other { u"HEAD"_s, u"abc"_s, 1 };
    const QString mainLine = u"  \u2022 src/app: main: 2 commits not pushed or fetched (0123456)"_s;
    const QString otherLine = u"  \u2022 src/app: HEAD: 1 commit not pushed or fetched (abc)"_s;
    const struct
    {
        const char *name;
        QList<Branch> branches;
        QSet<QString> saved;
        bool inRepository;
        Kind kind;
        QStringList bullets;
        bool countLine;
    } cases[] = {
        { "saved locally", { unpushed }, { kHead }, true, Kind::clean, {}, false },
        { "nothing saved, in the repository", { unpushed }, {}, true, Kind::unsaved, { mainLine }, false },
        { "nothing saved, outside the repository", { unpushed }, {}, false, Kind::unsaved, { mainLine }, true },
        { "another head saved", { unpushed, other }, { kOtherHead }, false, Kind::unsaved, { mainLine, otherLine },
            true },
        { "one of two saved", { unpushed, other }, { kHead }, true, Kind::unsaved, { otherLine }, false },
        { "nothing unpushed", { Branch { u"main"_s, kHead, 0 }, Branch { u"x"_s, kHead, -3 } }, {}, false, Kind::clean,
            {}, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The repository names a changed file but counts 0 changes. The count rules, so no bullet
        // for "ignored" and no line about uncommitted work may turn up.
        const CloudDeleteWarning warning
            = assessed(workOf({ repository(u"src/app"_s, 0, { u"ignored"_s }, c.branches) }), c.saved, c.inRepository);
        EXPECT_EQ(warning.kind, c.kind);
        // Only the kind is checked for clean results; their text is covered by the test for an
        // empty report.
        if (c.kind == Kind::clean)
            continue;
        // The order is fixed: heading, bullets, the line about deleting, the fetch advice, then
        // the count line where it applies.
        QStringList expected { u"app has work that is saved nowhere else:"_s };
        expected += c.bullets;
        expected += { kDeleting, kFetch };
        if (c.countLine)
            expected.append(kCount);
        EXPECT_EQ(warning.lines, expected);
    }
}

TEST(CloudDeleteWarningTest, LooseFilesAloneAskForACommitButNoFetch)
{
    // Loose files belong to no repository, so there is nothing to fetch yet and the advice is
    // limited to committing them first.
    const CloudDeleteWarning one = assessed(workOf({}, 1), {}, false);
    EXPECT_EQ(one.kind, Kind::unsaved);
    EXPECT_EQ(one.lines,
        (QStringList { u"app has work that is saved nowhere else:"_s, u"  \u2022 1 file outside any git repository"_s,
            kDeleting, kUncommitted }));
    EXPECT_EQ(assessed(workOf({}, 4)).lines.at(1), u"  \u2022 4 files outside any git repository"_s);
    // Negative counts are treated as nothing, both for changes in a repository and for loose
    // files, and the result is clean.
    EXPECT_EQ(assessed(workOf({ repository(u"a"_s, -1, { u"x"_s }) }, -2)).kind, Kind::clean);
}

TEST(CloudDeleteWarningTest, EverythingTogetherKeepsRepositoryOrderAndAllClosingLines)
{
    // Each repository is finished before the next begins, with its changes ahead of its branches,
    // and loose files come last. The four closing lines then follow in a fixed order: deleting,
    // fetch, count, uncommitted.
    const CloudDeleteWarning warning = assessed(
        workOf(
            { repository(u"one"_s, 1, { u"f"_s }, { Branch { u"dev"_s, kHead, 3 } }), repository(u"two"_s, 2, {}, {}) },
            5),
        {}, false);
    EXPECT_EQ(warning.lines,
        (QStringList { u"app has work that is saved nowhere else:"_s, u"  \u2022 one: 1 uncommitted change: f"_s,
            u"  \u2022 one: dev: 3 commits not pushed or fetched (0123456)"_s,
            u"  \u2022 two: 2 uncommitted changes: , and 2 more"_s, u"  \u2022 5 files outside any git repository"_s,
            kDeleting, kFetch, kCount, kUncommitted }));
}

// White space, line breaks included, is trimmed from both ends of the typed text. Inside the name
// a space still counts, as does case, and empty input does not confirm.
TEST(CloudDeleteWarningTest, TheTypedNameMustMatchExactlyApartFromWhiteSpace)
{
    const std::pair<QString, bool> cases[] = {
        { u"app"_s, true },
        { u"  app\n"_s, true },
        { u"\tapp \r\n"_s, true },
        { u"App"_s, false },
        { u"ap p"_s, false },
        { QString(), false },
    };
    for (const auto &[typed, confirms] : cases)
        EXPECT_EQ(CloudDeleteWarning::confirms(typed, u"app"_s), confirms) << typed.toStdString();
}
