/*
 * Tests the lookup of a command-line tool through a shell, from the script text and the parsing of
 * its output to whole lookups in bash, zsh and a fake shell. The string steps need no set-up,
 * while most of the whole lookups use a LookupHome that changes the process environment, so it has
 * to be built before the lookup runs. One test starts this same program again in a terminal to
 * repeat the zsh lookup there, which ties those two tests together by name.
 */
#include "Credentials/ConnectCLI.h"
#include "Credentials/ConnectRuntime.h"
#include "Credentials/ConnectTerminal.h"
#include "Support/Failure.h"

#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stop_token>

#include <poll.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace std::chrono_literals;

namespace {

// The lookup's own limit where a test does not mean one: long enough that no busy machine
// reaches it, so a shell found or not found is what the verdict reads.
constexpr std::chrono::minutes lookupPatience { 10 };

// Ends the last line too, as printf does in the script. An empty first entry stands for the line
// break that the script prints before its first marker.
QString cliLines(const QStringList &lines)
{
    return lines.join(u'\n') + u'\n';
}

TEST(ConnectCLITest, ScriptPrintsPathSearchPathAndTheTenFolders)
{
    // OpenCode has no lookup, which shows as an empty script.
    EXPECT_EQ(ConnectCLI::lookupScript(ConnectRuntime::opencode), QString());
    const QString script = ConnectCLI::lookupScript(ConnectRuntime::codex);
    // The line break at the start of the format puts the first marker on a line of its own even
    // when a set-up file left a prompt unfinished. When the tool is missing, command -v prints
    // nothing and the marker stands bare, which the parser reads as not found.
    EXPECT_TRUE(script.startsWith(u"printf '\\n__larkwell_connect__%s\\n__larkwell_connect__%s\\n' "
                                  u"\"$(command -v codex 2>/dev/null)\" \"$PATH\"; v=\"${VOLTA_HOME:-$HOME/.volta}\"; "
                                  u"[ -n \"$v\" ] && [ -d \"$v\" ] && printf '__larkwell_connect__VOLTA_HOME=%s\\n' \"$v\"; "_s));
    // The defaults nest: the folder named by MISE_DATA_DIR, else mise under XDG_DATA_HOME, else
    // mise under .local/share in the home.
    EXPECT_TRUE(script.contains(u"v=\"${MISE_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/mise}\"; "_s));
    // FNM_DIR has no default, so when it is unset v is empty and the -n test skips the line.
    EXPECT_TRUE(script.contains(u"v=\"${FNM_DIR:-}\"; [ -n \"$v\" ]"_s));
    // The last folder test may fail, and the closing true keeps that from becoming the exit status
    // of the script.
    EXPECT_TRUE(script.endsWith(u"printf '__larkwell_connect__N_PREFIX=%s\\n' \"$v\"; true"_s));
    // Each search starts at the previous hit and has to land beyond it, so this checks the order
    // of the folders as well as their presence. A missing name gives -1 and fails the same check.
    qsizetype at = 0;
    for (const QString &name : ConnectCLI::passedThrough()) {
        SCOPED_TRACE(name.toStdString());
        const qsizetype next = script.indexOf(u"v=\"${"_s + name + u":-"_s, at);
        ASSERT_GT(next, at);
        at = next;
    }
    // The loop sees only names that are listed, so the total catches a folder that the script
    // reads and the list lacks.
    EXPECT_EQ(script.count(u"v=\"${"_s), 10);
    EXPECT_TRUE(ConnectCLI::lookupScript(ConnectRuntime::claude).contains(u"command -v claude 2>/dev/null"_s));
}

// The first marker line is the tool, the second the search path, and those after it are NAME=value
// pairs. Position decides the meaning of the first two, so a bare marker for a missing tool still
// has to be printed.
TEST(ConnectCLITest, ParseReadsOnlyMarkerLines)
{
    const QString m = ConnectCLI::marker();
    // Shared by the first two cases, so the greetings and prompts in the second must make no
    // difference to the result.
    const ConnectCLI::Found expected { u"/usr/local/bin/claude"_s, u"/usr/local/bin:/usr/bin"_s,
        { { u"NVM_DIR"_s, u"/home/p/.nvm"_s } } };
    // In the last case a relative folder, PATH, a name without "=" and an empty value are all
    // dropped. PNPM_HOME=/p/a=b is split at its first "=", giving /p/a=b, the extra "=" signs
    // before N_PREFIX are passed over, and of the two FNM_DIR lines the later one wins.
    const struct
    {
        const char *name;
        QString output;
        // No value means the whole output is refused: a missing tool or a bad search path is not
        // made up for by good folder lines after it.
        std::optional<ConnectCLI::Found> found;
    } cases[] = {
        { "marker lines alone",
            cliLines({ QString(), m + u"/usr/local/bin/claude"_s, m + u"/usr/local/bin:/usr/bin"_s,
                m + u"NVM_DIR=/home/p/.nvm"_s }),
            expected },
        { "greetings and prompts around them",
            u"Welcome back!\nprompt> "_s
                + cliLines({ QString(), m + u"/usr/local/bin/claude"_s, u"you have mail"_s,
                    m + u"/usr/local/bin:/usr/bin"_s, m + u"NVM_DIR=/home/p/.nvm"_s, u"bye"_s }),
            expected },
        { "tool missing", cliLines({ m, m + u"/usr/bin"_s, m + u"NVM_DIR=/home/p/.nvm"_s }), std::nullopt },
        { "spaces around the path, kept in the search path",
            cliLines({ m + u" \t/usr/local/bin/claude\t "_s, m + u" /usr/local/bin:/usr/bin"_s }),
            ConnectCLI::Found { u"/usr/local/bin/claude"_s, u" /usr/local/bin:/usr/bin"_s, {} } },
        { "alias report", cliLines({ m + u"claude: aliased to npx claude"_s, m + u"/usr/bin"_s }), std::nullopt },
        { "aliased after a path", cliLines({ m + u"/bin/claude aliased to x"_s, m + u"/usr/bin"_s }), std::nullopt },
        { "search path is an assignment", cliLines({ m + u"/bin/claude"_s, m + u"PATH=/usr/bin"_s }), std::nullopt },
        { "search path with = taken when absolute", cliLines({ m + u"/bin/claude"_s, m + u"/opt/a=b:/usr/bin"_s }),
            ConnectCLI::Found { u"/bin/claude"_s, u"/opt/a=b:/usr/bin"_s, {} } },
        { "empty search path", cliLines({ m + u"/bin/claude"_s, m }), std::nullopt },
        { "one line only", cliLines({ m + u"/bin/claude"_s }), std::nullopt },
        { "further lines filtered",
            cliLines({ m + u"/bin/claude"_s, m + u"/usr/bin"_s, m + u"NVM_DIR=relative/nvm"_s,
                m + u"PATH=/usr/sbin"_s, m + u"VOLTA_HOME"_s, m + u"BUN_INSTALL="_s,
                m + u"PNPM_HOME=/p/a=b"_s, m + u"==N_PREFIX=/opt/n"_s, m + u"FNM_DIR=/first"_s,
                m + u"FNM_DIR=/second"_s }),
            ConnectCLI::Found { u"/bin/claude"_s, u"/usr/bin"_s,
                { { u"PNPM_HOME"_s, u"/p/a=b"_s }, { u"N_PREFIX"_s, u"/opt/n"_s }, { u"FNM_DIR"_s, u"/second"_s } } } },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(ConnectCLI::parse(entry.output), entry.found);
    }
}

// A shell has to be given by its full path and take the sh syntax of the script. Fish, tcsh and
// nologin do not, and a bare "zsh" or an empty entry names no path, so these all give /bin/bash.
TEST(ConnectCLITest, LookupShellIsTheLoginShellOnlyWhenItSpeaksSh)
{
    const struct
    {
        QString login;
        QString shell;
    } cases[] = {
        { u"/bin/zsh"_s, u"/bin/zsh"_s },
        { u"/usr/bin/bash"_s, u"/usr/bin/bash"_s },
        { u"/bin/sh"_s, u"/bin/sh"_s },
        { u"/bin/dash"_s, u"/bin/dash"_s },
        { u"/usr/bin/ksh"_s, u"/usr/bin/ksh"_s },
        { u"/usr/bin/fish"_s, u"/bin/bash"_s },
        { u"/usr/bin/tcsh"_s, u"/bin/bash"_s },
        { u"/usr/sbin/nologin"_s, u"/bin/bash"_s },
        { u"zsh"_s, u"/bin/bash"_s },
        { QString(), u"/bin/bash"_s },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.login.toStdString());
        EXPECT_EQ(ConnectCLI::lookupShell(entry.login), entry.shell);
    }
    // The value depends on the account that runs the tests, so no exact path can be expected here.
    EXPECT_FALSE(ConnectCLI::loginShell().isEmpty());
}

// A home with a fake tool in a folder of its own, a version-manager folder, and the set-up
// file the shell reads that puts them in place.
struct LookupHome
{
    // Declared before the environment, so it is destroyed after it, and the folder outlives the
    // object that pointed HOME at it.
    quenby::test::TempDir dir;
    quenby::test::ScopedEnvironment environment;
    QString tool;
    QString nvm;

    // The name of the set-up file decides which kind of shell reads it: .profile is for a login
    // shell, .zshrc for an interactive zsh.
    explicit LookupHome(const QString &setupFile)
    {
        tool = dir.write(u"tools/claude"_s, "#!/bin/sh\nexit 0\n");
        // The lookup refuses a path that cannot be executed, so the fake tool needs its execute
        // bit.
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        nvm = dir.filePath(u"nvm"_s);
        QDir().mkpath(nvm);
        // The greeting and the prompt without a line break are there on purpose: they put noise
        // right in front of the first marker.
        const QByteArray setup = "echo 'Welcome to your shell'\nprintf 'prompt> '\nexport PATH=\""
            + QFile::encodeName(dir.filePath(u"tools"_s)) + ":$PATH\"\nexport NVM_DIR=\"" + QFile::encodeName(nvm)
            + "\"\n";
        dir.write(setupFile, setup);
        environment.set("HOME", QFile::encodeName(dir.path()));
        // ZDOTDIR would make zsh read its set-up from another folder than HOME, and BASH_ENV and
        // ENV can name further files for a shell to read.
        environment.unset("ZDOTDIR");
        environment.unset("BASH_ENV");
        environment.unset("ENV");
        // Cleared so that the lookup starts without an inherited value and the set-up file is what
        // supplies the folder.
        environment.unset("NVM_DIR");
    }
};

TEST(ConnectCLITest, LoginShellFindsTheToolAndItsFolders)
{
    // A login bash reads .profile when the home has no .bash_profile or .bash_login, and
    // LookupHome writes neither.
    LookupHome home(u".profile"_s);
    const auto found = quenby::test::runTask(ConnectCLI::find(ConnectRuntime::claude, u"/bin/bash"_s, lookupPatience));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, home.tool);
    // The colon shows that the inherited search path still follows the folder put in front of it.
    EXPECT_TRUE(found->searchPath.startsWith(home.dir.filePath(u"tools"_s) + u':'));
    EXPECT_EQ(found->environment.value(u"NVM_DIR"_s), home.nvm);

    EXPECT_EQ(quenby::test::runTask(ConnectCLI::find(ConnectRuntime::codex, u"/bin/bash"_s, lookupPatience)), std::nullopt);
    EXPECT_EQ(quenby::test::runTask(ConnectCLI::find(ConnectRuntime::opencode, u"/bin/bash"_s, lookupPatience)), std::nullopt);
}

TEST(ConnectCLITest, ZshFindsWhatOnlyItsInteractiveSetUpAdds)
{
    // A machine without zsh fails here with a clear cause, before the lookup can report a missing
    // tool.
    ASSERT_TRUE(QFileInfo(u"/bin/zsh"_s).isExecutable());
    // Zsh reads .zshrc only when it is interactive, so finding the tool proves that the lookup
    // asked for an interactive shell.
    LookupHome home(u".zshrc"_s);
    const auto found = quenby::test::runTask(ConnectCLI::find(ConnectRuntime::claude, u"/bin/zsh"_s, lookupPatience));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, home.tool);
    EXPECT_EQ(found->environment.value(u"NVM_DIR"_s), home.nvm);
}

TEST(ConnectCLITest, InteractiveLookupWorksForAnApplicationStartedInATerminal)
{
    // This test program runs the zsh lookup again as a child that leads its own session with
    // a terminal of its own, as an application started from a terminal does. An interactive
    // shell started there in a background process group would stop itself at the terminal.
    std::optional<ConnectTerminal> terminal = ConnectTerminal::open(24, 80);
    ASSERT_TRUE(terminal.has_value());
    QByteArrayList environment;
    for (char **entry = environ; *entry; ++entry)
        environment.append(QByteArray(*entry));
    // The child is this same program, and its filter spells out the name of the zsh test, so
    // renaming that test means changing the filter too.
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(terminal->spawn(program,
        { program, "--gtest_color=no", "--gtest_filter=ConnectCLITest.ZshFindsWhatOnlyItsInteractiveSetUpAdds" }, environment));
    QByteArray output;
    std::optional<int> status;
    // However long the child takes on a busy machine: its end is what is waited for, and the
    // suite's own limit stands against a hang.
    while (!status) {
        // Waits at most 50 ms for output, so that the end of a silent child is noticed as well.
        pollfd entry { terminal->master(), POLLIN, 0 };
        ::poll(&entry, 1, 50);
        // Emptied on every round, because a terminal holds a limited amount and a child that fills
        // it would block before it could end.
        while (terminal->read(output, 4096) == ConnectTerminal::ReadResult::Bytes) { }
        status = terminal->ended();
    }
    // Picks up what the child wrote between the last read and its end, which can include the
    // summary checked below.
    while (terminal->read(output, 4096) == ConnectTerminal::ReadResult::Bytes) { }
    terminal->reap(1s, 5ms);
    ASSERT_EQ(status, 0) << output.toStdString();
    // A filter that matches nothing also ends with status 0, so the count of one passed test is
    // what proves that the lookup ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(ConnectCLITest, AFoundPathThatIsNotExecutableCountsAsNothing)
{
    LookupHome home(u".profile"_s);
    // The file stays in its place on the search path, so the missing execute bit is all that sets
    // this apart from the lookup that succeeds.
    QFile::setPermissions(home.tool, QFile::ReadOwner | QFile::WriteOwner);
    // As root the execute check still holds: no execute bit is set for anyone.
    EXPECT_EQ(quenby::test::runTask(ConnectCLI::find(ConnectRuntime::claude, u"/bin/bash"_s, lookupPatience)), std::nullopt);
}

TEST(ConnectCLITest, AShellThatHangsIsStoppedAtTheLimit)
{
    quenby::test::TempDir dir;
    // With exec the sleep takes over the process of the shell, so stopping that process leaves no
    // sleeping child behind.
    const QString shell = dir.write(u"bin/sh"_s, "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(shell, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Running into the limit gives no value, the same as a tool that was not found, while a
    // requested stop throws, as checked below.
    EXPECT_EQ(quenby::test::runTask(ConnectCLI::find(ConnectRuntime::claude, shell, 100ms)), std::nullopt);

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(quenby::test::runTask(ConnectCLI::find(ConnectRuntime::claude, shell, 100ms, stop.get_token())),
        CancelledError);
}

} // namespace
