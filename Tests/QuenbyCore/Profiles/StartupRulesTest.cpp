/*
 * Checks the rules that judge one line of a startup script. Given such a line, rootRefusal finds a
 * file the agent could change and suggestedRunAs picks the account to match, while packageOf reads
 * an install line into a list and its package names and installCommand writes such a line. The
 * name patterns and the split and match helpers are tested on their own, and the last test
 * measures a whole set of entries against the length limit. Most tests walk a table of cases and
 * trace the current one, so that a failure names its input.
 */
#include "Profiles/StartupRules.h"

#include "Profiles/StartupCopy.h"
#include "Profiles/StartupEntry.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(StartupRulesTest, RootLinesThatRunAFileTheAgentCanChangeAreRefused)
{
    struct Case
    {
        QString line;
        // The path as the refusal reports it, which is the text of the line with little changed.
        // Quotes go and repeated slashes become one, so //tmp//y gives /tmp/y, but $HOME is not
        // expanded and /usr/../home/agent/x keeps its dots.
        QString file;
    };
    // Two things lead to a refusal here: a path in a place the agent can write, wherever it stands
    // in the line, and a script that a shell or source is given by a relative name. To find that
    // script, assignments, leaders such as sudo, exec and env, and options have to be passed over.
    // In bash -o posix -e setup.sh the word posix belongs to -o, so the script is setup.sh. A dot
    // part is enough as well: /usr/./bin/x is refused although it begins in /usr.
    const Case cases[] = {
        { u"bash /home/agent/setup.sh"_s, u"/home/agent/setup.sh"_s },
        { u"cd /tmp && make"_s, u"/tmp"_s },
        { u"cp x //tmp//y"_s, u"/tmp/y"_s },
        { u"echo $HOME/bin"_s, u"$HOME/bin"_s },
        { u"echo ${HOME}/x y"_s, u"${HOME}/x"_s },
        { u"cat /usr/../home/agent/x"_s, u"/usr/../home/agent/x"_s },
        { u"cat /usr/./bin/x"_s, u"/usr/./bin/x"_s },
        { u"bash setup.sh"_s, u"setup.sh"_s },
        { u"sudo -E bash ./x.sh"_s, u"./x.sh"_s },
        { u"bash ~/x.sh"_s, u"~/x.sh"_s },
        { u"cd ~agent"_s, u"~agent"_s },
        { u"cd ~"_s, u"~"_s },
        { u"bash '/home/agent/x'"_s, u"/home/agent/x"_s },
        { u"echo hi >/var/tmp/log"_s, u"/var/tmp/log"_s },
        { u"cp a /workspace/b,c"_s, u"/workspace/b"_s },
        { u"FOO=1 /dev/shm/run"_s, u"/dev/shm/run"_s },
        { u"ls /tmp\n"_s, u"/tmp"_s },
        { u"apt-get update; . ./env.sh"_s, u"./env.sh"_s },
        { u"(cd /usr && bash ../x)"_s, u"../x"_s },
        { u"bash -o posix -e setup.sh"_s, u"setup.sh"_s },
        { u"exec env -i A=1 sh \"run.sh\""_s, u"run.sh"_s },
        { u"echo x | source lib.sh"_s, u"lib.sh"_s },
        { u"bash\ttask.sh"_s, u"task.sh"_s },
        { u"bash\x0Btask.sh"_s, u"task.sh"_s },
        { u"bash /usrx/task.sh"_s, u"/usrx/task.sh"_s },
        // A run of the leader's options still leads to the shell.
        { u"sudo -E -H bash ./x.sh"_s, u"./x.sh"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // The result is an optional, and it equals a plain text only when it holds that text, so a
        // line that is let through fails here too.
        EXPECT_EQ(StartupRules::rootRefusal(c.line), c.file);
        // The suggestion has to agree with the refusal. If it said root for one of these lines, it
        // would propose the very choice that rootRefusal turns down.
        EXPECT_EQ(StartupRules::suggestedRunAs(c.line), StartupRunAs::agent());
    }
}

TEST(StartupRulesTest, RootLinesThatRunOnlyRootFilesPass)
{
    // These are near misses that a looser match would refuse. /tmpdir and $HOMER only share their
    // first letters with /tmp and $HOME, ~root is not the agent's home, and /usr/tmp and x/tmp
    // hold tmp further in. With -c, -s or a lone hyphen the shell reads its commands from an
    // argument or from standard input, so there is no script file to judge. A bare sudo, a bare
    // assignment and an empty line must pass without a command to look at.
    for (const QString &line : {
             u"apt-get install -y jq"_s,
             u"apt-get update"_s,
             u"bash -c 'echo hi'"_s,
             u"curl -fsSL https://example.com/install | sh -s -- --yes"_s,
             u"curl https://example.com/x | bash -"_s,
             u"FOO=1 sh /usr/local/bin/x.sh"_s,
             u"bash /var/lib/larkwell/setup.sh"_s,
             u"source /etc/profile"_s,
             u"ls /tmpdir"_s,
             u"ls ~root"_s,
             u"echo $HOMER"_s,
             u"cp /usr/tmp/x /opt/x"_s,
             u"cp a x/tmp"_s,
             u"sudo"_s,
             u"FOO=1"_s,
             u"bash"_s,
             u""_s,
         }) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(StartupRules::rootRefusal(line), std::nullopt);
        EXPECT_EQ(StartupRules::suggestedRunAs(line), StartupRunAs::root());
    }
}

TEST(StartupRulesTest, TheRefusalSentenceNamesTheFile)
{
    EXPECT_EQ(StartupRules::rootRefusalWords(u"/tmp/x.sh"_s),
        u"Runs a file the agent can change, as root. /tmp/x.sh is in the agent’s own files: a hijacked agent could "
        "edit it and get root at its next start. Run it as Agent, or move the file somewhere only root can change."_s);
    // The sentence is two pieces of copy joined by one space, and only the second piece takes the
    // file name.
    EXPECT_EQ(StartupRules::rootRefusalWords(u"x"_s),
        StartupCopy::refusalLead.toString() + u' ' + StartupCopy::refusalRest(u"x"_s));
}

TEST(StartupRulesTest, InstallLinesAreDetectedAsPackages)
{
    using Package = StartupRules::Package;
    struct Case
    {
        QString line;
        // Empty where the line must not be read as an install line.
        std::optional<Package> package;
    };
    // The whole line has to fit one form: a leading sudo, a second command after a semicolon or a
    // trailing option gives no package. Only apt takes several names; npm and uv take exactly one,
    // and npm needs -g. A pipx line is reported under uv. Outer blanks are dropped, even a byte
    // order mark or a no-break space, but a line feed at the end or a carriage return inside
    // refuses the line. A name may have 200 characters, not 201.
    const Case cases[] = {
        { u"apt-get install -y ripgrep jq"_s, Package { PlatformSoftwareList::apt, { u"ripgrep"_s, u"jq"_s } } },
        { u"apt install jq"_s, Package { PlatformSoftwareList::apt, { u"jq"_s } } },
        { u"  apt-get   install\t-y g++ libc6-dev  "_s,
            Package { PlatformSoftwareList::apt, { u"g++"_s, u"libc6-dev"_s } } },
        { u"\uFEFFapt-get install -y jq\u00A0"_s, Package { PlatformSoftwareList::apt, { u"jq"_s } } },
        { u"npm install -g typescript"_s, Package { PlatformSoftwareList::npm, { u"typescript"_s } } },
        { u"npm i -g @scope/tool"_s, Package { PlatformSoftwareList::npm, { u"@scope/tool"_s } } },
        { u"uv tool install Ruff_Tool"_s, Package { PlatformSoftwareList::uv, { u"Ruff_Tool"_s } } },
        { u"pipx install ruff"_s, Package { PlatformSoftwareList::uv, { u"ruff"_s } } },
        { u"npm install -g a b"_s, std::nullopt },
        { u"npm install typescript"_s, std::nullopt },
        { u"apt-get install -y"_s, std::nullopt },
        { u"apt-get install"_s, std::nullopt },
        { u"sudo apt-get install -y jq"_s, std::nullopt },
        { u"apt-get install -y ../x"_s, std::nullopt },
        { u"apt-get install -y jq; rm -rf /"_s, std::nullopt },
        { u"apt-get install -y jq -t"_s, std::nullopt },
        { u"apt-get install -y Jq"_s, std::nullopt },
        { u"APT-GET install -y jq"_s, std::nullopt },
        { u"apt-get install -y jq\n"_s, std::nullopt },
        { u"apt-get install -y jq\rcurl"_s, std::nullopt },
        { u"npm install -g @scope/../x"_s, std::nullopt },
        { u"npm install -g a/b"_s, std::nullopt },
        { u"uv tool install -e"_s, std::nullopt },
        { u"uv tool install a b"_s, std::nullopt },
        { u"pipx install ruff black"_s, std::nullopt },
        { u"pip install ruff"_s, std::nullopt },
        { u"apt-get install -y "_s + QString(201, u'a'), std::nullopt },
        { u"apt-get install -y "_s + QString(200, u'a'),
            Package { PlatformSoftwareList::apt, { QString(200, u'a') } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(StartupRules::packageOf(c.line), c.package);
    }
}

TEST(StartupRulesTest, NamePatternsMatchWholeTextsOnly)
{
    struct Case
    {
        // The accessors hand out references, so the table can keep addresses. The pattern behind
        // each has to outlive the table, which a pattern returned by value would not.
        const QRegularExpression *pattern;
        QString text;
        bool matches;
    };
    // The cases that end in a line feed guard the end anchor: in these regular expressions a plain
    // dollar sign also matches just before a final line feed, which would let jq plus a line feed
    // through. For packageNameOnly only a part that is exactly two dots is refused, so a/..b
    // passes while a/../b and a/.. do not.
    const Case cases[] = {
        { &StartupRules::aptName(), u"libc6-dev"_s, true },
        { &StartupRules::aptName(), u"jq\n"_s, false },
        { &StartupRules::aptName(), u"x jq"_s, false },
        { &StartupRules::npmName(), u"@a/b"_s, true },
        { &StartupRules::npmName(), u"b\n"_s, false },
        { &StartupRules::uvName(), u"Ruff"_s, true },
        { &StartupRules::uvName(), u"ruff\n"_s, false },
        { &StartupRules::packageNameOnly(), u"a/..b"_s, true },
        { &StartupRules::packageNameOnly(), u"a/../b"_s, false },
        { &StartupRules::packageNameOnly(), u"a/.."_s, false },
        { &StartupRules::packageNameOnly(), u"ok\n"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A match may start anywhere in the text, so the patterns themselves must be tied to both
        // ends; otherwise x jq would pass on its last two letters.
        EXPECT_EQ(c.pattern->match(c.text).hasMatch(), c.matches);
    }
}

TEST(StartupRulesTest, InstallLinesOfEachList)
{
    EXPECT_EQ(StartupRules::installCommand(PlatformSoftwareList::apt, u"jq"_s), u"apt-get install -y jq"_s);
    EXPECT_EQ(StartupRules::installCommand(PlatformSoftwareList::npm, u"tsx"_s), u"npm install -g tsx"_s);
    EXPECT_EQ(StartupRules::installCommand(PlatformSoftwareList::uv, u"ruff"_s), u"uv tool install ruff"_s);
    // The languages list gives the same apt-get form as apt.
    EXPECT_EQ(StartupRules::installCommand(PlatformSoftwareList::languages, u"x"_s), u"apt-get install -y x"_s);
    // An install line reads back as the package it installs.
    for (const PlatformSoftwareList list : { PlatformSoftwareList(PlatformSoftwareList::apt),
             PlatformSoftwareList(PlatformSoftwareList::npm), PlatformSoftwareList(PlatformSoftwareList::uv) }) {
        SCOPED_TRACE(list.raw().toStdString());
        // The languages list could not pass this check, because packageOf reports its apt-get line
        // as apt.
        EXPECT_EQ(StartupRules::packageOf(StartupRules::installCommand(list, u"tool"_s)),
            (StartupRules::Package { list, { u"tool"_s } }));
    }
}

TEST(StartupRulesTest, MatchesAndPiecesOfAPattern)
{
    const QRegularExpression comma(u","_s);
    // The single slash before d is not in the result: the pattern takes runs of two or more.
    EXPECT_EQ(StartupRules::all(StartupRules::slashes(), u"a//b///c/d"_s), (QStringList { u"//"_s, u"///"_s }));
    EXPECT_EQ(StartupRules::all(comma, u"abc"_s), QStringList());
    // Empty pieces are kept at both ends and in the middle, so four commas give five pieces.
    EXPECT_EQ(StartupRules::split(u",a,,b,"_s, comma), (QStringList { u""_s, u"a"_s, u""_s, u"b"_s, u""_s }));
    EXPECT_EQ(StartupRules::split(u"abc"_s, comma), QStringList { u"abc"_s });
    // An empty text gives one empty piece, not an empty list, so a caller can count on a first
    // piece.
    EXPECT_EQ(StartupRules::split(u""_s, comma), QStringList { u""_s });
    // The pattern takes a whole run of blanks as one separator, so no empty pieces appear between
    // a and b.
    EXPECT_EQ(StartupRules::split(u"a \t\nb"_s, StartupRules::spaces()), (QStringList { u"a"_s, u"b"_s }));
    // Only the six blank characters separate words.
    EXPECT_EQ(StartupRules::split(u"a\u00A0b"_s, StartupRules::spaces()), QStringList { u"a\u00A0b"_s });
}

TEST(StartupRulesTest, TheOwnStartupTextHasALimit)
{
    // Ten short of the limit, so each case below reads as ten plus its excess: 11 more is one
    // over, 1510 more is 1500 over.
    const QString full(StartupRules::setupLimit - 10, u'x');
    struct Case
    {
        const char *label;
        QList<StartupEntry> entries;
        // How far the entries go past the limit together; empty up to and including the limit
        // itself, never zero.
        std::optional<qsizetype> excess;
        std::optional<QString> problem;
    };
    // Commands and skips both count, and nothing is added between entries, since 10 more
    // characters in a second entry still fit. Length is in UTF-16 units: nine digits and one emoji
    // make 9 + 2 = 11, one over.
    const Case cases[] = {
        { "nothing", {}, std::nullopt, std::nullopt },
        { "exactly at the limit",
            { StartupEntry::command(full, StartupRunAs::root()), StartupEntry::skip(QString(10, u's')) }, std::nullopt,
            std::nullopt },
        { "one over", { StartupEntry::command(full, StartupRunAs::root()), StartupEntry::skip(QString(11, u's')) }, 1,
            u"1 character over the 20,000 limit"_s },
        { "an emoji counts two", { StartupEntry::command(full + u"123456789"_s + u"😀"_s, StartupRunAs::agent()) }, 1,
            u"1 character over the 20,000 limit"_s },
        { "unknown elements count nothing",
            { StartupEntry::command(full, StartupRunAs::root()),
                StartupEntry::unknown(JSONValue(QString(5000, u'u'))) },
            std::nullopt, std::nullopt },
        { "grouped in thousands",
            { StartupEntry::command(full, StartupRunAs::root()), StartupEntry::command(QString(1510, u'y'), {}) }, 1500,
            u"1,500 characters over the 20,000 limit"_s },
        { "two", { StartupEntry::command(full, StartupRunAs::root()), StartupEntry::command(QString(12, u'y'), {}) }, 2,
            u"2 characters over the 20,000 limit"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(StartupRules::setupExcess(c.entries), c.excess);
        // The sentence has to be missing exactly when the excess is, and it changes from character
        // to characters above one.
        EXPECT_EQ(StartupRules::setupProblem(c.entries), c.problem);
    }
    EXPECT_EQ(StartupCopy::setupOver(1234567), u"1,234,567 characters over the 20,000 limit"_s);
}

} // namespace
