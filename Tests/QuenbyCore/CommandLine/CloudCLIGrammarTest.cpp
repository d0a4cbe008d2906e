/*
 * Pins down how the words of a larkwell command line become a typed command or a refusal with an
 * exact message. Two parsers share the work: parsePlatform claims run and move and answers with an
 * empty optional for other verbs, while parse reads help, ls and attach and treats the rest as
 * unknown or retired. A driver therefore has to ask parsePlatform before parse. The tests are
 * tables of input and expected result, built with small helpers, and they also fix which error
 * wins when a line has several.
 */
#include "CommandLine/CloudCLIGrammar.h"

#include "CommandLine/PlatformCLI.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Attach = CloudCLICommand::Attach;
using RunCommand = PlatformCLICommand::Run;
using MoveCommand = PlatformCLICommand::Move;
using Destination = PlatformCLICommand::Destination;

// Paths that do not exist, so standardising them reads nothing real.
const QString grammarHome = u"/nonexistent-larkwell-test/home/ada"_s;
// Relative --folder values are joined to this path, passed in as the working folder, so the
// results do not depend on where the test runs.
const QString grammarHere = u"/nonexistent-larkwell-test/work/site"_s;

// Spelled out here rather than taken from usage(), so a change to the real text fails the test.
// Refusals that quote the usage are built from this copy as well. The literal beginning with
// "Computer →" continues the line before it: there is no line feed between them.
const QString grammarUsage = u"Agents:\n"
                             "  larkwell ls                 list your agents and where each runs\n"
                             "  larkwell run <profile> [--name <name>] [--local [--folder <path>] [--read-only]]\n"
                             "                              start a new agent from a profile, in the cloud, or\n"
                             "                              on this computer in a folder granted in Larkwell (This "
                             "Computer →\n"
                             "                              Folders) or a copy Larkwell keeps\n"
                             "  larkwell move <agent> --to cloud|local [--folder <path>] [--no-wait]\n"
                             "                              move an agent between the cloud and this computer\n"
                             "  larkwell attach <agent>     open an agent's terminal"_s;

// These refusals are expected without the usage text, unlike the ones built with withGrammarUsage.
const QString badSession = u"--session names one of the agent's shells (shell, shell-2…), with --shell."_s;
const QString attachNeedsOne = u"larkwell attach needs one agent, by its id or name. `larkwell ls` lists them."_s;
const QString runNeedsOne = u"larkwell run needs one profile, by its id. Larkwell's Profiles page lists them."_s;
const QString moveNeedsOne = u"larkwell move needs one agent, by its id or name. `larkwell ls` lists them."_s;
const QString nameTooLong = u"An agent's name is at most 80 characters."_s;

// Splits on spaces and drops empty parts, so it cannot express an empty word or a word holding a
// space; a row that needed one would have to list its words directly.
QStringList grammarWordsOf(const QString &line)
{
    return line.split(u' ', Qt::SkipEmptyParts);
}

// Lets a table row state just the command: the return converts it into the Parsed alternative for
// success, and grammarRefusal does the same for an error.
CloudCLI::Parsed grammarCommand(CloudCLICommand command)
{
    return command;
}

CloudCLI::Parsed grammarRefusal(const QString &message)
{
    return CloudCLIUsageError(message);
}

// The optional keeps three outcomes apart: empty when the verb is not run or move, a command when
// the line is valid, and a usage error when the verb is claimed but the rest is wrong.
std::optional<CloudCLI::PlatformParsed> platformCommand(PlatformCLICommand command)
{
    return CloudCLI::PlatformParsed(std::move(command));
}

std::optional<CloudCLI::PlatformParsed> platformRefusal(const QString &message)
{
    return CloudCLI::PlatformParsed(CloudCLIUsageError(message));
}

// Fixes the home and working folder so that ~ and relative paths have one predictable result.
std::optional<CloudCLI::PlatformParsed> platformParse(const QStringList &words)
{
    return CloudCLI::parsePlatform(words, grammarHome, grammarHere);
}

QString withGrammarUsage(const QString &message)
{
    return message + u"\n\n"_s + grammarUsage;
}

} // namespace

TEST(CloudCLIGrammarTest, UsageIsNineLinesWithDescriptionsAtColumnThirty)
{
    EXPECT_EQ(PlatformCLI::usage(), grammarUsage);
    EXPECT_EQ(CloudCLI::usage(), grammarUsage);
    const QStringList lines = grammarUsage.split(u'\n');
    ASSERT_EQ(lines.size(), 9);
    for (const int index : { 1, 3, 4, 5, 7, 8 }) {
        SCOPED_TRACE(index);
        const QString &line = lines.at(index);
        // Index 30 counts from zero. The blank just before it shows that the description starts
        // there and not earlier.
        EXPECT_NE(line.at(30), u' ');
        EXPECT_EQ(line.at(29), u' ');
    }
    EXPECT_FALSE(grammarUsage.endsWith(u'\n'));
}

TEST(CloudCLIGrammarTest, ParseAnswersEveryVerbOfTheGrammar)
{
    struct Case
    {
        QStringList words;
        CloudCLI::Parsed parsed;
    };
    // Help wins over whatever follows it, even an unknown option, while ls refuses an extra word.
    // Verbs are matched by exact case, so HELP is unknown. An unknown or retired verb brings the
    // whole usage with it; the ls refusal does not.
    const Case cases[] = {
        { {}, grammarCommand({ CloudCLICommand::Help {} }) },
        { { u"help"_s }, grammarCommand({ CloudCLICommand::Help {} }) },
        { grammarWordsOf(u"help ls --bogus anything"_s), grammarCommand({ CloudCLICommand::Help {} }) },
        { { u"-h"_s }, grammarCommand({ CloudCLICommand::Help {} }) },
        { { u"--help"_s, u"x"_s }, grammarCommand({ CloudCLICommand::Help {} }) },
        { { u"ls"_s }, grammarCommand({ CloudCLICommand::List {} }) },
        { { u"list"_s }, grammarCommand({ CloudCLICommand::List {} }) },
        { grammarWordsOf(u"ls all"_s),
            grammarRefusal(u"larkwell ls takes nothing: it lists your agents and where each runs."_s) },
        { grammarWordsOf(u"list --all"_s),
            grammarRefusal(u"larkwell ls takes nothing: it lists your agents and where each runs."_s) },
        { { u"HELP"_s }, grammarRefusal(withGrammarUsage(u"Unknown command HELP."_s)) },
        { { u"LS"_s }, grammarRefusal(withGrammarUsage(u"Unknown command LS."_s)) },
        { { u"frobnicate"_s }, grammarRefusal(withGrammarUsage(u"Unknown command frobnicate."_s)) },
        // The other grammars' verbs are unknown here: the driver has asked those first.
        { grammarWordsOf(u"run claude"_s), grammarRefusal(withGrammarUsage(u"Unknown command run."_s)) },
        { { u"stop"_s, u"pod-1a2b"_s },
            grammarRefusal(withGrammarUsage(u"`larkwell stop` was a command for pods, and pods are gone."_s)) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString());
        EXPECT_EQ(CloudCLI::parse(c.words), c.parsed);
    }
}

TEST(CloudCLIGrammarTest, EveryRetiredPodVerbGetsItsNotice)
{
    const QStringList verbs { u"cloud"_s, u"start"_s, u"resume"_s, u"update"_s, u"types"_s, u"type"_s, u"push"_s,
        u"fetch"_s, u"stop"_s, u"rm"_s, u"delete"_s, u"return"_s };
    // The sets must be equal, so a verb added to or dropped from goneVerbs fails here until this
    // list follows.
    EXPECT_EQ(CloudCLI::goneVerbs(), QSet<QString>(verbs.cbegin(), verbs.cend()));
    for (const QString &verb : verbs) {
        SCOPED_TRACE(verb.toStdString());
        const QString notice = u"`larkwell "_s + verb + u"` was a command for pods, and pods are gone."_s;
        EXPECT_EQ(CloudCLI::gone(verb), withGrammarUsage(notice));
        // parse has to reach the same notice as a direct call to gone.
        EXPECT_EQ(CloudCLI::parse({ verb }), grammarRefusal(withGrammarUsage(notice)));
    }
}

TEST(CloudCLIGrammarTest, AttachReadsItsFlagsAndShellSession)
{
    struct Case
    {
        QString line;
        CloudCLI::Parsed parsed;
    };
    // The three flags in an Attach are hold, force and shell, in that order. A bare attach holds,
    // --no-hold clears that, --force sets the second, and --shell leaves both false. Accepted
    // session names are shell and shell-2 to shell-999, without leading zeros or capitals, and
    // they need --shell beside them. The value after --session does not count as an agent, so
    // "--session shell --shell nova" names one agent, nova.
    const Case cases[] = {
        { u"attach agt-0123456789ab"_s, grammarCommand({ Attach { u"agt-0123456789ab"_s, true, false, false, {} } }) },
        { u"attach nova --force"_s, grammarCommand({ Attach { u"nova"_s, true, true, false, {} } }) },
        { u"attach --no-hold nova"_s, grammarCommand({ Attach { u"nova"_s, false, false, false, {} } }) },
        { u"attach nova --no-hold --force"_s, grammarCommand({ Attach { u"nova"_s, false, true, false, {} } }) },
        // A shell is never handed over: neither hold nor force.
        { u"attach nova --shell --force"_s, grammarCommand({ Attach { u"nova"_s, false, false, true, {} } }) },
        { u"attach nova --shell --session shell-2"_s,
            grammarCommand({ Attach { u"nova"_s, false, false, true, u"shell-2"_s } }) },
        { u"attach --session shell --shell nova"_s,
            grammarCommand({ Attach { u"nova"_s, false, false, true, u"shell"_s } }) },
        { u"attach nova --shell --session shell-999"_s,
            grammarCommand({ Attach { u"nova"_s, false, false, true, u"shell-999"_s } }) },
        { u"attach nova --shell --session shell-10"_s,
            grammarCommand({ Attach { u"nova"_s, false, false, true, u"shell-10"_s } }) },
        { u"attach nova --shell --session shell-1"_s, grammarRefusal(badSession) },
        { u"attach nova --shell --session shell-1000"_s, grammarRefusal(badSession) },
        { u"attach nova --shell --session shell-02"_s, grammarRefusal(badSession) },
        { u"attach nova --shell --session Shell"_s, grammarRefusal(badSession) },
        { u"attach nova --shell --session shell-2x"_s, grammarRefusal(badSession) },
        { u"attach nova --session shell-2"_s, grammarRefusal(badSession) },
        { u"attach nova --shell --session"_s, grammarRefusal(badSession) },
        // Only the first "--session" is read; a second one is an option attach does not know.
        { u"attach nova --shell --session shell-2 --session shell-3"_s,
            grammarRefusal(u"Unknown option --session for larkwell attach."_s) },
        { u"attach --hold nova"_s, grammarRefusal(u"Unknown option --hold for larkwell attach."_s) },
        { u"attach nova -x --bogus"_s, grammarRefusal(u"Unknown option -x for larkwell attach."_s) },
        { u"attach nova -"_s, grammarRefusal(u"Unknown option - for larkwell attach."_s) },
        { u"attach"_s, grammarRefusal(attachNeedsOne) },
        { u"attach --shell"_s, grammarRefusal(attachNeedsOne) },
        { u"attach nova vega"_s, grammarRefusal(attachNeedsOne) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(CloudCLI::parse(grammarWordsOf(c.line)), c.parsed);
    }
}

TEST(CloudCLIGrammarTest, ParsePlatformClaimsOnlyRunAndMove)
{
    // No words at all are not claimed either; parse is the one that turns them into help.
    EXPECT_EQ(platformParse({}), std::nullopt);
    // Claiming depends on the exact first word: "help run" belongs to help, and "RUN" differs in
    // case. An empty result says the line is another parser's to read, which a refusal would not.
    for (const QString &line : { u"ls"_s, u"help run"_s, u"RUN claude"_s, u"presync nova on"_s, u"attach nova"_s }) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(platformParse(grammarWordsOf(line)), std::nullopt);
    }
}

// A value may follow its option as the next word or be joined to it with an equals sign. As a
// separate word it may begin with one dash but not two, so --name -draft works while --name
// --local reports a missing value. A name given twice keeps the last value.
TEST(CloudCLIGrammarTest, RunReadsItsProfileAndOptions)
{
    const QString name80(80, u'n');
    const QString name81(81, u'n');
    // 80 letters each with a combining accent: 160 code units, 80 characters.
    QString accented80;
    for (int i = 0; i < 80; ++i)
        accented80 += u"e\u0301"_s;
    // One letter and 39 digits make 40 characters, the longest id accepted; one digit more is
    // refused.
    const QString id40 = u"a"_s + QString(39, u'9');
    const QString id41 = u"a"_s + QString(40, u'9');

    // Two rows look for characters that are easy to miss: a NUL inside a name is refused with the
    // length message, and a line feed after the profile is refused although a pattern ending in a
    // plain $ would let it through.
    struct Case
    {
        const char *name;
        QStringList words;
        std::optional<CloudCLI::PlatformParsed> parsed;
    };
    // The fields of a Run are profile, name, local, folder and read-only, in that order. Rows near
    // the end fix the order of checks: errors met while scanning the words come first, left to
    // right, then the profile, then the name, then how the folder options fit together. So "run
    // Claude --folder x" complains of the capital letter and not of the missing --local.
    const Case cases[] = {
        { "profile alone", { u"run"_s, u"claude"_s },
            platformCommand({ RunCommand { u"claude"_s, {}, false, {}, false } }) },
        { "everything", grammarWordsOf(u"run --local claude-2 --name nova --folder /srv/site --read-only"_s),
            platformCommand({ RunCommand { u"claude-2"_s, u"nova"_s, true, u"/srv/site"_s, true } }) },
        { "a later name replaces an earlier one", grammarWordsOf(u"run claude --name=first --name second"_s),
            platformCommand({ RunCommand { u"claude"_s, u"second"_s, false, {}, false } }) },
        { "a name may begin with one dash", grammarWordsOf(u"run claude --name -draft"_s),
            platformCommand({ RunCommand { u"claude"_s, u"-draft"_s, false, {}, false } }) },
        { "a joined value keeps what follows the first equals sign", grammarWordsOf(u"run claude --name=a=b"_s),
            platformCommand({ RunCommand { u"claude"_s, u"a=b"_s, false, {}, false } }) },
        { "name of 80 characters", { u"run"_s, u"claude"_s, u"--name"_s, name80 },
            platformCommand({ RunCommand { u"claude"_s, name80, false, {}, false } }) },
        { "name of 80 accented characters", { u"run"_s, u"claude"_s, u"--name"_s, accented80 },
            platformCommand({ RunCommand { u"claude"_s, accented80, false, {}, false } }) },
        { "name of 81 characters", { u"run"_s, u"claude"_s, u"--name"_s, name81 }, platformRefusal(nameTooLong) },
        { "name with NUL", { u"run"_s, u"claude"_s, u"--name"_s, u"no\u0000va"_s }, platformRefusal(nameTooLong) },
        { "40-character id", { u"run"_s, id40 }, platformCommand({ RunCommand { id40, {}, false, {}, false } }) },
        { "41-character id", { u"run"_s, id41 },
            platformRefusal(id41 + u" is not a profile id: lowercase letters, digits and dashes."_s) },
        { "capital letter", { u"run"_s, u"Claude"_s },
            platformRefusal(u"Claude is not a profile id: lowercase letters, digits and dashes."_s) },
        { "leading digit", { u"run"_s, u"9lives"_s },
            platformRefusal(u"9lives is not a profile id: lowercase letters, digits and dashes."_s) },
        { "trailing line feed", { u"run"_s, u"claude\n"_s },
            platformRefusal(u"claude\n is not a profile id: lowercase letters, digits and dashes."_s) },
        { "no profile", { u"run"_s }, platformRefusal(runNeedsOne) },
        { "two profiles", grammarWordsOf(u"run claude codex"_s), platformRefusal(runNeedsOne) },
        { "name as the last word", grammarWordsOf(u"run claude --name"_s),
            platformRefusal(u"--name needs a value."_s) },
        { "name followed by an option", grammarWordsOf(u"run claude --name --local"_s),
            platformRefusal(u"--name needs a value."_s) },
        { "empty joined name", grammarWordsOf(u"run claude --name="_s), platformRefusal(u"--name needs a value."_s) },
        { "empty folder", grammarWordsOf(u"run claude --local --folder="_s),
            platformRefusal(u"--folder needs a value."_s) },
        { "move's option", grammarWordsOf(u"run claude --to cloud"_s),
            platformRefusal(withGrammarUsage(u"Unknown option --to for larkwell run."_s)) },
        { "a lone dash", grammarWordsOf(u"run claude -"_s),
            platformRefusal(withGrammarUsage(u"Unknown option - for larkwell run."_s)) },
        { "a flag with a value", grammarWordsOf(u"run claude --local=yes"_s),
            platformRefusal(withGrammarUsage(u"Unknown option --local=yes for larkwell run."_s)) },
        { "scan errors come before the profile check", grammarWordsOf(u"run --bogus"_s),
            platformRefusal(withGrammarUsage(u"Unknown option --bogus for larkwell run."_s)) },
        { "scan errors in argument order", grammarWordsOf(u"run claude --name= --bogus"_s),
            platformRefusal(u"--name needs a value."_s) },
        { "folder without local", grammarWordsOf(u"run claude --folder /srv/site"_s),
            platformRefusal(u"--folder is for an agent on this computer: add --local."_s) },
        { "read-only without folder", grammarWordsOf(u"run claude --local --read-only"_s),
            platformRefusal(u"--read-only is about a folder: add --folder <path>."_s) },
        { "the profile check comes before the folder check", grammarWordsOf(u"run Claude --folder x"_s),
            platformRefusal(u"Claude is not a profile id: lowercase letters, digits and dashes."_s) },
        { "the name check comes before the folder check",
            { u"run"_s, u"claude"_s, u"--folder"_s, u"x"_s, u"--name"_s, name81 }, platformRefusal(nameTooLong) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platformParse(c.words), c.parsed);
    }
}

// A ~ means the home folder when it stands alone or before a slash; ~notes is an ordinary name
// under the working folder. Dot parts, doubled slashes and a trailing slash are removed, and an
// absolute path ignores both bases. For example "~/code/../notes//today/." steps back out of code
// and ends as notes/today under the home folder.
TEST(CloudCLIGrammarTest, FolderResolvesAgainstHomeAndTheWorkingFolder)
{
    const struct
    {
        QString value;
        QString folder;
    } cases[] = {
        { u"~"_s, grammarHome },
        { u"~/"_s, grammarHome },
        { u"~/code/../notes//today/."_s, grammarHome + u"/notes/today"_s },
        { u"notes"_s, grammarHere + u"/notes"_s },
        { u"./notes/../docs/"_s, grammarHere + u"/docs"_s },
        { u"~notes"_s, grammarHere + u"/~notes"_s },
        { u"/srv//site/./x/.."_s, u"/srv/site"_s },
        { u"-dash"_s, grammarHere + u"/-dash"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // The value is a separate word for run and joined with an equals sign for move, so both
        // spellings and both verbs must resolve it alike.
        EXPECT_EQ(platformParse({ u"run"_s, u"claude"_s, u"--local"_s, u"--folder"_s, c.value }),
            platformCommand({ RunCommand { u"claude"_s, {}, true, c.folder, false } }));
        EXPECT_EQ(platformParse({ u"move"_s, u"nova"_s, u"--to=local"_s, u"--folder="_s + c.value }),
            platformCommand({ MoveCommand { u"nova"_s, Destination::local, c.folder, true } }));
    }
}

TEST(CloudCLIGrammarTest, MoveReadsItsAgentDestinationAndOptions)
{
    struct Case
    {
        const char *name;
        QString line;
        // Holds a value in each of these rows, because parsePlatform claims move even when it then
        // refuses the line.
        std::optional<CloudCLI::PlatformParsed> parsed;
    };
    // The last field of a Move is whether to wait, so it is true unless --no-wait is given. After
    // the scan the checks run in this order: exactly one agent, a --to, a known place, then
    // whether a folder fits it. "move nova --to moon --folder x" therefore complains of moon.
    // Places are matched by exact case, and of two --to options the later counts.
    const Case cases[] = {
        { "to the cloud", u"move nova --to cloud"_s,
            platformCommand({ MoveCommand { u"nova"_s, Destination::cloud, {}, true } }) },
        { "to this computer without waiting", u"move --no-wait nova --to local"_s,
            platformCommand({ MoveCommand { u"nova"_s, Destination::local, {}, false } }) },
        { "into a folder", u"move nova --to local --folder /srv/site"_s,
            platformCommand({ MoveCommand { u"nova"_s, Destination::local, u"/srv/site"_s, true } }) },
        { "a later --to replaces an earlier one", u"move nova --to cloud --to=local"_s,
            platformCommand({ MoveCommand { u"nova"_s, Destination::local, {}, true } }) },
        { "no --to", u"move nova"_s,
            platformRefusal(u"Say where it goes: larkwell move nova --to cloud, or --to local for this computer."_s) },
        { "capitalised place", u"move nova --to Cloud"_s,
            platformRefusal(u"Cloud isn't a place: --to cloud, or --to local for this computer."_s) },
        { "cloud with a folder", u"move nova --to cloud --folder /srv/site"_s,
            platformRefusal(u"--folder is for a move to this computer: --to local."_s) },
        { "--to without a value", u"move nova --to"_s, platformRefusal(u"--to needs a value."_s) },
        { "--to followed by an option", u"move nova --to --no-wait"_s, platformRefusal(u"--to needs a value."_s) },
        { "run's option", u"move nova --to cloud --local"_s,
            platformRefusal(withGrammarUsage(u"Unknown option --local for larkwell move."_s)) },
        { "no agent", u"move --to cloud"_s, platformRefusal(moveNeedsOne) },
        { "two agents", u"move nova vega --to cloud"_s, platformRefusal(moveNeedsOne) },
        { "the agent count comes before --to", u"move"_s, platformRefusal(moveNeedsOne) },
        { "the place check comes before the folder check", u"move nova --to moon --folder x"_s,
            platformRefusal(u"moon isn't a place: --to cloud, or --to local for this computer."_s) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platformParse(grammarWordsOf(c.line)), c.parsed);
    }
}
