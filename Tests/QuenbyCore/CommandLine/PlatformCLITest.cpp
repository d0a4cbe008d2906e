/*
 * Checks the texts, exit codes and decisions of PlatformCLI on values built in memory, with no
 * daemon or service to answer. The table tests share one fixed time and one device list, so ages
 * and place names come out the same on every run. Results that hold either a value or a
 * CloudFailure are flattened to one string, which lets both kinds stand in the same list of cases.
 * The destination test passes in coroutines that record their calls, because which lookups run is
 * part of the contract. One test hands the suggested words to a real shell.
 */
#include "CommandLine/PlatformCLI.h"

#include "Agentd/AgentdError.h"
#include "Agentd/AgentdStatus.h"
#include "Agentd/PlatformDevice.h"
#include "Placement/PlatformMove.h"
#include "Platform/PlatformAgent.h"
#include "Support/TextRules.h"

#include "Support/JsonText.h"
#include "Support/RunTask.h"
#include "Support/UntilDone.h"

#include <QDateTime>
#include <QProcess>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Ages are counted back from this moment and not from the system clock, so 120 seconds before it
// reads "2m ago" whenever the tests run.
const QDateTime tableNow(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
const QString deskID = u"dev-00000000000a"_s;
const QString labID = u"dev-00000000000b"_s;

PlatformDevice tableDevice(const QString &id, const QString &name)
{
    PlatformDevice device;
    device.id = id;
    device.name = name;
    return device;
}

// Keep this below deskID and labID: globals in one file are initialized in the order they are
// written, and this list copies both ids.
const QList<PlatformDevice> tableDevices { tableDevice(deskID, u"Desk"_s), tableDevice(labID, u"Lab bench"_s) };

// By default the agent is idle in the cloud and was updated two minutes before tableNow. Passing
// no seconds leaves updatedAt unset, which the table shows as a dash.
PlatformAgent tableAgent(const QString &id, const QString &name, PlatformAgentState state = PlatformAgentState::idle,
    PlatformPlacement placement = PlatformPlacement::cloud(), std::optional<qint64> secondsAgo = 120)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = name;
    agent.profileID = u"claude"_s;
    agent.state = state;
    agent.placement = std::move(placement);
    if (secondsAgo)
        agent.updatedAt = tableNow.addSecs(-*secondsAgo);
    return agent;
}

// "id:<device>" or "failure:<code>".
QString deviceText(const PlatformCLI::DeviceResult &result)
{
    if (const auto *id = std::get_if<QString>(&result))
        return u"id:"_s + *id;
    // std::get throws when the variant holds something else, so a result that is not an id has to
    // be a failure.
    return u"failure:"_s + std::get<CloudFailure>(result).code();
}

// The table's lines without the header and footer, for tests about cells.
QStringList tableRows(const QList<PlatformAgent> &agents)
{
    // Drops only the first line. The callers pass live agents alone, so the table has no line
    // about ended ones to leave behind.
    return PlatformCLI::table(agents, tableDevices, tableNow).split(u'\n').sliced(1);
}

// Pairing and image are both present in the result even when their members are not given. A test
// that needs a whole section missing has to remove it or start from a fresh AgentdStatus.
AgentdStatus pairedStatus(std::optional<QString> state, std::optional<QString> device, std::optional<QString> ready)
{
    AgentdStatus status;
    AgentdStatus::Pairing pairing;
    if (state)
        pairing.state = AgentdStatus::Pairing::State(*state);
    pairing.device = std::move(device);
    status.pairing = pairing;
    AgentdStatus::Image image;
    image.ready = std::move(ready);
    status.image = image;
    return status;
}

} // namespace

TEST(PlatformCLITest, ExitCodesFormOneTable)
{
    // The numbers are written out because scripts depend on them: changing a constant must fail
    // here. 129 and 143 follow the shell convention of 128 plus the signal number, 1 for hang-up
    // and 15 for terminate.
    const std::pair<qint32, qint32> codes[] = {
        { PlatformCLI::exitDone, 0 },
        { PlatformCLI::exitUsage, 2 },
        { PlatformCLI::exitConflicts, 3 },
        { PlatformCLI::exitStillRunning, 4 },
        { PlatformCLI::exitNotSignedIn, 10 },
        { PlatformCLI::exitFailed, 12 },
        { PlatformCLI::exitNotSetUp, 13 },
        { PlatformCLI::exitNotFound, 14 },
        { PlatformCLI::exitFolderNotGranted, 15 },
        { PlatformCLI::exitHangUp, 129 },
        { PlatformCLI::exitTerminated, 143 },
    };
    for (const auto &[constant, value] : codes)
        EXPECT_EQ(constant, value);
}

TEST(PlatformCLITest, TableLaysOutLiveAgentsAndCountsTheEndedOnes)
{
    // The ended agents stand between the live ones, which shows that leaving them out keeps the
    // order of the rest.
    const QList<PlatformAgent> agents {
        tableAgent(u"agt-00000000000a"_s, u"scout"_s, PlatformAgentState::running, PlatformPlacement::cloud(), 30),
        tableAgent(u"agt-00000000000b"_s, u"old"_s, PlatformAgentState::terminated),
        tableAgent(
            u"agt-00000000000c"_s, u"builder"_s, PlatformAgentState::suspended, PlatformPlacement::local(labID), 7200),
        tableAgent(u"agt-00000000000d"_s, u"older"_s, PlatformAgentState::terminated),
        tableAgent(u"agt-00000000000e"_s, u"nova"_s, PlatformAgentState::idle, PlatformPlacement::unknown(u"moon"_s),
            std::nullopt),
    };
    // A column is as wide as its widest cell or header, with two spaces after it. "builder" makes
    // NAME seven wide, so "scout" is followed by four spaces. The last column gets no padding. An
    // age of 7200 seconds reads "2h ago".
    EXPECT_EQ(PlatformCLI::table(agents, tableDevices, tableNow).toStdString(),
        (u"ID                NAME     PROFILE  STATE    WHERE      LAST\n"
         "agt-00000000000a  scout    claude   Running  cloud      just now\n"
         "agt-00000000000c  builder  claude   Asleep   Lab bench  2h ago\n"
         "agt-00000000000e  nova     claude   Idle     elsewhere  —\n"
         "2 ended agents not shown."_s)
            .toStdString());

    // Keeps scout and old. Without builder the NAME column shrinks from seven to five, and the
    // footer switches to the singular.
    EXPECT_EQ(PlatformCLI::table(agents.sliced(0, 2), tableDevices, tableNow),
        u"ID                NAME   PROFILE  STATE    WHERE  LAST\n"
        "agt-00000000000a  scout  claude   Running  cloud  just now\n"
        "1 ended agent not shown."_s);
}

TEST(PlatformCLITest, TableWithNoLiveAgentSaysHowToStartOne)
{
    const QString none = u"No agents yet. Start one with `larkwell run <profile>`."_s;
    EXPECT_EQ(PlatformCLI::table({}, tableDevices, tableNow), none);
    // With ended agents only, the hint replaces the whole table, and the count of ended agents is
    // left out as well.
    EXPECT_EQ(PlatformCLI::table({ tableAgent(u"agt-00000000000b"_s, u"old"_s, PlatformAgentState::terminated),
                                     tableAgent(u"agt-00000000000c"_s, u"older"_s, PlatformAgentState::terminated) },
                  tableDevices, tableNow),
        none);
}

TEST(PlatformCLITest, CellsAreCutToTheirColumnInCharacters)
{
    const QString thirty = u"abcdefghijklmnopqrstuvwxyz0123"_s;
    // 24 is the most a name cell takes. A longer name keeps 23 characters and the ellipsis fills
    // the last place, while a name of exactly 24 is left whole.
    const QString twentyFour = thirty.left(24);
    struct Case
    {
        const char *name;
        QString agentName;
        QString cell;
    };
    // Length is counted in characters as a reader sees them, not in UTF-16 units. In the accent
    // case 22 x's, two accented letters and two z's make 26 characters but 28 units, and the cut
    // keeps the x's and the accented e. The family emoji takes eight units, yet it fills the 23rd
    // place alone and is not split.
    const Case cases[] = {
        { "30 characters", thirty, thirty.left(23) + u"…"_s },
        { "24 characters", twentyFour, twentyFour },
        // The accent stays with its letter at the cut.
        { "combining accent at the cut",
            QString(22, u'x')
                + u"e\u0301"
                  u"f\u0301"
                  u"zz"_s,
            QString(22, u'x') + u"e\u0301…"_s },
        // A wide character counts as one character, like any other.
        { "wide characters", QString(30, u'漢'), QString(23, u'漢') + u"…"_s },
        { "emoji sequence at the cut", QString(22, u'x') + u"👩‍👩‍👧👍🏽zz"_s,
            QString(22, u'x') + u"👩‍👩‍👧…"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList rows = tableRows({ tableAgent(u"agt-00000000000a"_s, c.agentName) });
        // Stops the test before first() could be called on an empty list.
        ASSERT_EQ(rows.size(), 1);
        // The name is the widest cell of its column, so exactly two spaces must follow. A width
        // counted in units would change that gap in the accent and emoji cases.
        EXPECT_TRUE(rows.first().startsWith(u"agt-00000000000a  "_s + c.cell + u"  claude"_s))
            << rows.first().toStdString();
    }
}

TEST(PlatformCLITest, AHeaderWiderThanItsCellsSetsTheColumnWidth)
{
    // Every cell here is at most as wide as its header. PROFILE has seven letters, so "p" gets six
    // spaces of padding and then the two that separate columns.
    PlatformAgent agent = tableAgent(u"a"_s, u"n"_s);
    agent.profileID = u"p"_s;
    EXPECT_EQ(PlatformCLI::table({ agent }, tableDevices, tableNow),
        u"ID  NAME  PROFILE  STATE  WHERE  LAST\n"
        "a   n     p        Idle   cloud  2m ago"_s);
}

TEST(PlatformCLITest, PlatformTextCannotActOnTheTerminal)
{
    // An escape sequence that would turn the screen red, a bell, a carriage return that would
    // let a later cell overwrite an earlier one, and C1 controls.
    PlatformAgent agent = tableAgent(u"agt-0\u001b[2J"_s, u"\u001b[31mred\u0007\rX\u009b"_s,
        PlatformAgentState::fromRaw(u"odd\u001b]0;title\u0007"_s), PlatformPlacement::local(deskID));
    // The literal keeps its length, so the null character stays inside the string and does not end
    // it. It comes out as one replacement character like the others.
    agent.profileID = u"cl\u0000aude"_s;
    // The device name comes from the platform too. This list stands in for tableDevices and
    // carries an escape and a delete character under the same id.
    QList<PlatformDevice> devices { tableDevice(deskID, u"Desk\u001b[1A\u007f"_s) };
    const QString table = PlatformCLI::table({ agent }, devices, tableNow);
    for (const QChar c : table) {
        // The newline between rows is the one control character the table may contain.
        const char16_t unit = c.unicode();
        EXPECT_TRUE(unit == u'\n' || !TextRules::isControl(c)) << int(unit);
    }
    const QStringList rows = table.split(u'\n');
    ASSERT_EQ(rows.size(), 2);
    // Replacement is one for one, and what followed an escape stays as visible text. The unknown
    // state is also turned into a label, so "odd" gets its capital, but "title" does not because
    // no underscore or hyphen comes before it.
    EXPECT_EQ(rows.at(1),
        u"agt-0\uFFFD[2J  \uFFFD[31mred\uFFFD\uFFFDX\uFFFD  cl\uFFFDaude  Odd\uFFFD]0;title\uFFFD  Desk\uFFFD[1A\uFFFD  2m ago"_s);

    // Replaced characters count at the cut like any other: a name of 30 escapes is cut.
    const QStringList cut = tableRows({ tableAgent(u"agt-00000000000a"_s, QString(30, QChar(0x1b))) });
    EXPECT_TRUE(cut.first().contains(QString(23, QChar(QChar::ReplacementCharacter)) + u"…  claude"_s));
}

TEST(PlatformCLITest, StateLabelsFollowTheShownState)
{
    // Attached only to the cases that set waits; the other agents have no open question.
    PlatformWaiting waiting { u"apr-1"_s, u"Run tests?"_s };
    struct Case
    {
        PlatformAgentState state;
        bool waits;
        QString label;
    };
    // An open question changes the label of a suspended agent to "Waiting for you" but leaves an
    // archived one "Asleep". An unknown state is split at underscores and hyphens and each word
    // gets one capital, so "WARMING_up" reads "Warming Up". The column takes 20 characters:
    // "Stopped by a problem" just fits.
    const Case cases[] = {
        { PlatformAgentState::created, false, u"Idle"_s },
        { PlatformAgentState::starting, false, u"Starting"_s },
        { PlatformAgentState::running, false, u"Running"_s },
        { PlatformAgentState::waitingUser, false, u"Waiting for you"_s },
        // The label is longer than the column takes.
        { PlatformAgentState::waitingAgent, false, u"Waiting for another…"_s },
        { PlatformAgentState::idle, false, u"Idle"_s },
        { PlatformAgentState::suspended, false, u"Asleep"_s },
        { PlatformAgentState::suspended, true, u"Waiting for you"_s },
        { PlatformAgentState::archived, true, u"Asleep"_s },
        { PlatformAgentState::moving, false, u"Moving"_s },
        { PlatformAgentState::failed, false, u"Stopped by a problem"_s },
        { PlatformAgentState::fromRaw(u"needs_more-review"_s), false, u"Needs More Review"_s },
        { PlatformAgentState::fromRaw(u"WARMING_up"_s), false, u"Warming Up"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        PlatformAgent agent = tableAgent(u"a"_s, u"n"_s, c.state);
        if (c.waits)
            agent.waiting = waiting;
        const QString row = tableRows({ agent }).first();
        // Labels contain only single spaces, so splitting at double spaces separates the cells,
        // and index 3 is STATE. "claude" is one letter shorter than PROFILE, which leaves three
        // spaces before the state; trimmed() removes the odd one.
        EXPECT_EQ(row.split(u"  "_s, Qt::SkipEmptyParts).at(3).trimmed(), c.label);
    }
}

TEST(PlatformCLITest, PlaceNamesWhereTheAgentRuns)
{
    // A folder does not change the words. A local device missing from the list and a placement of
    // an unknown kind are told apart.
    const std::pair<PlatformPlacement, QString> cases[] = {
        { PlatformPlacement::cloud(), u"cloud"_s },
        { PlatformPlacement::local(labID), u"Lab bench"_s },
        { PlatformPlacement::local(labID, PlatformPlacement::FolderRef { u"fld-0000000000f1"_s, false }),
            u"Lab bench"_s },
        { PlatformPlacement::local(u"dev-0000000000ff"_s), u"a computer no longer connected"_s },
        { PlatformPlacement::unknown(u"moon"_s), u"elsewhere"_s },
    };
    for (const auto &[placement, words] : cases) {
        SCOPED_TRACE(words.toStdString());
        EXPECT_EQ(
            PlatformCLI::place(tableAgent(u"a"_s, u"n"_s, PlatformAgentState::idle, placement), tableDevices), words);
    }
}

TEST(PlatformCLITest, AgoCountsWholeUnitsWithoutASpace)
{
    // Units are cut off, never rounded up: 59'900 ms is still under a minute, and 3'599'000 ms, or
    // 59 minutes 59 seconds, is "59m ago". Days are the largest unit tested, so ten days stay "10d
    // ago". A time in the future, as when two clocks differ, reads "just now".
    const std::pair<qint64, QString> cases[] = {
        { 59'900, u"just now"_s },
        { 60'000, u"1m ago"_s },
        { 3'599'000, u"59m ago"_s },
        { 3'600'000, u"1h ago"_s },
        { 86'399'000, u"23h ago"_s },
        { 86'400'000, u"1d ago"_s },
        { 10 * 86'400'000LL + 5, u"10d ago"_s },
        { 0, u"just now"_s },
        { -3'600'000, u"just now"_s },
    };
    for (const auto &[milliseconds, words] : cases) {
        SCOPED_TRACE(milliseconds);
        EXPECT_EQ(PlatformCLI::ago(tableNow.addMSecs(-milliseconds), tableNow), words);
    }
}

TEST(PlatformCLITest, StartedSaysWhereAndHowToAttach)
{
    const QString id = u"agt-0123456789ab"_s;
    // The fallbacks differ from those of place(): an unlisted device is "your computer" here, and
    // an unknown placement is "in the cloud", where place() says "a computer no longer connected"
    // and "elsewhere".
    const std::pair<PlatformPlacement, QString> cases[] = {
        { PlatformPlacement::cloud(),
            u"nova is starting in the cloud (agt-0123456789ab). Talk to it in Larkwell, or `larkwell attach nova`."_s },
        { PlatformPlacement::local(deskID),
            u"nova is starting on Desk (agt-0123456789ab). Talk to it in Larkwell, or `larkwell attach nova`."_s },
        { PlatformPlacement::local(u"dev-0000000000ff"_s),
            u"nova is starting on your computer (agt-0123456789ab). Talk to it in Larkwell, or `larkwell attach nova`."_s },
        { PlatformPlacement::unknown(u"moon"_s),
            u"nova is starting in the cloud (agt-0123456789ab). Talk to it in Larkwell, or `larkwell attach nova`."_s },
    };
    for (const auto &[placement, sentence] : cases) {
        SCOPED_TRACE(sentence.toStdString());
        EXPECT_EQ(PlatformCLI::started(u"nova"_s, id, placement, tableDevices), sentence);
    }
    // The suggested command shows the cleaned name as well, with U+FFFD in place of the escape,
    // and puts it in quotes.
    EXPECT_EQ(PlatformCLI::started(
                  u"n\u001b[2Jx"_s, id, PlatformPlacement::local(deskID), { tableDevice(deskID, u"D\u0007"_s) }),
        u"n\uFFFD[2Jx is starting on D\uFFFD (agt-0123456789ab). Talk to it in Larkwell, or `larkwell attach "
        "\"n\uFFFD[2Jx\"`."_s);
}

TEST(PlatformCLITest, TheSuggestedAttachNamesTheAgentAsOneWordOfTheShell)
{
    // Letters, digits, dots, hyphens and underscores go bare. Spaces, apostrophes and signs such
    // as ; or * need double quotes. A dollar sign, a double quote or a backtick calls for single
    // quotes, and an apostrophe inside those closes the quotes, adds an escaped one and opens them
    // again: it's becomes 'it'\''s'.
    const std::pair<QString, QString> cases[] = {
        { u"nova"_s, u"nova"_s },
        { u"fix-2.1_rc"_s, u"fix-2.1_rc"_s },
        { u"CLI agent"_s, u"\"CLI agent\""_s },
        { u"it's mine"_s, u"\"it's mine\""_s },
        { u"Fix (later); *now*"_s, u"\"Fix (later); *now*\""_s },
        // What double quotes would still expand goes in single quotes.
        { u"cost $5"_s, u"'cost $5'"_s },
        { u"say \"hi\""_s, u"'say \"hi\"'"_s },
        { u"it's `ls`"_s, u"'it'\\''s `ls`'"_s },
    };
    for (const auto &[name, word] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(PlatformCLI::started(name, u"agt-0123456789ab"_s, PlatformPlacement::cloud(), tableDevices)
                        .endsWith(u"`larkwell attach "_s + word + u"`."_s))
            << PlatformCLI::started(name, u"agt-0123456789ab"_s, PlatformPlacement::cloud(), tableDevices).toStdString();
        // A shell reads the word back as the name, whole.
        QProcess shell;
        // printf repeats its format for each argument, so the bar shows where a word ends. If "CLI
        // agent" lost its quotes, the output would be "CLI|agent|" and not "CLI agent|".
        shell.start(u"/bin/sh"_s, { u"-c"_s, u"printf '%s|' "_s + word });
        // This is also false when the shell cannot be started or takes too long, so the output is
        // read only after a finished run.
        ASSERT_TRUE(shell.waitForFinished(quenby::test::untilDoneMs));
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), name + u'|');
    }
}

TEST(PlatformCLITest, LocalDeviceFromTheDaemonStatus)
{
    struct Case
    {
        const char *name;
        std::optional<AgentdStatus> status;
        QString result;
    };
    AgentdStatus noPairing;
    // Starts from a status that would be ready and loses only its image, so the image alone
    // explains the failure.
    AgentdStatus noImage = pairedStatus(u"online"_s, deskID, u"v1"_s);
    noImage.image.reset();
    // Three things are needed in turn: a pairing that is not "unpaired", a device that the account
    // lists, and an image with a ready version. Trouble with the first two means not set up,
    // trouble with the image means not ready. The pairing need not be online: "connecting" or no
    // state at all still gives the device.
    const Case cases[] = {
        { "no status", std::nullopt, u"failure:this_mac_not_set_up"_s },
        { "no pairing", noPairing, u"failure:this_mac_not_set_up"_s },
        { "unpaired", pairedStatus(u"unpaired"_s, deskID, u"v1"_s), u"failure:this_mac_not_set_up"_s },
        { "no device", pairedStatus(u"online"_s, std::nullopt, u"v1"_s), u"failure:this_mac_not_set_up"_s },
        { "a device the account does not list", pairedStatus(u"online"_s, u"dev-0000000000ff"_s, u"v1"_s),
            u"failure:this_mac_not_set_up"_s },
        { "no image", noImage, u"failure:device_not_ready"_s },
        { "an image without a ready version", pairedStatus(u"online"_s, deskID, std::nullopt),
            u"failure:device_not_ready"_s },
        { "ready", pairedStatus(u"online"_s, deskID, u"v1"_s), u"id:"_s + deskID },
        { "a pairing state not given", pairedStatus(std::nullopt, labID, u"v1"_s), u"id:"_s + labID },
        { "connecting", pairedStatus(u"connecting"_s, labID, u"v1"_s), u"id:"_s + labID },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deviceText(PlatformCLI::localDevice(c.status, tableDevices)), c.result);
        // The other overload takes an answer or an error together with the login item. Once the
        // daemon has answered, the login item must not matter, even one waiting for approval, so
        // the result has to be the same. A case without a status has no answer to pass.
        if (c.status) {
            EXPECT_EQ(deviceText(PlatformCLI::localDevice(
                          PlatformCLI::AgentdOutcome(*c.status), LoginItemStatus::requiresApproval, tableDevices)),
                c.result);
        }
    }
}

TEST(PlatformCLITest, LocalDeviceWhenTheDaemonDoesNotAnswer)
{
    // make_exception_ptr stores an error without throwing it here, so the function under test
    // receives it as a caught exception would be handed over.
    const auto tooOld = std::make_exception_ptr(AgentdError(u"agentd_too_old"_s));
    const auto unreachable = std::make_exception_ptr(AgentdError(u"agentd_unreachable"_s));
    const auto replaced = std::make_exception_ptr(AgentdError(u"agentd_replaced"_s));
    const auto unknownRequest = std::make_exception_ptr(AgentdError(u"unknown_request"_s));
    const auto unverified = std::make_exception_ptr(AgentdError(u"agentd_unverified"_s));
    const auto other = std::make_exception_ptr(std::runtime_error("broken"));
    // Has the same code as tooOld but another type, to show that the code alone does not decide.
    const auto cloudTooOld = std::make_exception_ptr(CloudFailure(u"agentd_too_old"_s, std::nullopt));
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        std::optional<LoginItemStatus> loginItem;
        QString result;
    };
    // The daemon's own errors come first: too old, an unknown request and replaced name their
    // cause. For the other errors the login item decides: enabled means not answering, waiting for
    // approval has its own code, and anything else means not set up. The last case passes a null
    // exception_ptr, which must be recognized before any rethrow, since rethrowing null is
    // undefined.
    const Case cases[] = {
        { "too old, whatever the login item", tooOld, LoginItemStatus::enabled, u"failure:agentd_too_old"_s },
        { "too old without a login item", tooOld, std::nullopt, u"failure:agentd_too_old"_s },
        { "an unknown request is too old", unknownRequest, LoginItemStatus::enabled, u"failure:agentd_too_old"_s },
        { "left running by an update", replaced, LoginItemStatus::enabled, u"failure:agentd_replaced"_s },
        { "a stranger is no reason to restart", unverified, LoginItemStatus::enabled,
            u"failure:agentd_not_answering"_s },
        { "enabled", unreachable, LoginItemStatus::enabled, u"failure:agentd_not_answering"_s },
        { "waiting for approval", unreachable, LoginItemStatus::requiresApproval,
            u"failure:login_item_requires_approval"_s },
        { "not registered", unreachable, LoginItemStatus::notRegistered, u"failure:this_mac_not_set_up"_s },
        { "not found", unreachable, LoginItemStatus::notFound, u"failure:this_mac_not_set_up"_s },
        { "no login item", unreachable, std::nullopt, u"failure:this_mac_not_set_up"_s },
        { "another kind of error", other, LoginItemStatus::enabled, u"failure:agentd_not_answering"_s },
        { "only the daemon's own error says too old", cloudTooOld, LoginItemStatus::notFound,
            u"failure:this_mac_not_set_up"_s },
        { "no error at all", std::exception_ptr(), LoginItemStatus::requiresApproval,
            u"failure:login_item_requires_approval"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deviceText(PlatformCLI::localDevice(PlatformCLI::AgentdOutcome(c.error), c.loginItem, tableDevices)),
            c.result);
    }
}

namespace {

// The lookups of a move's destination, recording what they were asked.
struct DestinationLookups
{
    // Keep device and grant first and in this order: the test fills them by position and leaves
    // the two records at zero and empty.
    PlatformCLI::DeviceResult device = deskID;
    FolderGrantFlow::Grant grant = CloudFailure(u"folder_not_granted"_s, std::nullopt);
    int deviceCalls = 0;
    QStringList grantPaths;
};

// Takes a pointer, which is copied into the coroutine's frame. The object behind it must live
// until the task has finished.
QCoro::Task<PlatformCLI::DeviceResult> answerDevice(DestinationLookups *lookups)
{
    ++lookups->deviceCalls;
    // A copy: QCoro moves out of a returned lvalue, and the next look-up answers the same.
    co_return PlatformCLI::DeviceResult(lookups->device);
}

// The path is taken by value so that the coroutine owns it; a reference could outlive the caller's
// string.
QCoro::Task<FolderGrantFlow::Grant> answerGrant(DestinationLookups *lookups, QString path)
{
    lookups->grantPaths.append(path);
    co_return lookups->grant;
}

// "cloud", "local:<device>", "local:<device>:<folder>:ro|rw" or "failure:<code>".
QString destinationText(const PlatformCLI::DestinationResult &result)
{
    if (const auto *failure = std::get_if<CloudFailure>(&result))
        return u"failure:"_s + failure->code();
    const auto &placement = std::get<PlatformPlacement>(result);
    if (placement.isCloud())
        return u"cloud"_s;
    // The question mark makes a placement without a device visible in the failed comparison, where
    // reading the empty optional would not be allowed.
    QString text = u"local:"_s + placement.device().value_or(u"?"_s);
    if (const auto folder = placement.folder())
        text += u':' + folder->id + (folder->readOnly ? u":ro"_s : u":rw"_s);
    return text;
}

FolderGrant destinationGrant(const QString &id, bool readOnlyOnly)
{
    FolderGrant grant;
    grant.id = id;
    grant.readOnlyOnly = readOnlyOnly;
    return grant;
}

} // namespace

TEST(PlatformCLITest, MoveDestinationAsksOnlyTheLookupsItNeeds)
{
    using Destination = PlatformCLICommand::Destination;
    const QString folder = u"/home/ada/site"_s;
    // The computer and folder that the agent came from. A move into a folder has to match both, so
    // the cases change one at a time: folder f2 on the same computer, then f1 on labID.
    const PlatformLocalBase base { deskID, { u"fld-0000000000f1"_s, false } };
    const PlatformLocalBase readOnlyBase { deskID, { u"fld-0000000000f1"_s, true } };
    const PlatformCLI::DeviceResult notSetUp = CloudFailure(u"this_mac_not_set_up"_s, std::nullopt);

    struct Case
    {
        const char *name;
        Destination to;
        std::optional<QString> folder;
        std::optional<PlatformLocalBase> localBase;
        bool movesFolders;
        PlatformCLI::DeviceResult device;
        FolderGrantFlow::Grant grant;
        QString result;
        int deviceCalls;
        QStringList grantPaths;
    };
    const FolderGrantFlow::Grant notGranted = CloudFailure(u"folder_not_granted"_s, std::nullopt);
    const FolderGrantFlow::Grant same = destinationGrant(u"fld-0000000000f1"_s, false);
    // The checks run from cheap to costly. The cloud, and a folder where folders do not move, are
    // settled with no lookup at all. Then the device is asked, and only if that succeeds and a
    // folder was named, the grant. Access is read-only as soon as either the base or the grant is:
    // a writable base with a reading grant gives "ro", and so does the reverse.
    const Case cases[] = {
        { "the cloud", Destination::cloud, std::nullopt, base, true, deskID, same, u"cloud"_s, 0, {} },
        { "this computer", Destination::local, std::nullopt, std::nullopt, false, deskID, same, u"local:"_s + deskID, 1,
            {} },
        { "this computer, not set up", Destination::local, std::nullopt, base, true, notSetUp, same,
            u"failure:this_mac_not_set_up"_s, 1, {} },
        { "a folder where folders do not move", Destination::local, folder, base, false, deskID, same,
            u"failure:move_folder_pending"_s, 0, {} },
        { "back into its own folder", Destination::local, folder, base, true, deskID, same,
            u"local:"_s + deskID + u":fld-0000000000f1:rw"_s, 1, { folder } },
        { "a grant that allows only reading", Destination::local, folder, base, true, deskID,
            destinationGrant(u"fld-0000000000f1"_s, true), u"local:"_s + deskID + u":fld-0000000000f1:ro"_s, 1,
            { folder } },
        { "a base that was read-only", Destination::local, folder, readOnlyBase, true, deskID, same,
            u"local:"_s + deskID + u":fld-0000000000f1:ro"_s, 1, { folder } },
        { "the device fails before the grant is asked", Destination::local, folder, base, true, notSetUp, same,
            u"failure:this_mac_not_set_up"_s, 1, {} },
        { "a folder not granted", Destination::local, folder, base, true, deskID, notGranted,
            u"failure:folder_not_granted"_s, 1, { folder } },
        { "another folder", Destination::local, folder, base, true, deskID,
            destinationGrant(u"fld-0000000000f2"_s, false), u"failure:move_folder_unrelated"_s, 1, { folder } },
        { "its folder on another computer", Destination::local, folder, base, true, labID, same,
            u"failure:move_folder_unrelated"_s, 1, { folder } },
        { "an agent with no folder of its own", Destination::local, folder, std::nullopt, true, deskID, same,
            u"failure:move_folder_unrelated"_s, 1, { folder } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that calls made by an earlier one are not counted.
        DestinationLookups lookups { c.device, c.grant };
        // The lambdas are not coroutines themselves. They pass a pointer on to one, so a suspended
        // task does not depend on a lambda's captures, and lookups outlives the call to runTask.
        const auto result = test::runTask(PlatformCLI::moveDestination(
            c.to, c.folder, c.localBase, c.movesFolders, [&lookups] { return answerDevice(&lookups); },
            [&lookups](QString path) { return answerGrant(&lookups, std::move(path)); }));
        EXPECT_EQ(destinationText(result), c.result);
        // The result alone would not show a needless lookup, so the calls are compared too.
        EXPECT_EQ(lookups.deviceCalls, c.deviceCalls);
        EXPECT_EQ(lookups.grantPaths, c.grantPaths);
    }
}

TEST(PlatformCLITest, ExitCodeOfAMoveFollowsItsStateAndOutcome)
{
    // Completes the members to a record with an id, and throws on one that cannot be read, so a
    // typing mistake in a case is not taken for a wrong exit code.
    const auto move = [](const QByteArray &members) {
        std::optional<PlatformMove> read = PlatformMove::fromJSON(test::json(R"({"id":"mv-1",)" + members + '}'));
        if (!read)
            throw std::invalid_argument("not a move");
        return *read;
    };
    const QByteArray conflicts = R"("steps":[{"step":"merged","merge":"mg-1","conflicts":2}])";
    // Marks a move as over when its state is missing or unknown.
    const QByteArray ended = R"("endedAt":"2024-05-01T12:00:00Z")";
    // First comes whether the move is over: running gives 4 even with outcome moved, and so does
    // an unknown or missing state until endedAt is present. Then done or outcome moved counts as
    // success, 0, or 3 when conflicts are left; everything else gives 12. So a failed move that
    // did arrive gives 0, even with an error in the record, and an unknown outcome such as
    // "somewhere" gives 12.
    const std::pair<QByteArray, qint32> cases[] = {
        { R"("state":"running")", 4 },
        { R"("state":"running","outcome":"moved",)" + conflicts, 4 },
        { R"("state":"done")", 0 },
        { R"("state":"done",)" + conflicts, 3 },
        { R"("state":"failed")", 12 },
        { R"("state":"failed","outcome":"stayed")", 12 },
        { R"("state":"cancelled","outcome":"stayed")", 12 },
        { R"("state":"cancelled","outcome":"restarted")", 12 },
        { R"("state":"failed","outcome":"moved")", 0 },
        { R"("state":"failed","outcome":"moved","error":{"code":"move_resume_failed"})", 0 },
        { R"("state":"cancelled","outcome":"moved",)" + conflicts, 3 },
        { R"("state":"failed","outcome":"somewhere")", 12 },
        { R"("state":"parked","outcome":"moved")", 4 },
        { R"("outcome":"moved")", 4 },
        { R"("state":"parked","outcome":"moved",)" + ended, 0 },
        { R"("state":"parked","outcome":"stayed",)" + ended, 12 },
        { R"("outcome":"moved",)" + ended + ',' + conflicts, 3 },
    };
    for (const auto &[members, code] : cases) {
        SCOPED_TRACE(members.toStdString());
        EXPECT_EQ(PlatformCLI::exitCode(move(members)), code);
    }
}
