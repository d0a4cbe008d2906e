/*
 * Pins the sample data that the agents scenes are built from: agents, computers, moves, pane
 * layouts, terminal lines and start-up settings, and the models filled with them. Ages are
 * measured back from the samples' own fixed clock and not from the real time, so they hold on any
 * day. The model tests make the calls a live page would make and then check that the data is
 * unchanged and no file was written. Building this computer's model can also write to the
 * process-wide render seed, so the tests that look at the seed reset it first.
 */
#include "Shell/Agents/Renders/AgentsSamples.h"

#include "Agentd/ThisMacStatus.h"
#include "Placement/MoveCapability.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformSupport.h"
#include "Profiles/StartupEntry.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LocationSamples.h"

#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QDirIterator>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Positive for a time in the past: with the clock at 11:27:00, an update at 11:26:57 gives 3. A
// missing time gives -1, which matches none of the expected ages and so fails the comparison.
qint64 agentsSecondsBefore(const std::optional<QDateTime> &at)
{
    return at ? at->secsTo(AgentsSamples::now()) : -1;
}

// The id does not tell these five samples apart. State, placement and age together do, so a change
// to one sample must not make it equal to another.
TEST(AgentsSamplesTest, AgentsSharingAnIdDifferInStatePlaceAndAge)
{
    const struct
    {
        const char *name;
        PlatformAgent agent;
        PlatformAgentState state;
        bool local;
        // In seconds before the samples' clock, so 360 is six minutes.
        qint64 age;
    } cases[] = {
        { "mover", AgentsSamples::mover(), PlatformAgentState::moving, true, 3 },
        { "page agent", AgentsSamples::pageAgent(), PlatformAgentState::running, false, 3 },
        { "settings agent", AgentsSamples::settingsAgent(), PlatformAgentState::idle, false, 360 },
        { "turning", AgentsSamples::turning(), PlatformAgentState::running, true, 3 },
        { "fourth of the detail fleet", AgentsSamples::detailFleet().at(3), PlatformAgentState::idle, true, 360 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.agent.id, u"agt-000000000002"_s);
        EXPECT_EQ(c.agent.state, c.state);
        EXPECT_EQ(c.agent.placement.isLocal(), c.local);
        EXPECT_EQ(agentsSecondsBefore(c.agent.updatedAt), c.age);
        EXPECT_EQ(c.agent.runtimeVersion, u"2.1.74"_s);
    }
    // Compared as whole agents: the two names must stay the same sample in every compared field,
    // not merely share an id.
    EXPECT_EQ(AgentsSamples::unreachable(), AgentsSamples::migration());
    EXPECT_TRUE(AgentsSamples::mover().move.has_value());
    EXPECT_EQ(AgentsSamples::settingsAgent().environmentIssues.size(), 2);
}

TEST(AgentsSamplesTest, TheFleetsTellTheirStory)
{
    const PlatformAgent &waiting = AgentsSamples::needsYou();
    EXPECT_EQ(waiting.state, PlatformAgentState::waitingUser);
    // The agent waits by its state alone, with no details of what it waits for, so a view cannot
    // count on the details being there.
    EXPECT_FALSE(waiting.waiting.has_value());
    EXPECT_EQ(waiting.runtimeVersion, u"latest"_s);
    const PlatformAgent &back = AgentsSamples::restarted();
    EXPECT_TRUE(back.placement.isCloud());
    // 1,800 seconds is half an hour.
    EXPECT_EQ(agentsSecondsBefore(back.lostAt), 1'800);
    EXPECT_FALSE(back.board.has_value());
    // As text, "…011" sorts after "…010".
    EXPECT_GT(AgentsSamples::endedOnMac().id, AgentsSamples::studioAgents().first().id);
    EXPECT_EQ(AgentsSamples::fleet().size(), 7);
    EXPECT_EQ(AgentsSamples::detailFleet().size(), 7);
    EXPECT_EQ(AgentsSamples::ended().size(), 2);
    // 1,036,800 seconds is 12 days of 86,400 seconds.
    EXPECT_EQ(agentsSecondsBefore(AgentsSamples::prototype().createdAt), 1'036'800);
}

TEST(AgentsSamplesTest, OnlyThisComputerIsDownInTheDownList)
{
    const QList<PlatformDevice> &up = AgentsSamples::macs();
    const QList<PlatformDevice> &down = AgentsSamples::macsDown();
    ASSERT_EQ(up.size(), 3);
    ASSERT_EQ(down.size(), 3);
    EXPECT_TRUE(up.first().online);
    EXPECT_FALSE(down.first().online);
    EXPECT_EQ(agentsSecondsBefore(down.first().lastSeen), 420);
    // mid(1) leaves out the first computer, so this shows that the two lists differ in nothing but
    // that one.
    EXPECT_EQ(down.mid(1), up.mid(1));
    // 174,600 seconds is two days and half an hour: 172,800 + 1,800.
    EXPECT_EQ(agentsSecondsBefore(up.at(2).lastSeen), 174'600);
    // The apostrophe is the typographic one, U+2019, and a straight one would not compare equal.
    EXPECT_EQ(up.first().name, u"Ensel\u2019s Mac"_s);
    EXPECT_EQ(up.first().imageDigest, u"sha256:"_s + QString(64, u'a'));
}

// The kept sample text writes local times as their calendar fields and reads the same in
// every zone only while these stay local: one turned into an instant would move with the zone.
TEST(AgentsSamplesTest, TheClockAndWhatItDatesStayInTheLocalCalendar)
{
    const QDateTime &now = AgentsSamples::now();
    ASSERT_EQ(now.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(now.date(), QDate(2026, 10, 14));
    EXPECT_EQ(now.time(), QTime(11, 27));
    // One time from each kind of sample that carries a date. Each is derived separately, so each
    // could lose its local form without the others doing so.
    const struct
    {
        const char *name;
        std::optional<QDateTime> at;
    } dated[] = {
        { "an agent's update", AgentsSamples::mover().updatedAt },
        { "a lost agent", AgentsSamples::restarted().lostAt },
        { "a computer last seen", AgentsSamples::macsDown().first().lastSeen },
        { "a move's step", AgentsSamples::midMove().steps.first().at },
        { "a failed move's end", AgentsSamples::failedMove().endedAt },
    };
    for (const auto &one : dated) {
        SCOPED_TRACE(one.name);
        ASSERT_TRUE(one.at.has_value());
        // Has to be checked apart from the value, because QDateTime equality compares instants:
        // the same moment held in UTC would still compare equal.
        EXPECT_EQ(one.at->timeSpec(), Qt::LocalTime);
    }
}

TEST(AgentsSamplesTest, TheMovesStepInTenthsOfASecond)
{
    const PlatformMove &failed = AgentsSamples::failedMove();
    ASSERT_EQ(failed.steps.size(), 5);
    // From the creation of the move to its fifth and last step, 2.5 seconds or 25 tenths.
    EXPECT_EQ(failed.createdAt->msecsTo(*failed.steps.at(4).at), 2'500);
    EXPECT_EQ(failed.steps.at(1).unit, u"copy"_s);
    EXPECT_EQ(failed.steps.at(3).changed, 12);
    EXPECT_EQ(failed.error->code, u"move_restore_failed"_s);
    EXPECT_EQ(failed.endedAt, AgentsSamples::now());
    const PlatformMove &running = AgentsSamples::midMove();
    EXPECT_EQ(running.createdAt->msecsTo(*running.steps.at(2).at), 1'400);
    // A move still under way is one with neither an end nor an error, so both have to stay empty
    // here.
    EXPECT_FALSE(running.endedAt.has_value());
    EXPECT_FALSE(running.error.has_value());
}

TEST(AgentsSamplesTest, PaneLayoutsFollowTheirWord)
{
    using Pane = PaneTabs::Pane;
    // Pane ids count up from "p1" in layout order, and each pane selects its first tab. "three"
    // puts all names into one pane, "split" gives each of two names its own, and "single" keeps
    // the first name and drops the rest.
    const struct
    {
        QString word;
        QStringList names;
        QList<Pane> panes;
    } cases[] = {
        { u"three"_s, { u"A"_s, u"B"_s, u"C"_s }, { Pane { u"p1"_s, { u"A"_s, u"B"_s, u"C"_s }, u"A"_s } } },
        { u"split"_s, { u"A"_s, u"B"_s },
            { Pane { u"p1"_s, { u"A"_s }, u"A"_s }, Pane { u"p2"_s, { u"B"_s }, u"B"_s } } },
        { u"single"_s, { u"A"_s, u"B"_s, u"C"_s }, { Pane { u"p1"_s, { u"A"_s }, u"A"_s } } },
        // Fewer names than the word uses: the layout those names make.
        { u"split"_s, { u"A"_s }, { Pane { u"p1"_s, { u"A"_s }, u"A"_s } } },
        { u"split3"_s, { u"A"_s, u"B"_s },
            { Pane { u"p1"_s, { u"A"_s }, u"A"_s }, Pane { u"p2"_s, { u"B"_s }, u"B"_s } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.word + u' ' + c.names.join(u',')).toStdString());
        const PaneTabs tabs = AgentsSamples::panes(c.word, c.names);
        EXPECT_EQ(tabs.panes(), c.panes);
    }
    const PaneTabs split = AgentsSamples::panes(u"split"_s, { u"A"_s, u"B"_s });
    // The list of panes is flat and says nothing about direction, so the split is looked up at the
    // root of the tree. It is asserted first because the next line dereferences it.
    ASSERT_TRUE(split.root.asSplit());
    EXPECT_TRUE(split.root.asSplit()->horizontal);
    const PaneTabs three = AgentsSamples::panes(u"split3"_s, { u"A"_s, u"B"_s, u"C"_s });
    EXPECT_EQ(three.panes().size(), 3);
    // The third name gets a pane to itself and is not added as a tab to the second.
    EXPECT_EQ(three.paneOf(u"C"_s)->tabs, QStringList { u"C"_s });
}

TEST(AgentsSamplesTest, TheStillTerminalsLinesAreExactBytes)
{
    const QStringList lines = AgentsSamples::terminal(u"Scout"_s, u"agt-000000000002"_s);
    // Stops the test on another count, since the loop below reads the expected list by the same
    // index.
    ASSERT_EQ(lines.size(), 7);
    // Characters outside ASCII are written as UTF-8 escapes, so the check does not depend on how
    // this source is read. The space after each escape matters: a hex escape takes in all hex
    // digits that follow, so without it "\xB7 41" would become a different escape.
    const QList<QByteArray> expected {
        "$ larkwell attach agt-000000000002 --force",
        "Attached to Scout. This terminal holds its conversation; the chat waits.",
        "",
        "> Writing the task list for the pricing launch",
        "  \xE2\x9C\x93 Read src/routes/prices.ts",
        "  \xE2\x9C\x93 Ran npm test \xC2\xB7 41 passed",
        "  \xE2\x80\xA6 Editing src/billing/catalog.ts",
    };
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines.at(i).toUtf8(), expected.at(i)) << i;
}

// The failed variant puts its own script in front of the command both variants share. It carries
// one environment issue and asks for no restart, while the other has no issue and waits for a
// restart to apply.
TEST(AgentsSamplesTest, StartUpSettingsFailOnTheirOwnScriptFirst)
{
    const struct
    {
        bool failed;
        QStringList commands;
        bool restart;
        qsizetype issues;
    } cases[] = {
        { true,
            { u"bash /workspace/api/scripts/dev-setup.sh"_s,
                u"echo \"export PATH=$PATH:/home/agent/.local/bin\" >> /home/agent/.bashrc"_s },
            false, 1 },
        { false, { u"echo \"export PATH=$PATH:/home/agent/.local/bin\" >> /home/agent/.bashrc"_s }, true, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failed);
        const PlatformAgentSettings settings = AgentsSamples::startupSettings(c.failed);
        QStringList commands;
        for (const StartupEntry &entry : StartupEntry::entries(settings.overrides)) {
            // Gives null when the entry is something other than a command, and the assertion then
            // stops before the text is read.
            const auto *command = std::get_if<StartupEntry::Command>(&entry.value);
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(command->runAs, StartupRunAs::agent());
            commands.append(command->text);
        }
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(settings.restartToApply, c.restart);
        EXPECT_EQ(settings.revision, 4);
        ASSERT_EQ(settings.chain.size(), 1);
        // These entries belong to the chain and not to the agent's own overrides, and there are
        // two of them whether or not start-up failed.
        EXPECT_EQ(StartupEntry::entries(settings.chain.first()).size(), 2);
        EXPECT_TRUE(settings.installed.has_value());
        const PlatformAgent agent = AgentsSamples::startupAgent(c.failed);
        EXPECT_EQ(agent.environmentIssues.size(), c.issues);
        EXPECT_TRUE(agent.hasOwnSettings);
    }
    const PlatformEnvironmentIssue issue = AgentsSamples::startupAgent(true).environmentIssues.first();
    // Four lines of output, so three line breaks and none at the end unless the last line is
    // empty.
    EXPECT_EQ(issue.output->split(u'\n').size(), 4);
    EXPECT_EQ(issue.command, 3);
}

TEST(AgentsSamplesTest, AnEmptyPlatformStillOffersRuntimesProfilesAndMoves)
{
    const std::unique_ptr<PlatformModel> model = AgentsSamples::platform({}, {});
    EXPECT_TRUE(model->seeded());
    EXPECT_EQ(model->support().runtimes().size(), 3);
    ASSERT_EQ(model->profiles().size(), 5);
    // Versions run from 1 to 5 in list order, so reordering the profiles fails here even if the
    // ids still match.
    for (qsizetype i = 0; i < model->profiles().size(); ++i) {
        EXPECT_EQ(model->profiles().at(i).version, i + 1);
        EXPECT_EQ(model->profiles().at(i).id, AgentsSamples::profiles().at(i).id());
    }
    ASSERT_TRUE(model->moves());
    EXPECT_TRUE(model->moves()->movesFolders());
    // No moves were passed in, yet the moves object exists and can move folders: an empty list is
    // different from having no support for moves.
    EXPECT_TRUE(model->moves()->moves.isEmpty());
    EXPECT_TRUE(model->agents().isEmpty());
}

TEST(AgentsSamplesTest, SeededModelsReachNothingAndWriteNoSetting)
{
    const TempDir home;
    ScopedEnvironment environment;
    // Set before any model is built, so a setting saved under either folder lands in the temporary
    // one, where the search at the end finds it.
    environment.set("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
    environment.set("XDG_DATA_HOME", home.filePath(u"data"_s).toUtf8());

    // Filled with an agent fleet, computers, one move keyed by its agent's id, a connected GitHub
    // account and credentials, so the calls below have something of each kind they could disturb.
    const std::unique_ptr<PlatformModel> platform = AgentsSamples::platform(AgentsSamples::fleet(),
        AgentsSamples::macs(), { { u"agt-000000000002"_s, AgentsSamples::midMove() } },
        PlatformGitHubStatus(true, u"ostwyn"_s, std::nullopt), AgentsSamples::connected());
    const std::unique_ptr<ThisMacModel> ready = AgentsSamples::thisMac(AgentsSamples::macs());
    const std::unique_ptr<ThisMacModel> unset = AgentsSamples::unsetMac();
    // Taken before the calls below, so the later comparison shows whether probing, refreshing or
    // watching changed the agents.
    const QList<PlatformAgent> agents = platform->agents();

    runTask(platform->probe());
    runTask(platform->refresh());
    platform->watch();
    // Both a ready and a not set up computer go through the same calls, as either could try to
    // reach its daemon.
    for (ThisMacModel *model : { ready.get(), unset.get() }) {
        model->poll();
        model->watch();
        runTask(model->refresh());
    }
    // Lets work that the calls have queued run now, so its effects are visible to the checks that
    // follow.
    QCoreApplication::processEvents();

    EXPECT_EQ(platform->agents(), agents);
    EXPECT_EQ(platform->devices(), AgentsSamples::macs());
    // The one move passed in is the one being followed.
    EXPECT_EQ(platform->following().size(), 1);
    EXPECT_EQ(platform->credentials(), AgentsSamples::connected());
    EXPECT_EQ(ready->status(), AgentsSamples::readyStatus());
    EXPECT_EQ(ready->device(), AgentsSamples::macs().first());
    EXPECT_EQ(ready->grants(), AgentsSamples::grants());
    EXPECT_EQ(unset->status(), AgentsSamples::notSetUpStatus());
    EXPECT_FALSE(unset->device().has_value());
    EXPECT_TRUE(unset->devices().isEmpty());
    EXPECT_FALSE(platform->localDefaults());
    QDirIterator files(home.path(), QDir::Files, QDirIterator::Subdirectories);
    // The streamed text is evaluated only when the check fails, so next() is called just when
    // there is a file to name.
    EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
    platform->unwatch();
    ready->unwatch();
    unset->unwatch();
}

TEST(AgentsSamplesTest, AReadyComputerAlsoGivesTheMoveSheetItsReadyStatus)
{
    AgentsRenderSeed::reset();
    // Besides returning the model, this call writes a ready status into the shared seed, where the
    // move sheet's location samples use it. The seed is reset before and after so that neither an
    // earlier nor a later test is affected.
    const std::unique_ptr<ThisMacModel> ready = AgentsSamples::thisMac(AgentsSamples::macs());
    EXPECT_EQ(ready->status(), AgentsSamples::readyStatus());
    EXPECT_EQ(AgentsRenderSeed::current().thisMac, LocationSamples::ready());
    AgentsRenderSeed::reset();
}

TEST(AgentsSamplesTest, ThisComputerWithoutAComputerIsNotSetUpAndTheSeedIsLeftAlone)
{
    AgentsRenderSeed::reset();
    // An empty list is valid input and means this computer is not set up. It is not an error.
    const std::unique_ptr<ThisMacModel> none = AgentsSamples::thisMac({});
    EXPECT_EQ(none->status(), AgentsSamples::notSetUpStatus());
    const std::unique_ptr<ThisMacModel> unset = AgentsSamples::unsetMac();
    // Checked after both models are built, so it holds for the empty list and for unsetMac()
    // alike.
    EXPECT_FALSE(AgentsRenderSeed::current().thisMac.has_value());
    EXPECT_EQ(unset->macName(), u"Ensel\u2019s Mac"_s);
    // Setting up is the one action offered in this state, while a ready computer offers none.
    EXPECT_EQ(AgentsSamples::notSetUpStatus().actions, QList { ThisMacStatus::Action::setUp });
    EXPECT_TRUE(AgentsSamples::readyStatus().actions.isEmpty());
}

} // namespace
