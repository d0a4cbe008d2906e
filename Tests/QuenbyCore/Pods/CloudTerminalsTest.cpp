/*
 * Checks the naming, listing and starting of a cloud session's terminals. Most tests feed tables
 * of names or arguments to pure functions and compare the exact text or list. The last group deals
 * with a marker file: the shell lines create it when the wrapped command ends with status 77, and
 * consumeReturn reports and removes it. Those lines are run through a real /bin/sh in a temporary
 * folder, because their nested quoting is hard to judge from the text alone.
 */
#include "Pods/CloudTerminals.h"

#include "Agentd/NativeCommand.h"
#include "Pods/CloudPhase.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::TempDir;

namespace {

const QUuid terminalsTestTab = QUuid::fromString(u"6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8"_s);

QString terminalNameOf(QChar c, qsizetype count)
{
    // Repeats one character, which makes names of an exact length for testing the limits.
    return QString(count, c);
}

// Runs a line the way a terminal tab does, through /bin/sh, with only the variables given.
NativeCommand::Result runLine(const QString &line, const QMap<QString, QString> &environment)
{
    // The line is passed as a single argument after -c, so a real shell takes its quoting apart
    // and a mistake there shows in the result.
    return NativeCommand::runBlocking(u"/bin/sh"_s, { u"-c"_s, line }, environment, 10, true);
}

TEST(CloudTerminalsTest, IdentifiersAreEightToThirtyTwoLowerCaseLettersOrDigits)
{
    // The limits are tested from both sides: 7 characters fail and 8 pass, 32 pass and 33 fail.
    // The word agent has 5 characters and so is not an identifier; code that allows it has to do
    // so separately. The accented letter shows that only plain ASCII letters count. The case with
    // a trailing line feed matters because a pattern ended by $ can match just before it.
    const struct
    {
        QString id;
        bool valid;
    } cases[] = {
        { u"agent"_s, false },
        { terminalNameOf(u'a', 7), false },
        { terminalNameOf(u'b', 8), true },
        { u"0123456789abcdef0123456789abcdef"_s, true },
        { terminalNameOf(u'c', 33), false },
        { u"abcdefgH"_s, false },
        { u"abcd-efg"_s, false },
        { u"abcdefg\u00e9"_s, false },
        { u"abcdefgh\n"_s, false },
        { QString(), false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.id.toStdString());
        EXPECT_EQ(CloudTerminals::valid(each.id), each.valid);
    }
}

TEST(CloudTerminalsTest, NewIdentifiersAreTenHexDigitsAndValid)
{
    const QString first = CloudTerminals::newID();
    const QString second = CloudTerminals::newID();
    for (const QString &id : { first, second }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(id.size(), 10);
        EXPECT_TRUE(CloudTerminals::valid(id));
        // This is narrower than valid(), which would also accept letters after f.
        EXPECT_TRUE(
            std::all_of(id.begin(), id.end(), [](QChar c) { return QStringView(u"0123456789abcdef").contains(c); }));
    }
    // Ten hex digits allow 16^10 names, about 1.1 million million, so two equal ones in a row
    // would point to a constant rather than to chance.
    EXPECT_NE(first, second);
}

TEST(CloudTerminalsTest, TerminalsAreMadeOnlyFromValidNames)
{
    // The two names follow different rules: the id must be an identifier, so agent is refused
    // there, while from may be agent as well.
    const struct
    {
        QString id;
        QString from;
        bool made;
    } cases[] = {
        { u"agent"_s, u"agent"_s, false },
        { u"abcd1234"_s, u"agent"_s, true },
        { u"abcd1234"_s, u"efgh5678"_s, true },
        { u"abcd1234"_s, u"AGENT"_s, false },
        { u"abcd1234"_s, u"Efgh5678"_s, false },
        { u"ABCD1234"_s, u"agent"_s, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(QString(each.id + u'/' + each.from).toStdString());
        const auto terminal = CloudTerminal::make(each.id, each.from);
        // Fatal on a mismatch, so the reads below happen just in the cases where a terminal was
        // expected and made.
        ASSERT_EQ(terminal.has_value(), each.made);
        if (terminal) {
            EXPECT_EQ(terminal->id(), each.id);
            EXPECT_EQ(terminal->from(), each.from);
        }
    }
}

TEST(CloudTerminalsTest, CloseCommandTakesAnIdentifierOrTheAgent)
{
    // The id goes into the command without quotes, so its form has to be checked first. Anything
    // but agent or a valid identifier gives no command at all, as with the case that carries a
    // second shell command after a semicolon. The id abc1234 fails because it is one character
    // short.
    const struct
    {
        QString id;
        std::optional<QString> command;
    } cases[] = {
        { u"agent"_s, u"larkwell-close-terminal agent"_s },
        { u"abcd1234"_s, u"larkwell-close-terminal abcd1234"_s },
        { u"Agent"_s, std::nullopt },
        { u"abc1234"_s, std::nullopt },
        { u"abcd1234; rm -rf ~"_s, std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.id.toStdString());
        EXPECT_EQ(CloudTerminals::closeCommand(each.id), each.command);
    }
}

TEST(CloudTerminalsTest, ListingKeepsTheFirstThirtyTwoDistinctValidLines)
{
    QStringList lines;
    // The number is padded to four digits, giving term0000 to term0039. Each name has eight
    // characters, the shortest valid length, so only the limit on the count can drop any.
    for (int i = 0; i < 40; ++i)
        lines.append(u"term%1"_s.arg(i, 4, 10, QChar(u'0')));
    const QStringList parsed = CloudTerminals::parseList(QString(lines.join(u'\n') + u'\n'));
    // Of the 40 names, term0000 to term0031 stay, in the order they came.
    EXPECT_EQ(parsed, lines.first(32));

    // Lines are not trimmed. The one ending in a carriage return and the one with leading blanks
    // therefore fail as names, as do agent and the name in capitals. Blank lines and the second
    // abcd1234 are dropped too, which leaves two names.
    const QString messy = u"\nabcd1234\n\nabcd1234\nefgh5678\r\nagent\nijkl9012\nABCD1234\n  mnop3456\n"_s;
    EXPECT_EQ(CloudTerminals::parseList(messy), (QStringList { u"abcd1234"_s, u"ijkl9012"_s }));
    EXPECT_TRUE(CloudTerminals::parseList(QString()).isEmpty());
}

TEST(CloudTerminalsTest, ReopenLeavesOutOpenInvalidAndRepeatedTerminals)
{
    // efgh5678 is already open, agent is not an identifier and abcd1234 appears twice, so two of
    // the five names are left in their first order.
    EXPECT_EQ(CloudTerminals::toReopen(
                  { u"abcd1234"_s, u"agent"_s, u"efgh5678"_s, u"abcd1234"_s, u"ijkl9012"_s }, { u"efgh5678"_s }),
        (QStringList { u"abcd1234"_s, u"ijkl9012"_s }));
    EXPECT_TRUE(CloudTerminals::toReopen({}, {}).isEmpty());

    QStringList many;
    for (int i = 0; i < 50; ++i)
        many.append(u"live%1"_s.arg(i, 4, 10, QChar(u'0')));
    const QStringList reopened = CloudTerminals::toReopen(many, { many.first() });
    // The limit of 32 applies after the open terminal is left out: live0000 is skipped and
    // live0001 to live0032 are kept. Cutting the list first would give 31.
    EXPECT_EQ(reopened, many.mid(1, 32));
}

TEST(CloudTerminalsTest, ReopeningAllowsOneListingPerKey)
{
    const QUuid key = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    CloudTerminals::Reopening reopening;
    // The first begin claims the key, and a second one is refused until finish or abandon releases
    // it. Other keys are not affected.
    EXPECT_TRUE(reopening.begin(key));
    EXPECT_FALSE(reopening.begin(key));
    EXPECT_TRUE(reopening.begin(other));

    // finish does two things: it filters the listing like toReopen and it releases the key, which
    // is why the next begin succeeds.
    EXPECT_EQ(
        reopening.finish(key, { u"abcd1234"_s, u"efgh5678"_s }, { u"abcd1234"_s }), (QStringList { u"efgh5678"_s }));
    EXPECT_TRUE(reopening.begin(key));

    reopening.abandon(key);
    // Abandoning a key that was not begun has no effect.
    reopening.abandon(QUuid::createUuid());
    EXPECT_TRUE(reopening.begin(key));
    // Both keys are still claimed at this point: key was begun again after the abandon, and other
    // was not released.
    EXPECT_EQ(reopening.listing, (QSet<QUuid> { key, other }));
}

TEST(CloudTerminalsTest, NamedFindsTheTerminalExactlyAsSent)
{
    const auto terminal = CloudTerminal::make(u"abcd1234"_s, u"agent"_s);
    // The value is returned as it was sent, without a check that it is a valid name: "build" is
    // too short to be one. An empty value gives empty text, which is not the same as no value.
    // LARKWELL_TERMINAL_FROM must not match although it begins with the same word. Several blanks
    // between variables are allowed, the first match wins, and an argument counts only if it
    // starts with SetEnv= in that exact case.
    const struct
    {
        QStringList arguments;
        std::optional<QString> terminal;
    } cases[] = {
        { CloudTerminals::sshOptions(terminal), u"abcd1234"_s },
        { { u"-o"_s, u"SetEnv=LARKWELL_TERMINAL=build"_s }, u"build"_s },
        { { u"-o"_s, u"SetEnv=A=1  LARKWELL_TERMINAL=two B=2"_s }, u"two"_s },
        { { u"-o"_s, u"SetEnv=A=1"_s, u"-o"_s, u"SetEnv=LARKWELL_TERMINAL=late"_s }, u"late"_s },
        { { u"SetEnv=LARKWELL_TERMINAL=first"_s, u"SetEnv=LARKWELL_TERMINAL=second"_s }, u"first"_s },
        { { u"-o"_s, u"SetEnv=LARKWELL_TERMINAL_FROM=agent"_s }, std::nullopt },
        { { u"-o"_s, u"SetEnv=LARKWELL_TERMINAL="_s }, QString() },
        { { u"-o"_s, u"LARKWELL_TERMINAL=loose"_s }, std::nullopt },
        { { u"-o"_s, u"setenv=LARKWELL_TERMINAL=lower"_s }, std::nullopt },
        { { u"-tt"_s }, std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.arguments.join(u' ').toStdString());
        EXPECT_EQ(CloudTerminals::named(each.arguments), each.terminal);
    }
}

TEST(CloudTerminalsTest, SshOptionsSelectTheTerminalOrNothing)
{
    EXPECT_TRUE(CloudTerminals::sshOptions(std::nullopt).isEmpty());
    // Both variables travel in one SetEnv value with a blank between them, the form that named()
    // has to split again.
    EXPECT_EQ(CloudTerminals::sshOptions(CloudTerminal::make(u"abcd1234"_s, u"efgh5678"_s)),
        (QStringList { u"-o"_s, u"SetEnv=LARKWELL_TERMINAL=abcd1234 LARKWELL_TERMINAL_FROM=efgh5678"_s }));
}

TEST(CloudTerminalsTest, LinkNamesTheConnectionState)
{
    EXPECT_EQ(CloudTerminals::link(true, true), CloudTerminals::Link::connected);
    // The second flag has no effect while the first is true; it only decides between returned and
    // lost.
    EXPECT_EQ(CloudTerminals::link(true, false), CloudTerminals::Link::connected);
    EXPECT_EQ(CloudTerminals::link(false, true), CloudTerminals::Link::returned);
    EXPECT_EQ(CloudTerminals::link(false, false), CloudTerminals::Link::lost);
}

TEST(CloudTerminalsTest, SourceOnlyForAConnectedCloudSessionWithAMachine)
{
    const QUuid machine = QUuid::createUuid();
    // All three conditions must hold: the phase is cloud, a machine is known and the session is
    // not disconnected. Without a terminal name the source falls back to "agent", so a missing
    // name isn't a reason to give nothing, while a missing machine is.
    const struct
    {
        CloudPhase phase;
        std::optional<QUuid> machine;
        std::optional<QString> terminal;
        bool disconnected;
        std::optional<CloudTerminalSource> source;
    } cases[] = {
        { CloudPhase::cloud, machine, std::nullopt, false, CloudTerminalSource { machine, u"agent"_s } },
        { CloudPhase::cloud, machine, u"abcd1234"_s, false, CloudTerminalSource { machine, u"abcd1234"_s } },
        { CloudPhase::stopping, machine, std::nullopt, false, std::nullopt },
        { CloudPhase::ready, machine, std::nullopt, false, std::nullopt },
        { CloudPhase::cloud, machine, std::nullopt, true, std::nullopt },
        { CloudPhase::cloud, std::nullopt, u"abcd1234"_s, false, std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.phase.raw().toStdString());
        EXPECT_EQ(CloudTerminals::source(each.phase, each.machine, each.terminal, each.disconnected), each.source);
    }
}

TEST(CloudTerminalsTest, TypedAndClearedWrapTheCommand)
{
    // With && the shell exits only when the command succeeds, so after a failure it stays open.
    // The semicolon in the next line runs the command whatever clear returns.
    EXPECT_EQ(CloudTerminals::typed(u"ls"_s), u"ls && exit"_s);
    EXPECT_EQ(CloudTerminals::cleared(u"ls"_s), u"clear; ls"_s);
}

TEST(CloudTerminalsTest, LaunchLineIsTheQuotedScript)
{
    // The script sits in single quotes, so each quote inside it is written as '\'': close, an
    // escaped quote, open again. The status is saved in s right after the command, because the
    // tests that follow overwrite $?. Status 0 exits, 77 creates the marker through an empty
    // redirect, and everything but 0 ends in exec, which replaces the script with a login shell.
    EXPECT_EQ(CloudTerminals::launch(u"ssh pod"_s, u"/m/x"_s),
        u"/usr/bin/env /bin/sh -c 'printf '\\''\\033[H\\033[2J\\033[3J'\\''; ssh pod; s=$?; [ \"$s\" -eq 0 ] && exit "
        u"0; "
        u"[ \"$s\" -eq 77 ] && : > '\\''/m/x'\\''; exec \"${SHELL:-/bin/sh}\" -l'"_s);
    // This form clears nothing and opens no shell. It passes the command's own status on, so
    // whoever started it can still see it.
    EXPECT_EQ(CloudTerminals::watched(u"ssh pod"_s, u"/m/x"_s),
        u"/bin/sh -c 'ssh pod; s=$?; [ \"$s\" -eq 77 ] && : > '\\''/m/x'\\''; exit \"$s\"'"_s);
}

TEST(CloudTerminalsTest, WatchedLineMarksAReturnAndKeepsTheStatus)
{
    TempDir folder;
    // A quote, a blank and a dollar sign in the path must stay part of the file name.
    const QString markers = folder.filePath(u"it's $HOME"_s);
    ASSERT_TRUE(QDir().mkpath(markers));
    const QString marker = CloudTerminals::returnMarker(markers, terminalsTestTab);
    const struct
    {
        int status;
        bool marked;
    } cases[] = { { 77, true }, { 0, false }, { 255, false }, { 3, false } };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.status);
        // The parentheses run exit in a subshell. Without them the whole script would end there,
        // and neither the marker nor the saved status would be handled.
        const auto result
            = runLine(CloudTerminals::watched(u"(exit "_s + QString::number(each.status) + u")"_s, marker), {});
        EXPECT_EQ(result.status, each.status) << result.output.constData();
        // Consuming also clears the way for the next case. The case with 77 comes first, so a
        // marker left behind would make the case with 0 look marked.
        EXPECT_EQ(CloudTerminals::consumeReturn(markers, terminalsTestTab), each.marked);
        EXPECT_FALSE(QFileInfo::exists(marker));
    }
}

TEST(CloudTerminalsTest, LaunchLineEndsOnSuccessAndOtherwiseHandsOverToTheShell)
{
    TempDir folder;
    const QString markers = folder.filePath(u"it's"_s);
    ASSERT_TRUE(QDir().mkpath(markers));
    const QString marker = CloudTerminals::returnMarker(markers, terminalsTestTab);
    // The login shell stands in as a program that says it ran.
    const QString shell = folder.write(u"shell"_s, "#!/bin/sh\necho login-shell\n");
    // The script has to be executable, because the launch line runs it with exec through the SHELL
    // variable. It also receives -l, which it ignores.
    ASSERT_TRUE(QFile::setPermissions(shell, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const struct
    {
        int status;
        bool marked;
        bool shellRan;
    } cases[] = { { 0, false, false }, { 77, true, true }, { 255, false, true }, { 1, false, true } };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.status);
        const auto result = runLine(CloudTerminals::launch(u"(exit "_s + QString::number(each.status) + u")"_s, marker),
            { { u"PATH"_s, u"/usr/bin:/bin"_s }, { u"SHELL"_s, shell } });
        EXPECT_EQ(result.status, 0) << result.output.constData();
        EXPECT_EQ(result.output.contains("login-shell"), each.shellRan) << result.output.constData();
        // The clearing must come before any other output. The script writes the escape character
        // as octal 033, which is the same byte as hex 1b.
        EXPECT_TRUE(result.output.startsWith("\x1b[H\x1b[2J\x1b[3J"));
        EXPECT_EQ(CloudTerminals::consumeReturn(markers, terminalsTestTab), each.marked);
    }
}

TEST(CloudTerminalsTest, MarkerIsTheTabsLowerCaseUuidInTheFolder)
{
    EXPECT_EQ(CloudTerminals::returnMarker(u"/run/markers"_s, terminalsTestTab),
        u"/run/markers/6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8"_s);
}

TEST(CloudTerminalsTest, ConsumeReturnRemovesTheMarkerOnce)
{
    TempDir folder;
    EXPECT_FALSE(CloudTerminals::consumeReturn(folder.path(), terminalsTestTab));
    // An empty file is enough, since it is the presence of the marker that counts. The name is
    // written out by hand, so this test doesn't depend on returnMarker being right.
    folder.write(u"6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8"_s, QByteArray());
    EXPECT_TRUE(CloudTerminals::consumeReturn(folder.path(), terminalsTestTab));
    EXPECT_FALSE(CloudTerminals::consumeReturn(folder.path(), terminalsTestTab));
}

} // namespace
