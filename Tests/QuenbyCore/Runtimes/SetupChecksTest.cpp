/*
 * Tests the checks that decide whether a setup item from this computer would work on a pod, and
 * which sentence explains a refusal. The first tests take the text helpers one by one: cutting
 * commands, reading TOML values, and finding Mac programs, local paths and undefined keys. Later
 * ones pass whole items through reason and check, first with payloads held in memory and then with
 * real files, links and pipes in temporary homes. The list of local home folders is shared static
 * state, so the fixture sets it before each test and clears it afterwards.
 */
#include "Runtimes/SetupChecks.h"

#include "Runtimes/SetupItem.h"
#include "Runtimes/SetupProvider.h"
#include "Runtimes/SetupVerdict.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

using Sentence = std::optional<QString>;

QSet<QString> checksNames(std::initializer_list<QString> names)
{
    return QSet<QString>(names.begin(), names.end());
}

// A missing sentence prints as (nothing), so a failure message tells it apart from an empty one.
std::string checksShown(const Sentence &sentence)
{
    return sentence ? sentence->toStdString() : std::string("(nothing)");
}

// The path is relative to the provider's own folder: commands/fenced.md of a Claude item is read
// from .claude/commands/fenced.md under the home given to the check.
SetupItem checksFiles(SetupProvider provider, SetupItem::Kind kind, const QString &name, const QString &path)
{
    return SetupItem { provider, kind, name, SetupItem::FilesPayload { path } };
}

// The value is JSON text and is not parsed here, so a row can hold a broken value. Setting rows
// get the mcpServers key path too; what the rows vary is the kind, the name and the value.
SetupItem checksJson(SetupItem::Kind kind, const QString &name, const QString &value)
{
    return SetupItem { SetupProvider::claude, kind, name,
        SetupItem::JsonPayload { u".claude.json"_s, { u"mcpServers"_s, name }, value } };
}

// The event and the matcher are fixed because the rows vary only the entry, given as text so that
// broken JSON can be tried.
SetupItem checksHook(const QString &entry)
{
    return SetupItem { SetupProvider::claude, SetupItem::Kind::hook, u"PreToolUse-1"_s,
        SetupItem::HookPayload { u"PreToolUse"_s, u"Bash"_s, entry } };
}

// For a server the text is the table with its header line, for a setting the line of its key.
SetupItem checksToml(SetupItem::Kind kind, const QString &name, const QString &text)
{
    return SetupItem { SetupProvider::codex, kind, name, SetupItem::TomlPayload { name, true, text } };
}

// The parent folder is made first, as a link cannot be created in a folder that is missing. The
// target need not exist. A failed ASSERT leaves only this helper, so the calling test would carry
// on.
void checksLink(const QString &target, const QString &link)
{
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

// This computer's home folders are given, so no test reads the machine's own: /home/agent is
// not among them, as it is not on a person's computer (it is the pod's own home).
class SetupChecksTest : public ::testing::Test
{
protected:
    // One home ends in a slash and the other does not, so both spellings have to match paths.
    void SetUp() override { SetupChecks::setLocalHomes(QStringList { u"/home/me"_s, u"/home/ann/"_s }); }
    // Goes back to the machine's own list, or the homes given here would leak into tests that run
    // later in the same process.
    void TearDown() override { SetupChecks::setLocalHomes(std::nullopt); }
};

} // namespace

// Commands are cut at each semicolon, ampersand and bar, then trimmed, and empty pieces are
// dropped, which is how && counts as one cut. Quotes are not respected: echo 'x;y' > out becomes
// echo 'x and y' > out.
TEST_F(SetupChecksTest, CommandsAreCutIntoSimpleCommands)
{
    const QList<std::pair<QString, QStringList>> cases = {
        { u"a && b | c; d"_s, { u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
        { u"  npm test  "_s, { u"npm test"_s } },
        { u"echo 'x;y' > out"_s, { u"echo 'x"_s, u"y' > out"_s } },
        { u";;&| "_s, {} },
        { u""_s, {} },
        { u"a\t&\tb"_s, { u"a"_s, u"b"_s } },
    };
    for (const auto &[command, pieces] : cases) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_EQ(SetupChecks::segments(command), pieces);
    }
}

// The first line that gives exactly this key a quoted value wins, so command = uvx is passed over
// for the quoted line after it. The value runs to the next quote of the same sort, or to the end
// if none follows. A backslash does not protect a quote: "a\"b" reads as a\. The keys commands and
// command.x do not match, and an empty quoted value is still a value, unlike a missing key.
TEST_F(SetupChecksTest, QuotedTomlValuesAreReadWithoutEscapes)
{
    struct TomlCase
    {
        QString text;
        Sentence value;
    };
    const QList<TomlCase> cases = {
        { u"[mcp_servers.docs]\ncommand = \"uvx\"\nargs = [\"docs\"]"_s, u"uvx"_s },
        { u"  command='node'  "_s, u"node"_s },
        { u"command = \"a\\\"b\""_s, u"a\\"_s },
        { u"command = \"open to the end"_s, u"open to the end"_s },
        { u"commands = \"no\"\ncommand = \"yes\""_s, u"yes"_s },
        { u"command = uvx\ncommand = \"second\""_s, u"second"_s },
        { u"command =\ncommand\ncommand = ''"_s, u""_s },
        { u"args = [\"command = 'x'\"]"_s, std::nullopt },
        { u"command.x = \"y\""_s, std::nullopt },
        { u"command = \"crlf\"\r\nx = 1"_s, u"crlf"_s },
    };
    for (const TomlCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SetupChecks::tomlString(c.text, u"command"), c.value);
    }
}

TEST_F(SetupChecksTest, MacOnlyProgramsInCommandsAndMarkdown)
{
    struct CommandCase
    {
        QString command;
        Sentence program;
    };
    // The program is the first word of each simple command, without quotes and folders:
    // /usr/bin/pbcopy counts as pbcopy. In echo open the word is a mere argument, so nothing is
    // found.
    const QList<CommandCase> commands = {
        { u"osascript -e beep"_s, u"osascript"_s },
        { u"npm test && /usr/bin/pbcopy"_s, u"pbcopy"_s },
        { u"security find-generic-password -s x"_s, u"security"_s },
        { u"\"/usr/bin/open\" ."_s, u"open"_s },
        { u"echo open"_s, std::nullopt },
        { u"npm test"_s, std::nullopt },
        { u""_s, std::nullopt },
    };
    for (const CommandCase &c : commands) {
        SCOPED_TRACE(c.command.toStdString());
        EXPECT_EQ(SetupChecks::macOnlyIn(c.command), c.program);
    }

    // In Markdown only fenced lines and lines that begin with an exclamation mark, indented or
    // not, count as code. The same osascript line is found inside a fence and ignored as prose. A
    // fence left open runs to the end of the text, and say hello after a closed fence is prose
    // again.
    const QList<CommandCase> markdown = {
        { u"# Beep\n```sh\nosascript -e beep\n```\n"_s, u"osascript"_s },
        { u"# Beep\nosascript -e beep\n"_s, std::nullopt },
        { u"Look here:\n  !open .\n"_s, u"open"_s },
        { u"```\nnpm test\n```\nsay hello\n"_s, std::nullopt },
        { u"```\nls\n```\n```\n  say done\n"_s, u"say"_s },
        { u"```bash\r\nbrew install jq\r\n```"_s, u"brew"_s },
        { u"!npm test; afplay ding.wav"_s, u"afplay"_s },
        { u"``not a fence\nosascript x"_s, std::nullopt },
    };
    for (const CommandCase &c : markdown) {
        SCOPED_TRACE(c.command.toStdString());
        EXPECT_EQ(SetupChecks::macOnlyInCode(c.command), c.program);
    }
}

TEST_F(SetupChecksTest, MacPathsAndSecretReferences)
{
    struct PathCase
    {
        QString text;
        Sentence sentence;
    };
    // The path that stands first in the text is reported, whether it belongs to a Mac or to this
    // computer. It ends at a space, quote or bracket and loses trailing punctuation:
    // /Library/Fonts:;.. becomes /Library/Fonts. A colon inside stays, so a PATH value is shown
    // whole. The bare prefix /Users/ is no path. A local home must match as a whole name:
    // /home/meg and /home/me.old are passed over, and the later /home/me. is reported without its
    // full stop.
    const QList<PathCase> paths = {
        { u"see /Users/me/proj."_s, u"Points at a Mac folder (/Users/me/proj)"_s },
        { u"{\"PATH\":\"/opt/homebrew/bin:/usr/bin\"}"_s, u"Points at a Mac folder (/opt/homebrew/bin:/usr/bin)"_s },
        { u"run(/Applications/Foo.app/x), then"_s, u"Points at a Mac folder (/Applications/Foo.app/x)"_s },
        { u"[~/Library/Caches];"_s, u"Points at a Mac folder (~/Library/Caches)"_s },
        { u"/Library/Fonts:;.. and /Users/a"_s, u"Points at a Mac folder (/Library/Fonts)"_s },
        { u"`/System/x` and /opt/homebrew"_s, u"Points at a Mac folder (/System/x)"_s },
        { u"/Users/ alone, then /opt/homebrew."_s, u"Points at a Mac folder (/opt/homebrew)"_s },
        { u"'/Users/me' \"x\""_s, u"Points at a Mac folder (/Users/me)"_s },
        { u"/usr/local/bin and /home/me/proj."_s, u"Points at a folder on this computer (/home/me/proj)"_s },
        { u"cd \"/home/me/my app\""_s, u"Points at a folder on this computer (/home/me/my)"_s },
        { u"/home/ alone, /homework/x and /usr/local/bin"_s, std::nullopt },
        { u"PATH=/home/agent/bin:/usr/bin, as the pod has it"_s, std::nullopt },
        { u"/home/meg/x, /home/me.old, /home/agent/me and then /home/me."_s,
            u"Points at a folder on this computer (/home/me)"_s },
        { u"notes in /home/ann/notes, then /Users/x"_s, u"Points at a folder on this computer (/home/ann/notes)"_s },
        { u"/Users/x, then /home/me/a"_s, u"Points at a Mac folder (/Users/x)"_s },
        { u"{\"PATH\":\"/home/me:/usr/bin\"}"_s, u"Points at a folder on this computer (/home/me:/usr/bin)"_s },
        { u"/home/agent/Users/me"_s, u"Points at a Mac folder (/Users/me)"_s },
        { u"/Users/"_s, std::nullopt },
    };
    for (const PathCase &c : paths) {
        SCOPED_TRACE(c.text.toStdString());
        // The calls go through the homes set by the fixture, which is why /home/me counts as local
        // and /home/agent does not.
        EXPECT_EQ(SetupChecks::pathReason(c.text), c.sentence);
    }

    struct SecretCase
    {
        QString text;
        QSet<QString> defined;
        Sentence sentence;
    };
    // A reference is a dollar sign with a braced name made of letters, digits and underscores that
    // does not begin with a digit. So $API_KEY, ${1X} and ${A-B} are none, while the inner part of
    // ${${INNER}} is one. The first name without a definition is reported: with A defined, ${A}
    // ${B} asks for B.
    const QList<SecretCase> secrets = {
        { u"${API_KEY}"_s, {}, u"Needs API_KEY. Add it in Keys"_s },
        { u"${A} ${B}"_s, checksNames({ u"A"_s }), u"Needs B. Add it in Keys"_s },
        { u"${_x1} ${A}"_s, checksNames({ u"A"_s, u"_x1"_s }), std::nullopt },
        { u"$API_KEY ${1X} ${A-B} ${}"_s, {}, std::nullopt },
        { u"${${INNER}}"_s, {}, u"Needs INNER. Add it in Keys"_s },
        { u"no references"_s, {}, std::nullopt },
    };
    for (const SecretCase &c : secrets) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SetupChecks::missingSecret(c.text, c.defined), c.sentence);
    }
}

// A program is matched by its last path piece, so /home/agent/bin/x needs x in the installed set.
// A simple command that starts with an assignment is skipped, which is why FOO=1 mytool gives no
// reason. The text =x has no name before the equals sign, so it is taken for a program.
TEST_F(SetupChecksTest, CommandsNeedProgramsTheCloudMachineHas)
{
    struct CommandCase
    {
        QStringList commands;
        QSet<QString> installed;
        Sentence sentence;
    };
    // The rows fix which finding wins. The folder in cd /Users/me/app is reported even though cd
    // itself is fine, and security is called Mac-only and not merely missing. An app bundle is
    // refused even when its name is among the installed programs. Names such as npx, jq and git
    // pass with an empty set, so the checks know some programs by themselves, but uvx has to be
    // given.
    const QList<CommandCase> cases = {
        { { u"FOO=1 mytool"_s }, {}, std::nullopt },
        { { u"cd /Users/me/app && npm test"_s }, {}, u"Points at a Mac folder (/Users/me/app)"_s },
        { { u"cd /home/me/app && npm test"_s }, {}, u"Points at a folder on this computer (/home/me/app)"_s },
        { { u"/home/agent/bin/x --fast"_s }, checksNames({ u"x"_s }), std::nullopt },
        { { u"/home/agent/bin/x --fast"_s }, {}, u"Needs x, which pods don\u2019t have"_s },
        { { u"security find-generic-password -s x"_s }, {}, u"Uses a Mac-only program (security)"_s },
        { { u"Foo.app/Contents/MacOS/foo"_s }, {}, u"Is a Mac app (foo)"_s },
        { { u"./Tool.app --run"_s }, checksNames({ u"Tool.app"_s }), u"Is a Mac app (Tool.app)"_s },
        { { u"~/.claude/statusline.sh"_s }, {}, u"Needs statusline.sh, which pods don\u2019t have"_s },
        { { u"~/.claude/statusline.sh"_s }, checksNames({ u"statusline.sh"_s }), std::nullopt },
        { { u"npx -y pkg | jq . && /usr/bin/env true"_s }, {}, std::nullopt },
        { { u"  \t "_s, u"npm test"_s, u"uvx tool"_s }, {}, u"Needs uvx, which pods don\u2019t have"_s },
        { { u"=x npm"_s }, {}, u"Needs =x, which pods don\u2019t have"_s },
        { { u"npm test; A=1 B=2 anything; git status"_s }, {}, std::nullopt },
        { { u"\"my tool\" --flag"_s }, {}, u"Needs my tool, which pods don\u2019t have"_s },
        { {}, {}, std::nullopt },
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.commands.join(u" / "_s).toStdString());
        // The commands are taken in order and blank ones are skipped: in the row with three
        // entries npm passes, and uvx gives the sentence.
        const Sentence found = SetupChecks::commandReason(c.commands, c.installed);
        EXPECT_EQ(found, c.sentence) << checksShown(found);
    }
}

// Covers items whose payload is held in memory. The kind and the name decide what is searched:
// servers are checked for programs, keys and paths, and of the settings only the status line has
// its command checked as a program.
TEST_F(SetupChecksTest, ValuesHooksAndTablesGetReasonsWithoutTheDisk)
{
    // The variable API_KEY is given by a reference to itself, which defines nothing, so the key
    // has to come from the set of known keys.
    const QString npxServer = uR"({"args":["-y","@acme/server"],"command":"npx","env":{"API_KEY":"${API_KEY}"}})"_s;
    // Here TOKEN has a plain value, so the reference in the arguments is met by the server's own
    // environment.
    const QString tokenServer = uR"({"args":["--token","${TOKEN}"],"command":"node","env":{"TOKEN":"plain"}})"_s;
    // This table lacks both its key and its program. The missing key is reported first, and uvx is
    // named once the key is known.
    const QString docsTable = u"[mcp_servers.docs]\ncommand = \"uvx\"\nargs = [\"docs\", \"${DOCS_TOKEN}\"]\n"_s;
    const QString uvxTable = u"[mcp_servers.docs]\ncommand = \"uvx\"\nargs = [\"docs\"]\n"_s;
    struct ItemCase
    {
        QString label;
        SetupItem item;
        QSet<QString> installed, keys;
        Sentence sentence;
    };
    // Arguments are joined to the program only if all of them are texts. For npx with ["ok",1,";
    // uvx"] the list is dropped; joined, the semicolon would begin a second command and uvx would
    // be reported. A broken setting is called unreadable, but a broken hook entry gives no such
    // reason and is still searched for paths.
    const QList<ItemCase> cases = {
        { u"server lacking its key"_s, checksJson(SetupItem::Kind::mcpServer, u"acme"_s, npxServer), {}, {},
            u"Needs API_KEY. Add it in Keys"_s },
        { u"server with its key"_s, checksJson(SetupItem::Kind::mcpServer, u"acme"_s, npxServer), {},
            checksNames({ u"API_KEY"_s }), std::nullopt },
        { u"plain env value defines its name"_s, checksJson(SetupItem::Kind::mcpServer, u"t"_s, tokenServer), {}, {},
            std::nullopt },
        { u"referring env value defines nothing"_s,
            checksJson(SetupItem::Kind::mcpServer, u"t"_s,
                uR"({"command":"node","args":["${REF}"],"env":{"REF":"${REF}"}})"_s),
            {}, {}, u"Needs REF. Add it in Keys"_s },
        { u"server program joined with its arguments"_s,
            checksJson(SetupItem::Kind::mcpServer, u"s"_s, uR"({"command":"uvx","args":["x"]})"_s), {}, {},
            u"Needs uvx, which pods don\u2019t have"_s },
        { u"arguments that are not all texts are left out"_s,
            checksJson(SetupItem::Kind::mcpServer, u"s"_s, uR"({"command":"npx","args":["ok",1,"; uvx"]})"_s), {}, {},
            std::nullopt },
        { u"server that is no object is only searched for paths"_s,
            checksJson(SetupItem::Kind::mcpServer, u"s"_s, uR"(["uvx","${X}","/Users/me"])"_s), {}, {},
            u"Points at a Mac folder (/Users/me)"_s },
        { u"status line program"_s,
            checksJson(SetupItem::Kind::setting, u"statusLine"_s,
                uR"({"command":"~/.claude/statusline.sh","type":"command"})"_s),
            {}, {}, u"Needs statusline.sh, which pods don\u2019t have"_s },
        { u"status line program installed"_s,
            checksJson(SetupItem::Kind::setting, u"statusLine"_s, uR"({"command":"~/.claude/statusline.sh"})"_s),
            checksNames({ u"statusline.sh"_s }), {}, std::nullopt },
        { u"other settings run nothing"_s,
            checksJson(SetupItem::Kind::setting, u"model"_s, uR"({"command":"uvx","x":"${NONE}"})"_s), {}, {},
            std::nullopt },
        { u"env setting with a Homebrew path"_s,
            checksJson(SetupItem::Kind::setting, u"env"_s, uR"({"PATH":"/opt/homebrew/bin:/usr/bin"})"_s), {}, {},
            u"Points at a Mac folder (/opt/homebrew/bin:/usr/bin)"_s },
        { u"lone scalar is readable"_s, checksJson(SetupItem::Kind::setting, u"model"_s, u"\"opus\""_s), {}, {},
            std::nullopt },
        { u"value that is not JSON"_s, checksJson(SetupItem::Kind::setting, u"model"_s, u"{oops"_s), {}, {},
            u"Couldn\u2019t read model"_s },
        { u"unreadable source"_s,
            SetupItem { SetupProvider::claude, SetupItem::Kind::setting, u"settings.json"_s, SetupItem::NoPayload {} },
            {}, {}, u"Couldn\u2019t read settings.json"_s },
        { u"hook running a variable assignment"_s, checksHook(uR"({"command":"FOO=1 mytool","type":"command"})"_s), {},
            {}, std::nullopt },
        { u"hook in a Mac folder"_s, checksHook(uR"({"command":"cd /Users/me/app && npm test"})"_s), {}, {},
            u"Points at a Mac folder (/Users/me/app)"_s },
        { u"hook reading the keychain"_s, checksHook(uR"({"command":"security find-generic-password -s x"})"_s), {}, {},
            u"Uses a Mac-only program (security)"_s },
        { u"hook starting an app"_s, checksHook(uR"({"command":"Foo.app/Contents/MacOS/foo"})"_s), {}, {},
            u"Is a Mac app (foo)"_s },
        { u"hook that is not JSON"_s, checksHook(u"{not json"_s), {}, {}, std::nullopt },
        { u"hook that is not JSON is still searched for paths"_s, checksHook(u"{not json /Users/me/x"_s), {}, {},
            u"Points at a Mac folder (/Users/me/x)"_s },
        { u"hook command that is no text"_s, checksHook(uR"({"command":["uvx"]})"_s), {}, {}, std::nullopt },
        { u"Codex server lacking its key"_s, checksToml(SetupItem::Kind::mcpServer, u"mcp_servers.docs"_s, docsTable),
            {}, {}, u"Needs DOCS_TOKEN. Add it in Keys"_s },
        { u"Codex server with its key"_s, checksToml(SetupItem::Kind::mcpServer, u"mcp_servers.docs"_s, docsTable), {},
            checksNames({ u"DOCS_TOKEN"_s }), u"Needs uvx, which pods don\u2019t have"_s },
        { u"Codex server without a reference"_s,
            checksToml(SetupItem::Kind::mcpServer, u"mcp_servers.docs"_s, uvxTable), {}, {},
            u"Needs uvx, which pods don\u2019t have"_s },
        { u"Codex server program installed"_s, checksToml(SetupItem::Kind::mcpServer, u"mcp_servers.docs"_s, uvxTable),
            checksNames({ u"uvx"_s }), {}, std::nullopt },
        { u"Codex setting is only searched for paths"_s,
            checksToml(SetupItem::Kind::setting, u"notify"_s, u"notify = [\"uvx\", \"${X}\", \"/Users/me/n\"]"_s), {},
            {}, u"Points at a Mac folder (/Users/me/n)"_s },
    };
    for (const ItemCase &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // No row has a payload of files, so a home that does not exist must make no difference to
        // the result.
        const Sentence found = SetupChecks::reason(c.item, u"/nonexistent-home"_s, c.installed, c.keys);
        EXPECT_EQ(found, c.sentence) << checksShown(found);
        // The verdict repeats the reason and carries no warning, since none of these items is an
        // instruction file.
        const SetupVerdict verdict = SetupChecks::check(c.item, u"/nonexistent-home"_s, c.installed, c.keys);
        EXPECT_EQ(verdict, (SetupVerdict { c.item, c.sentence, std::nullopt }));
    }
}

// Covers items that are files or folders, where the check has to read below the runtime home. A
// file that is there but cannot be searched, being too large, not UTF-8 or a pipe, gives no
// reason. A file that is missing does.
TEST_F(SetupChecksTest, FilesAndFoldersOfTheRuntimeHome)
{
    TempDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray fence = "# Beep\n```sh\nosascript -e beep\n```\n";
    home.write(u".claude/commands/fenced.md"_s, fence);
    home.write(u".claude/commands/prose.md"_s, "# Beep\nosascript -e beep\n");
    home.write(u".claude/commands/bang.md"_s, "Show it:\n!open .\n");
    home.write(u".claude/commands/mac-path.md"_s, "Work in /Users/me/proj.\n");
    // The byte 0xff cannot occur in UTF-8, so the file is not searched and the path after it goes
    // unreported.
    home.write(u".claude/commands/not-utf8.md"_s, "\xff\xfe /Users/me\n");
    // The limit is decimal: 2,000,000 bytes are read, one more is not.
    QByteArray atLimit = "/Users/me ";
    // The path and its space take 10 bytes, so 1,999,990 more make exactly 2,000,000. The path
    // stands at the front, so the file one byte longer differs in size and not in what could be
    // found.
    atLimit.append(QByteArray(2'000'000 - atLimit.size(), 'x'));
    home.write(u".claude/commands/at-limit.md"_s, atLimit);
    home.write(u".claude/commands/over-limit.md"_s, atLimit + 'x');
    // The target is named in the sentence, so the link itself is read and not the file it points
    // to.
    checksLink(u"/tmp/x.md"_s, home.filePath(u".claude/commands/linked.md"_s));
    home.write(u".claude/skills/deep/SKILL.md"_s, "# Deep\n");
    home.write(u".claude/skills/deep/a/b/c/notes.txt"_s, "plain\n");
    // From a/b the target leads back to the skill's own SKILL.md. Even a link that stays inside
    // the skill is reported, by its file name and not its full path.
    checksLink(u"../../SKILL.md"_s, home.filePath(u".claude/skills/deep/a/b/shortcut"_s));
    home.write(u".claude/skills/hidden/SKILL.md"_s, "# Hidden\n");
    // The walk must enter hidden folders too, or the say command in this fence would go unnoticed.
    home.write(u".claude/skills/hidden/.cache/run.md"_s, "```\nsay done\n```\n");
    // The folder /usr/local/bin is not among the Mac-only paths, so mentioning it gives no reason.
    home.write(u".claude/skills/clean/SKILL.md"_s, "# Clean\nUse /usr/local/bin.\n");
    home.write(u".claude/skills/clean/scripts/x.bin"_s, "\xff\xfe\x00 /Users/me");
    home.write(u".codex/prompts/p.md"_s, "See /Applications/Tool.app, then.\n");
    // A skill folder without files is still there, so it must not be taken for a missing one.
    QDir().mkpath(home.filePath(u".claude/skills/empty"_s));
    // Opening a pipe for reading waits for a writer, and none comes here. The check has to tell
    // that this is no regular file before it opens it, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath(u".claude/commands/pipe.md"_s)).constData(), 0600), 0);

    struct FileCase
    {
        SetupItem item;
        Sentence sentence;
    };
    const auto command = [](const QString &name) {
        return checksFiles(SetupProvider::claude, SetupItem::Kind::command, name, u"commands/"_s + name + u".md"_s);
    };
    // A skill is named by its folder, without a suffix, so the check walks the whole tree below
    // it.
    const auto skill = [](const QString &name) {
        return checksFiles(SetupProvider::claude, SetupItem::Kind::skill, name, u"skills/"_s + name);
    };
    const QList<FileCase> cases = {
        { command(u"fenced"_s), u"Uses a Mac-only program (osascript)"_s },
        { command(u"prose"_s), std::nullopt },
        { command(u"bang"_s), u"Uses a Mac-only program (open)"_s },
        { command(u"mac-path"_s), u"Points at a Mac folder (/Users/me/proj)"_s },
        { command(u"not-utf8"_s), std::nullopt },
        { command(u"at-limit"_s), u"Points at a Mac folder (/Users/me)"_s },
        { command(u"over-limit"_s), std::nullopt },
        { command(u"linked"_s), u"Is a link to /tmp/x.md"_s },
        { command(u"pipe"_s), std::nullopt },
        { command(u"missing"_s), u"Couldn\u2019t read commands/missing.md"_s },
        { skill(u"deep"_s), u"Contains a link (shortcut)"_s },
        { skill(u"hidden"_s), u"Uses a Mac-only program (say)"_s },
        { skill(u"clean"_s), std::nullopt },
        { skill(u"empty"_s), std::nullopt },
        { checksFiles(SetupProvider::codex, SetupItem::Kind::prompt, u"p"_s, u"prompts/p.md"_s),
            u"Points at a Mac folder (/Applications/Tool.app)"_s },
        { checksFiles(SetupProvider::codex, SetupItem::Kind::prompt, u"q"_s, u"prompts/q.md"_s),
            u"Couldn\u2019t read prompts/q.md"_s },
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.item.id().toStdString());
        // The sets of programs and keys are empty, and none of the sentences expected for these
        // files depends on either.
        const SetupVerdict verdict = SetupChecks::check(c.item, home.path(), {}, {});
        EXPECT_EQ(verdict, (SetupVerdict { c.item, c.sentence, std::nullopt })) << checksShown(verdict.reason);
    }
}

// An instruction file is still useful when it mentions a local path, so the path gives a warning
// and the reason stays empty. Mac-only programs, links and unreadable files remain reasons, as for
// other files.
TEST_F(SetupChecksTest, InstructionFilesGetWarningsForPaths)
{
    TempDir home;
    ASSERT_TRUE(home.isValid());
    // Two Mac paths are mentioned, and the warning names the first alone.
    const QByteArray mentionsPath = "Projects live in /Users/me/proj.\nAlso /opt/homebrew/bin.\n";
    home.write(u".claude/CLAUDE.md"_s, mentionsPath);
    home.write(u".claude/commands/same.md"_s, mentionsPath);
    // This file holds both a Mac-only program in a fence and a Mac path. The program becomes the
    // reason, and the warning for the path is then left out.
    home.write(u".codex/AGENTS.md"_s, "Run:\n```\nosascript -e 'display notification'\n```\nin /Users/me\n");
    // Serves only as the target of the link made further down; it lies outside .claude so that no
    // item reads it directly.
    home.write(u"linked/CLAUDE.md"_s, "x");

    struct MemoryCase
    {
        QString label;
        QString home;
        SetupItem item;
        Sentence reason, warning;
    };
    const SetupItem claudeMemory
        = checksFiles(SetupProvider::claude, SetupItem::Kind::memory, u"CLAUDE.md"_s, u"CLAUDE.md"_s);
    const SetupItem codexMemory
        = checksFiles(SetupProvider::codex, SetupItem::Kind::memory, u"AGENTS.md"_s, u"AGENTS.md"_s);

    // This home has no .codex folder, so it also serves the row about missing instructions.
    TempDir plain;
    plain.write(u".claude/CLAUDE.md"_s, "Use npm test.\n");
    TempDir here;
    // The path is one of the homes set by the fixture, and the semicolon after it must not end up
    // in the warning.
    here.write(u".claude/CLAUDE.md"_s, "Clone into /home/me/src; then test.\n");
    TempDir oversized;
    // With 10 bytes in front of 2,000,000 the file is over the limit, so the path at its very
    // start gives no warning.
    oversized.write(u".claude/CLAUDE.md"_s, "/Users/me " + QByteArray(2'000'000, 'x'));
    TempDir piped;
    QDir().mkpath(piped.filePath(u".claude"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(piped.filePath(u".claude/CLAUDE.md"_s)).constData(), 0600), 0);
    TempDir linked;
    // The target is an absolute path in another temporary folder, and the sentence must show it in
    // full.
    checksLink(home.filePath(u"linked/CLAUDE.md"_s), linked.filePath(u".claude/CLAUDE.md"_s));

    const QList<MemoryCase> cases = {
        { u"path in instructions"_s, home.path(), claudeMemory, std::nullopt,
            u"Mentions a path on this computer (/Users/me/proj). Change it after importing."_s },
        { u"Mac-only program in instructions"_s, home.path(), codexMemory, u"Uses a Mac-only program (osascript)"_s,
            std::nullopt },
        { u"plain instructions"_s, plain.path(), claudeMemory, std::nullopt, std::nullopt },
        { u"a path of this computer in instructions"_s, here.path(), claudeMemory, std::nullopt,
            u"Mentions a path on this computer (/home/me/src). Change it after importing."_s },
        { u"missing instructions"_s, plain.path(), codexMemory, u"Couldn\u2019t read AGENTS.md"_s, std::nullopt },
        { u"oversized instructions are not read whole"_s, oversized.path(), claudeMemory, std::nullopt, std::nullopt },
        { u"a pipe does not stall the checks"_s, piped.path(), claudeMemory, std::nullopt, std::nullopt },
        { u"linked instructions"_s, linked.path(), claudeMemory,
            u"Is a link to "_s + home.filePath(u"linked/CLAUDE.md"_s), std::nullopt },
    };
    for (const MemoryCase &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // Each row brings its own home, as one home can hold only one CLAUDE.md.
        const SetupVerdict verdict = SetupChecks::check(c.item, c.home, {}, {});
        EXPECT_EQ(verdict, (SetupVerdict { c.item, c.reason, c.warning }))
            << checksShown(verdict.reason) << " / " << checksShown(verdict.warning);
    }

    // The same text outside an instruction file is a reason, and a memory item's reason alone
    // never carries a warning.
    const SetupItem sameCommand
        = checksFiles(SetupProvider::claude, SetupItem::Kind::command, u"same"_s, u"commands/same.md"_s);
    // The file has the same bytes as CLAUDE.md above, so the kind of the item alone turns the
    // warning into a reason.
    EXPECT_EQ(SetupChecks::check(sameCommand, home.path(), {}, {}),
        (SetupVerdict { sameCommand, u"Points at a Mac folder (/Users/me/proj)"_s, std::nullopt }));
    // Asked directly, reason gives the path sentence even for an instruction file. Moving that
    // finding to the warning is the work of check, so callers that need the difference must use
    // check.
    EXPECT_EQ(SetupChecks::reason(claudeMemory, home.path(), {}, {}), u"Points at a Mac folder (/Users/me/proj)"_s);
}

// Looks at the list with the given homes first and then with the machine's own.
TEST_F(SetupChecksTest, TheMachinesHomesAreThePeoplesFoldersAndTheUsersOwn)
{
    // The list comes back as it was given, with the trailing slash of /home/ann/ kept.
    EXPECT_EQ(SetupChecks::localHomes(), (QStringList { u"/home/me"_s, u"/home/ann/"_s }));
    // Without a given list the homes come from the machine, so what follows can test only rules
    // that hold on any computer.
    SetupChecks::setLocalHomes(std::nullopt);
    const QStringList homes = SetupChecks::localHomes();
    const QString own = QDir::homePath();
    // An account whose home is the root folder is left out of this demand, as every absolute path
    // lies below the root.
    if (own != u"/"_s) {
        EXPECT_TRUE(homes.contains(own)) << homes.join(u' ').toStdString();
    }
    // System accounts' homes (/bin, /var/lib/...) are folders a pod has too.
    for (const QString &home : homes) {
        SCOPED_TRACE(home.toStdString());
        // The user's own home is accepted by itself because it may lie outside /home, as /root
        // does.
        EXPECT_TRUE(home == own || home.startsWith(u"/home/"_s));
    }
}
