/*
 * Checks how AgentProcesses runs a launcher for its version text and tells the runtime from the
 * answer. Shell scripts in a temporary folder play the launchers and leave evidence on disk, a
 * marker file or a line in "runs", so a test can see whether and how often they were started. The
 * last test swaps the clock for one that waits until the script has reported a background process
 * and then leaps past the deadline, which makes a hanging launcher time out without a long wait.
 */
#include "Runtimes/AgentProcesses.h"

#include "Agentd/NativeCommand.h"
#include "Support/Clock.h"
#include "Support/SourceTree.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <chrono>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Long enough for any loaded machine to start a shell; the waits below end as soon as the
// event they wait for happens.
constexpr int probeEventWaitMs = 60'000;

const AgentAdapterRegistry &probeTestCatalogue()
{
    static const AgentAdapterRegistry registry
        = AgentAdapters::load(SourceTree::root() + u"/Resources/AgentAdapters.json"_s);
    return registry;
}

QString writeProbeScript(const test::TempDir &folder, const QString &name, const QByteArray &body)
{
    const QString path = folder.write(name, "#!/bin/sh\n" + body);
    // The owner's execute bit lets the file be started by its path, with the "#!" line choosing
    // the shell.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

qsizetype probeRuns(const test::TempDir &folder)
{
    // The scripts append one newline per start, so the newline count is the number of runs.
    return folder.read(u"runs"_s).count('\n');
}

std::optional<QString> probeClassified(
    const QString &executable, const QStringList &arguments, const Clock *clock = nullptr)
{
    const auto provider = AgentProcesses::classify(executable, arguments, probeTestCatalogue(), clock);
    return provider ? std::optional(provider->rawValue()) : std::nullopt;
}

// A clock that holds time still until the probe's script has started its background process
// and reported its pid through a FIFO, then jumps an hour at every reading, so the probe's
// deadline passes at once. It opens a handle on the background process before the jump, so
// the test can wait for that process to end whoever reaps it.
class ProbeDeadlineClock final : public Clock
{
public:
    explicit ProbeDeadlineClock(QByteArray fifo)
        : m_fifo(std::move(fifo))
    { }
    ~ProbeDeadlineClock() override
    {
        if (m_handle >= 0)
            ::close(m_handle);
    }

    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

    std::chrono::nanoseconds monotonic() const override
    {
        // The counter goes up before the later return reads it, so successive readings are 0, 2 h,
        // 3 h and so on.
        if (m_readings++ == 0)
            return 0ns;
        if (!m_released)
            release();
        return std::chrono::hours(m_readings);
    }

    [[nodiscard]] int backgroundHandle() const { return m_handle; }

private:
    void release() const
    {
        // Set before anything can fail, so a failed open or poll is not tried again and leaves the
        // handle at -1 for the test to notice.
        m_released = true;
        // With O_NONBLOCK a FIFO opens for reading at once, even without a writer. This also frees
        // the script, whose own open for writing blocks until a reader exists.
        const int fifo = ::open(m_fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fifo < 0)
            return;
        pollfd entry { fifo, POLLIN, 0 };
        char text[32] {};
        if (::poll(&entry, 1, probeEventWaitMs) == 1) {
            const ssize_t count = ::read(fifo, text, sizeof text - 1);
            int pid = 0;
            // from_chars needs no terminator and stops at the newline, so "4711\n" gives 4711. A
            // pidfd keeps naming this one process even if its number is reused, and polls readable
            // once the process ends.
            if (count > 0 && std::from_chars(text, text + count, pid).ec == std::errc())
                m_handle = int(::syscall(SYS_pidfd_open, pid, 0));
        }
        ::close(fifo);
    }

    QByteArray m_fifo;
    mutable int m_readings = 0;
    mutable bool m_released = false;
    mutable int m_handle = -1;
};

} // namespace

TEST(AgentProcessesProbeTest, ShellLaunchedScriptsAreNeverRun)
{
    test::TempDir folder;
    const QString marker = folder.filePath(u"marker"_s);
    const QString script = writeProbeScript(
        folder, u"claude-launcher"_s, "touch '" + QFile::encodeName(marker) + "'\necho 'Claude Code 9.9.9'\n");
    const QString zsh = folder.filePath(u"zsh"_s);
    // The link supplies an interpreter called "zsh" even on a machine without one.
    ASSERT_TRUE(QFile::link(u"/bin/sh"_s, zsh));

    const struct
    {
        QString executable;
        QString name;
    } interpreters[] = {
        { u"/bin/sh"_s, u"sh"_s },
        { u"/usr/bin/bash"_s, u"bash"_s },
        { u"/usr/bin/dash"_s, u"dash"_s },
        { zsh, u"zsh"_s },
    };
    for (const auto &each : interpreters) {
        SCOPED_TRACE(each.name.toStdString());
        EXPECT_EQ(probeClassified(each.executable, { each.name, script }), std::nullopt);
        EXPECT_EQ(probeClassified(each.executable, { each.name, script, u"--resume"_s }), std::nullopt);
        EXPECT_FALSE(QFileInfo::exists(marker));
    }

    // The script does leave its mark when a shell runs it with "--version".
    const auto ran = NativeCommand::runBlocking(u"/bin/sh"_s, { script, u"--version"_s }, std::nullopt, 60, false);
    // Without this control, a script that could not run at all would also leave no marker, and the
    // loop above would pass for the wrong reason.
    EXPECT_EQ(ran.output, "Claude Code 9.9.9\n");
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST(AgentProcessesProbeTest, NodeLaunchersAreAskedOnceAndToldByMarker)
{
    test::TempDir folder;
    const QString node = writeProbeScript(folder, u"node"_s,
        "printf '%s\\n' \"$*\" >> '" + QFile::encodeName(folder.filePath(u"runs"_s))
            + "'\n"
              "case \"$1\" in\n"
              "  */both/*) echo 'Codex bridge for Claude Code 1.0' ;;\n"
              "  */claude/*) echo 'CLAUDE CODE 2.1.0' ;;\n"
              "  */codex/*) echo 'codex-cli 0.5.0' ;;\n"
              "  */bad/*) printf 'claude code \\377\\n' ;;\n"
              "  *) echo 'v20.11.0' ;;\n"
              "esac\n");

    const struct
    {
        const char *label;
        QString script;
        std::optional<QString> id;
    } cases[] = {
        { "Claude Code in any case", u"/opt/claude/cli.js"_s, u"claude"_s },
        { "only Codex", u"/opt/codex/cli.js"_s, u"codex"_s },
        { "both markers: the longer wins", u"/opt/both/claude.js"_s, u"claude"_s },
        { "no marker", u"/opt/other/opencode.js"_s, std::nullopt },
        { "output that is not UTF-8", u"/opt/bad/claude.js"_s, std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.label);
        const qsizetype before = probeRuns(folder);
        EXPECT_EQ(probeClassified(node, { u"node"_s, each.script }), each.id);
        // With n runs logged before, the new line has index n, because the text after the last
        // newline is an empty piece. value() gives an empty array when nothing ran, so the check
        // fails instead of reading out of range.
        EXPECT_EQ(folder.read(u"runs"_s).split('\n').value(before), each.script.toUtf8() + " --version");
        // The answer, nothing included, is kept: a second look runs nothing.
        EXPECT_EQ(probeClassified(node, { u"node"_s, each.script, u"--model"_s }), each.id);
        EXPECT_EQ(probeRuns(folder), before + 1);
    }
}

TEST(AgentProcessesProbeTest, HangingProbeIsKilledWithItsGroupAndNotRetried)
{
    test::TempDir folder;
    const QByteArray fifo = QFile::encodeName(folder.filePath(u"pids"_s));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // The script blocks on the FIFO until the clock opens it, then "wait" holds it open-ended on
    // the sleeping child. The child has to be reported before the deadline can pass, so the
    // timeout always meets a live background process.
    const QString node = writeProbeScript(folder, u"node"_s,
        "echo run >> '" + QFile::encodeName(folder.filePath(u"runs"_s))
            + "'\n"
              "sleep 600 &\n"
              "echo $! > '"
            + fifo
            + "'\n"
              "wait\n");

    ProbeDeadlineClock clock(fifo);
    EXPECT_EQ(AgentProcesses::versionText(node, { u"/opt/claude/cli.js"_s }, &clock), std::nullopt);
    ASSERT_GE(clock.backgroundHandle(), 0);
    pollfd ended { clock.backgroundHandle(), POLLIN, 0 };
    // The wait is at most 60 s and the child sleeps for 600 s, so an end seen here comes from the
    // kill and not from the sleep running out.
    EXPECT_EQ(::poll(&ended, 1, probeEventWaitMs), 1) << "the probe's background process outlived it";

    EXPECT_EQ(AgentProcesses::versionText(node, { u"/opt/claude/cli.js"_s }, &clock), std::nullopt);
    // One line for two calls: the failed answer is kept as well.
    EXPECT_EQ(probeRuns(folder), 1);
}
