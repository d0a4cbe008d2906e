// How a test signals a program it started (Tests/Support/ChildSignal.h): only a child of its
// own that has not ended, never a number that reaches a group or someone else.
#include "Support/ChildSignal.h"

#include "Support/RunTask.h"

#include <QFile>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

volatile std::sig_atomic_t childSignalContinues = 0;

void childSignalCountContinue(int)
{
    childSignalContinues = childSignalContinues + 1;
}

// The state letter of `pid` in /proc, none once it is gone.
std::optional<char> childSignalState(qint64 pid)
{
    QFile file(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    const qsizetype closing = text.lastIndexOf(')');
    if (closing < 0 || closing + 2 >= text.size())
        return std::nullopt;
    return text.at(closing + 2);
}

bool childSignalGone(qint64 pid)
{
    const std::optional<char> state = childSignalState(pid);
    return !state || *state == 'Z' || *state == 'X';
}

// A continue is harmless wherever it lands, and this process counts the ones it gets: had a
// refused send gone to 0 (the whole process group) or to the test itself, the count would
// show it. The refusals below send a continue or signal 0, so even a helper that failed them
// would stop or end nobody.
class ChildSignalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct sigaction counting {};
        counting.sa_handler = childSignalCountContinue;
        sigemptyset(&counting.sa_mask);
        ASSERT_EQ(::sigaction(SIGCONT, &counting, &m_before), 0);
        childSignalContinues = 0;
    }

    void TearDown() override { ::sigaction(SIGCONT, &m_before, nullptr); }

    struct sigaction m_before {};
};

TEST_F(ChildSignalTest, NumbersThatNameNoChildOfTheTestAreRefusedAndReachNobody)
{
    QFile limit(u"/proc/sys/kernel/pid_max"_s);
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    const qint64 beyondEveryPid = limit.readAll().trimmed().toLongLong() + 1;

    struct Row
    {
        const char *what;
        qint64 pid;
        int number;
        QString code;
    };
    // Signal 0 sends nothing, but kill() answers it as it would a real one: a send that went
    // through would show as sent.
    const Row rows[] {
        { "0, the test's whole process group", 0, SIGCONT, u"pid_not_positive"_s },
        { "-1, every process the user may signal", -1, 0, u"pid_not_positive"_s },
        { "the test's own group, negated", -qint64(::getpgrp()), 0, u"pid_not_positive"_s },
        { "the test itself", qint64(::getpid()), SIGCONT, u"not_a_child"_s },
        { "the test's parent", qint64(::getppid()), 0, u"not_a_child"_s },
        { "the first process", 1, 0, u"not_a_child"_s },
        { "an id no process can have", beyondEveryPid, 0, u"not_a_child"_s },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const ChildSignal refused = ChildSignal::send(row.pid, row.number);
        EXPECT_FALSE(refused.sent());
        EXPECT_EQ(refused.code, row.code);
        EXPECT_FALSE(refused.sentence.isEmpty());
        const ChildSignal refusedGroup = ChildSignal::sendGroup(row.pid, row.number);
        EXPECT_FALSE(refusedGroup.sent());
        EXPECT_EQ(refusedGroup.code, row.code);
    }
    EXPECT_EQ(childSignalContinues, 0);
}

TEST_F(ChildSignalTest, AProgramThatIsNotRunningIsRefused)
{
    // Its id reads 0 then, which kill() would take for the whole process group.
    QProcess never;
    never.setProgram(u"/bin/true"_s);
    ASSERT_EQ(never.processId(), 0);
    EXPECT_EQ(ChildSignal::send(never, SIGCONT).code, u"not_running"_s);

    QProcess ended;
    ended.start(u"/bin/true"_s, {});
    ASSERT_TRUE(ended.waitForFinished(untilDoneMs));
    ASSERT_EQ(ended.processId(), 0);
    const ChildSignal refused = ChildSignal::send(ended, SIGCONT);
    EXPECT_EQ(refused.code, u"not_running"_s);
    EXPECT_TRUE(refused.sentence.contains(u"/bin/true"_s)) << refused.sentence.toStdString();
    EXPECT_EQ(childSignalContinues, 0);
}

TEST_F(ChildSignalTest, AChildThatEndedIsRefusedBeforeAndAfterItIsReaped)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    // Ended but not yet reaped: its id is still the child's.
    siginfo_t info {};
    ASSERT_EQ(::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(ChildSignal::send(child, SIGCONT).code, u"child_ended"_s);
    EXPECT_EQ(ChildSignal::sendGroup(child, SIGCONT).code, u"child_ended"_s);

    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    // Reaped, its id may go to any process at all.
    EXPECT_EQ(ChildSignal::send(child, SIGCONT).code, u"not_a_child"_s);
}

TEST_F(ChildSignalTest, ARunningChildIsSignalledWhetherStoppedOrNot)
{
    QProcess sleeper;
    sleeper.start(u"/bin/sleep"_s, { u"600"_s });
    ASSERT_TRUE(sleeper.waitForStarted(untilDoneMs));
    const qint64 pid = sleeper.processId();

    const ChildSignal stopped = ChildSignal::send(sleeper, SIGSTOP);
    ASSERT_TRUE(stopped) << stopped.sentence.toStdString();
    siginfo_t info {};
    ASSERT_EQ(::waitid(P_PID, id_t(pid), &info, WSTOPPED | WNOWAIT), 0);
    EXPECT_EQ(childSignalState(pid), std::optional('T'));

    // A stopped child is still the test's to signal: the termination waits for the
    // continue, which lets it land.
    const ChildSignal ended = ChildSignal::send(pid, SIGTERM);
    ASSERT_TRUE(ended) << ended.sentence.toStdString();
    const ChildSignal resumed = ChildSignal::send(sleeper, SIGCONT);
    ASSERT_TRUE(resumed) << resumed.sentence.toStdString();
    ASSERT_TRUE(sleeper.waitForFinished(untilDoneMs));
    EXPECT_EQ(sleeper.exitStatus(), QProcess::CrashExit);
}

TEST_F(ChildSignalTest, AGroupIsSignalledOnlyWhenTheChildLeadsOneOfItsOwn)
{
    // A child in the test's own group: its group is the test's, ctest's and CI's.
    QProcess sharing;
    sharing.start(u"/bin/sleep"_s, { u"600"_s });
    ASSERT_TRUE(sharing.waitForStarted(untilDoneMs));
    const ChildSignal refused = ChildSignal::sendGroup(sharing.processId(), SIGCONT);
    EXPECT_EQ(refused.code, u"not_own_group"_s);
    EXPECT_EQ(childSignalContinues, 0);
    ASSERT_TRUE(ChildSignal::send(sharing, SIGKILL));
    ASSERT_TRUE(sharing.waitForFinished(untilDoneMs));

    // A child that leads a session of its own takes its own child with it.
    QProcess leader;
    leader.setChildProcessModifier([] { ::setsid(); });
    leader.start(u"/bin/sh"_s, { u"-c"_s, u"sleep 600 & echo $!; wait"_s });
    ASSERT_TRUE(leader.waitForStarted(untilDoneMs));
    ASSERT_TRUE(spinFor([&leader] { return leader.canReadLine() || leader.state() != QProcess::Running; }));
    const qint64 grandchild = leader.readLine().trimmed().toLongLong();
    ASSERT_GT(grandchild, 0);
    const ChildSignal sent = ChildSignal::sendGroup(leader.processId(), SIGTERM);
    ASSERT_TRUE(sent) << sent.sentence.toStdString();
    ASSERT_TRUE(leader.waitForFinished(untilDoneMs));
    EXPECT_TRUE(spinFor([grandchild] { return childSignalGone(grandchild); }));
}

} // namespace
} // namespace quenby::test
