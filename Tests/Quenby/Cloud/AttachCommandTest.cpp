/*
 * Runs the executable's attach command on a terminal against a fake platform, and checks the
 * bytes, resize frames, exit code and terminal state of each session. A table of cases supplies
 * the answers to terminal connections, the actions to take while the command runs and the checks
 * to make once it has ended. One loop gives every case a new world and child. Its order counts:
 * the answers are planned before the child starts, and the exit code is compared before the
 * closing checks.
 */
#include "Fakes/Platform/FakeAgentsArea.h"
#include "Support/CommandLineWorld.h"
#include "Support/DevelopmentBuild.h"
#include "Support/TerminalChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using AttachPlan = FakeAgentsArea::TerminalPlan;

// `larkwell --larkwell <folder> attach Scout` run by the real executable on a real terminal,
// signed in from the keyring the tool reads, against the fake platform. Each case gets a world
// and a terminal of its own; it acts on the running command and says what it must have done.
struct AttachCase
{
    const char *name;
    // Answers to the terminal connections, in the order they are made: a drop followed by an exit
    // covers a first connection and its reconnect.
    QList<AttachPlan> plans;
    std::function<void(TerminalChild &, FakeAgentsArea &)> during;
    std::optional<int> exit;
    std::function<void(TerminalChild &, const FakeAgentsArea &)> after;
};

// Waits for both sides. A recorded connection alone is too early, because until the terminal is
// raw it could turn a typed control byte into a signal instead of passing it on.
bool attachedTo(TerminalChild &child, const FakeAgentsArea &agents)
{
    return child.waitFor([&] { return !agents.terminalConnections().isEmpty() && isRawTerminal(child.settings()); });
}

TEST(KeyringAttachCommandTest, TheExecutableAttachesOnARealTerminal)
{
    if (!developmentBuild())
        GTEST_SKIP() << developmentBuildOnly;
    if (!keyringAvailable())
        GTEST_SKIP() << "needs a Secret Service; run through Tests/Scripts/with-keyring.sh";

    const AttachCase cases[] = {
        { "bytes both ways, raw while attached, the terminal back at the end", { AttachPlan::hold("\x1b[2Jready\r\n") },
            [](TerminalChild &child, FakeAgentsArea &agents) {
                ASSERT_TRUE(attachedTo(child, agents));
                ASSERT_TRUE(child.waitFor([&] { return child.shown().contains("\x1b[2Jready\r\n"); }));
                const QByteArray keys("\x03\x1a\x1c\x04q\r", 6);
                child.type(keys);
                // Waiting for the length and not the content lets wrong bytes fail in the
                // comparison below, which prints them, instead of as a bare timeout.
                ASSERT_TRUE(
                    child.waitFor([&] { return agents.terminalConnections().value(0).input.size() >= keys.size(); }));
                EXPECT_EQ(agents.terminalConnections().value(0).input, keys);
                EXPECT_FALSE(child.ending().has_value());
                agents.endTerminal(AttachPlan::exit(2));
            },
            0,
            [](TerminalChild &child, const FakeAgentsArea &agents) {
                EXPECT_TRUE(child.restored());
                EXPECT_EQ(agents.terminalConnections().value(0).query.toString(), u"cols=90&rows=30&hold=1"_s);
                // The command may be gone before its close reaches the platform.
                ASSERT_TRUE(child.waitFor([&] { return agents.terminalConnections().value(0).disconnected; }));
                EXPECT_EQ(agents.terminalConnections().value(0).clientCloseCode, 1000);
            } },
        { "a window change sends a resize frame", { AttachPlan::hold() },
            [](TerminalChild &child, FakeAgentsArea &agents) {
                ASSERT_TRUE(attachedTo(child, agents));
                ASSERT_TRUE(child.resize(101, 33));
                ASSERT_TRUE(child.waitFor([&] { return !agents.terminalConnections().value(0).resizes.isEmpty(); }));
                agents.endTerminal(AttachPlan::exit());
            },
            0,
            [](TerminalChild &, const FakeAgentsArea &agents) {
                EXPECT_EQ(agents.terminalConnections().value(0).resizes, (QList<std::pair<int, int>> { { 101, 33 } }));
            } },
        { "a refusal", { AttachPlan::refuse(u"no_terminal"_s) }, {}, 3,
            [](TerminalChild &child, const FakeAgentsArea &) {
                EXPECT_TRUE(child.shown().endsWith("This agent's machine has no terminal.\r\n"))
                    << child.shown().toStdString();
                EXPECT_TRUE(child.restored());
            } },
        { "a drop reconnects", { AttachPlan::drop(), AttachPlan::exit() }, {}, 0,
            [](TerminalChild &child, const FakeAgentsArea &agents) {
                EXPECT_TRUE(child.shown().contains("\r\r\nReconnecting to Scout\u2026\r\n"))
                    << child.shown().toStdString();
                ASSERT_EQ(agents.terminalConnections().size(), 2);
                // Unlike the first connection of a session, the reconnect carries no hold=1.
                EXPECT_EQ(agents.terminalConnections().value(1).query.toString(), u"cols=90&rows=30"_s);
                EXPECT_TRUE(child.restored());
            } },
        { "a running turn is asked about", { AttachPlan::refuse(u"turn_running"_s), AttachPlan::exit() },
            [](TerminalChild &child, FakeAgentsArea &) {
                ASSERT_TRUE(child.waitFor([&] { return child.shown().contains("[y/N] "); }));
                child.type("yes\n");
            },
            0,
            [](TerminalChild &child, const FakeAgentsArea &agents) {
                EXPECT_TRUE(child.shown().contains("Scout is working. Switch anyway? The turn stops. [y/N] "));
                // The refused first try opened no session, so the second still asks with hold=1;
                // the typed yes adds force=1.
                EXPECT_EQ(agents.terminalConnections().value(1).query.toString(), u"cols=90&rows=30&hold=1&force=1"_s);
            } },
        { "SIGHUP", { AttachPlan::hold() },
            [](TerminalChild &child, FakeAgentsArea &agents) {
                ASSERT_TRUE(attachedTo(child, agents));
                // The expected 129 is 128 plus the signal's number, 1 for SIGHUP. The terminal
                // must be restored even on this way out.
                child.signal(SIGHUP);
            },
            129, [](TerminalChild &child, const FakeAgentsArea &) { EXPECT_TRUE(child.restored()); } },
        { "SIGTERM", { AttachPlan::hold() },
            [](TerminalChild &child, FakeAgentsArea &agents) {
                ASSERT_TRUE(attachedTo(child, agents));
                // SIGTERM is number 15, hence 128 + 15 = 143.
                child.signal(SIGTERM);
            },
            143, [](TerminalChild &child, const FakeAgentsArea &) { EXPECT_TRUE(child.restored()); } },
    };

    for (const AttachCase &c : cases) {
        SCOPED_TRACE(c.name);
        CommandLineWorld world;
        world.signIn();
        FakeAgentsArea &agents = world.platform.area<FakeAgentsArea>();
        agents.addAgent(u"agt-00000000abcd"_s, u"running"_s, u"Scout"_s);
        agents.planTerminals(c.plans);

        QByteArrayList environment;
        for (const QString &entry : world.environment().toStringList())
            environment.append(entry.toUtf8());
        TerminalChild child;
        ASSERT_TRUE(child.start(toolBinary().toUtf8(),
            { "larkwell", "--larkwell", world.folder(u"work"_s).toUtf8(), "attach", "Scout" }, environment));
        // Cases that need no help leave this empty, and calling an empty std::function throws. A
        // failed ASSERT inside it returns only from the lambda, so the checks below still run.
        if (c.during)
            c.during(child, agents);
        EXPECT_EQ(child.exitCode(), c.exit);
        if (c.after)
            c.after(child, agents);
        // The stream was opened with the stored session's token.
        for (const RecordedRequest &request : world.platform.requests()) {
            // Reconnects and forced retries are checked as well, since every recorded request with
            // this path ending is looked at.
            if (request.path.endsWith(u"/terminal"_s)) {
                EXPECT_EQ(request.header("Authorization"), "Bearer " + commandLineAccessToken);
            }
        }
    }
}

} // namespace
