/*
 * Starts real system programs through ChildProcess and checks how a failed start, a normal exit
 * and a termination are reported. Results come back as exit statuses, PosixError numbers or a
 * report file that the child writes into a TempDir.
 */
#include "Support/ChildProcess.h"

#include "Support/PosixError.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(ChildProcessTest, AProgramThatCannotStartIsTheSystemsError)
{
    try {
        (void)ChildProcess::start(u"/nonexistent/program"_s, {});
        FAIL() << "it started";
    } catch (const PosixError &error) {
        EXPECT_EQ(error.errorNumber(), ENOENT);
    }
    // The literal keeps its NUL, which would cut a C argument short. In the next check, a name
    // holding "=" would be ambiguous: "A=B=c" reads as A with the value "B=c".
    EXPECT_THROW((void)ChildProcess::start(u"/bin/sh"_s, { u"-c"_s, QString(u"true\0"_s) }), PosixError);
    EXPECT_THROW(
        (void)ChildProcess::start(u"/bin/sh"_s, {}, QMap<QString, QString> { { u"A=B"_s, u"c"_s } }), PosixError);
}

TEST(ChildProcessTest, RunsInASessionOfItsOwnOnTheNullDeviceWithTheEnvironmentGiven)
{
    TempDir temp;
    const QString report = temp.filePath(u"report"_s);
    // Field 6 of /proc/<pid>/stat is the session; reading the null device ends at once.
    const QString script
        = u"read -r _ _ _ _ _ session _ < /proc/$$/stat; "
          u"if read -r line; then input=some; else input=none; fi; "
          u"printf '%s|%s|%s|%s' \"$([ \"$session\" = \"$$\" ] && echo own)\" \"$input\" \"$LARKWELL_X\" "
          u"\"$HOME\" > \"$1\"; exit 3"_s;
    // After -c and the script, "sh" becomes $0 and the report path $1. HOME is not in the map, so
    // its empty field shows that the parent's environment was not passed on.
    const auto child = ChildProcess::start(
        u"/bin/sh"_s, { u"-c"_s, script, u"sh"_s, report }, QMap<QString, QString> { { u"LARKWELL_X"_s, u"given"_s } });

    EXPECT_EQ(child->waitForExit(), 3);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->exitStatus(), 3);
    EXPECT_EQ(temp.read(u"report"_s), "own|none|given|");
}

TEST(ChildProcessTest, TerminateEndsARunningChildAndNothingAfterItEnded)
{
    const auto child = ChildProcess::start(u"/bin/sleep"_s, { u"1000"_s });
    EXPECT_TRUE(child->isRunning());
    child->terminate();
    // A child ended by a signal reports the bare signal number, not the shell's 128 plus that
    // number.
    EXPECT_EQ(child->waitForExit(), SIGTERM);
    EXPECT_FALSE(child->isRunning());
    child->terminate(); // reaped: its number is no longer ours to signal
    EXPECT_EQ(child->exitStatus(), SIGTERM);
}
