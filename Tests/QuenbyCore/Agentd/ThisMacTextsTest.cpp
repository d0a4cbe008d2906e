/*
 * Checks the wording shown on the This Computer page: sizes, folder lines, the disconnect dialog
 * and fixed sentences. textsGrant and textsAgent build inputs in which a test states just the
 * fields it cares about, and the tables pair an input with the exact words expected. Folder lines
 * and dialogs are mostly compared as whole structs, so a change in a field the case did not have
 * in mind also fails. The last test gathers texts from these functions and from ThisMacReady and
 * EmptyWords, then searches them for names that belong to another system.
 */
#include "Agentd/ThisMacTexts.h"

#include "Agentd/AgentdStatus.h"
#include "Agentd/FolderGrant.h"
#include "Agentd/ThisMacReady.h"
#include "Agentd/ThisMacStatus.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/EmptyWords.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString textsHome = u"/home/me"_s;
// An agent counts as here when its local placement names this id; the tests use dev-00000000000b
// for another computer.
const QString textsDevice = u"dev-00000000000a"_s;

// Arguments left out stay unset in the grant, so unknown and known-but-empty can be tested apart.
// The state is given as text because FolderGrant::State can hold a word the code does not know.
// The fixed name app is what the path test expects when there is no path.
FolderGrant textsGrant(std::optional<QString> path, std::optional<QList<QString>> agents = std::nullopt,
    std::optional<QString> state = std::nullopt, std::optional<qint64> bytes = std::nullopt)
{
    return FolderGrant {
        .id = u"fld-0123456789ab"_s,
        .name = u"app"_s,
        .path = std::move(path),
        .state = state ? std::optional(FolderGrant::State(*state)) : std::nullopt,
        .agents = std::move(agents),
        .bytes = bytes,
    };
}

PlatformAgent textsAgent(
    const QString &id, PlatformPlacement placement, PlatformAgentState state = PlatformAgentState::running)
{
    return PlatformAgent { .id = id, .name = id, .state = state, .placement = std::move(placement) };
}

TEST(ThisMacTextsTest, FixedTextsReadAsThePageShowsThem)
{
    EXPECT_EQ(ThisMac::foldersTitle, u"Folders agents may use");
    EXPECT_EQ(ThisMac::foldersHint,
        u"A local agent can only see the folder it was started in. Nothing outside these is shared with any agent.");
    EXPECT_EQ(ThisMac::awayLead, u"Local agents sleep when this computer sleeps.");
    EXPECT_EQ(ThisMac::awayText, u"Move one to the cloud to keep it going.");
    EXPECT_EQ(ThisMac::disconnectItem, u"Disconnect\u2026");
    // Ten letters and one ellipsis character make 11; three separate dots would make 13.
    EXPECT_EQ(ThisMac::disconnectItem.size(), 11);
}

TEST(ThisMacTextsTest, SizeUsesDecimalUnitsAndGroupsOnlyGigabytes)
{
    struct Case
    {
        qint64 bytes;
        QString text;
    };
    // The unit is chosen from the raw byte count and rounding comes after: 999,999 bytes is below
    // a megabyte, so it is 999.999 KB and shows as 1000 KB. Half a kilobyte rounds up, 500 bytes
    // giving 1 KB. Below 10 GB there is one decimal, also chosen before rounding, hence 10.0 GB
    // for 9,999,999,999 bytes; from 10 GB on there is none and thousands get commas. Negative
    // counts show as 0 KB, down to the minimum, which has no positive counterpart in qint64.
    const Case cases[] = {
        { 0, u"0 KB"_s },
        { -5, u"0 KB"_s },
        { std::numeric_limits<qint64>::min(), u"0 KB"_s },
        { 499, u"0 KB"_s },
        { 500, u"1 KB"_s },
        { 999, u"1 KB"_s },
        { 999'499, u"999 KB"_s },
        { 999'999, u"1000 KB"_s },
        { 1'000'000, u"1 MB"_s },
        { 1'499'999, u"1 MB"_s },
        { 1'500'000, u"2 MB"_s },
        { 999'999'999, u"1000 MB"_s },
        { 1'000'000'000, u"1.0 GB"_s },
        { 2'500'000'000, u"2.5 GB"_s },
        // One decimal as "%.1f" writes it: 2.25 is exact in binary and rounds to even.
        { 2'250'000'000, u"2.2 GB"_s },
        { 9'999'999'999, u"10.0 GB"_s },
        { 10'000'000'000, u"10 GB"_s },
        { 999'499'999'999, u"999 GB"_s },
        { 999'500'000'000, u"1,000 GB"_s },
        { 1'234'500'000'000, u"1,235 GB"_s },
        { 12'345'000'000'000, u"12,345 GB"_s },
        { std::numeric_limits<qint64>::max(), u"9,223,372,037 GB"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ThisMac::size(c.bytes), c.text);
    }
}

TEST(ThisMacTextsTest, FolderPathWritesTheHomeFolderAsTilde)
{
    struct Case
    {
        std::optional<QString> path;
        QString shown;
    };
    // /home/me2 begins with the same letters as the home folder but has no slash after them, so it
    // must stay whole. A trailing slash survives, turning /home/me/ into ~/.
    const Case cases[] = {
        { u"/home/me"_s, u"~"_s },
        { u"/home/me/code/app"_s, u"~/code/app"_s },
        { u"/home/me/"_s, u"~/"_s },
        // Only a whole folder name counts as the home folder.
        { u"/home/meg/x"_s, u"/home/meg/x"_s },
        { u"/home/me2"_s, u"/home/me2"_s },
        { u"/srv/data"_s, u"/srv/data"_s },
        { u"/home"_s, u"/home"_s },
        // Without a path the grant's name stands in.
        { std::nullopt, u"app"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(ThisMac::folder(textsGrant(c.path), textsHome).path, c.shown);
    }
}

TEST(ThisMacTextsTest, FolderLineCountsAgentsAndWarnsAboutTheGrant)
{
    struct Case
    {
        const char *name;
        FolderGrant grant;
        // Filled by position: path, agent count, size, note, then two flags. The first flag is
        // true in the rows without agents, the second just in the replaced row.
        ThisMacFolderLine line;
    };
    const QString path = u"/home/me/code"_s;
    // The count is the length of the list, so a repeated id counts twice: a, b, a reads 3 agents.
    // Zero bytes is a known size and shows as 0 KB, while an unset size shows nothing. States
    // match by exact spelling, so Replaced with a capital gets no note.
    const Case cases[] = {
        { "no agent list", textsGrant(path), { u"~/code"_s, u"No agents"_s, std::nullopt, std::nullopt, true, false } },
        { "an empty agent list", textsGrant(path, QList<QString> {}, u"ok"_s, 999),
            { u"~/code"_s, u"No agents"_s, u"1 KB"_s, std::nullopt, true, false } },
        { "one agent", textsGrant(path, QList<QString> { u"agt-0123456789ab"_s }, u"ok"_s, 2'500'000'000),
            { u"~/code"_s, u"1 agent"_s, u"2.5 GB"_s, std::nullopt, false, false } },
        { "three agents", textsGrant(path, QList<QString> { u"a"_s, u"b"_s, u"a"_s }),
            { u"~/code"_s, u"3 agents"_s, std::nullopt, std::nullopt, false, false } },
        { "replaced", textsGrant(path, QList<QString> { u"a"_s }, u"replaced"_s),
            { u"~/code"_s, u"1 agent"_s, std::nullopt, u"Replaced: confirm it"_s, false, true } },
        { "missing", textsGrant(path, std::nullopt, u"missing"_s, 0),
            { u"~/code"_s, u"No agents"_s, u"0 KB"_s, u"Moved or deleted"_s, true, false } },
        { "a state this copy does not know", textsGrant(path, std::nullopt, u"Replaced"_s),
            { u"~/code"_s, u"No agents"_s, std::nullopt, std::nullopt, true, false } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThisMac::folder(c.grant, textsHome), c.line);
    }
}

TEST(ThisMacTextsTest, DisconnectWithNoAgentHereCanBeConfirmed)
{
    // Each agent fails to count for its own reason: it is in the cloud, on another device, or on
    // this one but terminated.
    const QList<PlatformAgent> agents {
        textsAgent(u"agt-000000000001"_s, PlatformPlacement::cloud()),
        textsAgent(u"agt-000000000002"_s, PlatformPlacement::local(u"dev-00000000000b"_s)),
        textsAgent(u"agt-000000000003"_s, PlatformPlacement::local(textsDevice), PlatformAgentState::terminated),
    };
    // With nothing to move, move is unset, moving is empty and the button is enabled at once.
    const ThisMacDisconnect expected {
        .title = u"Disconnect Studio?"_s,
        .body = u"Studio leaves your account and Larkwell’s agent service stops here. Your folders are not touched."_s,
        .keep = u"Cancel"_s,
        .move = std::nullopt,
        .moving = {},
        .disconnect = u"Disconnect"_s,
        .enabled = true,
    };
    EXPECT_EQ(ThisMac::disconnect(u"Studio"_s, agents, textsDevice), expected);
    EXPECT_EQ(ThisMac::disconnect(u"Studio"_s, {}, textsDevice), expected);

    // Without this computer's device id no agent counts as here.
    const QList<PlatformAgent> placedHere { textsAgent(u"agt-000000000004"_s, PlatformPlacement::local(textsDevice)) };
    EXPECT_EQ(ThisMac::disconnect(u"Studio"_s, placedHere, std::nullopt), expected);
}

TEST(ThisMacTextsTest, DisconnectWaitsForTheAgentsHereToMove)
{
    const PlatformPlacement here = PlatformPlacement::local(textsDevice);
    // Suspended and failed agents still hold the dialog back, although its text says running;
    // terminated is the state the test above lets through.
    const PlatformAgent first = textsAgent(u"agt-00000000000b"_s, here, PlatformAgentState::suspended);
    const PlatformAgent second = textsAgent(u"agt-00000000000a"_s,
        PlatformPlacement::local(textsDevice, PlatformPlacement::FolderRef { u"fld-0123456789ab"_s, false }),
        PlatformAgentState::failed);
    const PlatformAgent elsewhere = textsAgent(u"agt-00000000000c"_s, PlatformPlacement::cloud());

    // moving keeps the order of the agent list instead of sorting it: the id ending in 0b comes
    // before 0a, and the cloud agent between them is left out.
    const ThisMacDisconnect two = ThisMac::disconnect(u"Studio"_s, { first, elsewhere, second }, textsDevice);
    const ThisMacDisconnect expectedTwo {
        .title = u"Disconnect Studio?"_s,
        .body = u"2 agents are running here. Move them to the cloud first; Disconnect is available once none are "
                u"running on this computer. Your folders are not touched."_s,
        .keep = u"Cancel"_s,
        .move = u"Move 2 to the cloud"_s,
        .moving = { u"agt-00000000000b"_s, u"agt-00000000000a"_s },
        .disconnect = u"Disconnect"_s,
        .enabled = false,
    };
    EXPECT_EQ(two, expectedTwo);

    // With one agent the wording turns singular and the move button carries no number. The
    // computer's name appears in the title but not in this body.
    const ThisMacDisconnect one = ThisMac::disconnect(u"My Laptop"_s, { elsewhere, second }, textsDevice);
    const ThisMacDisconnect expectedOne {
        .title = u"Disconnect My Laptop?"_s,
        .body = u"1 agent is running here. Move it to the cloud first; Disconnect is available once none are running "
                u"on this computer. Your folders are not touched."_s,
        .keep = u"Cancel"_s,
        .move = u"Move it to the cloud"_s,
        .moving = { u"agt-00000000000a"_s },
        .disconnect = u"Disconnect"_s,
        .enabled = false,
    };
    EXPECT_EQ(one, expectedOne);
}

// Every sentence the This Computer page takes from here names Linux things.
TEST(ThisMacTextsTest, NoTextSpeaksOfAMacOrItsOwnServices)
{
    // Word boundaries keep a word such as Machine from matching, and letter case counts except for
    // the first letter of keychain.
    const QRegularExpression otherSystem(
        u"\\b(Macs?|macOS|Finder|[Kk]eychain|System Settings|Login Items|Apple silicon)\\b"_s);
    // An invalid pattern matches nothing, so without this stop the checks at the end would pass
    // without testing a thing.
    ASSERT_TRUE(otherSystem.isValid());

    QStringList texts { ThisMac::foldersTitle.toString(), ThisMac::foldersHint.toString(), ThisMac::awayLead.toString(),
        ThisMac::awayText.toString(), ThisMac::disconnectItem.toString() };
    // Three agent lists times three states give nine folder lines, covering the zero, singular and
    // plural counts and both warnings.
    for (const QList<QString> &agents :
        { QList<QString> {}, QList<QString> { u"a"_s }, QList<QString> { u"a"_s, u"b"_s } }) {
        for (const QString &state : { u"ok"_s, u"missing"_s, u"replaced"_s }) {
            const ThisMacFolderLine line
                = ThisMac::folder(textsGrant(u"/home/me/x"_s, agents, state, 1'000), textsHome);
            // An unset text becomes an empty string, which the pattern cannot match.
            texts << line.agents << line.size.value_or(QString()) << line.note.value_or(QString());
        }
    }
    const PlatformPlacement here = PlatformPlacement::local(textsDevice);
    for (const QList<PlatformAgent> &agents :
        { QList<PlatformAgent> {}, QList<PlatformAgent> { textsAgent(u"a"_s, here) },
            QList<PlatformAgent> { textsAgent(u"a"_s, here), textsAgent(u"b"_s, here) } }) {
        const ThisMacDisconnect dialog = ThisMac::disconnect(u"Studio"_s, agents, textsDevice);
        texts << dialog.title << dialog.body << dialog.keep << dialog.move.value_or(QString()) << dialog.disconnect;
    }
    AgentdStatus agentd;
    agentd.units = AgentdStatus::Units { .total = 3, .running = 1, .paused = 1, .saved = 1 };
    agentd.disk = AgentdStatus::Disk { .freeBytes = 1, .totalBytes = 2 };
    // A fixed UTC instant keeps texts derived from time the same on each run.
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    for (const auto &daemon : { std::optional<AgentdStatus>(), std::optional(agentd) }) {
        const ThisMacReady ready = ThisMacReady::of(
            daemon, ThisMacStatus(ThisMacStatus::Outline {}), u"6.1"_s, u"Some CPU"_s, now.addSecs(-5), {}, true, now);
        texts << ready.header << ready.agents << ready.agentsLine << ready.runtimesNote.value_or(QString())
              << ready.diskLeft << ready.diskRight;
    }
    texts << ThisMacReady::checked(now, now).value_or(QString());
    const EmptyWords empty = EmptyWords::thisMac();
    texts << empty.title << empty.message << empty.primary << empty.second.value_or(QString());

    // EXPECT instead of ASSERT lets one run list all offending texts, each named by its trace.
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(otherSystem.match(text).hasMatch());
    }
}

} // namespace
