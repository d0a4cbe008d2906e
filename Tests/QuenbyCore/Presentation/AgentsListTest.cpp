/*
 * Pins how cloud sessions become the rows of the agents list, and how the finished rows become the
 * banner and the summary above it. A row is worked out from the session record, the known session
 * types and the current time, which a test clock supplies so that durations come out the same on
 * each run. The banner and the summary take rows alone, so their tests build rows by hand and skip
 * the records. Most tables start from one running session and change just what the case is about.
 */
#include "Presentation/AgentsList.h"

#include "Cloud/CloudWords.h"

#include "Pods/CloudSessionRecord.h"
#include "Pods/CloudType.h"

#include "Support/JsonText.h"
#include "Support/TestClock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// A running session of a runtime the catalogue does not know, so its agent name is its id.
CloudSessionRecord agentsListSession()
{
    // The tests rely on what is absent here: no definition, repository, error or behind flag, so a
    // case sets the one it needs. The activation time lies 65 minutes before the test clock's
    // time, which gives the "1h 5m" in the rows below.
    return CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"helper-bot","project":"shop","machine":"standard","phase":"cloud","revision":1,)"
        R"("activatedAt":"2026-01-01T10:55:00Z"})"));
}

AgentRow agentsListRowWith(AgentRow::Tone tone, AgentRow::Action action, bool behind, int id)
{
    AgentRow row;
    // The number is padded with zeros to the twelve digits of a UUID's last group, so 1 gives
    // ...000000000001. Rows with different numbers have different ids, which the banner test
    // relies on.
    row.id = QUuid::fromString(u"00000000-0000-4000-8000-%1"_s.arg(id, 12, 10, QChar(u'0')));
    row.tone = tone;
    row.action = action;
    row.behind = behind;
    return row;
}

} // namespace

TEST(AgentsListTest, ARunningSessionBecomesAFullRow)
{
    const test::TestClock clock;
    CloudSessionRecord session = agentsListSession();
    session.definition = u"web"_s;
    // The address gives the project name and the branch its detail. The third value, `abc123`,
    // shows up nowhere in the row.
    session.repository = CloudRepository { u"https://github.com/acme/shop.git"_s, u"main"_s, u"abc123"_s };
    const QList<CloudType> types { CloudType { u"web"_s, u"Web shop"_s, u"root"_s, 3 } };

    AgentRow expected;
    expected.id = session.id;
    // The name comes from the session's own project, while the project column below comes from the
    // repository address.
    expected.name = u"shop"_s;
    expected.kind = u"Web shop · helper-bot"_s;
    expected.place = u"CLOUD"_s;
    expected.state = u"Running"_s;
    expected.tone = AgentRow::Tone::working;
    expected.project = u"acme/shop"_s;
    expected.projectDetail = u"main"_s;
    expected.time = u"1h 5m"_s;
    // 65 minutes are 1.083 hours, shown with two decimals.
    expected.cost = u"1.08 machine-hours"_s;
    expected.action = AgentRow::Action::open;
    EXPECT_EQ(AgentsList::row(session, types, clock.now()), expected);

    // The second session has no definition and no repository. Its kind is then the agent alone and
    // its project reads "Empty project", although the record does name a project. The rows keep
    // the order of the sessions.
    const QList<AgentRow> rows = AgentsList::rows({ session, agentsListSession() }, types, clock.now());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.first(), expected);
    EXPECT_EQ(rows.last().kind, u"helper-bot"_s);
    EXPECT_EQ(rows.last().project, u"Empty project"_s);
    EXPECT_EQ(rows.last().projectDetail, std::nullopt);
}

TEST(AgentsListTest, StateDetailToneAndButtonFollowThePhase)
{
    const test::TestClock clock;
    using Tone = AgentRow::Tone;
    using Action = AgentRow::Action;
    // Both fields are needed: the local phase without the suspended lifecycle is an ended session,
    // as a row further down shows. The cases that add something to a parked session call this
    // first.
    const auto parked = [](CloudSessionRecord &r) {
        r.phase = CloudPhase::local;
        r.lifecycle = CloudLifecycle::suspended;
    };
    struct Case
    {
        const char *name;
        // Runs on a fresh copy of the running session, so no case sees what another one changed.
        std::function<void(CloudSessionRecord &)> change;
        QString state;
        std::optional<QString> detail;
        Tone tone;
        Action action;
        // The dash stands for sessions that are parked, ended or failed, even though the record
        // still has its activation time. An unknown phase goes on counting.
        QString time;
    };
    const QList<Case> cases {
        { "building", [](CloudSessionRecord &r) {
              r.phase = CloudPhase::preparing;
              r.progress = CloudProgress { u"building"_s };
          },
            u"Starting"_s, u"building its setup"_s, Tone::working, Action::none, u"1h 5m"_s },
        { "starting at another stage", [](CloudSessionRecord &r) {
              r.phase = CloudPhase::starting;
              // `building` is a stage with words of its own; this one has none, so the row shows
              // the state without a detail.
              r.progress = CloudProgress { u"host_starting"_s };
          },
            u"Starting"_s, std::nullopt, Tone::working, Action::none, u"1h 5m"_s },
        { "agent stopped, launch absent", [](CloudSessionRecord &r) { r.agentRunning = false; }, u"Running"_s,
            u"at its shell"_s, Tone::working, Action::open, u"1h 5m"_s },
        { "agent stopped in a shell launch", [](CloudSessionRecord &r) {
              r.agentRunning = false;
              // With the launch absent, a stopped agent gives "at its shell". In a session
              // launched as a shell that is nothing special, so the detail stays away.
              r.launch = u"shell"_s;
          },
            u"Running"_s, std::nullopt, Tone::working, Action::open, u"1h 5m"_s },
        { "behind wins over the shell", [](CloudSessionRecord &r) {
              r.agentRunning = false;
              // There is room for one detail: the hint to update replaces "at its shell".
              r.behind = true;
          },
            u"Running"_s, u"Stop it to update"_s, Tone::working, Action::open, u"1h 5m"_s },
        { "stopping", [](CloudSessionRecord &r) { r.phase = CloudPhase::stopping; }, u"Stopping"_s, std::nullopt,
            Tone::idle, Action::none, u"1h 5m"_s },
        { "parked with nothing more to say", parked, u"Stopped"_s, u"files kept"_s, Tone::stopped, Action::start,
            u"—"_s },
        { "parked with a cause and an archive time", [&](CloudSessionRecord &r) {
              parked(r);
              r.suspendReason = u"out_of_disk"_s;
              // Half an hour after the test clock's time, hence "archives in 30m". The parts
              // follow a fixed order: files, cause, archive time.
              r.archivesAt = u"2026-01-01T12:30:00Z"_s;
          },
            u"Stopped"_s, u"files kept · ran out of disk · archives in 30m"_s, Tone::stopped, Action::start, u"—"_s },
        { "parked with a known error", [&](CloudSessionRecord &r) {
              parked(r);
              // A known error takes the place of "files kept" instead of being added to it, and
              // the session can still be started.
              r.error = u"sign_in_required"_s;
          },
            u"Stopped"_s, u"Sign in to Larkwell to use your agents."_s, Tone::stopped, Action::start, u"—"_s },
        { "failed without an error", [](CloudSessionRecord &r) { r.phase = CloudPhase::failed; },
            u"Didn\u2019t start"_s, std::nullopt, Tone::attention, Action::none, u"—"_s },
        { "failed with a known error", [](CloudSessionRecord &r) {
              r.phase = CloudPhase::failed;
              r.error = u"worker_start_failed"_s;
          },
            u"Didn\u2019t start"_s, u"The pod stopped before it was ready. Your session files are preserved."_s, Tone::attention,
            Action::none, u"—"_s },
        { "parked with a code the table keeps silent on", [&](CloudSessionRecord &r) {
              parked(r);
              // The table knows this code but has no words for it here. The bare code is shown, so
              // the row still says that something went wrong; the failed rows below do the same,
              // also for a code the table does not know.
              r.error = u"app_translocated"_s;
          },
            u"Stopped"_s, u"app_translocated"_s, Tone::stopped, Action::start, u"—"_s },
        { "failed with an unknown code", [](CloudSessionRecord &r) {
              r.phase = CloudPhase::failed;
              r.error = u"quota_gremlins"_s;
          },
            u"Didn\u2019t start"_s, u"quota_gremlins"_s, Tone::attention, Action::none, u"—"_s },
        { "failed with a code the table keeps silent on", [](CloudSessionRecord &r) {
              r.phase = CloudPhase::failed;
              r.error = u"app_translocated"_s;
          },
            u"Didn\u2019t start"_s, u"app_translocated"_s, Tone::attention, Action::none, u"—"_s },
        { "parked with a folder cannot resume", [&](CloudSessionRecord &r) {
              parked(r);
              // A local folder takes the start button away from a parked session, and with it the
              // "files kept" detail and the stopped tone.
              r.localPath = u"/home/ada/shop"_s;
          },
            u"Stopped"_s, std::nullopt, Tone::idle, Action::none, u"—"_s },
        { "ended", [](CloudSessionRecord &r) { r.phase = CloudPhase::local; }, u"Ended"_s, std::nullopt, Tone::idle,
            Action::none, u"—"_s },
        { "unknown phase", [](CloudSessionRecord &r) { r.phase = CloudPhase::unknown; }, u"Unknown"_s,
            std::nullopt, Tone::idle, Action::none, u"1h 5m"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudSessionRecord session = agentsListSession();
        c.change(session);
        // No types are passed, as neither the state nor the button depends on them.
        const AgentRow row = AgentsList::row(session, {}, clock.now());
        EXPECT_EQ(row.state, c.state);
        EXPECT_EQ(row.stateDetail, c.detail);
        EXPECT_EQ(row.tone, c.tone);
        EXPECT_EQ(row.action, c.action);
        EXPECT_EQ(row.time, c.time);
        EXPECT_EQ(row.behind, session.behind == true);
    }
}

TEST(AgentsListTest, KindNamesTheSessionTypeBeforeTheAgent)
{
    const test::TestClock clock;
    const QList<CloudType> types {
        CloudType { u"web"_s, u"Web shop"_s, std::nullopt, std::nullopt },
        CloudType { u"data"_s, std::nullopt, std::nullopt, std::nullopt },
        CloudType { u"root"_s, u"Everything"_s, std::nullopt, std::nullopt },
    };
    // The type `root` is left out even though the list has a title for it. A type without a title
    // (`data`) and one missing from the list (`gone`) both show their id, so a deleted type does
    // not blank the row.
    const std::pair<std::optional<QString>, QString> cases[] = {
        { std::nullopt, u"helper-bot"_s },
        { u"root"_s, u"helper-bot"_s },
        { u"web"_s, u"Web shop · helper-bot"_s },
        { u"data"_s, u"data · helper-bot"_s },
        { u"gone"_s, u"gone · helper-bot"_s },
    };
    for (const auto &[definition, kind] : cases) {
        CloudSessionRecord session = agentsListSession();
        session.definition = definition;
        EXPECT_EQ(AgentsList::row(session, types, clock.now()).kind, kind);
    }
}

TEST(AgentsListTest, RepositoryNamesComeFromWebAndSshAddresses)
{
    // The last two parts of the path make the name, without a trailing slash or ".git". In the ssh
    // form the colon ends the host just as a slash would, and extra slashes count for nothing. The
    // host itself is used when no path follows it.
    const std::pair<QString, QString> cases[] = {
        { u"https://github.com/acme/shop.git"_s, u"acme/shop"_s },
        { u"git@github.com:acme/shop.git"_s, u"acme/shop"_s },
        { u"https://github.com/acme/shop/"_s, u"acme/shop"_s },
        { u"https:///github.com/acme/shop"_s, u"acme/shop"_s },
        { u"https://github.com/"_s, u"github.com"_s },
        { u"https://github.com"_s, u"github.com"_s },
        { u"shop.git"_s, u"shop"_s },
        { u"acme/shop"_s, u"acme/shop"_s },
    };
    for (const auto &[url, name] : cases)
        EXPECT_EQ(AgentsList::repositoryName(url), name) << url.toStdString();
}

TEST(AgentsListTest, BannerCountsSessionsWithAnOlderSetup)
{
    using Tone = AgentRow::Tone;
    using Action = AgentRow::Action;
    // Four rows that differ in tone, button and whether they are behind, as the banner goes by
    // these and not by the session.
    const AgentRow stoppedBehind = agentsListRowWith(Tone::stopped, Action::start, true, 1);
    const AgentRow runningBehind = agentsListRowWith(Tone::working, Action::open, true, 2);
    const AgentRow startingBehind = agentsListRowWith(Tone::working, Action::none, true, 3);
    const AgentRow current = agentsListRowWith(Tone::stopped, Action::start, false, 4);

    EXPECT_EQ(AgentsList::banner({}), std::nullopt);
    EXPECT_EQ(AgentsList::banner({ current }), std::nullopt);
    // Both outdated sessions are counted in the sentence, but just the stopped one, which can be
    // started, has its id listed. The current row is ignored.
    EXPECT_EQ(AgentsList::banner({ current, runningBehind, stoppedBehind }),
        (AgentsBanner { u"2 sessions use an older setup of their agent."_s, { stoppedBehind.id }, 1 }));
    // A starting session counts in the sentence, but it adds no id and leaves the number after the
    // ids at 0.
    EXPECT_EQ(AgentsList::banner({ startingBehind, current }),
        (AgentsBanner { u"1 session uses an older setup of its agent."_s, {}, 0 }));
}

TEST(AgentsListTest, SummarySpellsSmallCounts)
{
    using Tone = AgentRow::Tone;
    const auto rowsOf = [](int working, int other) {
        QList<AgentRow> rows;
        for (int i = 0; i < working; ++i)
            rows.append(agentsListRowWith(Tone::working, AgentRow::Action::open, false, i));
        // Numbers from 100 up keep these ids apart from those of the working rows.
        for (int i = 0; i < other; ++i)
            rows.append(agentsListRowWith(Tone::idle, AgentRow::Action::none, false, 100 + i));
        return rows;
    };
    struct Case
    {
        int working;
        int other;
        QString summary;
    };
    // Counts up to nine are spelled out and larger ones are digits, each number by itself: "12
    // sessions, five of them". One working session out of one gets a wording of its own, since
    // "all of them" would not fit, and with none working the second half is dropped.
    const QList<Case> cases {
        { 0, 0, u"No sessions yet."_s },
        { 0, 1, u"One session."_s },
        { 1, 0, u"One session, working right now."_s },
        { 0, 3, u"Three sessions."_s },
        { 1, 2, u"Three sessions, one of them working right now."_s },
        { 5, 7, u"12 sessions, five of them working right now."_s },
        { 10, 2, u"12 sessions, 10 of them working right now."_s },
        { 2, 0, u"Two sessions, all of them working right now."_s },
        { 9, 0, u"Nine sessions, all of them working right now."_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgentsList::summary(rowsOf(c.working, c.other)), c.summary) << c.working << "+" << c.other;
}
