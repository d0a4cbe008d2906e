#include "Shell/Agent/PlatformAgentPage.h"

#include "Shell/Agents/AgentsPanelFullAsked.h"

#include "Shell/Agent/AgentPageMoreItems.h"
#include "Shell/Agent/AgentPagePanel.h"
#include "Shell/Models/PlatformForkResult.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/EndAgentDialog.h"
#include "Shell/Agent/ForkMerge.h"
#include "Shell/Agent/ForkSheet.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Agents/PlatformAgentsPage.h"
#include "Shell/AppShell.h"
#include "Shell/Chat/Reply/ReplyBox.h"
#include "Shell/Chat/Reply/ReplyTextView.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDialog.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Terminal/TerminalView.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Quenby/Shell/ShellFixture.h"
#include "Support/JsonText.h"
#include "Support/VirtualSleep.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPromise>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kPageAgent = u"agt-00000000c001"_s;
const QString kPageOther = u"agt-00000000c002"_s;

// The id is part of the name, so a text that names the agent can be matched exactly, as in "Scout
// agt-00000000c001 is working". The parsed record is dereferenced without a check, so the
// arguments must make a valid one.
PlatformAgent pageAgent(const QString &id, const QString &state, const QString &runtime = u"claude-code"_s)
{
    return *PlatformAgent::fromJSON(json((uR"({"id": "%1", "name": "Scout %1", "state": "%2",
        "profile": {"id": "prf-00000000c0p1"}, "runtime": {"type": "%3", "version": "1"},
        "placement": {"target": "cloud"}})"_s)
                                              .arg(id, state, runtime)
                                              .toUtf8()));
}

// One line of a conversation's stream, for seeding a store: "idle" gives
// {"type":"state","state":{"turn":"idle"}}. The turn goes in unescaped, so it must hold no quotes
// or backslashes.
QByteArray pageTurnLine(const QString &turn)
{
    return R"({"type":"state","state":{"turn":")" + turn.toUtf8() + R"("}})";
}

// A window shell over a sample model listing the page's agent, and pages made over them with
// the tab layers as plain widgets (the Terminal tab's a terminal view), so what the page does
// with them shows without the tabs themselves.
struct AgentPageWorld
{
    // One running agent is listed from the start, so a test that publishes nothing still gets a
    // page with a live record.
    explicit AgentPageWorld(ShellFixture::Model kind = ShellFixture::Model::sample)
        : fixture(kind)
    {
        publish({ pageAgent(kPageAgent, u"running"_s) });
    }

    // Replaces the whole list, so a test that wants two agents passes both, and an empty list
    // makes the page's record go missing.
    void publish(QList<PlatformAgent> agents) { PlatformModel::Context(fixture.platform).publishAgents(std::move(agents)); }

    // Several of these functions count their calls in this world through a captured pointer, so
    // the world must outlive each page made with them. The tests declare the world first for that
    // reason.
    PlatformAgentPage::Deps deps()
    {
        PlatformAgentPage::Deps made;
        made.terminalTab = [this](const PlatformAgent &, bool) {
            ++terminalsMade;
            return new TerminalView({ .id = QUuid::createUuid() });
        };
        made.terminalsTab = [](const PlatformAgent &, bool) { return new TerminalView({ .id = QUuid::createUuid() }); };
        made.webTab = [](const PlatformAgent &, bool) { return new QWidget; };
        made.filesTab = [this](const QString &) {
            ++filesMade;
            return new QWidget;
        };
        made.sleep = sleeps.sleep();
        // Notes the virtual time of each ask and answers without waiting. While filesAnswer is
        // empty the answer is "not known yet", which keeps the page asking; true or false settles
        // it.
        made.filesSupported = [this](QString, std::stop_token) -> QCoro::Task<std::optional<bool>> {
            ++filesAsked;
            askedAt.append(sleeps.now());
            co_return filesAnswer;
        };
        return made;
    }

    // The page comes back sized but not shown, so a test can look at it before its first show.
    // With files false the question is already settled and nothing is asked; pass nullopt to have
    // the page ask. Without a store the page uses the agent's shared one. At 1000 px it has the
    // wide layout, with panel and chat side by side.
    std::unique_ptr<PlatformAgentPage> make(const QString &id = kPageAgent, std::optional<bool> files = false,
        std::shared_ptr<ConversationStore> store = {}, bool withShell = true)
    {
        auto page = std::make_unique<PlatformAgentPage>(PlatformAgentPage::Props {
            .id = id,
            .model = &fixture.platform,
            .store = std::move(store),
            .shell = withShell ? fixture.shell.get() : nullptr,
            .files = files,
            .deps = deps(),
        });
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1000, 700);
        return page;
    }

    std::shared_ptr<ConversationStore> store(const QString &turn, const QString &id = kPageAgent)
    {
        return ConversationStore::seeded(ConversationStore::platformSource(id, fixture.platform), { pageTurnLine(turn) });
    }

    // First among the members, so motion is already off while the others are built and still off
    // while they are destroyed.
    KitMotion::Pin still { false };
    ShellFixture fixture;
    VirtualSleep sleeps;
    int terminalsMade = 0;
    int filesMade = 0;
    int filesAsked = 0;
    // Empty means the platform can't say yet, which is not the same as false, a settled no.
    std::optional<bool> filesAnswer;
    QList<std::chrono::milliseconds> askedAt;
};

// Work handled in one round may post more, which the next round delivers. Four rounds are a fixed
// bound and not a wait, so tests that depend on an answer from the fake platform use spinFor
// instead.
void settlePage()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
}

} // namespace

TEST(PlatformAgentPageTest, TheTabsShownFollowFilesSupportAndTheAgentsState)
{
    struct Case
    {
        const char *name;
        std::optional<QString> state;
        std::optional<bool> files;
        QList<AgentPageTab> tabs;
    };
    using T = AgentPageTab;
    // Files is offered for a settled yes alone, so unknown and no give the same tabs. Ending takes
    // away Terminal and Web but leaves Files, so an ended agent with files still has two tabs.
    const Case cases[] = {
        { "live, files unknown", u"running"_s, std::nullopt, { T::chat, T::shell, T::web } },
        { "live, no files", u"idle"_s, false, { T::chat, T::shell, T::web } },
        { "live, files", u"running"_s, true, { T::chat, T::shell, T::web, T::files } },
        { "ended, no files", u"terminated"_s, false, { T::chat } },
        { "ended, files", u"terminated"_s, true, { T::chat, T::files } },
        // A record that is missing counts as live.
        { "missing, files", std::nullopt, true, { T::chat, T::shell, T::web, T::files } },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        AgentPageWorld world;
        // A case without a state publishes an empty list, so the page looks up an id that isn't
        // there.
        world.publish(each.state ? QList<PlatformAgent> { pageAgent(kPageAgent, *each.state) } : QList<PlatformAgent> {});
        const auto page = world.make(kPageAgent, each.files);
        EXPECT_EQ(page->tabs(), each.tabs);
    }
}

TEST(PlatformAgentPageTest, AnEndedAgentFallsBackToChatAndKeepsTheChoicesForWhenItRunsAgain)
{
    AgentPageWorld world;
    const auto page = world.make(kPageAgent, true);
    page->show();
    // Both a tab and a chat mode are chosen, as each falls back by itself when the agent ends.
    page->choose(AgentPageTab::shell);
    page->showMode(AgentChatMode::terminal);
    ASSERT_EQ(page->tab(), AgentPageTab::shell);
    ASSERT_NE(page->layer(AgentPageTab::shell), nullptr);

    world.publish({ pageAgent(kPageAgent, u"terminated"_s) });
    settlePage();
    EXPECT_EQ(page->tab(), AgentPageTab::chat);
    EXPECT_EQ(page->mode(), AgentChatMode::chat);
    // The state holds what was chosen, while tab() and mode() give what can be shown now. Writing
    // the fallback into the state would lose the choice, and the agent's next run would come up on
    // Chat.
    EXPECT_EQ(page->state().localTab, AgentPageTab::shell);
    EXPECT_EQ(page->state().chatMode, AgentChatMode::terminal);
    // The layers are gone and not just hidden, so no terminal is left behind for an agent that has
    // ended.
    EXPECT_EQ(page->layer(AgentPageTab::shell), nullptr);
    EXPECT_EQ(page->terminal(), nullptr);
    EXPECT_TRUE(page->chat()->isVisible());
    EXPECT_EQ(page->panelFrameWidth(), 0);

    // Nothing is picked again here: the record's return to running is enough to bring both choices
    // back.
    world.publish({ pageAgent(kPageAgent, u"running"_s) });
    settlePage();
    EXPECT_EQ(page->tab(), AgentPageTab::shell);
    EXPECT_EQ(page->mode(), AgentChatMode::terminal);
}

// Renders and checks ask every page on show for its panel full size or beside the chat.
TEST(PlatformAgentPageTest, APageOnShowFollowsWhatIsAskedOfItsPanelAndAHiddenOneDoesNot)
{
    AgentPageWorld world;
    const auto shown = world.make(kPageAgent, true);
    const auto hidden = world.make(kPageAgent, true);
    shown->show();
    shown->choose(AgentPageTab::files);
    // The hidden page picks Files too, so being out of sight is the one difference between the two
    // pages.
    hidden->choose(AgentPageTab::files);

    AgentsPanelFullAsked::channel().ask(true);
    EXPECT_TRUE(shown->state().panelFull);
    EXPECT_FALSE(hidden->state().panelFull);
    // The same request twice leaves the panel full: the value asked for is set, not toggled.
    AgentsPanelFullAsked::channel().ask(true);
    EXPECT_TRUE(shown->state().panelFull);
    AgentsPanelFullAsked::channel().ask(false);
    EXPECT_FALSE(shown->state().panelFull);
}

TEST(PlatformAgentPageTest, ChoosingATabClosesTheCurrentOneAndClearsFullWidthOnlyOnTheWayToChat)
{
    AgentPageWorld world;
    const auto page = world.make(kPageAgent, true);
    page->show();

    page->choose(AgentPageTab::files);
    EXPECT_EQ(page->tab(), AgentPageTab::files);
    // The fallback given to value() differs from the expected tab, so a missing entry fails the
    // check. The later check for Chat passes Files as its fallback for the same reason.
    EXPECT_EQ(world.fixture.shell->agentTab().value(kPageAgent, AgentPageTab::chat), AgentPageTab::files);
    page->togglePanelFull();
    // Picking the current tab again shows the plain chat and clears full width.
    page->choose(AgentPageTab::files);
    EXPECT_EQ(page->tab(), AgentPageTab::chat);
    EXPECT_FALSE(page->state().panelFull);

    // Another tab keeps full width; Chat always clears it.
    page->choose(AgentPageTab::shell);
    // Full width was cleared by the way back to Chat, so this toggle turns it on again for the
    // move from Terminal to Web.
    page->togglePanelFull();
    page->choose(AgentPageTab::web);
    EXPECT_EQ(page->tab(), AgentPageTab::web);
    EXPECT_TRUE(page->state().panelFull);
    page->choose(AgentPageTab::chat);
    EXPECT_EQ(page->tab(), AgentPageTab::chat);
    EXPECT_FALSE(page->state().panelFull);
    EXPECT_EQ(world.fixture.shell->agentTab().value(kPageAgent, AgentPageTab::files), AgentPageTab::chat);

    // Chat while Chat shows does nothing, and the panel's own close control is Chat.
    page->togglePanelFull();
    // Chat isn't closed by being picked twice, as Files was. The tab doesn't change, so the full
    // width set just before stays.
    page->choose(AgentPageTab::chat);
    EXPECT_TRUE(page->state().panelFull);
}

TEST(PlatformAgentPageTest, ThePanelCoversNarrowPagesAndSitsBesideTheColumnOnWideOnes)
{
    struct Case
    {
        int width;
        int panel;
        int column;
    };
    // At 819 panel and column both take the whole page, one over the other. From 820 the panel
    // gets what a 400 px column leaves, up to 560: 820 gives 420 and 900 gives 500, while 1000
    // would give 600 and stops at 560, which leaves the column 440.
    const Case cases[] = { { 819, 819, 819 }, { 820, 420, 400 }, { 900, 500, 400 }, { 1000, 560, 440 } };
    AgentPageWorld world;
    const auto page = world.make();
    page->show();
    page->choose(AgentPageTab::web);
    for (const Case &each : cases) {
        SCOPED_TRACE(each.width);
        page->resize(each.width, 700);
        settlePage();
        // The panel sits flush with the right edge and takes the full height. At 1000 px its left
        // edge is at 1000 - 560 = 440, just where the column ends.
        EXPECT_EQ(page->panel()->geometry(), QRect(each.width - each.panel, 0, each.panel, 700));
        EXPECT_EQ(page->chat()->width(), each.column);
        EXPECT_EQ(page->panel()->cardFrame().width(), each.panel - 24);
        // The card starts below the header, whose height is cut to whole pixels here as the layout
        // works in integers.
        EXPECT_EQ(page->panel()->cardFrame().top(), int(page->state().headerHeight));
        // A click anywhere in the panel's frame stays in it: nothing reaches the column.
        const QPoint inside(each.width - each.panel + 4, 650);
        // childAt gives the deepest widget at the point, so a hit on the panel itself or on
        // anything inside it counts.
        QWidget *hit = page->childAt(inside);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == page->panel() || page->panel()->isAncestorOf(hit));
    }
    // Full width on a wide page lies over the column, which keeps its width.
    page->togglePanelFull();
    settlePage();
    EXPECT_EQ(page->panel()->geometry(), QRect(0, 0, 1000, 700));
    // Were the column widened or narrowed under the full panel, its text would wrap anew each time
    // full width is turned on or off.
    EXPECT_EQ(page->chat()->width(), 440);
    // Back on Chat the panel is gone from sight and from the accessibility tree.
    page->choose(AgentPageTab::chat);
    settlePage();
    EXPECT_FALSE(page->panel()->isVisible());
    EXPECT_EQ(page->chat()->width(), 1000);
}

TEST(PlatformAgentPageTest, ThePanelSlidesWithMotionAndJumpsWithoutIt)
{
    AgentPageWorld world;
    const auto page = world.make();
    page->show();
    {
        // This pin lies over the world's own and ends with the block, so the choice of Chat
        // further down runs without motion again.
        const KitMotion::Pin moving(true);
        page->choose(AgentPageTab::web);
        // The frame starts from nothing and grows towards 560.
        EXPECT_LT(page->panelFrameWidth(), 560);
        // The width is polled, as the slide takes real time. Without motion it is right as soon as
        // choose() returns, which is why the last check here waits for nothing.
        ASSERT_TRUE(spinFor([&] { return page->panelFrameWidth() == 560; }));
    }
    page->choose(AgentPageTab::chat);
    EXPECT_EQ(page->panelFrameWidth(), 0);
}

TEST(PlatformAgentPageTest, TheTabKeysWorkFromTheReplyBoxAndFromATerminal)
{
    AgentPageWorld world;
    const auto page = world.make(kPageAgent, true, world.store(u"idle"_s));
    page->show();
    page->activateWindow();
    // Keyboard focus needs an active window, and a page kept off the screen isn't made active by
    // the window system, so the application is told directly.
    QApplication::setActiveWindow(page.get());
    settlePage();
    ASSERT_NE(page->chat()->replyBox(), nullptr);
    ReplyTextView *reply = page->chat()->replyBox()->textView();
    ASSERT_NE(reply, nullptr);
    reply->setFocus();
    settlePage();
    ASSERT_TRUE(reply->hasFocus());

    // The keys follow the order of the tabs: 1 is Chat, 2 Terminal, 3 Web and 4 Files. The key
    // goes to the reply box, which mustn't swallow it.
    QTest::keyClick(reply, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(page->tab(), AgentPageTab::web);
    // Showing a tab takes the keyboard from the reply box.
    EXPECT_FALSE(reply->hasFocus());

    // Ctrl+2 opens the Terminal tab; from inside its terminal the keys still reach the page.
    QTest::keyClick(page.get(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(page->tab(), AgentPageTab::shell);
    auto *terminal = qobject_cast<TerminalView *>(page->layer(AgentPageTab::shell));
    ASSERT_NE(terminal, nullptr);
    terminal->setFocus();
    settlePage();
    ASSERT_TRUE(terminal->hasFocus());
    // A terminal would normally take key presses for its own program, so this checks that the tab
    // keys get past it.
    QTest::keyClick(terminal, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(page->tab(), AgentPageTab::files);
    QTest::keyClick(page.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(page->tab(), AgentPageTab::chat);

    // Without the Files tab Ctrl+4 does nothing.
    world.publish({ pageAgent(kPageAgent, u"running"_s) });
    // The state is copied, changed and set whole, so everything but the files answer stays as the
    // page had it.
    PlatformAgentPage::State state = page->state();
    state.files = false;
    page->setState(state);
    QTest::keyClick(page.get(), Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(page->tab(), AgentPageTab::chat);
}

TEST(PlatformAgentPageTest, SwitchingToTheTerminalAsksWhileAnAgentWorksAndReturnCancels)
{
    AgentPageWorld world;
    // The second agent differs in its runtime: its terminal shares the conversation, so for it
    // there is no turn to lose and nothing to ask.
    world.publish({ pageAgent(kPageAgent, u"running"_s), pageAgent(kPageOther, u"running"_s, u"codex"_s) });
    const auto page = world.make(kPageAgent, false, world.store(u"running"_s));
    page->show();

    // The store says a turn is running, so the choice only raises the question; the mode stays on
    // chat until it is confirmed.
    page->chooseMode(AgentChatMode::terminal);
    QMessageBox *alert = page->terminalAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), u"Scout agt-00000000c001 is working. Switch anyway? The turn stops."_s);
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    // The default button is also the escape button, so both Return and Escape cancel and a stray
    // key can't stop the agent's turn.
    EXPECT_EQ(alert->defaultButton(), alert->escapeButton());
    EXPECT_EQ(alert->defaultButton()->text(), u"Cancel"_s);
    QTest::keyClick(alert, Qt::Key_Return);
    settlePage();
    EXPECT_EQ(page->terminalAlert(), nullptr);
    EXPECT_FALSE(page->state().confirmingTerminal);
    EXPECT_EQ(page->mode(), AgentChatMode::chat);

    // "Switch to Terminal" switches; the conversation is kept, only out of sight.
    AgentChatView *chat = page->chat();
    // Asked a second time after a cancel, the question must come up again: cancelling clears the
    // flag and the alert with it.
    page->chooseMode(AgentChatMode::terminal);
    ASSERT_NE(page->terminalAlert(), nullptr);
    page->terminalAlert()->findChild<QPushButton *>(u"agent-terminal-alert-confirm"_s)->click();
    settlePage();
    EXPECT_EQ(page->mode(), AgentChatMode::terminal);
    EXPECT_EQ(world.fixture.shell->agentChat().value(kPageAgent, AgentChatMode::chat), AgentChatMode::terminal);
    // The same widget as before the switch, so the conversation isn't built again on the way back.
    // It is disabled as well as hidden, which keeps keyboard input out of it.
    EXPECT_EQ(page->chat(), chat);
    EXPECT_FALSE(chat->isVisible());
    EXPECT_FALSE(chat->isEnabled());
    ASSERT_NE(page->terminal(), nullptr);
    EXPECT_EQ(page->terminal()->geometry().top(), int(page->state().headerHeight));

    page->chooseMode(AgentChatMode::chat);
    settlePage();
    // The terminal lives only as long as its mode, unlike the chat, which waits out of sight.
    EXPECT_EQ(page->terminal(), nullptr);
    EXPECT_TRUE(chat->isVisible());

    // An agent whose terminal shares its conversation switches at once, even mid-turn.
    const auto shared = world.make(kPageOther, false, world.store(u"running"_s, kPageOther));
    shared->show();
    shared->chooseMode(AgentChatMode::terminal);
    EXPECT_EQ(shared->terminalAlert(), nullptr);
    EXPECT_EQ(shared->mode(), AgentChatMode::terminal);
}

TEST(PlatformAgentPageTest, FilesSupportIsAskedOnAVirtualClockUntilItIsKnownAndStopsWhenThePageLeaves)
{
    AgentPageWorld world;
    const auto page = world.make(kPageAgent, std::nullopt);
    page->show();
    settlePage();
    EXPECT_EQ(world.askedAt, (QList<std::chrono::milliseconds> { 0ms }));
    // The waits between asks, with the last one repeating. Added up they give the times checked
    // below: 5, 5 + 15 = 20, 20 + 30 = 50, 50 + 60 = 110 and 110 + 60 = 170 seconds.
    const QList<std::chrono::milliseconds> steps { 5s, 15s, 30s, 60s, 60s };
    for (qsizetype index = 0; index < steps.size(); ++index) {
        const std::chrono::milliseconds step = steps[index];
        // Stops one millisecond short to show that no ask comes early; the last millisecond then
        // brings it. Before the step there have been index + 1 asks, counting the one at 0.
        world.sleeps.advance(step - 1ms);
        settlePage();
        EXPECT_EQ(world.askedAt.size(), index + 1);
        world.sleeps.advance(1ms);
        settlePage();
    }
    EXPECT_EQ(world.askedAt, (QList<std::chrono::milliseconds> { 0ms, 5s, 20s, 50s, 110s, 170s }));
    EXPECT_FALSE(page->tabs().contains(AgentPageTab::files));

    // The first yes offers the tab and ends the asking.
    world.filesAnswer = true;
    // The next ask falls at 230 s and gets the yes. It is the seventh, and the 120 s that follow
    // would bring two more if the page went on asking.
    world.sleeps.advance(60s);
    settlePage();
    EXPECT_TRUE(page->tabs().contains(AgentPageTab::files));
    EXPECT_FALSE(page->askingFiles());
    world.sleeps.advance(120s);
    settlePage();
    EXPECT_EQ(world.filesAsked, 7);

    // A page that leaves stops asking; a first no ends it for good.
    AgentPageWorld other;
    // A world of its own, so its clock starts at 0 and its count of asks isn't mixed with the
    // first page's.
    const auto leaving = other.make(kPageAgent, std::nullopt);
    leaving->show();
    settlePage();
    leaving->hide();
    settlePage();
    EXPECT_FALSE(leaving->askingFiles());
    other.sleeps.advance(60s);
    settlePage();
    EXPECT_EQ(other.filesAsked, 1);
    other.filesAnswer = false;
    // Showing the page again asks at once, without waiting out the step that was under way when it
    // left. That second ask gets a no.
    leaving->show();
    settlePage();
    other.sleeps.advance(300s);
    settlePage();
    EXPECT_EQ(other.filesAsked, 2);
    EXPECT_FALSE(leaving->tabs().contains(AgentPageTab::files));
    // A settled no is kept in the state as false, not as unknown, which is what ends the asking.
    EXPECT_EQ(leaving->state().files, std::optional<bool>(false));
}

TEST(PlatformAgentPageTest, TheWatchCountHoldsWhileAnyPageHoldsItAndOnlyTheWatchTakenIsGivenBack)
{
    AgentPageWorld world(ShellFixture::Model::live);
    PlatformModel &platform = world.fixture.platform;
    // The Agents page's refresh waits on this gate, so the test decides whether the refresh ends
    // before or after the page has left.
    auto gate = std::make_shared<QPromise<void>>();
    // The gate is captured by reference, so a gate put in its place later is the one the next
    // refresh waits on. The future is a local of the coroutine and stays valid when that happens.
    const auto held = [&gate]() -> QCoro::Task<void> {
        const QFuture<void> opened = gate->future();
        co_await opened;
    };
    PlatformAgentsPage agents({ .model = &platform, .shell = world.fixture.shell.get(), .refresh = held });
    agents.setAttribute(Qt::WA_DontShowOnScreen);

    // The Agents page shows and leaves before its refresh ended; the agent page holds the
    // watch meanwhile and alone.
    agents.show();
    const auto page = world.make();
    page->show();
    // One watcher, and it is the agent page's: the Agents page takes its watch only once its
    // refresh has ended.
    EXPECT_EQ(platform.watchers(), 1);
    EXPECT_TRUE(page->watched());
    agents.hide();
    gate->start();
    gate->finish();
    settlePage();
    // The refresh ended after its page had left, so it must take no watch. One taken now would
    // have no page to give it back, and the count would stay up for good.
    EXPECT_EQ(platform.watchers(), 1);

    // In turn: the Agents page watches after its refresh; the agent page leaving keeps it.
    gate = std::make_shared<QPromise<void>>();
    agents.show();
    gate->start();
    gate->finish();
    settlePage();
    EXPECT_EQ(platform.watchers(), 2);
    page->hide();
    EXPECT_EQ(platform.watchers(), 1);
    // A second leave, and the page's end, give nothing more back.
    page->hide();
    // This show takes a watch and the hide after it gives that one back, so the count is the same
    // before and after. The hide above it had nothing to return, as the page was already hidden.
    page->show();
    page->hide();
    EXPECT_EQ(platform.watchers(), 1);
    agents.hide();
    // The count reaches zero with the last holder, and only then does the model stop watching.
    EXPECT_EQ(platform.watchers(), 0);
    EXPECT_FALSE(platform.watching());
}

TEST(PlatformAgentPageTest, TheTabAndModeAreRememberedAcrossPagesAndFollowTheShell)
{
    AgentPageWorld world;
    {
        // The first page is destroyed at the end of this block, so what the second page shows can
        // have come only from the shell.
        const auto first = world.make(kPageAgent, true);
        first->show();
        first->choose(AgentPageTab::files);
        first->showMode(AgentChatMode::terminal);
    }
    const auto second = world.make(kPageAgent, true);
    // The shell's entries are read when the page is shown, not when it is made, so a page not yet
    // shown is still on Chat.
    EXPECT_EQ(second->tab(), AgentPageTab::chat);
    second->show();
    EXPECT_EQ(second->tab(), AgentPageTab::files);
    EXPECT_EQ(second->mode(), AgentChatMode::terminal);

    // While shown, the shell's entries for this agent replace the page's choices.
    world.fixture.shell->setAgentTab(kPageAgent, AgentPageTab::web);
    world.fixture.shell->setAgentChat(kPageAgent, AgentChatMode::chat);
    EXPECT_EQ(second->tab(), AgentPageTab::web);
    EXPECT_EQ(second->mode(), AgentChatMode::chat);
    // An entry for another agent changes the same map in the shell, and the page must pick out its
    // own.
    world.fixture.shell->setAgentTab(kPageOther, AgentPageTab::shell);
    EXPECT_EQ(second->tab(), AgentPageTab::web);

    // Without a shell nothing is remembered.
    const auto bare = world.make(kPageAgent, true, {}, false);
    bare->show();
    EXPECT_EQ(bare->tab(), AgentPageTab::chat);
    bare->choose(AgentPageTab::shell);
    // Still the Web set above: the choice made on the page without a shell was written nowhere.
    EXPECT_EQ(world.fixture.shell->agentTab().value(kPageAgent, AgentPageTab::chat), AgentPageTab::web);
}

TEST(PlatformAgentPageTest, LeavingClearsOnlyThisPagesAgentInFront)
{
    AgentPageWorld world;
    world.publish({ pageAgent(kPageAgent, u"running"_s), pageAgent(kPageOther, u"idle"_s) });
    const auto first = world.make(kPageAgent);
    const auto second = world.make(kPageOther);
    first->show();
    EXPECT_EQ(world.fixture.platform.inFront(), kPageAgent);
    second->show();
    EXPECT_EQ(world.fixture.platform.inFront(), kPageOther);
    // The second page is in front by now, so the first one must compare before it clears. Clearing
    // on each leave would leave no agent in front while one is on show.
    first->hide();
    EXPECT_EQ(world.fixture.platform.inFront(), kPageOther);
    second->hide();
    EXPECT_EQ(world.fixture.platform.inFront(), std::nullopt);
}

TEST(PlatformAgentPageTest, TheFilesLayerIsBuiltOnItsFirstVisitAndKeptAfterwards)
{
    AgentPageWorld world;
    const auto page = world.make(kPageAgent, true);
    page->show();
    page->choose(AgentPageTab::web);
    page->choose(AgentPageTab::shell);
    // Files is offered but has not been visited, and offering it alone must not build the layer.
    EXPECT_EQ(world.filesMade, 0);
    EXPECT_EQ(page->layer(AgentPageTab::files), nullptr);
    // Terminal and Web exist only while current.
    EXPECT_EQ(page->layer(AgentPageTab::web), nullptr);
    ASSERT_NE(page->layer(AgentPageTab::shell), nullptr);

    page->choose(AgentPageTab::files);
    QWidget *files = page->layer(AgentPageTab::files);
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->isVisible());
    EXPECT_EQ(page->layer(AgentPageTab::shell), nullptr);
    page->choose(AgentPageTab::web);
    // The pointer is the same, so whatever the layer holds survives a visit to another tab.
    // Hidden, it is disabled too and takes no input.
    EXPECT_EQ(page->layer(AgentPageTab::files), files);
    EXPECT_FALSE(files->isVisible());
    EXPECT_FALSE(files->isEnabled());
    page->choose(AgentPageTab::files);
    EXPECT_EQ(page->layer(AgentPageTab::files), files);
    EXPECT_EQ(world.filesMade, 1);

    // Without a shell the Files layer is never built.
    const auto bare = world.make(kPageAgent, true, {}, false);
    bare->show();
    bare->choose(AgentPageTab::files);
    EXPECT_EQ(bare->layer(AgentPageTab::files), nullptr);
}

TEST(PlatformAgentPageTest, ComingIntoViewFollowsAMoveAndAStateChangeReachesTheStore)
{
    AgentPageWorld world;
    PlatformAgent moving = pageAgent(kPageAgent, u"moving"_s);
    // The record carries a move under way, so the page comes up with its move open although nobody
    // chose it from the menu.
    moving.move = PlatformAgentMove { .id = u"mov-00000000c0m1"_s };
    world.publish({ moving });
    const auto page = world.make();
    page->show();
    EXPECT_TRUE(page->state().moving);

    world.publish({ pageAgent(kPageAgent, u"idle"_s) });
    settlePage();
    // The page was made without a store, so this is the one it found for itself by the agent's id.
    // The change from moving to idle must have been passed on to it.
    const std::shared_ptr<ConversationStore> store = ConversationStore::store(kPageAgent, world.fixture.platform);
    ASSERT_TRUE(store->followed().has_value());
    EXPECT_EQ(*store->followed(), pageAgent(kPageAgent, u"idle"_s).state);
}

TEST(PlatformAgentPageTest, RestartAsksForAnAgentInATurnAndReturnCancels)
{
    AgentPageWorld world;
    const auto page = world.make();
    page->show();
    // The agent is running, so this only raises the question; a restart would show up in
    // restartsUnderWay().
    page->askRestart();
    QMessageBox *alert = page->restartAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->defaultButton(), alert->escapeButton());
    QTest::keyClick(alert, Qt::Key_Return);
    settlePage();
    EXPECT_EQ(page->restartAlert(), nullptr);
    EXPECT_FALSE(page->state().confirmingRestart.has_value());
    EXPECT_TRUE(world.fixture.platform.restartsUnderWay().isEmpty());
}

TEST(PlatformAgentPageTest, TheMoreMenusSheetsShowOverThePageAndCloseThroughTheirOwnActions)
{
    AgentPageWorld world;
    PlatformAgent fork = pageAgent(kPageAgent, u"running"_s);
    fork.forkOf = kPageOther;
    world.publish({ fork, pageAgent(kPageOther, u"idle"_s) });
    PlatformAgentPage::Deps deps = world.deps();
    // These locals are declared before the page, so the functions that refer to them stay valid
    // until the page is gone.
    std::function<void()> closeMove;
    std::optional<PlatformPlacement> movedTo;
    deps.moveSheet = [&](PlatformAgentPage::MoveInputs inputs) -> QWidget * {
        // Keeps the function the page hands its sheet, so the test can close the sheet just as the
        // sheet would do it.
        closeMove = inputs.close;
        movedTo = inputs.to;
        return new QWidget;
    };
    PlatformAgentPage page({ .id = kPageAgent, .model = &world.fixture.platform, .shell = world.fixture.shell.get(),
        .files = false, .deps = deps });
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(1000, 700);
    page.show();

    // The header's more menu is offered for the listed record and names the parent.
    ASSERT_NE(page.header(), nullptr);
    ASSERT_TRUE(page.parentAgent().has_value());
    EXPECT_EQ(page.parentAgent()->id, kPageOther);

    page.openMove(PlatformPlacement::cloud());
    ASSERT_NE(page.moveHost()->sheet(), nullptr);
    EXPECT_EQ(movedTo, std::optional(PlatformPlacement::cloud()));
    // Closing must clear the flag and the target as well as the sheet; a target left over would be
    // there the next time the move opens.
    closeMove();
    EXPECT_EQ(page.moveHost()->sheet(), nullptr);
    EXPECT_FALSE(page.state().moving);
    EXPECT_FALSE(page.state().moveTo.has_value());

    page.openFork();
    auto *sheet = qobject_cast<ForkSheet *>(page.forkHost()->sheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->props().source.id, kPageAgent);
    sheet->props().done();
    settlePage();
    EXPECT_EQ(page.forkHost()->sheet(), nullptr);
    EXPECT_FALSE(page.state().forking);

    page.openSettings();
    ASSERT_NE(page.settingsSheet(), nullptr);
    EXPECT_EQ(page.settingsSheet()->props().agent.id, kPageAgent);
    page.settingsSheet()->props().done();
    settlePage();
    EXPECT_EQ(page.settingsSheet(), nullptr);

    // The merge asks first, and Cancel cancels.
    page.openMerge();
    ASSERT_TRUE(page.merging());
    // Button 0 of the question is Cancel, and button 1 is the one that merges.
    page.forkMerge()->alert()->button(0)->props().action();
    settlePage();
    EXPECT_FALSE(page.merging());

    // A page whose record is gone builds no sheet.
    world.publish({});
    // The sheets are built from the agent's record, so with the list empty there is nothing to
    // make one from.
    page.openFork();
    EXPECT_EQ(page.forkHost()->sheet(), nullptr);
}

TEST(PlatformAgentPageTest, ASheetStaysOverTheTerminalPanelWhenThePanelIsPlacedAgain)
{
    // The panel is raised over the column each time it is placed (as it slides in, as the
    // window is resized): a sheet opened from the more menu must stay above it all the same.
    AgentPageWorld world;
    PlatformAgentPage::Deps deps = world.deps();
    deps.moveSheet = [](PlatformAgentPage::MoveInputs) -> QWidget * { return new QWidget; };
    PlatformAgentPage page({ .id = kPageAgent, .model = &world.fixture.platform, .shell = world.fixture.shell.get(),
        .files = false, .deps = deps });
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(1000, 700);
    page.show();
    page.choose(AgentPageTab::shell);
    settlePage();
    ASSERT_TRUE(page.panel()->isVisible());

    struct Case
    {
        const char *sheet;
        std::function<void()> open;
        // A function and not a pointer, because the host is read after open() has run: the merge's
        // question isn't there before it is first asked.
        std::function<AgentsSheetHost *()> host;
    };
    const Case cases[] = {
        { "move", [&] { page.openMove(PlatformPlacement::cloud()); }, [&] { return page.moveHost(); } },
        { "end", [&] { page.openEnd(); }, [&] { return page.endHost(); } },
        { "fork", [&] { page.openFork(); }, [&] { return page.forkHost(); } },
        // The merge's question is made as it is first asked, and the page lays itself out
        // again as it opens.
        { "merge", [&] { page.openMerge(); }, [&] { return page.forkMerge()->host(); } },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.sheet);
        each.open();
        settlePage();
        AgentsSheetHost *host = each.host();
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->sheet(), nullptr);
        // Inside the header's frame, the point belongs to the sheet's layer: the header is
        // dimmed with the rest of the page.
        const auto onLayer = [&](QPoint point) {
            // Names the class of the widget hit when the check fails, so the log tells what lies
            // over the sheet.
            QWidget *hit = page.childAt(point);
            return ::testing::AssertionResult(hit && (hit == host || host->isAncestorOf(hit)))
                << (hit ? hit->metaObject()->className() : "nothing");
        };
        EXPECT_TRUE(onLayer(page.header()->mapTo(&page, page.header()->rect().center())));
        // Ten pixels more are enough to have the panel placed, and so raised, again while the
        // sheet is open.
        page.resize(1010, 700);
        settlePage();
        // Inside the panel's frame, the point belongs to the sheet's layer, not to the panel.
        EXPECT_TRUE(onLayer(page.panel()->geometry().center()));
        EXPECT_TRUE(onLayer(page.header()->mapTo(&page, page.header()->rect().center())));
        // Closes this sheet and goes back to 1000 px, so the next case starts with no sheet open
        // and its resize to 1010 is a real change.
        host->setShown(false);
        page.resize(1000, 700);
        settlePage();
    }
}

// ---- Against the fake platform -----------------------------------------------------------------

namespace {

// Pages over a model that talks to the fake platform, so a test can hold a request back, let it go
// and count what was sent. A record reaches the page through the fake and then a refresh of the
// model, not by being published directly.
class AgentPagePlatformTest : public PlatformAreaFixture
{
protected:
    // The page is shown at once and has neither shell nor store from the test. The agent has to be
    // listed beforehand, as the page reads its record from the model.
    std::unique_ptr<PlatformAgentPage> makePage(std::optional<QString> id = std::nullopt)
    {
        auto page = std::make_unique<PlatformAgentPage>(PlatformAgentPage::Props {
            .id = id.value_or(kEnd),
            .model = model.get(),
            .files = false,
        });
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1000, 700);
        page->show();
        return page;
    }

    // "Scout", forked from the listed agent "Parent" (kEnd) and listed as the platform made
    // it, in `state` when one is given; its id, or none when the fork was refused.
    QString forkOfParent(const std::optional<QString> &state = std::nullopt)
    {
        // The parent has to be listed and the model live before the fork is asked for, as the
        // request goes to the parent.
        addAgent(kEnd, u"idle"_s, u"Parent"_s);
        live();
        const PlatformForkResult forked = runTask(model->fork(kEnd, u"Scout"_s));
        if (!forked.agent)
            return {};
        // The fork's record is taken from the fake that made it, given the wanted state and put
        // into the listed agents. The model knows of it only after the refresh that follows.
        QJsonObject record = merges.agent(forked.agent->id).value_or(QJsonObject());
        if (state)
            record.insert(u"state"_s, *state);
        agents.putAgent(record);
        runTask(model->refresh());
        return forked.agent->id;
    }

    static bool offersMerge(PlatformAgentPage &page)
    {
        for (const AgentPageMoreItem &item : page.header()->moreItems()) {
            if (item.does == AgentPageMoreItem::Does::merge)
                return true;
        }
        return false;
    }

    static KitDeleteDialog *dialogOf(PlatformAgentPage &page)
    {
        // Null both when no sheet is open and when the sheet is something other than the end
        // dialog, so callers check the result before they use it.
        auto *end = qobject_cast<EndAgentDialog *>(page.endHost()->sheet());
        return end ? end->dialog() : nullptr;
    }

    const QString kEnd = u"agt-00000000c101"_s;
    KitMotion::Pin still { false };
};

} // namespace

TEST_F(AgentPagePlatformTest, CancellingTheEndDialogClosesItAndClearsTheFailure)
{
    addAgent(kEnd, u"running"_s, u"alpha"_s);
    live();
    runTask(model->refresh());
    const auto page = makePage();
    PlatformAgentPage::State state = page->state();
    // A failure from before is put in place by hand, so the test can see that cancelling takes it
    // away.
    state.failure = u"The last start failed."_s;
    page->setState(state);

    page->openEnd();
    ASSERT_NE(dialogOf(*page), nullptr);
    dialogOf(*page)->cancelButton()->click();
    settlePage();
    EXPECT_EQ(page->endHost()->sheet(), nullptr);
    EXPECT_FALSE(page->state().ending.has_value());
    EXPECT_EQ(page->state().failure, std::nullopt);
    // Cancelling must send nothing at all, so the count of deletes is checked and not just the
    // dialog.
    EXPECT_EQ(sentCount(u"DELETE /v1/platform/agents/"_s + kEnd), 0);
}

TEST_F(AgentPagePlatformTest, AnEndAnsweringAfterCancelDoesNotCloseTheDialogOpenedSince)
{
    addAgent(kEnd, u"running"_s, u"alpha"_s);
    live();
    runTask(model->refresh());
    agents.setEndSave(u"unsaved"_s, QJsonValue::Undefined);
    const auto page = makePage();
    // The hold is set before anything is clicked, or the answer could arrive before the test has
    // cancelled.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("DELETE", u"/v1/platform/agents/"_s + kEnd);

    page->openEnd();
    auto *confirm = byIdentifier<KitButton>(*page->endHost()->sheet(), u"delete-confirm"_s);
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    // Waits until the request has reached the platform. A cancel before that would be a plain
    // cancel and not one that overtakes a running end.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    dialogOf(*page)->cancelButton()->click();
    settlePage();
    EXPECT_EQ(page->endHost()->sheet(), nullptr);

    // Opened again while the first end still runs.
    page->openEnd();
    QWidget *second = page->endHost()->sheet();
    ASSERT_NE(second, nullptr);
    // The first end answers now, with a second dialog open. It may report its result, but must
    // leave the dialog and the state of the newer one alone.
    held->release();
    ASSERT_TRUE(spinFor([&] { return page->state().failure.has_value(); }));
    // The late answer is shown, and the dialog opened since stays open.
    EXPECT_EQ(page->state().failure, u"Ended. Its last changes couldn’t be saved."_s);
    EXPECT_TRUE(page->state().ending.has_value());
    EXPECT_EQ(page->endHost()->sheet(), second);
}

TEST_F(AgentPagePlatformTest, AStartShowsItsFailureAndClearsItOnSuccess)
{
    addAgent(kEnd, u"failed"_s, u"alpha"_s);
    live();
    runTask(model->refresh());
    const auto page = makePage();
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", u"/v1/platform/agents/"_s + kEnd + u"/start"_s);
    // The task runs up to its first wait before it returns, so the starting flag can be read on
    // the next line. It is kept in a variable while the request is held.
    QCoro::Task<void> starting = page->start();
    EXPECT_TRUE(page->state().starting);
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    held->release();
    // The flag falls when the answer has been dealt with, so from here on the failure is final.
    ASSERT_TRUE(spinFor([&] { return !page->state().starting; }));
    EXPECT_EQ(page->state().failure, std::nullopt);
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + kEnd + u"/start"_s), 1);
}

TEST_F(AgentPagePlatformTest, WhileAMergeRunsTheMenuOffersNoSecondOne)
{
    const QString fork = forkOfParent();
    ASSERT_FALSE(fork.isEmpty());
    // The planned number of changed files comes back in the news: 2 gives "2 files merged", and in
    // the next test 1 gives "1 file merged".
    merges.planMerge(fork, { .changed = 2 });
    const auto page = makePage(fork);
    ASSERT_TRUE(page->parentAgent().has_value());
    EXPECT_TRUE(offersMerge(*page));

    // The merge is sent to the parent, kEnd, and not to the fork whose page is open.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("POST", u"/v1/platform/agents/"_s + kEnd + u"/merge"_s);
    // Starts the merge directly, without its question, which is why merging() is false here
    // although a merge is running.
    QCoro::Task<void> merging = page->forkMerge()->merge();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_FALSE(offersMerge(*page));
    // Opening the merge by another way than the menu must do nothing either, so a second request
    // can't be sent while the first is out.
    page->openMerge();
    EXPECT_FALSE(page->merging());

    held->release();
    ASSERT_TRUE(spinFor([&] { return !page->forkMerge()->running(); }));
    settlePage();
    EXPECT_EQ(page->state().news, u"2 files merged. Nothing conflicted."_s);
    EXPECT_EQ(page->state().failure, std::nullopt);
    EXPECT_TRUE(offersMerge(*page));
    EXPECT_EQ(sentCount(u"POST /v1/platform/agents/"_s + kEnd + u"/merge"_s), 1);
}

TEST_F(AgentPagePlatformTest, AMergeChosenFromTheMenuShowsItsSummaryAboveTheReplyBox)
{
    // Come up, between turns.
    const QString fork = forkOfParent(u"idle"_s);
    ASSERT_FALSE(fork.isEmpty());
    merges.planMerge(fork, { .changed = 1 });
    const auto page = makePage(fork);
    settlePage();
    // The fork can talk: its page shows the conversation and its reply box.
    ASSERT_NE(page->chat()->replyBox(), nullptr);

    // The person picks "Merge into Parent…" in the header's menu, then "Merge" in the question.
    QMenu *menu = page->header()->moreMenu()->open(false);
    ASSERT_NE(menu, nullptr);
    QAction *merge = nullptr;
    // The action is looked up by its full text, which also checks that the menu names the parent.
    for (QAction *action : menu->actions()) {
        if (action->text() == u"Merge into Parent…"_s)
            merge = action;
    }
    ASSERT_NE(merge, nullptr) << "the menu offers no merge into the parent";
    merge->trigger();
    ASSERT_TRUE(page->merging());
    // The question is the kit's dialog on the page's scrim, as End's is, not a window of its own.
    KitDialog *question = page->forkMerge()->alert();
    ASSERT_NE(question, nullptr);
    // A dialog of the page's own moves with it and lies under the same scrim; a separate window
    // could end up behind or beside it.
    EXPECT_FALSE(question->isWindow());
    EXPECT_TRUE(page->isAncestorOf(question));
    KitButton *confirm = question->button(1);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->props().title, u"Merge"_s);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(spinFor([&] { return sentCount(u"POST /v1/platform/agents/"_s + kEnd + u"/merge"_s) == 1; }));
    // The request being sent isn't the end of the merge: the news appears only once the answer is
    // in, so it is waited for separately.
    ASSERT_TRUE(spinFor([&] { return page->state().news.has_value(); }));
    settlePage();

    // What the person sees: the summary on show, over the conversation, above the reply box,
    // in the plain words' colour: it is news, not a failure.
    QLabel *summary = page->chat()->failureLabel();
    ASSERT_NE(summary, nullptr) << "the merge's summary is nowhere on show";
    EXPECT_EQ(summary->text(), u"1 file merged. Nothing conflicted."_s);
    EXPECT_TRUE(shownIn(*page, summary));
    EXPECT_GT(summary->height(), 0);
    // News and failures share one label, so the colour is what tells them apart for the person
    // reading.
    EXPECT_EQ(summary->palette().color(QPalette::WindowText), WorkspaceTheme::secondary());
    EXPECT_NE(summary->palette().color(QPalette::WindowText), WorkspaceTheme::coralInk());
    ReplyBox *reply = page->chat()->replyBox();
    ASSERT_NE(reply, nullptr);
    EXPECT_LE(summary->geometry().bottom(), reply->geometry().top());
    EXPECT_FALSE(page->merging());

    // Once the agent moves on, the news of the merge goes.
    std::optional<QJsonObject> moving = agents.agent(fork);
    ASSERT_TRUE(moving);
    // The move is written into the fake's record and fetched by the refresh below, so the page
    // learns of it as it would from the platform.
    moving->insert(u"move"_s, QJsonObject { { u"id"_s, u"mv-000000000009"_s }, { u"state"_s, u"running"_s } });
    agents.putAgent(*moving);
    runTask(model->refresh());
    settlePage();
    EXPECT_EQ(page->state().news, std::nullopt);
    // The label itself goes with the news, so no empty strip is left above the reply box.
    EXPECT_EQ(page->chat()->failureLabel(), nullptr);
}
