/*
 * Checks that values placed in the process-wide render seed reach the shell's sheets and pages,
 * and that an unseeded build keeps its own defaults. The tests write to the seed first and build
 * afterwards, then compare the new widget's state and props with what was written. Sheets get
 * their values through AgentsSeedProps, called on the props before construction, while whole pages
 * come from ShellPages::make. Because the seed is shared by the process, the fixture resets it
 * around each test, and the unseeded expectations come before the seeded ones.
 */
#include "Shell/Agents/Renders/AgentsRenderSeed.h"

#include "Shell/AgentWeb/AgentWebTab.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/Agents/Renders/AgentsSeedProps.h"
#include "Shell/Chat/Reply/ReplyBox.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ShellPages.h"

#include "Quenby/Shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Every test starts and ends with nothing seeded: the seed lives for the process.
class AgentsRenderSeedTest : public ::testing::Test
{
protected:
    // GoogleTest runs TearDown even when a failed ASSERT returns early from the test body, so a
    // half-finished test still leaves nothing seeded for the next one.
    void SetUp() override { AgentsRenderSeed::reset(); }
    void TearDown() override { AgentsRenderSeed::reset(); }

    // Returns a reference to the shared values, not a copy, so an assignment through seed() is
    // what the next build reads.
    static AgentsRenderSeed::Values &seed() { return AgentsRenderSeed::current(); }
};

TEST_F(AgentsRenderSeedTest, ALaunchSheetPreselectsTheSeedsChoicesAndOtherwiseItsOwn)
{
    // The sheets hold raw pointers to these two models. Declaring the models first means they are
    // destroyed last, after every sheet in the test.
    const std::unique_ptr<PlatformModel> platform
        = AgentsSamples::platform(AgentsSamples::fleet(), AgentsSamples::macs());
    const std::unique_ptr<ThisMacModel> thisMac = AgentsSamples::thisMac(AgentsSamples::macs());
    const auto build = [&] {
        LaunchSheet::Props props { .model = platform.get(), .thisMac = thisMac.get() };
        // The seed has to be applied while the props are still local, since the next line moves
        // them into the sheet. Each call builds afresh, so a sheet made earlier can serve as the
        // unseeded case.
        AgentsSeedProps::launchSheet(props);
        auto sheet = std::make_unique<LaunchSheet>(std::move(props));
        sheet->setUp();
        return sheet;
    };

    const std::unique_ptr<LaunchSheet> own = build();
    EXPECT_EQ(own->state().chosen, u"backend"_s);
    EXPECT_FALSE(own->state().readOnly);
    EXPECT_FALSE(own->state().repository.has_value());
    // With no seeded time the sheet still has a clock, but it must not report the samples' fixed
    // time. That makes the equality further down proof that the seed replaced it.
    EXPECT_FALSE(own->props().clock->now() == AgentsSamples::now());

    seed().now = AgentsSamples::now();
    seed().profile = u"reviewer"_s;
    seed().launchInitial = AgentsRenderSeed::LaunchInitial { NewAgentLocation::Choice::mac(u"dev-0123456789ab"_s),
        NewAgentLocation::FolderChoice::copy() };
    seed().launchRepository = u"ostwyn/quillet"_s;
    seed().launchReadOnly = true;
    const std::unique_ptr<LaunchSheet> seeded = build();
    EXPECT_EQ(seeded->state().chosen, u"reviewer"_s);
    EXPECT_EQ(seeded->state().location, NewAgentLocation::Choice::mac(u"dev-0123456789ab"_s));
    EXPECT_TRUE(seeded->state().readOnly);
    EXPECT_EQ(seeded->state().repository, u"ostwyn/quillet"_s);
    EXPECT_EQ(seeded->props().clock->now(), AgentsSamples::now());

    // A profile the builder chose itself is kept over the seed's.
    LaunchSheet::Props fromBoard { .model = platform.get(), .profile = u"frontend"_s };
    // The seed still holds "reviewer" here, so finding "frontend" afterwards shows that the seed
    // fills in a profile only where none was given.
    AgentsSeedProps::launchSheet(fromBoard);
    EXPECT_EQ(fromBoard.profile, u"frontend"_s);
}

TEST_F(AgentsRenderSeedTest, AMoveSheetShowsTheSeededCopiesAndSaveOfItsOwnAgentOnly)
{
    const std::unique_ptr<PlatformModel> platform
        = AgentsSamples::platform(AgentsSamples::fleet(), AgentsSamples::macs());
    const auto build = [&](const PlatformAgent &agent) {
        PlatformMoveSheet::Props props { .model = platform.get(), .agent = agent };
        AgentsSeedProps::moveSheet(props);
        return std::make_unique<PlatformMoveSheet>(std::move(props));
    };
    const std::unique_ptr<PlatformMoveSheet> own = build(AgentsSamples::mover());
    EXPECT_TRUE(own->state().copies.isEmpty());
    EXPECT_FALSE(own->props().lastSaved.has_value());
    EXPECT_FALSE(own->props().clock);

    const QDateTime saved = AgentsSamples::now().addSecs(-120);
    seed().now = AgentsSamples::now();
    // Copies and last saves are keyed by agent id. Only the mover gets entries, which is why the
    // sheet built later for the lead must come out empty.
    seed().copies.insert(AgentsSamples::mover().id, AgentsSamples::keptOnStudio());
    seed().lastSaved.insert(AgentsSamples::mover().id, { saved, u"turn-ended"_s });
    const std::unique_ptr<PlatformMoveSheet> seeded = build(AgentsSamples::mover());
    EXPECT_EQ(seeded->state().copies, AgentsSamples::keptOnStudio());
    // The seeded entry pairs a time with a reason. The sheet's state is compared by the time
    // alone, 120 seconds before the samples' now.
    EXPECT_EQ(seeded->state().lastSaved, LastSaved::at(saved));
    ASSERT_TRUE(seeded->props().clock);
    EXPECT_EQ(seeded->props().clock->now(), AgentsSamples::now());

    // The window's own builder of the agent page's move sheet copies the same values.
    ShellFixture fixture;
    const std::unique_ptr<QWidget> made(
        ShellPages::make(AppSection::agent(AgentsSamples::mover().id), *fixture.shell, {}));
    // The cast borrows the pointer from the owning unique_ptr and gives null for any other widget
    // class, so the ASSERT guards every use that follows.
    auto *page = qobject_cast<PlatformAgentPage *>(made.get());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(bool(page->props().deps.moveSheet));
    // The page is used only for its builder function. The model and the agent are passed in here,
    // so the result can be compared with the sheet built directly above.
    const std::unique_ptr<QWidget> fromPage(page->props().deps.moveSheet(
        { .model = platform.get(), .shell = fixture.shell.get(), .agent = AgentsSamples::mover() }));
    auto *pageSheet = qobject_cast<PlatformMoveSheet *>(fromPage.get());
    ASSERT_NE(pageSheet, nullptr);
    EXPECT_EQ(pageSheet->state().copies, AgentsSamples::keptOnStudio());
    EXPECT_EQ(pageSheet->state().lastSaved, LastSaved::at(saved));

    const std::unique_ptr<PlatformMoveSheet> other = build(AgentsSamples::lead());
    EXPECT_TRUE(other->state().copies.isEmpty());
    EXPECT_FALSE(other->state().lastSaved.has_value());

    // Places are offered from the seeded This Computer status, not from a hidden one.
    const auto thisComputer = [](const PlatformMoveSheet &sheet) -> std::optional<MoveOption> {
        // Finds the first option that leads to this device and returns it by value, so the result
        // outlives the sheet it came from. An empty result means the device was not offered at
        // all.
        for (const MoveOption &option : sheet.options()) {
            if (option.to.device() == u"dev-0123456789ab"_s)
                return option;
        }
        return std::nullopt;
    };
    // This must be read before the ready status is seeded, or both readings would describe the
    // same situation.
    const std::optional<MoveOption> hidden = thisComputer(*other);
    seed().thisMac = AgentsSamples::readyStatus();
    const std::optional<MoveOption> ready = thisComputer(*build(AgentsSamples::lead()));
    ASSERT_TRUE(ready);
    // The streamed text is evaluated only when the expectation fails, so an empty disabledBy is
    // not dereferenced on success.
    EXPECT_FALSE(ready->disabledBy.has_value()) << ready->disabledBy->toStdString();
    // Holds whether the device was missing before or was offered in a different form, because an
    // empty optional differs from a filled one.
    EXPECT_NE(hidden, ready);
}

TEST_F(AgentsRenderSeedTest, TheAgentPageTheWindowBuildsOpensOnTheSeededTabModeAndSheet)
{
    ShellFixture fixture;
    // The agent is published before any page is built, so the id passed to ShellPages::make names
    // an agent the model already has.
    PlatformModel::Context(fixture.platform).publishAgents({ AgentsSamples::pageAgent() });
    const auto build = [&] {
        std::unique_ptr<QWidget> made(
            ShellPages::make(AppSection::agent(AgentsSamples::pageAgent().id), *fixture.shell, {}));
        // With this attribute show() still delivers show events and lays out the children, but no
        // window appears on the screen.
        made->setAttribute(Qt::WA_DontShowOnScreen);
        made->show();
        return made;
    };

    {
        // The inner scope destroys the unseeded page before the seed changes, so the two pages
        // never share the shell at the same time.
        const std::unique_ptr<QWidget> made = build();
        auto *page = qobject_cast<PlatformAgentPage *>(made.get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->state().localTab, AgentPageTab::chat);
        EXPECT_EQ(page->state().chatMode, AgentChatMode::chat);
        EXPECT_FALSE(page->state().settingsOpen);
        EXPECT_EQ(page->settingsSheet(), nullptr);
        EXPECT_FALSE(page->props().clock);
        EXPECT_FALSE(page->chat()->props().now);
        EXPECT_FALSE(page->chat()->props().listeningSeed);
    }

    seed().now = AgentsSamples::now();
    seed().tab = AgentPageTab::shell;
    seed().chatMode = AgentChatMode::terminal;
    seed().settingsOpen = true;
    seed().advancedOpen = true;
    seed().scrollTo = u"advanced"_s;
    seed().agentSettings = AgentsSamples::ownSettings();
    seed().files = false;
    seed().listening = 0.4;
    seed().micHovered = true;
    seed().lastSaved.insert(AgentsSamples::pageAgent().id, { AgentsSamples::now().addSecs(-300), u"turn-ended"_s });
    seed().webSamples.insert(u"web-1"_s, u"https://quillet.example.com/pricing"_s);
    const std::unique_ptr<QWidget> made = build();
    auto *page = qobject_cast<PlatformAgentPage *>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state().localTab, AgentPageTab::shell);
    // The web tab is made by calling the page's own builder, and the unique_ptr takes ownership of
    // it.
    const std::unique_ptr<QWidget> web(page->props().deps.webTab(AgentsSamples::pageAgent(), false));
    auto *webTab = qobject_cast<AgentWebTab *>(web.get());
    ASSERT_NE(webTab, nullptr);
    EXPECT_EQ(webTab->props().samples, seed().webSamples);
    EXPECT_EQ(page->state().chatMode, AgentChatMode::terminal);
    EXPECT_TRUE(page->state().settingsOpen);
    EXPECT_EQ(page->props().files, false);
    ASSERT_TRUE(page->props().clock);
    EXPECT_EQ(page->props().clock->now(), AgentsSamples::now());
    const AgentChatView::Props &chat = page->chat()->props();
    EXPECT_EQ(chat.now, AgentsSamples::now());
    EXPECT_EQ(chat.lastSaved, AgentsSamples::now().addSecs(-300));
    // The number is handed along without arithmetic, so comparing the doubles exactly is sound.
    EXPECT_EQ(chat.listeningSeed, 0.4);
    EXPECT_TRUE(chat.micHovered);
    // The conversation hands them on to the reply box it builds for the running agent.
    const auto *reply = page->chat()->findChild<ReplyBox *>();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->props().listeningSeed, 0.4);
    EXPECT_TRUE(reply->props().micHovered);
    ASSERT_NE(page->settingsSheet(), nullptr);
    const AgentSettingsSheet::Seed &sheet = page->settingsSheet()->props().seed;
    EXPECT_TRUE(sheet.advancedOpen);
    EXPECT_EQ(sheet.scrollTo, u"advanced"_s);
    ASSERT_TRUE(sheet.settings);
    // The revision is enough to tell that the seeded settings arrived, without comparing every
    // field.
    EXPECT_EQ(sheet.settings->revision, AgentsSamples::ownSettings().revision);
}

TEST_F(AgentsRenderSeedTest, TheAgentsListTheWindowBuildsShowsTheSeededLayoutSelectionAndSheet)
{
    ShellFixture fixture;
    PlatformModel::Context(fixture.platform).publishAgents(AgentsSamples::fleet());
    const auto build = [&] {
        return std::unique_ptr<QWidget>(
            ShellPages::make(AppSection::of(AppSection::Page::platformAgents), *fixture.shell, {}));
    };
    {
        const std::unique_ptr<QWidget> made = build();
        auto *page = qobject_cast<PlatformAgentsPage *>(made.get());
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->state().selected.has_value());
        EXPECT_FALSE(page->state().reopenRefusal.has_value());
        EXPECT_FALSE(page->launching());
        EXPECT_EQ(page->layout(), LibraryViews::Layout::list);
        EXPECT_FALSE(page->props().clock);
    }
    seed().now = AgentsSamples::now();
    seed().layout = LibraryViews::Layout::cards;
    seed().selected = AgentsSamples::needsYou().id;
    seed().launching = true;
    seed().profile = u"reviewer"_s;
    // The seed names the agent by id, while the page's state is expected to hold the whole agent,
    // here one from the fleet published above.
    seed().reopenRefusal = AgentsRenderSeed::ReopenRefusal { AgentsSamples::migration().id,
        EndedAgentStart::Refusal { u"Its computer is offline."_s, true } };
    const std::unique_ptr<QWidget> made = build();
    auto *page = qobject_cast<PlatformAgentsPage *>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->layout(), LibraryViews::Layout::cards);
    EXPECT_EQ(page->state().selected, AgentsSamples::needsYou().id);
    ASSERT_TRUE(page->state().reopenRefusal);
    EXPECT_EQ(page->state().reopenRefusal->agent, AgentsSamples::migration());
    EXPECT_TRUE(page->state().reopenRefusal->refusal.offersCloud);
    EXPECT_TRUE(page->launching());
    // The list's own launch sheet preselects the seeded profile.
    made->setAttribute(Qt::WA_DontShowOnScreen);
    // The list's own state is checked before this point; the launch sheet is looked up among its
    // children only once the page has been shown.
    made->show();
    const auto *launch = made->findChild<LaunchSheet *>();
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(launch->props().profile, u"reviewer"_s);
    ASSERT_TRUE(page->props().clock);
    EXPECT_EQ(page->props().clock->now(), AgentsSamples::now());
}

TEST_F(AgentsRenderSeedTest, ResetUnsetsEveryMember)
{
    // The values are first moved away from their unset state, since otherwise the expectations
    // below would pass even if reset did nothing.
    seed().launching = true;
    seed().micHovered = true;
    seed().listening = 0.4;
    seed().webSamples.insert(u"web-1"_s, u"https://quillet.example.com"_s);
    seed().terminalPanes = AgentsSamples::panes(u"split"_s, { u"a"_s, u"b"_s });
    // Called in mid-test and again by TearDown, so reset must also work on a seed that is already
    // empty.
    AgentsRenderSeed::reset();
    EXPECT_FALSE(seed().launching);
    EXPECT_FALSE(seed().micHovered);
    EXPECT_FALSE(seed().listening);
    EXPECT_TRUE(seed().webSamples.isEmpty());
    EXPECT_FALSE(seed().terminalPanes);
}

} // namespace
} // namespace quenby::test
