/*
 * Covers the text the pod commands print and the decisions behind it: which pods are listed, which
 * one a typed id means, what a pod costs, and how git's branch listing is read. The pod tests
 * start from cliTestPod, a running pod with few fields set, change some fields and compare exact
 * words. Time comes from a test clock standing at noon UTC on 1 January 2026, so ages and
 * countdowns are fixed. The table and describe tests show together the states, costs, short ids
 * and times left that other tests check one at a time.
 */
#include "CommandLine/CloudCLI.h"

#include "Cloud/CloudFailure.h"
#include "Pods/CloudSessionRecord.h"
#include "Pods/CloudType.h"

#include "Support/JsonText.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Noon on 1 January 2026, the test clock's start.
CloudSessionRecord cliTestPod()
{
    // The record leaves out a start time, a lifecycle and a launch, so a test sees "—" or a
    // default until it sets them. Its device is the one podThisComputer names, which keeps the
    // other-computer notes away unless a test changes it.
    return CloudSessionRecord::decode(test::jsonObject(
        R"({"id":"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a","device":"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",)"
        R"("agent":"claude","project":"p","machine":"standard","phase":"cloud","revision":1})"));
}

} // namespace

TEST(CloudCLITest, StateWordsFollowThePhaseAndWhatThePodHolds)
{
    const test::TestClock clock;
    struct Case
    {
        const char *name;
        std::function<void(CloudSessionRecord &)> change;
        QString state;
    };
    // The phase decides for a pod that is on its way, running or stopping; for local and failed
    // pods the lifecycle decides. Idle from 11:55 to noon gives 5m, and a time after now counts as
    // 0s instead of going negative. An unknown suspend reason is left out of the words. A missing
    // lifecycle reads as ended, an unknown one as not running.
    const QList<Case> cases {
        { "preparing", [](CloudSessionRecord &r) { r.phase = CloudPhase::preparing; }, u"starting"_s },
        { "ready", [](CloudSessionRecord &r) { r.phase = CloudPhase::ready; }, u"starting"_s },
        { "running", [](CloudSessionRecord &) {}, u"running"_s },
        { "agent stopped", [](CloudSessionRecord &r) { r.agentRunning = false; }, u"running · shell"_s },
        { "shell launch with its agent stopped",
            [](CloudSessionRecord &r) {
                r.agentRunning = false;
                // A pod launched as a shell has no agent to miss, so the added word shell is
                // dropped.
                r.launch = u"shell"_s;
            },
            u"running"_s },
        { "idle", [](CloudSessionRecord &r) { r.idleSince = u"2026-01-01T11:55:00Z"_s; }, u"running · idle 5m"_s },
        { "idle since after now", [](CloudSessionRecord &r) { r.idleSince = u"2026-01-01T12:01:00Z"_s; },
            u"running · idle 0s"_s },
        { "returning", [](CloudSessionRecord &r) { r.phase = CloudPhase::returning; }, u"stopping"_s },
        { "suspended with a cause and an archive time",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::suspended;
                r.suspendReason = u"out_of_memory"_s;
                // Two hours and 30 seconds after the clock, rounded down to 2h.
                r.archivesAt = u"2026-01-01T14:00:30Z"_s;
            },
            u"stopped · ran out of memory · archives in 2h"_s },
        { "suspended for an unknown reason",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::failed;
                // The lifecycle wins over the failed phase here, so the pod reads as stopped.
                r.lifecycle = CloudLifecycle::suspended;
                r.suspendReason = u"tired"_s;
            },
            u"stopped"_s },
        { "archived",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::archived;
                r.expiresAt = u"2026-01-04T12:00:00Z"_s;
            },
            u"archived · deleted in 3d"_s },
        { "lifecycle unknown",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::unknown;
            },
            u"not running"_s },
        { "no lifecycle", [](CloudSessionRecord &r) { r.phase = CloudPhase::local; }, u"ended"_s },
        { "unknown phase", [](CloudSessionRecord &r) { r.phase = CloudPhase::unknown; }, u"unknown"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh record, since the change is made in place and would carry over
        // into the next one.
        CloudSessionRecord record = cliTestPod();
        c.change(record);
        EXPECT_EQ(CloudCLI::state(record, clock.now()), c.state);
    }
}

TEST(CloudCLITest, CostIsMachineHoursOrWhatAStoppedPodKeeps)
{
    const test::TestClock clock;
    struct Case
    {
        const char *name;
        std::function<void(CloudSessionRecord &)> change;
        QString cost;
    };
    // Machine-hours are the hours since activation times the weight of the size: one hour on large
    // is 1 × 2 = 2.00. A stopped pod shows what it keeps, not what it has used, so the suspended
    // row ignores its start time. Its disk follows maxMachine, giving 80 GiB for xl although the
    // machine field still says standard.
    const QList<Case> cases {
        { "running an hour on a large machine",
            [](CloudSessionRecord &r) {
                r.machine = CloudMachine::large;
                r.activatedAt = u"2026-01-01T11:00:00Z"_s;
            },
            u"2.00 machine-hours"_s },
        { "running with no start", [](CloudSessionRecord &) {}, u"—"_s },
        { "archived",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::archived;
            },
            u"snapshot"_s },
        { "suspended keeps the largest disk it had",
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::suspended;
                r.maxMachine = CloudMachine::xl;
                r.activatedAt = u"2026-01-01T11:00:00Z"_s;
            },
            u"80 GiB disk"_s },
        { "ended", [](CloudSessionRecord &r) { r.phase = CloudPhase::failed; }, u"—"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudSessionRecord record = cliTestPod();
        c.change(record);
        EXPECT_EQ(CloudCLI::cost(record, clock.now()), c.cost);
    }
}

TEST(CloudCLITest, TimeLeftRoundsDownToTheLargestUnit)
{
    const test::TestClock clock;
    const QDateTime now = clock.now();
    // The values sit on either side of a unit change. A minute or less, or a time already past, is
    // soon; 61 seconds is 1m; 86399 seconds is 23h because the rest is dropped, and one more
    // second makes 1d.
    const std::pair<qint64, QString> cases[] = {
        { -30, u"soon"_s },
        { 60, u"soon"_s },
        { 61, u"in 1m"_s },
        { 3599, u"in 59m"_s },
        { 3600, u"in 1h"_s },
        { 86399, u"in 23h"_s },
        { 86400, u"in 1d"_s },
        { 3 * 86400 + 5, u"in 3d"_s },
    };
    for (const auto &[seconds, words] : cases)
        EXPECT_EQ(CloudCLI::until(now.addSecs(seconds), now), words) << seconds;
}

namespace {

// The same id as the device in cliTestPod, so pods count as started here by default.
const QUuid podThisComputer(u"c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f"_s);
const QUuid podOtherComputer(u"99999999-a5b6-4c7d-8e9f-0a1b2c3d4e5f"_s);

CloudSessionRecord podWith(const QString &id, std::function<void(CloudSessionRecord &)> change)
{
    CloudSessionRecord record = cliTestPod();
    record.id = QUuid(id);
    change(record);
    return record;
}

// Order and repeats are kept, which the listing test depends on.
QList<QUuid> podIDs(const QList<CloudSessionRecord> &records)
{
    QList<QUuid> ids;
    for (const CloudSessionRecord &record : records)
        ids.append(record.id);
    return ids;
}

CloudType podType(const QString &name, std::optional<QString> title = {}, std::optional<QString> extends = {})
{
    return CloudType { name, std::move(title), std::move(extends), std::nullopt };
}

} // namespace

TEST(CloudCLITest, ListedKeepsTheLivePodsInDisplayOrder)
{
    const test::TestClock clock;
    // The inner lambda captures the text by value, as it runs after started has returned.
    const auto started = [](const QString &at) { return [at](CloudSessionRecord &r) { r.activatedAt = at; }; };
    // The local pod with an active lifecycle has ended and is left out. Of the rest, the two
    // without a start come first, ordered by id although they are given the other way round; then
    // the starts run from newest to oldest: 11:00, 10:00, 09:00.
    const QList<CloudSessionRecord> records {
        podWith(u"00000000-0000-4000-8000-00000000000b"_s, started(u"2026-01-01T10:00:00Z"_s)),
        podWith(u"00000000-0000-4000-8000-00000000000a"_s,
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::active;
            }),
        podWith(u"00000000-0000-4000-8000-00000000000c"_s, started(u"2026-01-01T11:00:00Z"_s)),
        podWith(u"00000000-0000-4000-8000-0000000000ff"_s, [](CloudSessionRecord &) {}),
        podWith(u"00000000-0000-4000-8000-0000000000ee"_s,
            [](CloudSessionRecord &r) {
                r.phase = CloudPhase::failed;
                r.lifecycle = CloudLifecycle::suspended;
            }),
        // A repeated id: the first record stands for it, wherever its second one sorts.
        podWith(u"00000000-0000-4000-8000-00000000000c"_s,
            [](CloudSessionRecord &r) {
                r.project = u"second"_s;
                r.activatedAt = u"2026-01-01T09:00:00Z"_s;
            }),
    };
    const QList<CloudSessionRecord> shown = CloudCLI::listed(records, clock.now());
    EXPECT_EQ(podIDs(shown),
        (QList<QUuid> { QUuid(u"00000000-0000-4000-8000-0000000000ee"_s),
            QUuid(u"00000000-0000-4000-8000-0000000000ff"_s), QUuid(u"00000000-0000-4000-8000-00000000000c"_s),
            QUuid(u"00000000-0000-4000-8000-00000000000b"_s), QUuid(u"00000000-0000-4000-8000-00000000000c"_s) }));
    // Both places held by the repeated id must show the first record, so the project "second"
    // appears nowhere.
    for (const CloudSessionRecord &record : shown)
        EXPECT_EQ(record.project, u"p"_s);
}

TEST(CloudCLITest, TableListsPodsWithTheirNotes)
{
    const test::TestClock clock;
    // The two ids that share their first six digits need seven to be told apart, while 7e00 stays
    // at four. The starting pod has no start time and comes first; the others follow by start,
    // 10:30 before 09:00. From 10:30 to noon is 1.5 hours, doubled for large to 3.00.
    const QList<CloudSessionRecord> records {
        podWith(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s,
            [](CloudSessionRecord &r) {
                r.project = u"site"_s;
                r.activatedAt = u"2026-01-01T10:30:00Z"_s;
                r.machine = CloudMachine::large;
            }),
        podWith(u"5d0c9a99-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s,
            [](CloudSessionRecord &r) {
                r.project = u"notes"_s;
                // A different device puts the star after the name and brings the line about the
                // other computer under the table.
                r.device = podOtherComputer;
                r.launch = u"shell"_s;
                r.phase = CloudPhase::local;
                r.lifecycle = CloudLifecycle::suspended;
                r.activatedAt = u"2026-01-01T09:00:00Z"_s;
            }),
        podWith(
            u"7e000000-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s, [](CloudSessionRecord &r) { r.phase = CloudPhase::starting; }),
    };
    // Columns are as wide as their longest cell plus two blanks, counted in characters and not in
    // bytes, since — takes several bytes in UTF-8.
    EXPECT_EQ(CloudCLI::table(records, podThisComputer, clock.now()).toStdString(),
        (u"ID       NAME     AGENT   SIZE      STATE     AGE     COST\n"
         "7e00     p        claude  standard  starting  —       —\n"
         "5d0c9a2  site     claude  large     running   1h 30m  3.00 machine-hours\n"
         "5d0c9a9  notes *  shell   standard  stopped   —       20 GiB disk\n"
         "* started on another computer: stop or delete it from there.\n"
         "Time and machine-hours are measured from when each pod reached the cloud. They are an estimate, not your "
         "invoice."_s)
            .toStdString());
}

TEST(CloudCLITest, TableNotesOnlyWhatApplies)
{
    const test::TestClock clock;
    EXPECT_EQ(CloudCLI::table({}, podThisComputer, clock.now()),
        u"Nothing in the cloud. Start a pod with `larkwell cloud`."_s);
    // Ended pods are not listed at all.
    const CloudSessionRecord ended = podWith(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s, [](CloudSessionRecord &r) {
        // Failed with an active lifecycle counts as ended, so the table has no rows and gives the
        // same sentence as an empty list.
        r.phase = CloudPhase::failed;
        r.lifecycle = CloudLifecycle::active;
    });
    EXPECT_EQ(CloudCLI::table({ ended }, podThisComputer, clock.now()),
        u"Nothing in the cloud. Start a pod with `larkwell cloud`."_s);

    const CloudSessionRecord archived = podWith(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s, [](CloudSessionRecord &r) {
        r.phase = CloudPhase::local;
        r.lifecycle = CloudLifecycle::archived;
    });
    // With one pod the id needs just four digits. The pod is neither measured by the hour nor from
    // another computer, so no note follows the table.
    EXPECT_EQ(CloudCLI::table({ archived }, podThisComputer, clock.now()),
        u"ID    NAME  AGENT   SIZE      STATE     AGE  COST\n"
        "5d0c  p     claude  standard  archived  —    snapshot"_s);
}

TEST(CloudCLITest, DescribeListsTheFactsThatAreStated)
{
    const test::TestClock clock;
    // The id is given in capitals and expected in lower case, because QUuid does not keep the
    // letter case of its text.
    const CloudSessionRecord full = podWith(u"5D0C9A2E-8F1B-4C3D-9E7A-6B5C4D3E2F1A"_s, [](CloudSessionRecord &r) {
        r.project = u"site"_s;
        r.definition = u"root"_s;
        r.agentVersion = u"1.2.3"_s;
        r.machine = CloudMachine::xl;
        // One hour before the clock; xl counts as 4 machine-hours an hour, so 4.00 are spent.
        r.activatedAt = u"2026-01-01T11:00:00Z"_s;
        r.build = CloudBuildStatus { u"failed"_s, u"install"_s, u"exit 1"_s };
        r.keyWarnings = QStringList { u"key A is old"_s, u"key B is gone"_s };
        r.logins = QList<CloudLoginOffer> { { u"~/.claude.json"_s, std::nullopt, std::nullopt, u"claude"_s } };
        r.ports = QList<CloudListeningPort> { { 443, u"0.0.0.0"_s }, { 3000, u"::"_s }, { 22, u"::1"_s } };
        r.device = podOtherComputer;
        r.error = u"sign_in_required"_s;
    });
    // Lines appear for facts the record holds, with one line per key warning. Labels are padded to
    // the longest one present plus two blanks: warning has 7 letters, so values start after 9
    // characters, and in the next record archives moves them to 10.
    EXPECT_EQ(CloudCLI::describe(full, podThisComputer, clock.now(), QTimeZone::utc()).toStdString(),
        (u"id       5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a\n"
         "name     site\n"
         "type     root (Default setup)\n"
         "agent    claude 1.2.3\n"
         "size     xl · 8 CPU · 16 GiB memory · 80 GiB disk · 4 machine-hours an hour\n"
         "state    running\n"
         "build    failed, at install: exit 1\n"
         "warning  key A is old\n"
         "warning  key B is gone\n"
         "login    ~/.claude.json can be saved as claude in Accounts & keys\n"
         "running  1h 0m\n"
         "spent    4.00 machine-hours, an estimate, not your invoice\n"
         "ports    22, 3000, 443\n"
         "owner    another computer: stop or delete it from there\n"
         "problem  Sign in to Larkwell to use your agents."_s)
            .toStdString());

    const CloudSessionRecord suspended = podWith(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s, [](CloudSessionRecord &r) {
        r.launch = u"shell"_s;
        r.definition = u"web"_s;
        r.phase = CloudPhase::local;
        r.lifecycle = CloudLifecycle::suspended;
        // The largest size the pod had sets the disk line at 40 GiB, while the size line still
        // describes the current standard machine.
        r.maxMachine = CloudMachine::large;
        // Two days and three and a half hours after the clock, so 2d. The zone passed below is one
        // hour ahead of UTC, which turns 15:30 into 16:30.
        r.archivesAt = u"2026-01-03T15:30:00Z"_s;
        // An empty list of ports prints no ports line.
        r.ports = QList<CloudListeningPort> {};
    });
    EXPECT_EQ(CloudCLI::describe(suspended, podThisComputer, clock.now(), QTimeZone(3600)).toStdString(),
        (u"id        5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a\n"
         "name      p\n"
         "type      web\n"
         "agent     shell\n"
         "size      standard · 2 CPU · 8 GiB memory · 20 GiB disk · 1 machine-hour an hour\n"
         "state     stopped · archives in 2d\n"
         "disk      40 GiB, kept while stopped\n"
         "archives  2026-01-03 16:30 (in 2d), when the disk is replaced by a snapshot"_s)
            .toStdString());

    const CloudSessionRecord archived = podWith(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s, [](CloudSessionRecord &r) {
        r.phase = CloudPhase::local;
        r.lifecycle = CloudLifecycle::archived;
        // Thirty seconds ahead is too near for a unit and reads as soon; the printed date stops at
        // the minute.
        r.expiresAt = u"2026-01-01T12:00:30Z"_s;
        r.agentVersion = u"2"_s;
    });
    EXPECT_EQ(CloudCLI::describe(archived, podThisComputer, clock.now(), QTimeZone::utc()).toStdString(),
        (u"id       5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a\n"
         "name     p\n"
         "agent    claude 2\n"
         "size     standard · 2 CPU · 8 GiB memory · 20 GiB disk · 1 machine-hour an hour\n"
         "state    archived · deleted soon\n"
         "disk     none; a snapshot is kept, and `larkwell start` restores it\n"
         "deleted  2026-01-01 12:00 (soon), with everything on it"_s)
            .toStdString());
}

TEST(CloudCLITest, AgentIsTheShellOrTheRuntime)
{
    CloudSessionRecord record = cliTestPod();
    EXPECT_EQ(CloudCLI::agent(record), u"claude"_s);
    record.launch = u"shell"_s;
    EXPECT_EQ(CloudCLI::agent(record), u"shell"_s);
    // The launch value is matched by exact case, so Shell falls back to the agent's name.
    record.launch = u"Shell"_s;
    EXPECT_EQ(CloudCLI::agent(record), u"claude"_s);
}

TEST(CloudCLITest, MatchReadsHexadecimalStartsOfIDs)
{
    const CloudSessionRecord a = podWith(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s, [](CloudSessionRecord &) {});
    const CloudSessionRecord b = podWith(u"5d0c9a99-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s, [](CloudSessionRecord &) {});
    const CloudSessionRecord c = podWith(u"7e000000-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s, [](CloudSessionRecord &) {});
    const QList<CloudSessionRecord> pods { a, b, c };
    using Match = CloudCLI::Match;
    // Dashes are dropped and case is ignored before the text is compared with the start of each
    // id, so 5D0C-9A2 works with its dash in an unusual place. A start shared by two pods gives
    // both, in list order. A letter outside a to f means missing, and so does a reference with no
    // digits, which would otherwise be the start of every id.
    const std::pair<QString, Match> cases[] = {
        { u"5d0c9a2"_s, Match { Match::Found { a } } },
        { u"5D0C-9A2"_s, Match { Match::Found { a } } },
        { u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s, Match { Match::Found { a } } },
        { u"5d0c"_s, Match { Match::Ambiguous { { a, b } } } },
        { u"7"_s, Match { Match::Found { c } } },
        { u"8"_s, Match { Match::Missing {} } },
        { u"5d0g"_s, Match { Match::Missing {} } },
        { u"pod-5d0c"_s, Match { Match::Missing {} } },
        { u""_s, Match { Match::Missing {} } },
        { u"--"_s, Match { Match::Missing {} } },
    };
    for (const auto &[reference, match] : cases) {
        SCOPED_TRACE(reference.toStdString());
        EXPECT_EQ(CloudCLI::match(reference, pods), match);
    }
}

TEST(CloudCLITest, ShortIDsGrowOnlyWhereTheyWouldClash)
{
    const QUuid a(u"5d0c9a2e-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s);
    const QUuid b(u"5d0c9a99-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s);
    const QUuid c(u"7E000000-8f1b-4c3d-9e7a-6b5c4d3e2f1a"_s);
    // The first two ids agree on six digits and differ at the seventh, 2 against 9, so both grow
    // to seven; the third clashes with nothing and keeps four.
    const QHash<QUuid, QString> expected { { a, u"5d0c9a2"_s }, { b, u"5d0c9a9"_s }, { c, u"7e00"_s } };
    EXPECT_EQ(CloudCLI::shortIDs({ a, b, c }), expected);
    // The same id twice does not clash with itself.
    EXPECT_EQ(CloudCLI::shortIDs({ c, c }), (QHash<QUuid, QString> { { c, u"7e00"_s } }));
    EXPECT_EQ(CloudCLI::shortIDs({}), (QHash<QUuid, QString> {}));

    // The pod itself may be in the list it is compared with, or be absent from it as in the next
    // check.
    EXPECT_EQ(CloudCLI::podName(a, { b, c, a }), u"pod-5d0c9a2"_s);
    EXPECT_EQ(CloudCLI::podName(c, {}), u"pod-7e00"_s);
}

TEST(CloudCLITest, FolderLabelFromTheFolderName)
{
    const QString home = u"/nonexistent-larkwell-test/home/ada"_s;
    // Characters such as blanks and accented letters become one dash each, and an accent written
    // separately goes with its letter. The text is cut at 60 before dots and dashes are trimmed
    // from the ends: 59 letters and ".b" are cut after the dot, which then goes, leaving 59. There
    // is no label when nothing is left, or for the root or the home folder itself, and x/.. under
    // home resolves to home first.
    const std::pair<QString, std::optional<QString>> cases[] = {
        { home + u"/My Project!"_s, u"My-Project"_s },
        { home + u"/site.v2_old-1"_s, u"site.v2_old-1"_s },
        { home + u"/..hidden.-"_s, u"hidden"_s },
        { home + u"/caf\u00e9 cre\u0300me"_s, u"caf--cr-me"_s },
        { home + u"/" + QString(70, u'a'), QString(60, u'a') },
        { home + u"/" + QString(59, u'a') + u".b"_s, QString(59, u'a') },
        { home + u"/!!!"_s, std::nullopt },
        { home, std::nullopt },
        { home + u"/"_s, std::nullopt },
        { home + u"/x/.."_s, std::nullopt },
        { u"/"_s, std::nullopt },
    };
    for (const auto &[directory, label] : cases) {
        SCOPED_TRACE(directory.toStdString());
        EXPECT_EQ(CloudCLI::folderLabel(directory, home), label);
    }
}

TEST(CloudCLITest, TypeLinesKeepAColumnOf24)
{
    // Names are padded to 24 characters, then one blank follows. At 23 letters that makes two
    // blanks, at 24 one, and at 30 the text moves right and the name is not cut. The middle dot
    // appears when a type has both a title and a parent.
    const std::pair<CloudType, QString> cases[] = {
        { podType(u"web"_s, u"Web tools"_s, u"root"_s), u"  web                      Web tools · builds on root"_s },
        { podType(u"root"_s, u"Default setup"_s), u"  root                     Default setup"_s },
        { podType(QString(23, u'x'), std::nullopt, u"web"_s), u"  "_s + QString(23, u'x') + u"  builds on web"_s },
        { podType(QString(24, u'x'), u"T"_s), u"  "_s + QString(24, u'x') + u" T"_s },
        { podType(QString(30, u'x'), u"T"_s), u"  "_s + QString(30, u'x') + u" T"_s },
    };
    for (const auto &[type, line] : cases) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(CloudCLI::typeLine(type), line);
    }
}

namespace {

// Answers with the agent of a named type and logs the call before it can throw. The name is taken
// by value because it then lives in the coroutine's frame and stays valid across a suspension; the
// list behind asked has to outlive the task.
QCoro::Task<std::optional<QString>> agentOfType(QStringList *asked, QString name)
{
    asked->append(name);
    if (name == u"broken")
        throw CloudFailure(u"definition_invalid"_s, std::nullopt);
    if (name == u"offline")
        throw CloudFailure(u"unreachable"_s, std::nullopt);
    if (name == u"bare")
        co_return std::nullopt;
    co_return name == u"web" ? u"codex"_s : u"claude"_s;
}

} // namespace

TEST(CloudCLITest, TypeIsTheFirstThatRunsTheAgent)
{
    const CloudType web = podType(u"web"_s);
    const CloudType root = podType(u"root"_s);
    const CloudType broken = podType(u"broken"_s);
    const CloudType bare = podType(u"bare"_s);
    const CloudType offline = podType(u"offline"_s);
    struct Case
    {
        const char *name;
        QString agent;
        QList<CloudType> types;
        std::optional<QString> found;
        QStringList asked;
    };
    // The asked column matters as much as the result: data is not asked, since root already
    // matched. A definition that cannot be read, or that names no agent, moves the search on to
    // the next type.
    const Case cases[] = {
        { "the first match", u"claude"_s, { web, root, podType(u"data"_s) }, u"root"_s, { u"web"_s, u"root"_s } },
        { "an unreadable definition is skipped", u"claude"_s, { broken, bare, root }, u"root"_s,
            { u"broken"_s, u"bare"_s, u"root"_s } },
        { "no match", u"gemini"_s, { web, root }, std::nullopt, { u"web"_s, u"root"_s } },
        { "no types", u"claude"_s, {}, std::nullopt, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        EXPECT_EQ(test::runTask(CloudCLI::type(
                      c.agent, c.types, [&asked](QString name) { return agentOfType(&asked, std::move(name)); })),
            c.found);
        EXPECT_EQ(asked, c.asked);
    }

    QStringList asked;
    try {
        // Unlike definition_invalid, unreachable ends the search: the failure reaches the caller
        // and root is not asked.
        test::runTask(CloudCLI::type(u"claude"_s, { web, offline, root },
            [&asked](QString name) { return agentOfType(&asked, std::move(name)); }));
        ADD_FAILURE() << "another failure must pass through";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"unreachable"_s);
    }
    EXPECT_EQ(asked, (QStringList { u"web"_s, u"offline"_s }));
}

TEST(CloudCLITest, StopFirstByPhase)
{
    struct Case
    {
        CloudPhase phase;
        QString sentence;
    };
    // A starting pod counts as running, and the running sentence is the one that uses the last
    // argument, what to do after stopping. A failed pod is pointed to ls and rm with the short id
    // passed in, and one still stopping is told to wait.
    const Case cases[] = {
        { CloudPhase::stopping, u"site is still stopping. Try again in a moment."_s },
        { CloudPhase::returning, u"site is still stopping. Try again in a moment."_s },
        { CloudPhase::failed,
            u"site failed while it was running. `larkwell ls 5d0c` says what happened; `larkwell rm 5d0c` deletes it."_s },
        { CloudPhase::cloud, u"site is running. Stop it first: `larkwell stop 5d0c`, then push again."_s },
        { CloudPhase::starting, u"site is running. Stop it first: `larkwell stop 5d0c`, then push again."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        CloudSessionRecord record = cliTestPod();
        record.project = u"site"_s;
        record.phase = c.phase;
        EXPECT_EQ(CloudCLI::stopFirst(record, u"5d0c"_s, u"push again"_s), c.sentence);
    }
}

TEST(CloudCLITest, SkippedNoteCountsPodsThisCopyCannotRead)
{
    // Zero or a negative count gives no note; one and more than one differ in noun, verb and
    // pronoun.
    EXPECT_EQ(CloudCLI::skippedNote(-1), std::nullopt);
    EXPECT_EQ(CloudCLI::skippedNote(0), std::nullopt);
    EXPECT_EQ(CloudCLI::skippedNote(1), u"1 more pod needs a newer Larkwell to show. Update the app to see it."_s);
    EXPECT_EQ(CloudCLI::skippedNote(3), u"3 more pods need a newer Larkwell to show. Update the app to see them."_s);
}

TEST(CloudCLITest, HeadsReadsTheBranchListing)
{
    using Heads = CloudCLI::RemoteHeads;
    // A branch name is what follows refs/heads/, slashes kept, so feature/x stays whole. A tag, a
    // line without a tab and one with a third field are skipped; a doubled tab and a carriage
    // return are tolerated. Success with no output means a repository without branches. On failure
    // the text decides, ignoring case, between no repository and a trimmed error message.
    const std::tuple<qint32, QString, Heads> cases[] = {
        { 0,
            u"a1b2\trefs/heads/main\n\nc3d4\trefs/tags/v1\ne5f6\t\trefs/heads/feature/x\r\n"
            "bad line\n0000\trefs/heads/\n9999\trefs/heads/a\textra\n"_s,
            Heads { Heads::Branches { { u"main"_s, u"feature/x"_s, QString() } } } },
        { 0, QString(), Heads { Heads::Branches { {} } } },
        { 128, u"fatal: '/srv/x' does not appear to be a git repository\n"_s, Heads { Heads::NoRepository {} } },
        { 1, u"Fatal: Not A Git Repository"_s, Heads { Heads::NoRepository {} } },
        { 2, u"\n  ssh: connect refused \n\n"_s, Heads { Heads::Failed { u"ssh: connect refused"_s } } },
    };
    for (const auto &[status, output, heads] : cases) {
        SCOPED_TRACE(output.toStdString());
        EXPECT_EQ(CloudCLI::heads(status, output), heads);
    }
}
