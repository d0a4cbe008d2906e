/*
 * Checks the shell text that attaches a terminal to an agent or to one of its shells.
 * attachCommand builds the inner command with its words quoted, and attachSurface quotes that
 * whole command once more so that an outer shell can hand it to /bin/sh -c. Two tests compare
 * exact text; the last runs a surface through real shells and reads the words that arrive.
 */
#include "CommandLine/CloudCLIAttach.h"

#include "Support/TempDir.h"
#include "Support/UntilDone.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

struct AttachLineCase
{
    const char *name;
    QString agent;
    std::optional<QString> binary;
    bool shell;
    std::optional<QString> session;
    QString command;
};

TEST(CloudCLIAttachTest, CommandLinesOfTabsAndShells)
{
    const QString app = u"/opt/Larkwell/bin/larkwell"_s;
    // An agent tab gets --force and ignores a session. With shell set, --session is added for
    // shell-2 and shell-999 but left out for shell, for shell-1 and for text that is not a shell
    // name, so that text does not end up in the command. Without a binary the line starts with a
    // bare larkwell and has no --larkwell "$PWD".
    const AttachLineCase cases[] = {
        { "agent tab", u"agt-0123456789ab"_s, app, false, std::nullopt,
            u"'/opt/Larkwell/bin/larkwell' --larkwell \"$PWD\" attach 'agt-0123456789ab' --force"_s },
        { "agent tab ignores a session", u"agt-0123456789ab"_s, app, false, u"shell-2"_s,
            u"'/opt/Larkwell/bin/larkwell' --larkwell \"$PWD\" attach 'agt-0123456789ab' --force"_s },
        { "first shell", u"a"_s, app, true, u"shell"_s,
            u"'/opt/Larkwell/bin/larkwell' --larkwell \"$PWD\" attach 'a' --shell"_s },
        { "shell without a name", u"a"_s, app, true, std::nullopt,
            u"'/opt/Larkwell/bin/larkwell' --larkwell \"$PWD\" attach 'a' --shell"_s },
        { "second shell", u"a"_s, app, true, u"shell-2"_s,
            u"'/opt/Larkwell/bin/larkwell' --larkwell \"$PWD\" attach 'a' --shell --session 'shell-2'"_s },
        { "shell-1 is no name", u"a"_s, app, true, u"shell-1"_s,
            u"'/opt/Larkwell/bin/larkwell' --larkwell \"$PWD\" attach 'a' --shell"_s },
        { "a name that is no shell", u"a"_s, app, true, u"shell-2; rm -rf ~"_s,
            u"'/opt/Larkwell/bin/larkwell' --larkwell \"$PWD\" attach 'a' --shell"_s },
        { "no binary", u"a"_s, std::nullopt, false, std::nullopt, u"larkwell attach 'a' --force"_s },
        { "no binary, shell", u"a"_s, std::nullopt, true, u"shell-999"_s,
            u"larkwell attach 'a' --shell --session 'shell-999'"_s },
        { "quote in the name", u"Ann's \"bot\" $HOME"_s, std::nullopt, false, std::nullopt,
            u"larkwell attach 'Ann'\\''s \"bot\" $HOME' --force"_s },
        { "spaces in the path", u"a"_s, u"/home/me/My Apps/larkwell"_s, false, std::nullopt,
            u"'/home/me/My Apps/larkwell' --larkwell \"$PWD\" attach 'a' --force"_s },
    };
    for (const AttachLineCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CloudCLI::attachCommand(c.agent, c.binary, c.shell, c.session), c.command);
        // The surface must be the very same command under one more layer of quoting.
        EXPECT_EQ(CloudCLI::attachSurface(c.agent, c.binary, c.shell, c.session),
            u"/usr/bin/env /bin/sh -c "_s + CloudCLI::singleQuoted(c.command));
    }
}

TEST(CloudCLIAttachTest, QuoteInsideTheSurfaceIsQuotedTwice)
{
    // The inner quote becomes '\'' and each of its quotes becomes '\'' once more.
    EXPECT_EQ(CloudCLI::attachSurface(u"it's"_s, std::nullopt, false, std::nullopt),
        u"/usr/bin/env /bin/sh -c 'larkwell attach '\\''it'\\''\\'\\'''\\''s'\\'' --force'"_s);
}

// The command survives two real shells word for word: the outer one that runs the surface
// and the one it starts. A script in place of the executable prints each word it is given.
TEST(CloudCLIAttachTest, ARealShellReadsTheSurfaceBackWordForWord)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString binary
        = dir.write(u"it's a \"dir\"/larkwell"_s, "#!/bin/sh\nfor word; do printf '%s\\n' \"$word\"; done\n");
    // The inner shell executes this file in place of the real binary, so it needs the execute
    // right, and the read right for its interpreter to open it.
    ASSERT_TRUE(QFile::setPermissions(binary, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Holds characters a shell would expand or split on, and a line feed. Printed as one word it
    // takes two lines, which the expected text repeats.
    const QString agent = u"Ann's \"bot\" $HOME `id` \\n\nline"_s;

    QProcess process;
    // $PWD stays unexpanded until the inner shell runs, so this folder is what the word after
    // --larkwell must show.
    process.setWorkingDirectory(dir.path());
    process.start(u"/bin/sh"_s, { u"-c"_s, CloudCLI::attachSurface(agent, binary, true, u"shell-3"_s) });
    ASSERT_TRUE(process.waitForFinished(quenby::test::untilDoneMs));
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
        u"--larkwell\n"_s + dir.path() + u"\nattach\n"_s + agent + u"\n--shell\n--session\nshell-3\n"_s);
}

} // namespace
