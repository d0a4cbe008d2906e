#include "Pods/PodWorkspaces.h"

#include "Pods/CloudSessionRecord.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QUuid numbered(int n)
{
    return QUuid::fromString(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

PodWorkspace workspaceAt(int n, qint64 position, QString name = u"w"_s)
{
    return PodWorkspace { numbered(n), std::move(name), position, std::nullopt };
}

CloudSessionRecord sessionIn(int n, std::optional<QUuid> workspace, CloudPhase phase = CloudPhase::cloud)
{
    CloudSessionRecord record = CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"p","machine":"standard","phase":"cloud","revision":1})"));
    record.id = numbered(100 + n);
    record.workspace = workspace;
    record.phase = phase;
    return record;
}

QList<QUuid> idsOf(const QList<CloudSessionRecord> &records)
{
    QList<QUuid> ids;
    for (const CloudSessionRecord &record : records)
        ids.append(record.id);
    return ids;
}

} // namespace

TEST(PodWorkspacesTest, AnAccountWithoutWorkspacesShowsTheFallbackOne)
{
    const QList<PodWorkspace> shown = PodWorkspaces::fallback({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(),
        (PodWorkspace {
            QUuid::fromString(u"00000000-0000-0000-0000-00000000f1a7"_s), u"My workspace"_s, 0, std::nullopt }));
    EXPECT_EQ(PodWorkspaces::fallbackID(), shown.first().id);

    const QList<CloudSessionRecord> records { sessionIn(1, std::nullopt), sessionIn(2, numbered(9)) };
    EXPECT_EQ(idsOf(PodWorkspaces::sessions(records, PodWorkspaces::fallbackID(), shown)), idsOf(records));
}

TEST(PodWorkspacesTest, WorkspacesAreSortedByPositionKeepingTiesInOrder)
{
    const QList<PodWorkspace> sorted = PodWorkspaces::fallback(
        { workspaceAt(1, 2), workspaceAt(2, 0), workspaceAt(3, 1, u"first one"_s), workspaceAt(4, 1) });
    QList<QUuid> ids;
    for (const PodWorkspace &workspace : sorted)
        ids.append(workspace.id);
    EXPECT_EQ(ids, (QList<QUuid> { numbered(2), numbered(3), numbered(4), numbered(1) }));
}

TEST(PodWorkspacesTest, ASessionBelongsToItsWorkspaceOrElseToTheFirst)
{
    const QList<PodWorkspace> all { workspaceAt(1, 0), workspaceAt(2, 1) };
    const struct
    {
        const char *name;
        std::optional<QUuid> named;
        QList<PodWorkspace> among;
        std::optional<QUuid> home;
    } cases[] = {
        { "its own", numbered(2), all, numbered(2) },
        { "none named", std::nullopt, all, numbered(1) },
        { "one that is gone", numbered(7), all, numbered(1) },
        { "no workspaces", numbered(1), {}, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PodWorkspaces::home(sessionIn(1, c.named), c.among), c.home);
    }
    EXPECT_TRUE(PodWorkspaces::sessions({ sessionIn(1, numbered(1)) }, numbered(1), {}).isEmpty());
}

TEST(PodWorkspacesTest, DeletingTheFirstWorkspaceCountsStraySessionsOnlyWhenNotExact)
{
    const QList<PodWorkspace> all { workspaceAt(1, 0, u"Main"_s), workspaceAt(2, 1) };
    const QList<CloudSessionRecord> records { sessionIn(1, numbered(1)), sessionIn(2, numbered(2)),
        sessionIn(3, numbered(7)), sessionIn(4, std::nullopt) };

    EXPECT_EQ(PodWorkspaces::deletion(all.first(), records, all, false).sessions,
        (QList<QUuid> { numbered(101), numbered(103), numbered(104) }));
    EXPECT_EQ(PodWorkspaces::deletion(all.first(), records, all, true).sessions, (QList<QUuid> { numbered(101) }));
    EXPECT_EQ(PodWorkspaces::deletion(all.last(), records, all, false).sessions, (QList<QUuid> { numbered(102) }));
}

TEST(PodWorkspacesTest, TheConfirmationSaysWhatGoesWithTheWorkspace)
{
    const PodWorkspace build = workspaceAt(1, 0, u"Build"_s);
    const QList<PodWorkspace> all { build };

    const WorkspaceDeletion none = PodWorkspaces::deletion(build, {}, all, true);
    EXPECT_EQ(
        none, (WorkspaceDeletion { {}, {}, {}, u"Delete Build?"_s, u"It has no sessions."_s, u"Delete workspace"_s }));

    const WorkspaceDeletion one = PodWorkspaces::deletion(build, { sessionIn(1, std::nullopt) }, all, false);
    EXPECT_EQ(one.message,
        u"This deletes its session and everything on it: its files, conversations and setup changes. If it's "
        u"running, it's stopped first. This can't be undone."_s);
    EXPECT_EQ(one.button, u"Delete workspace and 1 session"_s);

    const WorkspaceDeletion three = PodWorkspaces::deletion(build,
        { sessionIn(1, build.id, CloudPhase::cloud), sessionIn(2, build.id, CloudPhase::stopping),
            sessionIn(3, build.id, CloudPhase::local) },
        all, true);
    EXPECT_EQ(three.sessions, (QList<QUuid> { numbered(101), numbered(102), numbered(103) }));
    EXPECT_EQ(three.toStop, (QList<QUuid> { numbered(101) }));
    EXPECT_EQ(three.running, (QList<QUuid> { numbered(101), numbered(102) }));
    EXPECT_EQ(three.title, u"Delete Build?"_s);
    EXPECT_EQ(three.message,
        u"This deletes its 3 sessions and everything on them: their files, conversations and setup changes. Running "
        u"sessions are stopped first. This can't be undone."_s);
    EXPECT_EQ(three.button, u"Delete workspace and 3 sessions"_s);
}

TEST(PodWorkspacesTest, SessionsToStopAndStillRunningFollowThePhase)
{
    const PodWorkspace build = workspaceAt(1, 0);
    QList<CloudSessionRecord> records;
    int n = 0;
    for (const CloudPhase &phase : CloudPhase::allCases())
        records.append(sessionIn(++n, build.id, phase));
    const WorkspaceDeletion deletion = PodWorkspaces::deletion(build, records, { build }, true);
    // preparing, ready, starting, cloud
    EXPECT_EQ(deletion.toStop, (QList<QUuid> { numbered(101), numbered(102), numbered(103), numbered(104) }));
    // all but local (7) and failed (8)
    EXPECT_EQ(deletion.running,
        (QList<QUuid> {
            numbered(101), numbered(102), numbered(103), numbered(104), numbered(105), numbered(106), numbered(109) }));
}
