/*
 * Checks the environment handed to a terminal's program: the search path put together by path(),
 * the variable map made by build(), and the removal of unwanted names by scrubInherited(). The
 * first two are given their input as arguments and tested on the result. The last one changes the
 * real environment of the test process, so its test has to set the variables first.
 */
#include "Terminal/TerminalEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(TerminalEnvironmentTest, PathPutsTheToolsFirstAndOursLast)
{
    const TerminalEnvironment::Terminal terminal { u"/t/bin"_s, u"/home/p"_s, QUuid() };
    EXPECT_EQ(TerminalEnvironment::path(terminal, u"/usr/bin:/bin"_s),
        u"/t/bin:/home/p/.local/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"_s);
    // An empty inherited path is replaced by four system directories, so the program can still
    // find the basic tools.
    EXPECT_EQ(TerminalEnvironment::path(terminal, {}),
        u"/t/bin:/home/p/.local/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"_s);
}

TEST(TerminalEnvironmentTest, BuildDropsMarkersAndLetsTheInjectedWin)
{
    const QUuid tab = QUuid::fromString(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s);
    const QMap<QString, QString> inherited {
        { u"HOME"_s, u"/home/p"_s },
        { u"NO_COLOR"_s, u"1"_s },
        { u"CI"_s, u"true"_s },
        { u"CODEX_CI"_s, u"1"_s },
        { u"CLAUDECODE"_s, u"1"_s },
        { u"CODEX_THREAD_ID"_s, u"x"_s },
        { u"CLAUDE_CODE_SSE_PORT"_s, u"1"_s },
        { u"TERM"_s, u"dumb"_s },
        { u"PATH"_s, u"/usr/bin"_s },
    };
    // The injected PATH takes the place of the whole composed path, the tools directory included;
    // it is not added to it.
    const QMap<QString, QString> built = TerminalEnvironment::build(inherited, { u"/t/bin"_s, u"/home/p"_s, tab },
        { { u"PATH"_s, u"/only"_s }, { u"CODEX_HOME"_s, u"/home/p/.codex"_s } });
    EXPECT_EQ(built.value(u"HOME"_s), u"/home/p"_s);
    for (const QString &name :
        { u"NO_COLOR"_s, u"CI"_s, u"CODEX_CI"_s, u"CLAUDECODE"_s, u"CODEX_THREAD_ID"_s, u"CLAUDE_CODE_SSE_PORT"_s })
        EXPECT_FALSE(built.contains(name)) << name.toStdString();
    // The inherited dumb is overwritten, not kept.
    EXPECT_EQ(built.value(u"TERM"_s), u"xterm-256color"_s);
    EXPECT_EQ(built.value(u"TERM_PROGRAM"_s), u"Larkwell"_s);
    EXPECT_EQ(built.value(u"COLORTERM"_s), u"truecolor"_s);
    EXPECT_EQ(built.value(u"LARKWELL_TOOLCHAIN_BIN"_s), u"/t/bin"_s);
    // The id is written in lower case and without braces.
    EXPECT_EQ(built.value(u"LARKWELL_TAB_ID"_s), u"6f9619ff-8b86-d011-b42d-00c04fc964ff"_s);
    EXPECT_EQ(built.value(u"PATH"_s), u"/only"_s);
    EXPECT_EQ(built.value(u"CODEX_HOME"_s), u"/home/p/.codex"_s);
}

TEST(TerminalEnvironmentTest, ScrubRemovesTheDroppedNamesFromThisProcess)
{
    qputenv("NO_COLOR", "1");
    qputenv("CODEX_THREAD_ID", "x");
    TerminalEnvironment::scrubInherited();
    EXPECT_FALSE(qEnvironmentVariableIsSet("NO_COLOR"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("CODEX_THREAD_ID"));
}

} // namespace
} // namespace quenby
