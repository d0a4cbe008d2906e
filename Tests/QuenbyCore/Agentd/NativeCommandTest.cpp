#include "Agentd/NativeCommand.h"

#include "Cloud/CloudFailure.h"
#include "Support/Failure.h"
#include "Support/PosixError.h"

#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

const QString nativeShell = u"/bin/sh"_s;

QStringList shellArguments(const QString &script, const QStringList &arguments = {})
{
    return QStringList { u"-c"_s, script, u"sh"_s } + arguments;
}

NativeCommand::Result runShell(const QString &script, const QStringList &arguments = {}, bool captureErrors = false,
    double timeout = 30, std::stop_token stop = {})
{
    return NativeCommand::runBlocking(
        nativeShell, shellArguments(script, arguments), std::nullopt, timeout, captureErrors, stop);
}

// The code of the CloudFailure the call throws, or "" when it throws none.
QString cloudFailureCode(const std::function<void()> &call)
{
    try {
        call();
    } catch (const CloudFailure &failure) {
        EXPECT_FALSE(failure.detail().has_value());
        return failure.code();
    }
    return {};
}

// The error number of the PosixError the call throws, or 0 when it throws none.
int posixFailureNumber(const std::function<void()> &call)
{
    try {
        call();
    } catch (const PosixError &failure) {
        return failure.errorNumber();
    }
    return 0;
}

qsizetype openNativeDescriptors()
{
    return QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

bool processIsGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The runs work on threads of their own and tell the event loop nothing until they end, so
// the loop is woken regularly to look at the condition again.
template<typename Condition> bool spinWhileTicking(Condition condition)
{
    QTimer tick;
    tick.start(1ms);
    return spinFor(condition);
}

// Process ids a script wrote to `path`, one a line; empty until the file is complete (the
// scripts write it elsewhere and move it into place).
QList<pid_t> pidsIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<pid_t> pids;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            pids.append(pid_t(line.toInt()));
    }
    return pids;
}

struct NativeRunWatch
{
    bool done = false;
    std::optional<NativeCommand::Result> result;
    std::exception_ptr failure;
};

std::shared_ptr<NativeRunWatch> watchNativeRun(QCoro::Task<NativeCommand::Result> task)
{
    auto watch = std::make_shared<NativeRunWatch>();
    [](QCoro::Task<NativeCommand::Result> running, std::shared_ptr<NativeRunWatch> into) -> QCoro::Task<void> {
        try {
            into->result = co_await std::move(running);
        } catch (...) {
            into->failure = std::current_exception();
        }
        into->done = true;
    }(std::move(task), watch);
    return watch;
}

template<typename E> bool failedWith(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const E &) {
        return true;
    } catch (...) { }
    return false;
}

// The commands killed here leave orphans behind (a shell's background children). This process
// takes them in while a test runs, so it can see that they died of SIGKILL, whatever the
// machine's first process does with orphans.
class NativeCommandTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
    void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // Whether the orphan `pid` ended by SIGKILL, waiting for it a while. Mostly it comes
    // here to be reaped, but a shell waiting for any of its children can reap it first, in the
    // moment between the group's kill reaching the orphan and reaching the shell; then it is
    // simply gone.
    static bool orphanWasKilled(pid_t pid)
    {
        bool killed = false;
        const bool ended = spinWhileTicking([&] {
            int status = 0;
            const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
            if (reaped == pid) {
                killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
                return true;
            }
            killed = reaped < 0 && errno == ECHILD && processIsGone(pid);
            return killed;
        });
        return ended && killed && processIsGone(pid);
    }

    TempDir dir;
};

} // namespace

TEST(NativeCommandQuoteTest, GivesOneSingleQuotedWord)
{
    struct Case
    {
        QString text;
        QString word;
    };
    const Case cases[] = {
        { u""_s, u"''"_s },
        { u"plain words"_s, u"'plain words'"_s },
        { u"it's"_s, u"'it'\\''s'"_s },
        { u"''"_s, u"''\\'''\\'''"_s },
        { u"a\0b"_s, u"'a\0b'"_s },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        EXPECT_EQ(NativeCommand::quote(entry.text), entry.word);
    }
    EXPECT_EQ(NativeCommand::quote(u"it's"_s).size(), 9);
}

// What the shell makes of the quoted word is the text itself, whatever the text holds.
TEST(NativeCommandQuoteTest, TheShellReadsTheWordBackUnchanged)
{
    const QString texts[] = {
        u"it's"_s,
        u"$(touch pwned) `id` $HOME ${PATH}"_s,
        u"two\nlines; and | pipes & more > here"_s,
        u"\\'\"'\\\\"_s,
        u"-n"_s,
        u"ünïcödé ✓"_s,
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const auto result = runShell(u"printf '%s' "_s + NativeCommand::quote(text));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(QString::fromUtf8(result.output), text);
    }
}

TEST(NativeCommandTimeLimitTest, CountsWholeMillisecondsAndAtLeastOne)
{
    struct Case
    {
        double seconds;
        std::chrono::milliseconds limit;
    };
    const Case cases[] = {
        { 0, 1ms },
        { 0.0004, 1ms },
        { 0.001, 1ms },
        { 0.0019, 1ms },
        { 0.1, 100ms },
        { 2.5, 2500ms },
        { 15, 15000ms },
        { -3, 1ms },
        { std::nan(""), 1ms },
        { -std::numeric_limits<double>::infinity(), 1ms },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.seconds);
        EXPECT_EQ(NativeCommand::timeLimit(entry.seconds), entry.limit);
    }
    // Too long to count is held at the longest, which a deadline can still be added to.
    const auto longest = NativeCommand::timeLimit(std::numeric_limits<double>::infinity());
    EXPECT_EQ(NativeCommand::timeLimit(1e300), longest);
    EXPECT_GE(longest, std::chrono::years(100));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::nanoseconds>(longest), std::chrono::nanoseconds::max() / 2);
}

TEST_F(NativeCommandTest, GivesTheStatusAndTheOutput)
{
    struct Case
    {
        const char *script;
        bool captureErrors;
        qint32 status;
        QByteArray output;
    };
    const Case cases[] = {
        { "printf 'hello\\n'", false, 0, "hello\n" },
        { "echo oops >&2; exit 3", false, 3, "" },
        { "echo oops >&2; exit 3", true, 3, "oops\n" },
        { "echo out; echo err >&2; echo again", true, 0, "out\nerr\nagain\n" },
        { "echo out; echo err >&2; echo again", false, 0, "out\nagain\n" },
        // A child a signal ended gives the signal's number.
        { "echo before; kill -TERM $$", false, SIGTERM, "before\n" },
        // Its input is the null device, so a program that reads it ends at once.
        { "cat; echo read", false, 0, "read\n" },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.script);
        const auto result = runShell(QString::fromUtf8(entry.script), {}, entry.captureErrors);
        EXPECT_EQ(result.status, entry.status);
        EXPECT_EQ(result.output, entry.output);
    }
}

TEST_F(NativeCommandTest, TheChildHasTheNullDeviceThePipeAndNothingElse)
{
    // A descriptor some library left without close-on-exec, opened so on purpose.
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    const QString script = u"readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2; "
                           u"if [ -e /proc/$$/fd/$1 ]; then echo stray open; else echo stray closed; fi"_s;

    const auto separate = runShell(script, { QString::number(stray) }, false);
    const auto captured = runShell(script, { QString::number(stray) }, true);
    ::close(stray);

    const QList<QByteArray> separateLines = separate.output.split('\n');
    ASSERT_EQ(separateLines.size(), 5) << separate.output.constData();
    EXPECT_EQ(separateLines[0], "/dev/null");
    EXPECT_TRUE(separateLines[1].startsWith("pipe:"));
    EXPECT_EQ(separateLines[2], "/dev/null");
    EXPECT_EQ(separateLines[3], "stray closed");

    const QList<QByteArray> capturedLines = captured.output.split('\n');
    ASSERT_EQ(capturedLines.size(), 5) << captured.output.constData();
    EXPECT_EQ(capturedLines[0], "/dev/null");
    EXPECT_TRUE(capturedLines[1].startsWith("pipe:"));
    EXPECT_EQ(capturedLines[2], capturedLines[1]);
    EXPECT_EQ(capturedLines[3], "stray closed");
}

// What this process ignores or blocks is not passed on: a child whose output reader went away
// must die of SIGPIPE as usual, and one that is interrupted must see the signal.
TEST_F(NativeCommandTest, TheChildStartsWithEverySignalAtItsDefault)
{
    const auto previousPipe = ::signal(SIGPIPE, SIG_IGN);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigset_t previousMask;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &interrupt, &previousMask), 0);

    const auto pipe = runShell(u"kill -PIPE $$; echo survived"_s);
    const auto interrupted = runShell(u"kill -INT $$; echo survived"_s);

    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::signal(SIGPIPE, previousPipe);
    EXPECT_EQ(pipe.status, SIGPIPE);
    EXPECT_EQ(pipe.output, "");
    EXPECT_EQ(interrupted.status, SIGINT);
    EXPECT_EQ(interrupted.output, "");
}

TEST_F(NativeCommandTest, AGivenEnvironmentIsTheWholeEnvironment)
{
    ScopedEnvironment environment;
    environment.set("NATIVE_COMMAND_PROBE", "inherited");

    const auto given = NativeCommand::runBlocking(u"/usr/bin/env"_s, {},
        QMap<QString, QString> { { u"GREETING"_s, u"hello = world"_s }, { u"EMPTY"_s, u""_s } }, 30, false);
    EXPECT_EQ(given.status, 0);
    EXPECT_EQ(given.output, "EMPTY=\nGREETING=hello = world\n");

    const auto inherited = runShell(u"printf '%s' \"$NATIVE_COMMAND_PROBE\""_s);
    EXPECT_EQ(inherited.output, "inherited");
}

TEST_F(NativeCommandTest, OutputUpToTheLimitIsKeptOneByteMoreFails)
{
    const QString script = u"head -c \"$1\" /dev/zero"_s;
    const auto full = runShell(script, { QString::number(NativeCommand::outputLimit) });
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.output.size(), NativeCommand::outputLimit);
    EXPECT_EQ(full.output.count('\0'), NativeCommand::outputLimit);

    EXPECT_EQ(cloudFailureCode([&] { (void)runShell(script, { QString::number(NativeCommand::outputLimit + 1) }); }),
        u"command_output_limit"_s);

    // A child that would go on running after the byte too many is killed, not waited for.
    const QString pidFile = dir.filePath(u"pid"_s);
    EXPECT_EQ(cloudFailureCode([&] {
        (void)runShell(u"echo $$ > \"$1\"; head -c \"$2\" /dev/zero; exec sleep 30"_s,
            { pidFile, QString::number(NativeCommand::outputLimit + 1) });
    }),
        u"command_output_limit"_s);
    const QList<pid_t> pids = pidsIn(pidFile);
    ASSERT_EQ(pids.size(), 1);
    EXPECT_TRUE(processIsGone(pids[0]));
}

TEST_F(NativeCommandTest, AChildPastItsTimeLimitIsKilledAtTheDeadline)
{
    // The child would never end by itself: that the run ends at all shows it was killed at the
    // deadline, on a machine of any speed.
    EXPECT_EQ(cloudFailureCode([] { (void)runShell(u"exec sleep infinity"_s, {}, false, 0.1); }), u"command_timeout"_s);

    // A limit of 0 counts as one millisecond.
    EXPECT_EQ(cloudFailureCode([] { (void)runShell(u"exec sleep infinity"_s, {}, false, 0); }), u"command_timeout"_s);
}

// A child that closed its output but runs on is watched until it ends.
TEST_F(NativeCommandTest, AChildThatClosedItsOutputIsWaitedFor)
{
    const auto result = runShell(u"echo early; exec >&-; sleep 0.2; exit 4"_s);
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.output, "early\n");
}

TEST_F(NativeCommandTest, ATimeOutKillsWhatTheChildStartedToo)
{
    const QString pidFile = dir.filePath(u"pids"_s);
    auto clock = std::make_shared<TestClock>();
    const auto watch = watchNativeRun(NativeCommand::run(nativeShell,
        shellArguments(
            u"sleep 30 & { echo $$; echo $!; } > \"$1.new\" && mv \"$1.new\" \"$1\"; exec sleep 30"_s, { pidFile }),
        std::nullopt, 1, false, {}, clock));
    ASSERT_TRUE(spinWhileTicking([&] { return pidsIn(pidFile).size() == 2; }));
    EXPECT_FALSE(watch->done);

    clock->advance(2s);
    ASSERT_TRUE(spinWhileTicking([&] { return watch->done; }));
    ASSERT_TRUE(failedWith<CloudFailure>(watch->failure));
    EXPECT_EQ(cloudFailureCode([&] { std::rethrow_exception(watch->failure); }), u"command_timeout"_s);

    const QList<pid_t> pids = pidsIn(pidFile);
    EXPECT_TRUE(processIsGone(pids[0]));
    EXPECT_TRUE(orphanWasKilled(pids[1]));
}

TEST_F(NativeCommandTest, CancellingTheRunKillsTheChildAndWhatItStarted)
{
    const QString pidFile = dir.filePath(u"pids"_s);
    std::stop_source stop;
    const auto watch = watchNativeRun(NativeCommand::run(nativeShell,
        shellArguments(u"sleep 30 & { echo $$; echo $!; } > \"$1.new\" && mv \"$1.new\" \"$1\"; wait"_s, { pidFile }),
        std::nullopt, 30, false, stop.get_token()));
    ASSERT_TRUE(spinWhileTicking([&] { return pidsIn(pidFile).size() == 2; }));
    EXPECT_FALSE(watch->done);

    stop.request_stop();
    ASSERT_TRUE(spinWhileTicking([&] { return watch->done; }));
    EXPECT_TRUE(failedWith<CancelledError>(watch->failure));

    const QList<pid_t> pids = pidsIn(pidFile);
    EXPECT_TRUE(processIsGone(pids[0]));
    EXPECT_TRUE(orphanWasKilled(pids[1]));
}

TEST_F(NativeCommandTest, ARunStoppedBeforeItsLaunchStartsNothing)
{
    const QString marker = dir.filePath(u"started"_s);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW((void)runShell(u"touch \"$1\""_s, { marker }, false, 30, stop.get_token()), CancelledError);
    EXPECT_THROW((void)runTask(NativeCommand::run(nativeShell, shellArguments(u"touch \"$1\""_s, { marker }),
                     std::nullopt, 30, false, stop.get_token())),
        CancelledError);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(NativeCommandTest, WhatCannotBeStartedIsTheSystemsLaunchFailure)
{
    const QString plainFile = dir.write(u"not-a-program"_s, "echo never\n");
    struct Case
    {
        QString executable;
        int errorNumber;
    };
    const Case cases[] = {
        { dir.filePath(u"missing"_s), ENOENT },
        { plainFile, EACCES },
        { dir.path(), EACCES },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.executable.toStdString());
        EXPECT_EQ(posixFailureNumber(
                      [&] { (void)NativeCommand::runBlocking(entry.executable, {}, std::nullopt, 30, false); }),
            entry.errorNumber);
        EXPECT_EQ(posixFailureNumber(
                      [&] { (void)runTask(NativeCommand::run(entry.executable, {}, std::nullopt, 30, false)); }),
            entry.errorNumber);
    }
}

// A NUL would cut the word short and start something else than was asked.
TEST_F(NativeCommandTest, AWordTheSystemCannotTakeWholeFailsTheLaunch)
{
    const QString marker = dir.filePath(u"started"_s);
    const QString touch = u"touch \"$1\""_s;
    const QMap<QString, QString> plain { { u"PATH"_s, u"/usr/bin:/bin"_s } };
    struct Case
    {
        const char *name;
        QString executable;
        QStringList arguments;
        std::optional<QMap<QString, QString>> environment;
    };
    const Case cases[] = {
        { "executable", u"/bin/sh\0-x"_s, shellArguments(touch, { marker }), std::nullopt },
        { "argument", nativeShell, shellArguments(touch, { marker, u"tail\0cut"_s }), std::nullopt },
        { "script", nativeShell, shellArguments(touch + u"\0; echo more"_s, { marker }), std::nullopt },
        { "name", nativeShell, shellArguments(touch, { marker }),
            QMap<QString, QString> { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"A\0B"_s, u"x"_s } } },
        { "value", nativeShell, shellArguments(touch, { marker }),
            QMap<QString, QString> { { u"PATH"_s, u"/usr/bin:/bin\0/tmp"_s } } },
        // "A=B" would set A, not the variable named.
        { "equals", nativeShell, shellArguments(touch, { marker }),
            QMap<QString, QString> { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"A=B"_s, u"x"_s } } },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(posixFailureNumber([&] {
            (void)NativeCommand::runBlocking(entry.executable, entry.arguments, entry.environment, 30, false);
        }),
            EINVAL);
        EXPECT_FALSE(QFile::exists(marker));
    }
    // The same words without the fault do start it.
    EXPECT_EQ(NativeCommand::runBlocking(nativeShell, shellArguments(touch, { marker }), plain, 30, false).status, 0);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(NativeCommandTest, TheTaskGivesTheRunsResult)
{
    const auto result = runTask(NativeCommand::run(
        nativeShell, shellArguments(u"echo to the pipe; echo aside >&2; exit 3"_s), std::nullopt, 30, true));
    EXPECT_EQ(result, (NativeCommand::Result { 3, "to the pipe\naside\n" }));
    EXPECT_EQ(cloudFailureCode([] {
        (void)runTask(NativeCommand::run(nativeShell, shellArguments(u"sleep 30"_s), std::nullopt, 0.05, false));
    }),
        u"command_timeout"_s);
}

TEST_F(NativeCommandTest, NoRunLeavesADescriptorOpen)
{
    const qsizetype before = openNativeDescriptors();
    std::stop_source stopped;
    stopped.request_stop();

    EXPECT_EQ(runShell(u"echo fine"_s).output, "fine\n");
    EXPECT_EQ(runShell(u"exit 3"_s).status, 3);
    EXPECT_EQ(cloudFailureCode([] { (void)runShell(u"sleep 30"_s, {}, false, 0); }), u"command_timeout"_s);
    EXPECT_EQ(cloudFailureCode([] { (void)runShell(u"head -c 3000000 /dev/zero"_s); }), u"command_output_limit"_s);
    EXPECT_THROW((void)runShell(u"echo never"_s, {}, false, 30, stopped.get_token()), CancelledError);
    EXPECT_EQ(posixFailureNumber(
                  [&] { (void)NativeCommand::runBlocking(dir.filePath(u"missing"_s), {}, std::nullopt, 30, false); }),
        ENOENT);
    EXPECT_EQ(posixFailureNumber([] { (void)runShell(u"echo\0never"_s); }), EINVAL);

    EXPECT_EQ(openNativeDescriptors(), before);
}
