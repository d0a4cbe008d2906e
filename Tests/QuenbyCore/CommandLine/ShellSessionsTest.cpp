/*
 * Checks that ShellSessions::valid hands back an accepted name unchanged and gives nullopt for the
 * rest.
 */
#include "CommandLine/ShellSessions.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(ShellSessionsTest, OnlyShellAndTwoToNineHundredNinetyNineAreNames)
{
    EXPECT_EQ(ShellSessions::first, u"shell"_s);
    const QString valid[] = { u"shell"_s, u"shell-2"_s, u"shell-10"_s, u"shell-999"_s };
    for (const QString &name : valid) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ShellSessions::valid(name), name);
    }
    // The whole text must match: a leading zero, a number under 2 or over 999, and a trailing
    // newline, which a regex ending in $ would let through, are refused.
    const QString invalid[] = { u"shell-1"_s, u"shell-0"_s, u"shell-02"_s, u"shell-1000"_s, u"Shell"_s, u"shell-"_s,
        u"shell-2\n"_s, u" shell"_s, u"bash"_s, QString() };
    for (const QString &name : invalid) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ShellSessions::valid(name), std::nullopt);
    }
    EXPECT_EQ(ShellSessions::valid(std::nullopt), std::nullopt);
}

} // namespace
