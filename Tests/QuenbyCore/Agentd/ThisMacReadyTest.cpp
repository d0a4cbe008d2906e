/*
 * Checks the texts, figures and disk bar that ThisMacReady::of builds from the daemon's answer,
 * the page's status, facts about the system, the runtimes and a given time. Small builders at the
 * top fill only the fields a case needs, and the tables run one input at a time through of()
 * against expected wording. The last test then calls countAgents on a built value, which replaces
 * the daemon's agent figures with counts taken from the agent list.
 */
#include "Agentd/ThisMacReady.h"

#include "Agentd/AgentdStatus.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformRuntime.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/AgentGroups.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using ReadyFill = ThisMacReady::Fill;
using ReadyPhase = ThisMacStatus::Phase;

// A fixed time in UTC, passed in wherever an age is worked out, so no result depends on the clock
// or time zone of the machine.
const QDateTime readyNow = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

QDateTime readySecondsAgo(double seconds)
{
    // Fractions survive because the shift is made in milliseconds: 1.5 s becomes 1500 ms.
    return readyNow.addMSecs(-qint64(seconds * 1000));
}

ThisMacStatus readyStatus(ReadyPhase phase, std::optional<ThisMacStatus::Look> look = std::nullopt)
{
    return ThisMacStatus(ThisMacStatus::Outline { .phase = phase, .look = look });
}

// Everything but the daemon's answer is held at a neutral value, so a difference between two
// results can only come from that answer.
ThisMacReady readyFrom(const std::optional<AgentdStatus> &agentd)
{
    return ThisMacReady::of(
        agentd, readyStatus(ReadyPhase::ready), std::nullopt, std::nullopt, std::nullopt, {}, false, readyNow);
}

// The four arguments share one type, so a swap compiles unnoticed. They follow the order of the
// printed line, with saved shown as "asleep", and not the order of the fields below: readyUnits(6,
// 1, 2, 3) reads "1 running · 2 asleep · 3 paused".
AgentdStatus readyUnits(std::optional<qint64> total, std::optional<qint64> running, std::optional<qint64> saved,
    std::optional<qint64> paused)
{
    AgentdStatus status;
    status.units = AgentdStatus::Units { .total = total, .running = running, .paused = paused, .saved = saved };
    return status;
}

// Figures are in bytes. Leaving out the floor makes the caption use its default of 5 GB.
AgentdStatus readyDisk(
    std::optional<qint64> freeBytes, std::optional<qint64> totalBytes, std::optional<qint64> floorBytes = std::nullopt)
{
    AgentdStatus status;
    status.disk = AgentdStatus::Disk { .freeBytes = freeBytes, .totalBytes = totalBytes, .floorBytes = floorBytes };
    return status;
}

PlatformRuntime readyRuntime(const QString &type, const QString &name, std::optional<QString> defaultVersion,
    std::optional<QString> latestVersion)
{
    return PlatformRuntime {
        .type = type, .name = name, .defaultVersion = defaultVersion, .latestVersion = latestVersion
    };
}

TEST(ThisMacReadyTest, WithoutAnyDaemonAnswerNothingIsKnownButTheFillStillFollowsThePage)
{
    const ThisMacReady ready = ThisMacReady::of(
        std::nullopt, readyStatus(ReadyPhase::diskLow), std::nullopt, std::nullopt, std::nullopt, {}, false, readyNow);

    // The whole value is compared, so fields not set here must still have their defaults, and a
    // field that starts to be filled without a daemon's answer fails the test. The fill is "out"
    // although the fraction is 0, because it comes from the page's diskLow phase.
    ThisMacReady expected;
    expected.header = u"Local agents run here, each in its own sandbox."_s;
    expected.agents = u"—"_s;
    expected.agentsLine = u"Not known yet"_s;
    expected.diskLeft = QString();
    expected.diskRight = u"Not known yet"_s;
    expected.diskFraction = 0;
    expected.diskFill = ReadyFill::out;
    EXPECT_EQ(ready, expected);
    // Names the dash by its code point, U+2014, so a similar-looking character in both the code
    // and the literal above would still be noticed.
    EXPECT_EQ(ready.agents, QString(QChar(0x2014)));
}

TEST(ThisMacReadyTest, AgentsLineNamesTheNonZeroCountsInOrderAndNeedsATotal)
{
    struct Case
    {
        const char *name;
        AgentdStatus agentd;
        QString agents;
        QString line;
    };
    const std::optional<qint64> none;
    // The total decides whether anything is shown: without it the other counts are ignored, even
    // when present. With it, only counts above zero are named, and if none is left the line says
    // "None yet", even beside a total of 5. The total is not compared with the sum of the counts.
    const Case cases[] = {
        { "running and paused", readyUnits(3, 2, 0, 1), u"3"_s, u"2 running · 1 paused"_s },
        { "every count, in order", readyUnits(6, 1, 2, 3), u"6"_s, u"1 running · 2 asleep · 3 paused"_s },
        { "asleep only", readyUnits(4, none, 4, none), u"4"_s, u"4 asleep"_s },
        { "all zero", readyUnits(0, 0, 0, 0), u"0"_s, u"None yet"_s },
        { "counts absent", readyUnits(2, none, none, none), u"2"_s, u"None yet"_s },
        { "negative counts say nothing", readyUnits(5, -1, -2, -3), u"5"_s, u"None yet"_s },
        { "counts without a total", readyUnits(none, 2, 1, 1), u"—"_s, u"Not known yet"_s },
        { "no units record", AgentdStatus {}, u"—"_s, u"Not known yet"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ThisMacReady ready = readyFrom(c.agentd);
        EXPECT_EQ(ready.agents, c.agents);
        EXPECT_EQ(ready.agentsLine, c.line);
    }
}

TEST(ThisMacReadyTest, DiskCaptionsAndUsedShare)
{
    struct Case
    {
        const char *name;
        AgentdStatus agentd;
        QString left;
        QString right;
        double fraction;
    };
    // The ends of the range are used because total minus free overflows qint64 there, so the share
    // must not be worked out by plain integer subtraction.
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    const std::optional<qint64> none;
    // One GB is 1,000,000,000 bytes, and the texts round to the nearest whole: 7,499,999,999 gives
    // 7, while 1.5 and 2.5 go up to 2 and 3. The fraction is the used share, (total - free) /
    // total: with 100 of 500 GB free it is 400 / 500 = 0.8. It is held between 0 and 1, so 600 GB
    // free of 500 gives 0 and not -0.2. When free or total is unknown, or total is zero, it is 0
    // and no division takes place.
    const Case cases[] = {
        { "no disk record", AgentdStatus {}, QString(), u"Not known yet"_s, 0 },
        { "the default floor", readyDisk(100'000'000'000, 500'000'000'000), u"Agents pause below 5 GB"_s,
            u"100 GB free"_s, 0.8 },
        { "a floor rounded half away from zero", readyDisk(7'499'999'999, 10'000'000'000, 2'500'000'000),
            u"Agents pause below 3 GB"_s, u"7 GB free"_s, 0.2500000001 },
        { "free space not known", readyDisk(none, 500'000'000'000, 1'000'000'000), u"Agents pause below 1 GB"_s,
            u"Not known yet"_s, 0 },
        { "no total", readyDisk(1'500'000'000, none), u"Agents pause below 5 GB"_s, u"2 GB free"_s, 0 },
        { "a total of zero", readyDisk(1'000'000'000, 0), u"Agents pause below 5 GB"_s, u"1 GB free"_s, 0 },
        { "more free than in all", readyDisk(600'000'000'000, 500'000'000'000), u"Agents pause below 5 GB"_s,
            u"600 GB free"_s, 0 },
        { "a full disk", readyDisk(0, 500'000'000'000), u"Agents pause below 5 GB"_s, u"0 GB free"_s, 1 },
        { "figures at the ends of the range", readyDisk(least, most), u"Agents pause below 5 GB"_s,
            u"-9223372037 GB free"_s, 1 },
        { "a huge free figure on a tiny disk", readyDisk(most, 1), u"Agents pause below 5 GB"_s,
            u"9223372037 GB free"_s, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ThisMacReady ready = readyFrom(c.agentd);
        EXPECT_EQ(ready.diskLeft, c.left);
        EXPECT_EQ(ready.diskRight, c.right);
        // Compares with a tolerance of a few units in the last place, as the share comes from a
        // floating-point division.
        EXPECT_DOUBLE_EQ(ready.diskFraction, c.fraction);
    }
}

TEST(ThisMacReadyTest, FillFollowsThePageStateNotTheDaemonsFigures)
{
    struct Case
    {
        const char *name;
        ThisMacStatus status;
        ReadyFill fill;
    };
    // The phase is looked at first: diskLow gives "out" whatever the look says. Otherwise the
    // spaceLow look gives "low", and with neither the bar stays at "plenty", even when offline.
    const Case cases[] = {
        { "ready", readyStatus(ReadyPhase::ready), ReadyFill::plenty },
        { "space getting low", readyStatus(ReadyPhase::ready, ThisMacStatus::Look::spaceLow), ReadyFill::low },
        { "out of space", readyStatus(ReadyPhase::diskLow), ReadyFill::out },
        { "out of space wins over low", readyStatus(ReadyPhase::diskLow, ThisMacStatus::Look::spaceLow),
            ReadyFill::out },
        { "offline", readyStatus(ReadyPhase::offline), ReadyFill::plenty },
    };
    // A nearly full disk in the daemon's answer changes nothing by itself.
    const AgentdStatus nearlyFull = readyDisk(1, 500'000'000'000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ThisMacReady ready
            = ThisMacReady::of(nearlyFull, c.status, std::nullopt, std::nullopt, std::nullopt, {}, false, readyNow);
        // By these figures the used share is almost 1, so a fill taken from them could not come
        // out as "plenty" in the first row.
        EXPECT_EQ(ready.diskFill, c.fill);
    }
}

TEST(ThisMacReadyTest, HeaderAddsSystemProcessorAndCheckAfterTheIntroduction)
{
    struct Case
    {
        const char *name;
        std::optional<QString> system;
        std::optional<QString> chip;
        std::optional<QDateTime> checkedAt;
        QString header;
    };
    const QString intro = u"Local agents run here, each in its own sandbox."_s;
    // The system part keeps only the first non-empty piece between the dots: "6.1.0" gives 6,
    // ".15" gives 15, and "..." gives nothing, so the word Linux is dropped as well. An empty text
    // counts the same as a missing one. The parts that remain are joined with middle dots, and
    // "checked" gets its capital only when it comes first. A time 30 s ahead of now reads as just
    // now instead of a negative age, and 3,700 s reads as 1 h.
    const Case cases[] = {
        { "all three", u"6.1.0"_s, u"AMD Ryzen 7 7840U"_s, readySecondsAgo(40),
            intro + u" Linux 6 · AMD Ryzen 7 7840U · checked 40 s ago"_s },
        { "a version that starts with a dot", u".15"_s, std::nullopt, std::nullopt, intro + u" Linux 15"_s },
        { "a version without dots", u"12"_s, std::nullopt, std::nullopt, intro + u" Linux 12"_s },
        { "empty texts add nothing", u""_s, u""_s, std::nullopt, intro },
        { "only dots add nothing", u"..."_s, std::nullopt, std::nullopt, intro },
        { "nothing at all", std::nullopt, std::nullopt, std::nullopt, intro },
        { "a check alone opens with a capital", std::nullopt, std::nullopt, readySecondsAgo(1.5),
            intro + u" Checked just now"_s },
        { "a check after the processor stays lower case", std::nullopt, u"Intel Core i7"_s, readySecondsAgo(1.5),
            intro + u" Intel Core i7 · checked just now"_s },
        { "a check in the future is just now", u"6.1"_s, std::nullopt, readyNow.addSecs(30),
            intro + u" Linux 6 · checked just now"_s },
        { "an older check alone", std::nullopt, std::nullopt, readySecondsAgo(3'700), intro + u" Checked 1 h ago"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ThisMacReady ready = ThisMacReady::of(
            std::nullopt, readyStatus(ReadyPhase::ready), c.system, c.chip, c.checkedAt, {}, false, readyNow);
        EXPECT_EQ(ready.header, c.header);
    }
}

TEST(ThisMacReadyTest, RuntimesKeepTheirOrderWithTheVersionAgentsGet)
{
    // The rows cover the four ways the two versions can be present or missing. The latest version
    // wins when both are known, so Codex shows 1.0 and not 0.9; the default is used when there is
    // no latest, and with neither the name stands alone, without a trailing space.
    const QList<PlatformRuntime> runtimes {
        readyRuntime(u"claude-code"_s, u"Claude Code"_s, u"1.2.3"_s, std::nullopt),
        readyRuntime(u"codex"_s, u"Codex"_s, u"0.9"_s, u"1.0"_s),
        readyRuntime(u"plain"_s, u"Plain"_s, std::nullopt, std::nullopt),
        readyRuntime(u"latest-only"_s, u"Latest"_s, std::nullopt, u"2"_s),
    };
    const ThisMacReady ready = ThisMacReady::of(std::nullopt, readyStatus(ReadyPhase::ready), std::nullopt,
        std::nullopt, std::nullopt, runtimes, false, readyNow);
    const QList<ThisMacReady::Runtime> expected {
        { u"claude-code"_s, u"Claude Code 1.2.3"_s },
        { u"codex"_s, u"Codex 1.0"_s },
        { u"plain"_s, u"Plain"_s },
        { u"latest-only"_s, u"Latest 2"_s },
    };
    // List equality also checks the order, which is the order given and not an alphabetical one.
    EXPECT_EQ(ready.runtimes, expected);
    // The note depends only on the flag passed to of(): with the same runtimes it is absent here
    // and present below.
    EXPECT_EQ(ready.runtimesNote, std::nullopt);

    const ThisMacReady signedIn = ThisMacReady::of(std::nullopt, readyStatus(ReadyPhase::ready), std::nullopt,
        std::nullopt, std::nullopt, runtimes, true, readyNow);
    EXPECT_EQ(signedIn.runtimesNote, u"Signed in with your subscriptions"_s);
}

TEST(ThisMacReadyTest, CatalogIsTheOfferedRuntimesOnlyWhenPresent)
{
    const QList<PlatformRuntime> runtimes { readyRuntime(u"codex"_s, u"Codex"_s, std::nullopt, u"1.0"_s),
        readyRuntime(u"claude-code"_s, u"Claude Code"_s, u"1"_s, std::nullopt) };
    // The input is not in alphabetical order, so this also shows that the catalog hands the list
    // on unsorted.
    EXPECT_EQ(ThisMacReady::catalog(PlatformSupport::present(runtimes)), runtimes);
    EXPECT_TRUE(ThisMacReady::catalog(PlatformSupport::present({})).isEmpty());
    EXPECT_TRUE(ThisMacReady::catalog(PlatformSupport::unknown()).isEmpty());
    EXPECT_TRUE(ThisMacReady::catalog(PlatformSupport::absent()).isEmpty());
    // A support value that was never set behaves like an unknown one: it offers nothing.
    EXPECT_TRUE(ThisMacReady::catalog(PlatformSupport()).isEmpty());
}

TEST(ThisMacReadyTest, SignedInTakesASubscriptionTokenOrASignInFile)
{
    // The credentials in a row differ only in their kind and in the id made from it, so the kind
    // alone can explain the result.
    const auto credentials = [](std::initializer_list<QString> kinds) {
        QList<PlatformCredential> list;
        for (const QString &kind : kinds) {
            list.append(PlatformCredential(u"cred-"_s + kind, std::nullopt, std::nullopt,
                PlatformCredential::Kind::fromRaw(kind), u"anthropic"_s));
        }
        return list;
    };
    struct Case
    {
        const char *name;
        QList<PlatformCredential> credentials;
        bool signedIn;
    };
    // One matching credential is enough, wherever it stands in the list: the second row puts an
    // API key ahead of the subscription token. Raw kinds are matched letter for letter, so
    // "Login-File" is not taken for "login-file".
    const Case cases[] = {
        { "none", {}, false },
        { "a subscription token", credentials({ u"api-key"_s, u"subscription-token"_s }), true },
        { "a sign-in file", credentials({ u"login-file"_s }), true },
        { "other kinds only", credentials({ u"api-key"_s, u"token"_s, u"oauth"_s, u"passkey"_s }), false },
        { "letter case counts", credentials({ u"Login-File"_s, u"SUBSCRIPTION-TOKEN"_s }), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThisMacReady::signedIn(c.credentials), c.signedIn);
    }
}

// The limit for "just now" is two seconds: 1.999 s is still below it and exactly 2 s is counted
// out. 300 s turns into 5 min. Without a time there is no line at all, and since nothing precedes
// this text it starts with a capital.
TEST(ThisMacReadyTest, CheckedLineStandsAlone)
{
    EXPECT_EQ(ThisMacReady::checked(std::nullopt, readyNow), std::nullopt);
    EXPECT_EQ(ThisMacReady::checked(readySecondsAgo(1.999), readyNow), u"Checked just now"_s);
    EXPECT_EQ(ThisMacReady::checked(readyNow.addSecs(60), readyNow), u"Checked just now"_s);
    EXPECT_EQ(ThisMacReady::checked(readySecondsAgo(2), readyNow), u"Checked 2 s ago"_s);
    EXPECT_EQ(ThisMacReady::checked(readySecondsAgo(300), readyNow), u"Checked 5 min ago"_s);
}

} // namespace

namespace {

// The id doubles as the name. The device is the caller's choice, which lets a case place an agent
// on a device that is offline.
PlatformAgent readyAgentHere(const QString &id, PlatformAgentState state, const QString &device)
{
    PlatformAgent agent { .id = id, .name = id, .state = std::move(state) };
    agent.placement = PlatformPlacement::local(device);
    return agent;
}

} // namespace

TEST(ThisMacReadyTest, CountedAgentsFollowTheAgentGroupsNotTheDaemonsUnits)
{
    using S = PlatformAgentState;
    const QString on = u"dev-aaaaaaaaaaaa"_s;
    const QString off = u"dev-bbbbbbbbbbbb"_s;
    // Two devices that differ in being online, since the same agent state lands in a different
    // group depending on its device.
    const QList<PlatformDevice> devices { PlatformDevice { .id = on, .name = u"Here"_s, .online = true },
        PlatformDevice { .id = off, .name = u"Away"_s, .online = false } };
    struct Case
    {
        const char *name;
        QList<PlatformAgent> here;
        QString agents;
        QString line;
    };
    PlatformAgent asking = readyAgentHere(u"asking"_s, S::waitingUser, on);
    PlatformAgent movingOne = readyAgentHere(u"moving"_s, S::running, on);
    // The state stays running; the pending move alone takes the agent out of the running count.
    movingOne.move = PlatformAgentMove { .id = u"mov-1"_s, .to = PlatformPlacement::cloud() };
    // In the row with every group, the asking and the moving agent count only in the total, "r" is
    // running, the archived "s" is asleep, and "p" is paused because its device is offline
    // although its state is running. That makes a total of 5 while the line adds up to 3. An idle
    // agent counts as running, a failed one only in the total, and a terminated one not at all.
    const QList<Case> cases {
        { "none here", {}, u"0"_s, u"None yet"_s },
        { "running and asleep",
            { readyAgentHere(u"a"_s, S::running, on), readyAgentHere(u"b"_s, S::idle, on),
                readyAgentHere(u"c"_s, S::suspended, on) },
            u"3"_s, u"2 running · 1 asleep"_s },
        { "the woken agent runs",
            { readyAgentHere(u"a"_s, S::running, on), readyAgentHere(u"b"_s, S::idle, on),
                readyAgentHere(u"c"_s, S::running, on) },
            u"3"_s, u"3 running"_s },
        { "an ended agent is not here",
            { readyAgentHere(u"a"_s, S::running, on), readyAgentHere(u"gone"_s, S::terminated, on) }, u"1"_s,
            u"1 running"_s },
        { "every group in order",
            { asking, movingOne, readyAgentHere(u"r"_s, S::running, on), readyAgentHere(u"s"_s, S::archived, on),
                readyAgentHere(u"p"_s, S::running, off) },
            u"5"_s, u"1 running · 1 asleep · 1 paused"_s },
        { "an asking agent is in the total only", { asking, readyAgentHere(u"r"_s, S::running, on) }, u"2"_s,
            u"1 running"_s },
        { "a moving agent is in the total only", { movingOne, readyAgentHere(u"s"_s, S::suspended, on) }, u"2"_s,
            u"1 asleep"_s },
        { "a failed agent is here in no group", { readyAgentHere(u"f"_s, S::failed, on) }, u"1"_s, u"None yet"_s },
    };
    // On their own these units would read "7" and "4 running · 2 asleep · 1 paused". No row
    // expects that, so a figure that countAgents left in place would show up.
    AgentdStatus units = readyUnits(7, 4, 2, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, because countAgents changes the value it is called on.
        ThisMacReady ready = readyFrom(units);
        ready.countAgents(c.here, AgentGroups::online(devices));
        EXPECT_EQ(ready.agents, c.agents);
        EXPECT_EQ(ready.agentsLine, c.line);
        // The running word counts what the Agents page's Running pill counts.
        EXPECT_EQ(ready.agentsLine.contains(u"running"_s),
            AgentGroups::count(c.here, AgentGroups::Group::running, AgentGroups::online(devices)) > 0);
    }
}
