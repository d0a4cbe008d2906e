#include "Credentials/ConnectMacSession.h"
#include "Credentials/ConnectOutput.h"

#include "Support/LogCapture.h"
#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;

namespace {

using SessionEvent = ConnectMacSession::Event;
using Outcome = ConnectMacSession::Outcome;

// Short pauses, so each sign-in here ends well within a second.
ConnectMacSession::Timing quickSignInTiming()
{
    ConnectMacSession::Timing timing;
    timing.enterDelay = 30ms;
    timing.quietPoll = 10ms;
    timing.tokenGrace = 100ms;
    timing.termGrace = 100ms;
    timing.killWait = 2000ms;
    timing.reapStep = 5ms;
    return timing;
}

// A token of 72 characters after the prefix, in two parts as a terminal wraps it. The tools
// print bare line feeds, which the terminal turns into CR LF.
const QByteArray sessionTokenHead = "sk-ant-oat01-PLANTEDsecretHEAD0123456789abcdefghij";
const QByteArray sessionTokenTail = "TAILxyz0123456789_-ABCDEFGHIJKLMNOP";

// A fake tool in a folder of its own, the root in which the session makes its homes, and a
// folder where the tool leaves marks (its process id, the code it read, its arguments).
class SessionBench
{
public:
    SessionBench()
    {
        QDir().mkpath(root());
        ::chmod(QFile::encodeName(root()).constData(), 0700);
        QDir().mkpath(marks());
    }

    [[nodiscard]] QString root() const { return m_dir.filePath(u"root"_s); }
    [[nodiscard]] QString marks() const { return m_dir.filePath(u"marks"_s); }
    [[nodiscard]] QByteArray mark(const QString &name) const { return m_dir.read(u"marks/"_s + name); }
    [[nodiscard]] QString markPath(const QString &name) const { return m_dir.filePath(u"marks/"_s + name); }

    // Writes an executable sh script; "MARKS" in the body stands for the marks folder.
    QString tool(const QString &name, QByteArray body, const QByteArray &interpreter = "#!/bin/sh\n") const
    {
        body.replace("MARKS", QFile::encodeName(marks()));
        const QString path = m_dir.write(u"bin/"_s + name, interpreter + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    [[nodiscard]] QStringList homes() const
    {
        return QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    [[nodiscard]] pid_t pid(const QString &name = u"pid"_s) const { return pid_t(mark(name).trimmed().toInt()); }

private:
    quenby::test::TempDir m_dir;
};

// Everything a session reported, checked to arrive on the main thread.
struct SessionRecord
{
    std::vector<SessionEvent> events;
    std::optional<ConnectMacSession::Ending> ending;
    int endings = 0;
    bool offMainThread = false;

    void attach(ConnectMacSession &session)
    {
        QObject::connect(&session, &ConnectMacSession::reported, &session, [this](const SessionEvent &event) {
            offMainThread = offMainThread || QThread::currentThread() != QCoreApplication::instance()->thread();
            events.push_back(event);
        });
        QObject::connect(
            &session, &ConnectMacSession::finished, &session, [this](const ConnectMacSession::Ending &end) {
                offMainThread = offMainThread || QThread::currentThread() != QCoreApplication::instance()->thread();
                ending = end;
                ++endings;
            });
    }

    bool await()
    {
        return quenby::test::spinFor([this] { return ending.has_value(); });
    }

    [[nodiscard]] std::optional<ConnectFailure::Case> failure() const
    {
        if (!ending)
            return std::nullopt;
        if (const auto *failed = std::get_if<ConnectFailure>(&*ending))
            return failed->value();
        return std::nullopt;
    }

    [[nodiscard]] std::optional<Outcome> outcome() const
    {
        if (!ending)
            return std::nullopt;
        if (const auto *done = std::get_if<Outcome>(&*ending))
            return *done;
        return std::nullopt;
    }
};

class ConnectMacSessionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Processes the tool leaves behind are handed to this process when their parent
        // goes, so the tests can reap them and see their group empty. The container's first
        // process does not reap orphans.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }

    // Waits for something no event announces (a process ending, a folder going), looking
    // again every few milliseconds.
    template<typename Condition> static bool settles(Condition condition, std::chrono::milliseconds limit)
    {
        QTimer look;
        look.start(5ms);
        return quenby::test::spinFor(condition, limit);
    }

    // True once no process of the group is left, reaping the orphans handed to us.
    static bool groupGone(pid_t group)
    {
        if (group <= 0)
            return false;
        return settles(
            [group] {
                while (::waitpid(-group, nullptr, WNOHANG) > 0) { }
                return ::kill(-group, 0) == -1 && errno == ESRCH;
            },
            3s);
    }

    std::unique_ptr<ConnectMacSession> session(ConnectRuntime runtime, const QString &tool,
        std::chrono::milliseconds timeout = 5s, ConnectMacSession::Timing timing = quickSignInTiming(),
        const QMap<QString, QString> &passing = {})
    {
        return std::make_unique<ConnectMacSession>(
            runtime, tool, u"/usr/bin:/bin"_s, passing, timeout, bench.root(), timing);
    }

    SessionBench bench;
};

TEST_F(ConnectMacSessionTest, ClaudeTokenIsReadWithEventsInOrderAndTheCodeWrittenOnce)
{
    const QString tool = bench.tool(u"claude"_s,
        R"SH(echo $$ > MARKS/pid
printf '%s\n' "$@" > MARKS/args
printf 'Browser did not open? Use the url below.\r\n\033]8;;https://example.com/x\033\\\033[4mhttps://claude.ai/oauth/authorize?code=true&state=abc\033[0m\033]8;;\033\\\r\n'
printf '\033[2K\033[1Ghttps://claude.ai/oauth/authorize?code=true&state=abc\r\n'
printf '\033[1mPaste code here\033[0m if prompted > '
IFS= read -r code
printf '%s|' "$code" >> MARKS/code
printf '\r\nPaste code here again? no.\r\n'
printf 'Your token:\n\n\033[1mHEAD\nTAIL\033[0m\n\nStore this token somewhere safe.\n'
exec sleep 30
)SH"_ba.replace("HEAD", sessionTokenHead)
            .replace("TAIL", sessionTokenTail));
    auto signIn = session(ConnectRuntime::claude, tool);
    SessionRecord record;
    record.attach(*signIn);
    // Pasted before the terminal exists, with spaces, a line break and control characters.
    signIn->submit(u"  co\x1B[2Jde\x01-42\t\n "_s);
    signIn->start();
    ASSERT_TRUE(record.await());

    ASSERT_TRUE(record.outcome().has_value());
    EXPECT_EQ(record.outcome()->kind, Outcome::claudeToken);
    EXPECT_EQ(record.outcome()->value, QByteArray(sessionTokenHead + sessionTokenTail));
    const std::vector<SessionEvent> expected {
        { SessionEvent::url, QUrl(u"https://claude.ai/oauth/authorize?code=true&state=abc"_s) }, { SessionEvent::asksForCode, {} }
    };
    EXPECT_EQ(record.events, expected);
    EXPECT_FALSE(record.offMainThread);
    EXPECT_EQ(bench.mark(u"code"_s), "co[2Jde-42|");
    EXPECT_EQ(bench.mark(u"args"_s), "setup-token\n");
    EXPECT_TRUE(groupGone(bench.pid()));
    EXPECT_EQ(bench.homes(), QStringList());
    // One ending only, even after the loop has had time to run on.
    QCoreApplication::processEvents();
    EXPECT_EQ(record.endings, 1);
}

TEST_F(ConnectMacSessionTest, CodexFileIsReadFromItsHomeWithOnlyTheGivenEnvironment)
{
    quenby::test::ScopedEnvironment environment;
    environment.set("LARKWELL_LEAK_CHECK", "leaked");
    const QString tool = bench.tool(u"codex"_s, R"SH(echo $$ > MARKS/pid
printf '%s\n' "$@" > MARKS/args
env > MARKS/env
ls -a "$CLAUDE_CONFIG_DIR" > MARKS/claude-dir 2>&1
printf 'Starting local login server on http://localhost:1455.\r\nNavigate to this URL to authenticate:\r\n\r\nhttps://auth.openai.com/oauth/authorize?response_type=code&client_id=app\r\n'
printf 'Paste code here: '
IFS= read -r code
printf '%s|' "$code" >> MARKS/code
printf '{"tokens":{"refresh_token":"%s"}}' "$code" > "$CODEX_HOME/auth.json"
printf 'Successfully logged in\r\n'
exit 0
)SH");
    const QString nvm = bench.marks();
    auto signIn = session(ConnectRuntime::codex, tool, 5s, quickSignInTiming(),
        { { u"NVM_DIR"_s, nvm }, { u"PNPM_HOME"_s, u"relative/pnpm"_s }, { u"FOO"_s, u"/foo"_s } });
    EXPECT_EQ(signIn->passing(), (QMap<QString, QString> { { u"NVM_DIR"_s, nvm } }));
    SessionRecord record;
    record.attach(*signIn);
    // Pasted once the tool asks, from the handler on the main thread.
    QObject::connect(signIn.get(), &ConnectMacSession::reported, signIn.get(), [&](const SessionEvent &event) {
        if (event.kind == SessionEvent::asksForCode)
            signIn->submit(u"rt-PLANTED-refresh"_s);
    });
    signIn->start();
    ASSERT_TRUE(record.await());

    ASSERT_TRUE(record.outcome().has_value());
    EXPECT_EQ(record.outcome()->kind, Outcome::codexAuth);
    EXPECT_EQ(record.outcome()->value, R"({"tokens":{"refresh_token":"rt-PLANTED-refresh"}})");
    const std::vector<SessionEvent> expected {
        { SessionEvent::url, QUrl(u"https://auth.openai.com/oauth/authorize?response_type=code&client_id=app"_s) },
        { SessionEvent::asksForCode, {} }
    };
    EXPECT_EQ(record.events, expected);
    EXPECT_EQ(bench.mark(u"code"_s), "rt-PLANTED-refresh|");
    EXPECT_EQ(bench.mark(u"args"_s), "login\n-c\ncli_auth_credentials_store=\"file\"\n");

    const QList<QByteArray> lines = bench.mark(u"env"_s).split('\n');
    QMap<QByteArray, QByteArray> seen;
    for (const QByteArray &line : lines) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            seen.insert(line.left(equals), line.mid(equals + 1));
    }
    const QByteArray home = seen.value("HOME");
    EXPECT_TRUE(QFileInfo(QFile::decodeName(home)).fileName().startsWith(u"larkwell-connect-"_s));
    EXPECT_EQ(QFileInfo(QFile::decodeName(home)).absolutePath(), bench.root());
    EXPECT_EQ(seen.value("PATH"), "/usr/bin:/bin");
    EXPECT_EQ(seen.value("TERM"), "xterm-256color");
    EXPECT_EQ(seen.value("LANG"), "en_US.UTF-8");
    EXPECT_EQ(seen.value("TMPDIR"), home + '/');
    EXPECT_EQ(seen.value("CODEX_HOME"), home + "/codex");
    EXPECT_EQ(seen.value("NVM_DIR"), QFile::encodeName(nvm));
    EXPECT_FALSE(seen.contains("LARKWELL_LEAK_CHECK"));
    EXPECT_FALSE(seen.contains("PNPM_HOME"));
    EXPECT_FALSE(seen.contains("FOO"));
    EXPECT_FALSE(seen.contains("CLAUDE_CONFIG_DIR"));
    EXPECT_TRUE(groupGone(bench.pid()));
    EXPECT_EQ(bench.homes(), QStringList());
}

TEST_F(ConnectMacSessionTest, ClaudeHomeHoldsItsSettingsAndTheTerminalIsWide)
{
    // A descriptor this process opened without close-on-exec, as a library might.
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    const auto closeStray = qScopeGuard([stray] { ::close(stray); });
    const QString tool = bench.tool(u"claude"_s, R"SH(echo $$ > MARKS/pid
cat "$CLAUDE_CONFIG_DIR/.claude.json" > MARKS/settings
printf '%s %s\n' "$DISABLE_AUTOUPDATER" "$(stty size)" > MARKS/facts
[ -e /proc/$$/fd/STRAY ] && echo leaked > MARKS/stray
[ -t 0 ] && [ -t 1 ] && [ -t 2 ] && echo yes > MARKS/terminal
set -- $(cat /proc/$$/stat)
[ "$6" -eq $$ ] && [ "$7" -ne 0 ] && echo yes > MARKS/session
exit 0
)SH"_ba.replace("STRAY", QByteArray::number(stray)));
    auto signIn = session(ConnectRuntime::claude, tool);
    SessionRecord record;
    record.attach(*signIn);
    signIn->start();
    ASSERT_TRUE(record.await());
    EXPECT_EQ(record.failure(), ConnectFailure::noResult);
    EXPECT_EQ(bench.mark(u"settings"_s), R"({"hasCompletedOnboarding":true,"theme":"dark"})");
    EXPECT_EQ(bench.mark(u"facts"_s), "1 50 400\n");
    EXPECT_EQ(bench.mark(u"terminal"_s), "yes\n");
    EXPECT_EQ(bench.mark(u"session"_s), "yes\n");
    EXPECT_EQ(bench.mark(u"stray"_s), QByteArray());
    EXPECT_EQ(bench.homes(), QStringList());
}

TEST_F(ConnectMacSessionTest, EndingsWithoutAResult)
{
    ConnectMacSession::Timing quickEarly = quickSignInTiming();
    quickEarly.earlyExit = 0ms;
    const struct
    {
        const char *name;
        ConnectRuntime runtime;
        QByteArray body;
        ConnectMacSession::Timing timing;
        ConnectFailure::Case failure;
    } cases[] = {
        { "failing at once", ConnectRuntime::claude, "echo $$ > MARKS/pid\necho 'cannot run here'\nexit 3\n",
            quickSignInTiming(), ConnectFailure::exitedAtOnce },
        { "failing after the early window", ConnectRuntime::claude, "echo $$ > MARKS/pid\nexit 3\n", quickEarly,
            ConnectFailure::noResult },
        { "failing after an address", ConnectRuntime::codex,
            "echo $$ > MARKS/pid\nprintf 'https://auth.openai.com/oauth/x\\r\\n'\nexit 1\n", quickSignInTiming(),
            ConnectFailure::noResult },
        { "ending well without a file", ConnectRuntime::codex, "echo $$ > MARKS/pid\nexit 0\n", quickSignInTiming(),
            ConnectFailure::noResult },
        { "ending with a file that holds nothing usable", ConnectRuntime::codex,
            "echo $$ > MARKS/pid\nprintf '{\"tokens\":{\"refresh_token\":\"\"}}' > \"$CODEX_HOME/auth.json\"\nexit 0\n",
            quickSignInTiming(), ConnectFailure::noResult },
        { "a file that is a link out", ConnectRuntime::codex,
            "echo $$ > MARKS/pid\nprintf '{\"OPENAI_API_KEY\":\"k\"}' > MARKS/elsewhere.json\n"
            "ln -s MARKS/elsewhere.json \"$CODEX_HOME/auth.json\"\nexit 0\n",
            quickSignInTiming(), ConnectFailure::noResult },
        { "a file that is a pipe someone waits to write into", ConnectRuntime::codex,
            "echo $$ > MARKS/pid\nmkfifo \"$CODEX_HOME/auth.json\"\n"
            "(printf '{\"OPENAI_API_KEY\":\"k\"}' > \"$CODEX_HOME/auth.json\" &)\nexit 0\n",
            quickSignInTiming(), ConnectFailure::noResult },
        { "a token without its end", ConnectRuntime::claude,
            "echo $$ > MARKS/pid\nprintf 'sk-ant-oat01-abcdefghijabcdefghijabcdefghijabcdefghij0123456789'\nexit 0\n",
            quickSignInTiming(), ConnectFailure::noResult },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        QFile::remove(bench.markPath(u"pid"_s));
        const QString tool = bench.tool(u"tool"_s, entry.body);
        auto signIn = session(entry.runtime, tool, 5s, entry.timing);
        SessionRecord record;
        record.attach(*signIn);
        signIn->start();
        ASSERT_TRUE(record.await());
        EXPECT_EQ(record.failure(), entry.failure);
        EXPECT_TRUE(groupGone(bench.pid()));
        EXPECT_EQ(bench.homes(), QStringList());
    }
}

TEST_F(ConnectMacSessionTest, ATokenEndsTheSignInWhenTheToolEndsEvenWithAGrandchildLeft)
{
    const QString tool = bench.tool(u"claude"_s, R"SH(echo $$ > MARKS/pid
sh -c 'trap "" TERM; echo $$ > MARKS/grandchild; exec sleep 30' &
while [ ! -s MARKS/grandchild ]; do :; done
printf 'TOKEN\033[0m\r\n'
exit 0
)SH"_ba.replace("TOKEN", QByteArray(sessionTokenHead + sessionTokenTail)));
    auto signIn = session(ConnectRuntime::claude, tool);
    SessionRecord record;
    record.attach(*signIn);
    signIn->start();
    ASSERT_TRUE(record.await());
    ASSERT_TRUE(record.outcome().has_value());
    EXPECT_EQ(record.outcome()->value, QByteArray(sessionTokenHead + sessionTokenTail));
    const pid_t grandchild = bench.pid(u"grandchild"_s);
    EXPECT_GT(grandchild, 0);
    EXPECT_TRUE(groupGone(bench.pid()));
    EXPECT_EQ(::kill(grandchild, 0), -1);
    EXPECT_EQ(bench.homes(), QStringList());
}

TEST_F(ConnectMacSessionTest, AToolThatIgnoresTermIsKilledAtTheDeadlineAndOnCancel)
{
    const QString tool = bench.tool(u"claude"_s, R"SH(trap '' TERM
echo $$ > MARKS/pid
printf 'Open https://claude.ai/oauth/authorize?x=1\r\n'
while :; do sleep 1; done
)SH");
    {
        SCOPED_TRACE("deadline");
        auto signIn = session(ConnectRuntime::claude, tool, 300ms);
        SessionRecord record;
        record.attach(*signIn);
        signIn->start();
        ASSERT_TRUE(record.await());
        EXPECT_EQ(record.failure(), ConnectFailure::timedOut);
        EXPECT_EQ(record.events.size(), 1u);
        EXPECT_TRUE(groupGone(bench.pid()));
        EXPECT_EQ(bench.homes(), QStringList());
    }
    {
        SCOPED_TRACE("cancel");
        QFile::remove(bench.markPath(u"pid"_s));
        auto signIn = session(ConnectRuntime::claude, tool, 5s);
        SessionRecord record;
        record.attach(*signIn);
        QObject::connect(signIn.get(), &ConnectMacSession::reported, signIn.get(), [&](const SessionEvent &) {
            signIn->cancel();
            signIn->cancel();
        });
        signIn->start();
        ASSERT_TRUE(record.await());
        EXPECT_EQ(record.failure(), ConnectFailure::cancelled);
        EXPECT_TRUE(groupGone(bench.pid()));
        EXPECT_EQ(bench.homes(), QStringList());
        // A code pasted after the end is never written anywhere.
        signIn->submit(u"late"_s);
        QCoreApplication::processEvents();
        EXPECT_EQ(record.endings, 1);
    }
}

TEST_F(ConnectMacSessionTest, CancelAsksTheToolToEndBeforeKillingIt)
{
    const QString tool = bench.tool(u"claude"_s, R"SH(echo $$ > MARKS/pid
trap 'echo term > MARKS/term; exit 0' TERM
printf 'https://claude.ai/oauth/authorize?x=1\n'
while :; do sleep 5 & wait; done
)SH");
    auto signIn = session(ConnectRuntime::claude, tool);
    SessionRecord record;
    record.attach(*signIn);
    QObject::connect(
        signIn.get(), &ConnectMacSession::reported, signIn.get(), [&](const SessionEvent &) { signIn->cancel(); });
    signIn->start();
    ASSERT_TRUE(record.await());
    EXPECT_EQ(record.failure(), ConnectFailure::cancelled);
    EXPECT_EQ(bench.mark(u"term"_s), "term\n");
    EXPECT_TRUE(groupGone(bench.pid()));
    EXPECT_EQ(bench.homes(), QStringList());
}

TEST_F(ConnectMacSessionTest, ATokenWithoutItsClosingWordsWaitsForTheToolUntilTheDeadline)
{
    const QString tool = bench.tool(u"claude"_s, R"SH(echo $$ > MARKS/pid
printf 'TOKEN\033[0m\n'
exec sleep 30
)SH"_ba.replace("TOKEN", QByteArray(sessionTokenHead + sessionTokenTail)));
    auto signIn = session(ConnectRuntime::claude, tool, 300ms);
    SessionRecord record;
    record.attach(*signIn);
    signIn->start();
    ASSERT_TRUE(record.await());
    EXPECT_EQ(record.failure(), ConnectFailure::timedOut);
    EXPECT_TRUE(groupGone(bench.pid()));
    EXPECT_EQ(bench.homes(), QStringList());
}

TEST_F(ConnectMacSessionTest, AChildReapedElsewhereStillCountsAsEnded)
{
    // With SIGCHLD ignored the system reaps children itself, and waiting for one fails.
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    struct sigaction before
    {
    };
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &before), 0);
    const auto restore = qScopeGuard([&] { ::sigaction(SIGCHLD, &before, nullptr); });
    const QString tool = bench.tool(u"codex"_s, R"SH(echo $$ > MARKS/pid
printf '{"OPENAI_API_KEY":"k"}' > "$CODEX_HOME/auth.json"
exit 0
)SH");
    auto signIn = session(ConnectRuntime::codex, tool, 3s);
    SessionRecord record;
    record.attach(*signIn);
    signIn->start();
    ASSERT_TRUE(record.await());
    ASSERT_TRUE(record.outcome().has_value());
    EXPECT_EQ(record.outcome()->value, R"({"OPENAI_API_KEY":"k"})");
    EXPECT_EQ(bench.homes(), QStringList());
}

TEST_F(ConnectMacSessionTest, SessionsThatCannotStartMakeNothing)
{
    const QString script = bench.tool(u"claude"_s, "exit 0\n");
    const QString plainFile = bench.tool(u"plain"_s, "exit 0\n");
    QFile::setPermissions(plainFile, QFile::ReadOwner | QFile::WriteOwner);
    const QString badInterpreter = bench.tool(u"broken"_s, "exit 0\n", "#!/nonexistent/interpreter\n");
    const struct
    {
        const char *name;
        ConnectRuntime runtime;
        QString executable;
    } cases[] = {
        { "opencode", ConnectRuntime::opencode, script },
        { "relative path", ConnectRuntime::claude, u"bin/claude"_s },
        { "not executable", ConnectRuntime::claude, plainFile },
        { "missing", ConnectRuntime::codex, bench.root() + u"/none"_s },
        { "a folder", ConnectRuntime::codex, bench.root() },
        { "program that cannot be executed", ConnectRuntime::claude, badInterpreter },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        auto signIn = session(entry.runtime, entry.executable);
        SessionRecord record;
        record.attach(*signIn);
        signIn->start();
        ASSERT_TRUE(record.await());
        EXPECT_EQ(record.failure(), ConnectFailure::couldNotStart);
        EXPECT_TRUE(record.events.empty());
        EXPECT_EQ(bench.homes(), QStringList());
    }
    // Nor does one without a root for its home.
    ConnectMacSession rootless(
        ConnectRuntime::claude, script, u"/usr/bin:/bin"_s, {}, 5s, QString(), quickSignInTiming());
    SessionRecord record;
    record.attach(rootless);
    rootless.start();
    ASSERT_TRUE(record.await());
    EXPECT_EQ(record.failure(), ConnectFailure::couldNotStart);
}

TEST_F(ConnectMacSessionTest, RunGivesTheOutcomeAndAStopCancels)
{
    const QString tool = bench.tool(u"claude"_s, R"SH(echo $$ > MARKS/pid
printf 'Paste code here\r\n'
IFS= read -r code
printf 'TOKEN\033[0m\r\nStore this token\r\n'
exec sleep 30
)SH"_ba.replace("TOKEN", QByteArray(sessionTokenHead + sessionTokenTail)));
    {
        auto signIn = session(ConnectRuntime::claude, tool);
        std::vector<SessionEvent> events;
        const Outcome outcome = quenby::test::runTask(signIn->run([&](const SessionEvent &event) {
            events.push_back(event);
            if (event.kind == SessionEvent::asksForCode)
                signIn->submit(u"x"_s);
        }));
        EXPECT_EQ(outcome.value, QByteArray(sessionTokenHead + sessionTokenTail));
        EXPECT_EQ(events, (std::vector<SessionEvent> { { SessionEvent::asksForCode, {} } }));
        EXPECT_TRUE(groupGone(bench.pid()));
    }
    {
        QFile::remove(bench.markPath(u"pid"_s));
        auto signIn = session(ConnectRuntime::claude, tool);
        std::stop_source stop;
        try {
            (void)quenby::test::runTask(signIn->run([&](const SessionEvent &) { stop.request_stop(); }, stop.get_token()));
            ADD_FAILURE() << "the sign-in should have been cancelled";
        } catch (const ConnectFailure &failure) {
            EXPECT_EQ(failure.value(), ConnectFailure::cancelled);
            EXPECT_EQ(failure.userText(), u"The sign-in was cancelled. Nothing was saved."_s);
        }
        EXPECT_TRUE(groupGone(bench.pid()));
    }
    EXPECT_EQ(bench.homes(), QStringList());
}

TEST_F(ConnectMacSessionTest, DroppingARunningSessionStopsTheTool)
{
    const QString tool = bench.tool(u"claude"_s, R"SH(echo $$ > MARKS/pid
printf 'https://claude.ai/x\r\n'
exec sleep 30
)SH");
    auto signIn = session(ConnectRuntime::claude, tool, 5s);
    SessionRecord record;
    record.attach(*signIn);
    signIn->start();
    ASSERT_TRUE(quenby::test::spinFor([&] { return !record.events.empty(); }));
    signIn.reset();
    EXPECT_TRUE(groupGone(bench.pid()));
    EXPECT_TRUE(settles([&] { return bench.homes().isEmpty(); }, 3s));
    EXPECT_FALSE(record.ending.has_value());
}

TEST_F(ConnectMacSessionTest, NothingSecretReachesTheLog)
{
    QLoggingCategory::setFilterRules(u"connect.debug=true\nconnect.info=true"_s);
    const auto restoreRules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    const test::LogCapture messages;
    const QString tool = bench.tool(u"codex"_s, R"SH(echo $$ > MARKS/pid
printf 'PLANTED-output-line\r\nPaste code here: '
IFS= read -r code
printf '{"OPENAI_API_KEY":"%s"}' "$code" > "$CODEX_HOME/auth.json"
exit 0
)SH");
    auto signIn = session(ConnectRuntime::codex, tool);
    SessionRecord record;
    record.attach(*signIn);
    signIn->submit(u"PLANTED-code-secret"_s);
    signIn->start();
    ASSERT_TRUE(record.await());
    ASSERT_TRUE(record.outcome().has_value());
    EXPECT_TRUE(record.outcome()->value.contains("PLANTED-code-secret"));

    ConnectOutput output;
    output.append("PLANTED-output-line " + QByteArray(sessionTokenHead + sessionTokenTail));
    qDebug() << *record.outcome() << output;
    qDebug() << Outcome { Outcome::claudeToken, sessionTokenHead + sessionTokenTail };
    const QString logged = messages.text();
    EXPECT_TRUE(logged.contains(u"codexAuth(40 bytes)"_s)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(u"claudeToken(hidden)"_s));
    EXPECT_TRUE(logged.contains(u"ConnectOutput(105 bytes)"_s));
    EXPECT_TRUE(logged.contains(u"started"_s));
    EXPECT_FALSE(logged.contains(u"PLANTED"_s)) << logged.toStdString();
}

TEST_F(ConnectMacSessionTest, CleanedCodeKeepsOnlyWhatATerminalPassesOn)
{
    const struct
    {
        QString pasted;
        QByteArray written;
    } cases[] = {
        { u"  abc-123 \n"_s, "abc-123" },
        { u"\u00A0code\u2028"_s, "code" },
        { u"a\x03"
          "b\x1B[201~c\x7F"
          "d\r"_s,
            "ab[201~cd" },
        { u"in ner"_s, "in ner" },
        { u"\x00\x04"_s, "" },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.written.toStdString());
        EXPECT_EQ(ConnectMacSession::cleanedCode(entry.pasted), entry.written);
    }
}

TEST_F(ConnectMacSessionTest, SweepAtStartRemovesOldHomes)
{
    QDir().mkpath(bench.root() + u"/larkwell-connect-ABC"_s);
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3601 + 60);
    ConnectMacSession::sweep(bench.root(), QDateTime::currentDateTimeUtc());
    EXPECT_EQ(bench.homes(), QStringList { u"larkwell-connect-ABC"_s });
    ConnectMacSession::sweep(bench.root(), later);
    EXPECT_EQ(bench.homes(), QStringList());
}

} // namespace
