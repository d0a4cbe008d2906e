/*
 * Checks the presync command piece by piece: reading its words, choosing the computer that holds
 * the copy, and wording the confirmations and the list of kept copies. Small builders make the
 * agents, computers and toggles, so a test spells out just what matters to it. The functions are
 * called directly with these values, and the results are compared as whole strings or parsed
 * values, so a changed space or full stop fails a test. The last test repeats the wordings with
 * control characters in the names.
 */
#include "CommandLine/PresyncCLI.h"

#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudWords.h"
#include "Placement/PresyncToggle.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformPresync.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using On = PresyncCLICommand::On;
using Off = PresyncCLICommand::Off;

const QString cliAlpha = u"dev-00000000000b"_s;
const QString cliBeta = u"dev-00000000000c"_s;
const QString cliGamma = u"dev-00000000000d"_s;
// A set time handed to marks(), so the expected lines don't depend on the day the tests run.
const QDateTime cliNow(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

// Serves twice: as the expected usage text, and as the tail of each refusal for an unknown option.
const QString cliUsage
    = u"  larkwell presync <agent> on [--mac <name>]\n"
      "                              keep a copy ready at the other place (in the cloud for an\n"
      "                              agent on a computer, on a computer for one in the cloud), so moves\n"
      "                              take seconds\n"
      "  larkwell presync <agent> off\n"
      "                              stop keeping it ready"_s;

const QString sayWhich = u"Say which agent and whether to keep its copy ready: larkwell presync <agent> on, or off."_s;
const QString needsName = u"--mac needs a computer's name."_s;

// Splits at spaces and drops empty parts, so it can't express an empty word; the test for one
// calls parse() with a list. No value means that the words belong to some other command, which is
// different from a refusal.
std::optional<PresyncCLI::Parsed> cliParse(const QString &line)
{
    return PresyncCLI::parse(line.split(u' ', Qt::SkipEmptyParts));
}

// Gives the table's rows the same type whether a line is accepted or refused, as cliRefusal does
// for the other half.
PresyncCLI::Parsed cliCommand(PresyncCLICommand command)
{
    return command;
}

PresyncCLI::Parsed cliRefusal(const QString &message)
{
    return CloudCLIUsageError(message);
}

PlatformDevice cliComputer(const QString &id, const QString &name)
{
    PlatformDevice device;
    device.id = id;
    device.name = name;
    device.online = true;
    device.imageDigest = u"sha256:ab"_s;
    return device;
}

PlatformAgent cliAgent(const QString &name, PlatformPlacement placement = PlatformPlacement::cloud())
{
    PlatformAgent agent;
    agent.id = u"agt-0123456789ab"_s;
    agent.name = name;
    agent.state = PlatformAgentState::idle;
    agent.placement = std::move(placement);
    return agent;
}

// The title names Alpha whatever device is passed, which does no harm where just the choice of
// device is tested.
PresyncToggle cliToggle(std::optional<QString> device, std::optional<QString> disabledBy = std::nullopt)
{
    PresyncToggle toggle;
    toggle.title = u"Keep a copy ready on Alpha"_s;
    toggle.device = std::move(device);
    toggle.disabledBy = std::move(disabledBy);
    return toggle;
}

// Turns both outcomes into one string so that a test can compare either with a single check. The
// "(device …)" wrapping keeps a chosen id from passing for a message.
QString cliMessage(const std::variant<QString, CloudCLIUsageError> &result)
{
    const auto *error = std::get_if<CloudCLIUsageError>(&result);
    return error ? error->message() : u"(device "_s + std::get<QString>(result) + u')';
}

TEST(PresyncCLITest, UsageBlock)
{
    EXPECT_EQ(PresyncCLI::usage(), cliUsage);
}

TEST(PresyncCLITest, ParsesCommands)
{
    struct Case
    {
        QString line;
        PresyncCLI::Parsed parsed;
    };
    // The rows also fix which refusal comes first. A --mac without a name, and with none given
    // earlier, is reported before a later unknown option and before missing words: "presync --mac
    // --verbose" gets needsName, not sayWhich. When a value is repeated the last one counts, so
    // Lab and then Desk gives Desk.
    const Case cases[] = {
        { u"presync scout on"_s, cliCommand({ On { u"scout"_s, std::nullopt } }) },
        { u"presync scout off"_s, cliCommand({ Off { u"scout"_s } }) },
        { u"presync scout on --mac Lab"_s, cliCommand({ On { u"scout"_s, u"Lab"_s } }) },
        { u"presync --mac=Lab scout on"_s, cliCommand({ On { u"scout"_s, u"Lab"_s } }) },
        { u"presync --mac Lab scout --mac=Desk on"_s, cliCommand({ On { u"scout"_s, u"Desk"_s } }) },
        // A later "--mac" without a value keeps the earlier one.
        { u"presync --mac Lab scout on --mac"_s, cliCommand({ On { u"scout"_s, u"Lab"_s } }) },
        // The option after it is then read as a word of its own.
        { u"presync --mac Lab scout --mac --other on"_s,
            cliRefusal(u"Unknown option --other for larkwell presync.\n\n"_s + cliUsage) },
        // Only a word beginning with "--" is refused as a value.
        { u"presync scout on --mac -x"_s, cliCommand({ On { u"scout"_s, u"-x"_s } }) },

        { u"presync"_s, cliRefusal(sayWhich) },
        { u"presync scout"_s, cliRefusal(sayWhich) },
        { u"presync scout on now"_s, cliRefusal(sayWhich) },
        { u"presync scout on --mac"_s, cliRefusal(needsName) },
        { u"presync scout on --mac="_s, cliRefusal(needsName) },
        { u"presync scout on --mac --verbose"_s, cliRefusal(needsName) },
        { u"presync --mac --verbose"_s, cliRefusal(needsName) },
        { u"presync --force scout on"_s, cliRefusal(u"Unknown option --force for larkwell presync.\n\n"_s + cliUsage) },
        { u"presync scout on -m"_s, cliRefusal(u"Unknown option -m for larkwell presync.\n\n"_s + cliUsage) },
        { u"presync scout on --macs=Lab"_s,
            cliRefusal(u"Unknown option --macs=Lab for larkwell presync.\n\n"_s + cliUsage) },
        { u"presync scout ON"_s, cliRefusal(u"ON isn't on or off: larkwell presync scout on, or off."_s) },
        { u"presync --mac Lab scout off"_s,
            cliRefusal(u"--mac is for turning it on: larkwell presync scout on --mac <name>."_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(cliParse(c.line), c.parsed);
    }

    // No words at all, another command and a different case are all left to others; the command
    // word has to match exactly.
    EXPECT_EQ(PresyncCLI::parse({}), std::nullopt);
    EXPECT_EQ(cliParse(u"list scout on"_s), std::nullopt);
    EXPECT_EQ(cliParse(u"Presync scout on"_s), std::nullopt);
    // An empty value given as its own word.
    EXPECT_EQ(PresyncCLI::parse({ u"presync"_s, u"scout"_s, u"on"_s, u"--mac"_s, QString() }), cliRefusal(needsName));
}

TEST(PresyncCLITest, ChoosesTheComputerThatKeepsTheCopy)
{
    const PlatformAgent agent = cliAgent(u"scout"_s);
    // Desk and desk are there to clash when a name is looked up without regard to case.
    const QList<PlatformDevice> devices { cliComputer(cliAlpha, u"Lab"_s), cliComputer(cliBeta, u"Desk"_s),
        cliComputer(cliGamma, u"desk"_s) };
    const auto choose = [&](const std::optional<PresyncToggle> &toggle, const std::optional<QString> &mac) {
        return cliMessage(PresyncCLI::device(agent, toggle, mac, devices));
    };
    const auto chosen = [](const QString &id) -> QString { return u"(device "_s + id + u')'; };

    // Without a toggle the refusal is the same whether or not a computer is named, so this check
    // comes before the name is looked at.
    EXPECT_EQ(choose(std::nullopt, std::nullopt), u"This server can't keep a copy of scout ready."_s);
    EXPECT_EQ(choose(std::nullopt, u"Lab"_s), u"This server can't keep a copy of scout ready."_s);

    EXPECT_EQ(choose(cliToggle(cliAlpha), std::nullopt), chosen(cliAlpha));
    // No computer named and none in the toggle: there is nothing to fall back on, so the answer is
    // a sentence and not an empty id.
    EXPECT_EQ(choose(cliToggle(std::nullopt), std::nullopt), CloudWords::sentence(u"this_mac_not_set_up"_s));

    // The agent's own refusals hold whatever computer is named; the others give way to one.
    for (const QString &code : { u"move_folder_pending"_s, u"move_credential_local_only"_s }) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(choose(cliToggle(cliAlpha, code), u"Lab"_s), CloudWords::sentence(code));
        EXPECT_EQ(choose(cliToggle(cliAlpha, code), std::nullopt), CloudWords::sentence(code));
    }
    EXPECT_EQ(choose(cliToggle(cliAlpha, u"placement_invalid"_s), std::nullopt),
        CloudWords::sentence(u"placement_invalid"_s));
    // The same code refused the request just above. Naming a computer lifts it, and "lab" finds
    // Lab.
    EXPECT_EQ(choose(cliToggle(cliAlpha, u"placement_invalid"_s), u"lab"_s), chosen(cliAlpha));
    // A code without a sentence of its own is shown as it is, so the person still sees some
    // reason.
    EXPECT_EQ(choose(cliToggle(std::nullopt, u"presync_nobody_knows"_s), std::nullopt), u"presync_nobody_knows"_s);

    EXPECT_EQ(choose(cliToggle(cliAlpha), cliBeta), chosen(cliBeta));
    EXPECT_EQ(choose(cliToggle(cliAlpha), u"LAB"_s), chosen(cliAlpha));
    // Two computers fit, so neither is picked and both ids are listed in the order of the devices.
    EXPECT_EQ(choose(cliToggle(cliAlpha), u"DeSk"_s),
        u"Several computers are called DeSk. Name one by its id: dev-00000000000c, dev-00000000000d."_s);
    // An id settles what the shared name could not.
    EXPECT_EQ(choose(cliToggle(cliAlpha), cliGamma), chosen(cliGamma));
    EXPECT_EQ(choose(cliToggle(cliAlpha), u"Attic"_s),
        u"No computer called Attic is on this account. Larkwell's This Computer page lists them."_s);
}

TEST(PresyncCLITest, Confirmations)
{
    const PlatformAgent agent = cliAgent(u"scout"_s);
    // With no toggle to take a title from, a general sentence is used.
    EXPECT_EQ(PresyncCLI::said(agent, std::nullopt), u"scout keeps a copy ready."_s);

    PresyncToggle toggle = cliToggle(cliAlpha);
    toggle.title = u"Keep a cloud copy ready"_s;
    // The title's leading "Keep" becomes "keeps" after the agent's name, and the rest of the title
    // follows unchanged.
    EXPECT_EQ(PresyncCLI::said(agent, toggle), u"scout keeps a cloud copy ready."_s);
    toggle.state = u"Preparing the copy…"_s;
    toggle.share = u"Used none of this month's cloud credits"_s;
    EXPECT_EQ(PresyncCLI::said(agent, toggle),
        u"scout keeps a cloud copy ready.\nPreparing the copy…\nUsed none of this month's cloud credits"_s);
    // Leaving out the state must not leave an empty line: the share moves up to follow the first
    // sentence. The new title doesn't begin with "Keep", so it is put after the name as it stands.
    toggle.state.reset();
    toggle.title = u"Hold a copy"_s;
    EXPECT_EQ(PresyncCLI::said(agent, toggle), u"scout Hold a copy.\nUsed none of this month's cloud credits"_s);

    EXPECT_EQ(
        PresyncCLI::saidOff(u"scout"_s), u"scout no longer keeps a copy ready. Its copy is removed after a while."_s);
    EXPECT_EQ(PresyncCLI::cannotKeep(u"scout"_s), u"This server can't keep a copy of scout ready."_s);
}

// The copy is on Alpha even for an agent that is placed there itself. That shows in the list test,
// where such an agent reads "Ready in the cloud" and not "Ready on Lab".
PlatformAgent cliKept(const QString &name, PlatformPlacement placement, PlatformPresync::State state)
{
    PlatformAgent agent = cliAgent(name, std::move(placement));
    PlatformPresync presync;
    presync.device = cliAlpha;
    presync.state = state;
    agent.presync = presync;
    return agent;
}

TEST(PresyncCLITest, MarksListLiveAgentsWithKeptCopies)
{
    const QList<PlatformDevice> devices { cliComputer(cliAlpha, u"Lab"_s) };
    // Has a ready copy but is terminated, so it tests the agent's state and not a missing copy.
    PlatformAgent ended = cliKept(u"gone"_s, PlatformPlacement::cloud(), PlatformPresync::State::ready);
    ended.state = PlatformAgentState::terminated;
    const PlatformAgent bare = cliAgent(u"plain"_s);
    EXPECT_EQ(PresyncCLI::marks({}, devices, cliNow), std::nullopt);
    // When nobody is left to list there is no value at all, rather than a heading with nothing
    // under it.
    EXPECT_EQ(PresyncCLI::marks({ ended, bare }, devices, cliNow), std::nullopt);

    // Fills the name column exactly: 24 characters are shown whole, and shorter names are padded
    // to the same width.
    const QString exactly24 = u"abcdefghijklmnopqrstuvwx"_s;
    const QList<PlatformAgent> agents {
        cliKept(u"scout"_s, PlatformPlacement::cloud(), PlatformPresync::State::ready),
        ended,
        cliKept(exactly24, PlatformPlacement::local(cliAlpha), PlatformPresync::State::ready),
        bare,
        cliKept(u"é\u0301lan"_s, PlatformPlacement::cloud(), PlatformPresync::State::preparing),
    };
    // Lines keep the order of the agents. The combining accent takes no column, so the last name
    // counts as four characters and gets one more space than scout.
    EXPECT_EQ(PresyncCLI::marks(agents, devices, cliNow),
        u"Copies kept ready:\n"
        "  scout                     Ready on Lab\n"
        "  abcdefghijklmnopqrstuvwx  Ready in the cloud\n"
        "  é\u0301lan                      Preparing the copy…"_s);

    // One character too many: the first 23 stay and "…" takes the last place, which keeps the
    // column at 24.
    const QList<PlatformAgent> long25 { cliKept(
        exactly24 + u"y"_s, PlatformPlacement::cloud(), PlatformPresync::State::updating) };
    EXPECT_EQ(PresyncCLI::marks(long25, devices, cliNow),
        u"Copies kept ready:\n  abcdefghijklmnopqrstuvw…  Preparing the copy again…"_s);
}

TEST(PresyncCLITest, PlatformNamesCannotActOnTheTerminal)
{
    // An escape sequence that would clear the screen, a bell, a C1 control sequence
    // introducer, DEL and a line break, in the agent's and the computer's names.
    const QString hostile = u"ev\u001b[2J\u0007il\u009b1m\u007f\nname-that-is-long"_s;
    const QString shown = u"ev\uFFFD[2J\uFFFDil\uFFFD1m\uFFFD\uFFFDname-that-is-long"_s;
    // Replacement is one for one, so the name keeps its length: 14 characters up to the line
    // break's mark, then 17. The cut to 23 therefore falls after "name-that".
    ASSERT_EQ(shown.size(), 31);

    const QList<PlatformDevice> devices { cliComputer(cliAlpha, u"Lab\u001b]0;pwned\u0007"_s) };
    PlatformAgent agent = cliKept(hostile, PlatformPlacement::cloud(), PlatformPresync::State::paused);
    // The sentence for this reason names the computer, so the computer's name has to be cleaned in
    // the list as well.
    agent.presync->reason = u"disk_low"_s;

    // The cut comes after the replacement, so it counts each replaced character as one.
    EXPECT_EQ(PresyncCLI::marks({ agent }, devices, cliNow),
        u"Copies kept ready:\n  ev\uFFFD[2J\uFFFDil\uFFFD1m\uFFFD\uFFFDname-that…  Paused: Lab\uFFFD]0;pwned\uFFFD is nearly out of disk space"_s);

    // The name is shown in full here; the cut belongs to the list's column alone.
    EXPECT_EQ(
        PresyncCLI::saidOff(hostile), shown + u" no longer keeps a copy ready. Its copy is removed after a while."_s);
    EXPECT_EQ(PresyncCLI::cannotKeep(hostile), u"This server can't keep a copy of "_s + shown + u" ready."_s);
    PresyncToggle toggle = cliToggle(cliAlpha);
    toggle.title = u"Keep a copy ready on Lab\u001b]0;pwned\u0007"_s;
    // U+0085 is a control character from the C1 range. It is replaced too, while the line break
    // that said() itself puts between the parts stays.
    toggle.state = u"Ready on Lab\u0085"_s;
    EXPECT_EQ(PresyncCLI::said(agent, toggle),
        shown + u" keeps a copy ready on Lab\uFFFD]0;pwned\uFFFD.\nReady on Lab\uFFFD"_s);
    EXPECT_EQ(cliMessage(PresyncCLI::device(agent, std::nullopt, std::nullopt, devices)),
        u"This server can't keep a copy of "_s + shown + u" ready."_s);

    // Here an id carries the escape, since ids are also printed when a name fits several
    // computers.
    const QList<PlatformDevice> twins { cliComputer(u"dev-1\u001b"_s, u"Twin"_s), cliComputer(u"dev-2"_s, u"twin"_s) };
    EXPECT_EQ(cliMessage(PresyncCLI::device(agent, cliToggle(std::nullopt), u"TWIN"_s, twins)),
        u"Several computers are called TWIN. Name one by its id: dev-1\uFFFD, dev-2."_s);
}

} // namespace
