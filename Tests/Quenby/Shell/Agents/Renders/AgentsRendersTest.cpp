/*
 * Checks the agents render lane at three depths: the tables that turn a flag or state name into a
 * route, a page scene or sample data; scenes built and laid out inside the test process; and the
 * executable itself, run over the whole state table. The in-process tests go through shown(),
 * which hands back an owned scene whose widgets can be inspected before a picture exists. Those
 * scenes share process-wide state (the render seed, the conversation connections and the board
 * model cache), which the fixture clears between tests and which loops over several scenes may
 * have to clear themselves. The executable test runs in a world of its own and judges only exit
 * codes, pictures and what was left behind.
 */
#include "Shell/Agents/Renders/AgentsRenders.h"

#include "Design/WorkspaceFont.h"
#include "Renders/RenderLane.h"
#include "Shell/Agents/Renders/AgentsRenderScene.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/Agents/Renders/AgentsSheetRenders.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitPaneTab.h"
#include "Shell/Kit/KitPaneView.h"
#include "Shell/Kit/KitPanes.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/LaunchRenderRequest.h"
#include "Shell/Sheets/LaunchSheet.h"
#include "Shell/Sheets/RepositoryPickerList.h"

#include "Quenby/Shell/SeededTripwire.h"
#include "Support/LaneRenderRuns.h"
#include "Support/RenderChecks.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QImage>
#include <QScrollArea>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using AgentsRenders::Family;
using AgentsRenders::Size;

// The request type needs an output URL, but shown() only builds and lays out the scene, so this
// file name is just filler for the field.
LaunchRender::Request agentsRequest(const QString &state, bool dark = false)
{
    return { AgentsRenders::lane.toString(), state, dark, QUrl::fromLocalFile(u"unused.png"_s) };
}

TEST(AgentsRendersTest, TheStartGivesEveryAgentsRequestToTheAgentsLaneAndNoOther)
{
    // Known or not, every state of the lane is its own: the lane draws the placeholder.
    for (const QString &flag : { u"--render-launch-agents-dark"_s, u"--render-launch-agents-page-chat-light"_s,
             u"--render-launch-agents-Cards-dark"_s, u"--render-launch-agents-nonsense-light"_s }) {
        // Names the flag in a failure message, since one assertion serves all four flags.
        SCOPED_TRACE(flag.toStdString());
        // The list is a whole command line with the program name in front, so a claim here takes
        // three entries: program, flag and picture path.
        EXPECT_EQ(RenderLane::claiming({ u"larkwell"_s, flag, u"x.png"_s }), std::optional(u"agents"_s));
    }
    // Not an agents request: a longer lane word, no look, an argument too many or too few.
    for (const QStringList &arguments : {
             // Starts with the lane's own flag text, so matching the lane by prefix alone would
             // wrongly claim it.
             QStringList { u"larkwell"_s, u"--render-launch-agentsx-dark"_s, u"x.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-agents"_s, u"x.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-agents-dark"_s, u"x.png"_s, u"y"_s },
             QStringList { u"larkwell"_s, u"--render-launch-agents-dark"_s },
             QStringList { u"larkwell"_s, u"--render-launch-agent-dark"_s, u"x.png"_s },
         }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        // Not compared with an empty result: another lane may rightly claim these arguments, and
        // only a claim by the agents lane is wrong.
        EXPECT_NE(RenderLane::claiming(arguments), std::optional(u"agents"_s));
        // Needed before each call, because a clock left in the seed by an earlier scene would make
        // the check below fail for the wrong reason.
        AgentsRenderSeed::reset();
        EXPECT_FALSE(AgentsRenders::render(arguments));
        // Declining touches no seed.
        EXPECT_FALSE(AgentsRenderSeed::current().now.has_value());
    }
}

// Routes are compared as a whole, family and size together. An unknown state still has a size, the
// window's, and that is the size its placeholder picture has in the executable test below.
TEST(AgentsRendersTest, EachStateGoesToItsFamilyAtItsSizeAndEveryOtherToThePlaceholder)
{
    const struct
    {
        QString state;
        AgentsRenders::Route route;
    } cases[] = {
        { u""_s, { Family::list, Size::window } },
        { u"cards"_s, { Family::list, Size::window } },
        { u"ended-unsaved"_s, { Family::list, Size::window } },
        { u"new-macs"_s, { Family::launch, Size::window } },
        { u"new-macs-smallest"_s, { Family::launch, Size::smallest } },
        { u"new-board"_s, { Family::board, Size::window } },
        { u"new-repository-off"_s, { Family::launch, Size::window } },
        { u"page-repository-failed"_s, { Family::repository, Size::window } },
        { u"repository-picker-many"_s, { Family::repository, Size::fitting } },
        { u"repository-panel"_s, { Family::repository, Size::fitting } },
        { u"page-chat"_s, { Family::page, Size::window } },
        { u"page-shell-split3-smallest"_s, { Family::page, Size::smallest } },
        { u"page-restarting"_s, { Family::page, Size::window } },
        { u"page-settings-smallest"_s, { Family::settings, Size::smallest } },
        { u"profile-network-limited"_s, { Family::settings, Size::window } },
        { u"move-conflicts"_s, { Family::move, Size::fitting } },
        { u"end-saving"_s, { Family::end, Size::fitting } },
        // Exact names only: another letter case, a "-smallest" no state has, a longer word.
        { u"Cards"_s, { Family::unknown, Size::window } },
        { u"cards-smallest"_s, { Family::unknown, Size::window } },
        { u"page-settings-advanced-smallest"_s, { Family::unknown, Size::window } },
        { u"new-board-smallest"_s, { Family::unknown, Size::window } },
        { u"page-chat-"_s, { Family::unknown, Size::window } },
        { u"move"_s, { Family::unknown, Size::window } },
        { u"nonsense"_s, { Family::unknown, Size::window } },
        // Scenes the lane's table does not list, whatever the views could show.
        { u"page-shell-crowded"_s, { Family::unknown, Size::window } },
        { u"page-shell-crowded-smallest"_s, { Family::unknown, Size::window } },
        { u"page-chat-ended"_s, { Family::unknown, Size::window } },
        { u"page-chat-ended-smallest"_s, { Family::unknown, Size::window } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        EXPECT_EQ(AgentsRenders::route(c.state), c.route);
    }
    // Every listed state is drawn, once, and the "-smallest" forms are exactly the small ones.
    const QStringList &states = AgentsRenders::states();
    // The fixed count makes adding or dropping a state a deliberate change here too. A set of the
    // same size as the list then proves that no name is listed twice.
    EXPECT_EQ(states.size(), 71);
    EXPECT_EQ(QSet<QString>(states.cbegin(), states.cend()).size(), states.size());
    for (const QString &state : states) {
        SCOPED_TRACE(state.toStdString());
        const AgentsRenders::Route route = AgentsRenders::route(state);
        EXPECT_NE(route.family, Family::unknown);
        // Fails in both directions: for a small route whose name lacks the ending, and for a name
        // with the ending that is routed to another size.
        EXPECT_EQ(route.size == Size::smallest, state.endsWith(u"-smallest"_s));
    }
}

TEST(AgentsRendersTest, ThePlanDocumentsAreCompactInTheirKeyOrder)
{
    const struct
    {
        bool low;
        // The lengths differ by one because "true" is a character shorter than "false", while 0.64
        // and 0.15 take the same room. A stray space or a reformatted number would show up here.
        qsizetype length;
        double left;
    } cases[] = { { false, 127, 0.64 }, { true, 126, 0.15 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.low);
        const QString plan = AgentsRenders::plan(c.low);
        EXPECT_EQ(plan.size(), c.length);
        EXPECT_FALSE(plan.contains(u' '));
        // The key order has to be checked on the text, as a parsed QJsonObject sorts its keys and
        // no longer knows how they were written.
        EXPECT_TRUE(plan.startsWith(u"{\"plan\":\"pro\",\"credits\":{\"left\":"_s));
        const QJsonObject credits = QJsonDocument::fromJson(plan.toUtf8()).object().value(u"credits"_s).toObject();
        // The fallback of -1 is a value no case expects, so a missing key fails instead of reading
        // as zero.
        EXPECT_DOUBLE_EQ(credits.value(u"left"_s).toDouble(-1), c.left);
        // The fallback is the opposite of what the case expects. With the usual default of false,
        // a document without "low" would pass the first case.
        EXPECT_EQ(credits.value(u"low"_s).toBool(!c.low), c.low);
        EXPECT_EQ(credits.value(u"renewsAt"_s).toString(), u"2026-11-01T04:00:00.000Z"_s);
        EXPECT_EQ(credits.value(u"kind"_s).toString(), u"monthly"_s);
        EXPECT_EQ(credits.value(u"pack"_s).toObject().value(u"cents"_s).toInt(), 1000);
    }
}

TEST(AgentsRendersTest, APageStateIsReadFromItsNameWithoutTheSmallestWord)
{
    // Sets only the five fields that all cases give a value. The others keep the defaults of a new
    // scene, so the whole-scene comparison below also fails when a state sets something extra,
    // such as a queued message on a plain chat.
    const auto page = [](AgentPageTab tab, AgentChatMode mode, const QString &layout, bool web, bool working) {
        AgentsRenders::PageScene scene;
        scene.tab = tab;
        scene.chatMode = mode;
        scene.layout = layout;
        scene.webSamples = web;
        scene.working = working;
        return scene;
    };
    using Tab = AgentPageTab;
    using Mode = AgentChatMode;
    AgentsRenders::PageScene queued = page(Tab::chat, Mode::chat, u"queued"_s, true, true);
    // The second message spans two lines, and the comparison asks for it unchanged, line break
    // included.
    queued.queued
        = { u"Also update the changelog"_s, u"And run the linter before you finish\nThe CI one, not the quick one"_s,
              u"Skip the snapshot tests for now"_s };
    AgentsRenders::PageScene many = page(Tab::chat, Mode::chat, u"many"_s, true, true);
    // Seven messages, "Queued message 1" to "Queued message 7", so the numbering starts at one and
    // not at zero.
    for (int i = 1; i <= 7; ++i)
        many.queued.append(u"Queued message "_s + QString::number(i));
    AgentsRenders::PageScene handed = page(Tab::chat, Mode::chat, u"handed"_s, true, true);
    // Only the handed list is filled here. The queued list stays empty although the state's name
    // contains "queued", so the two must not be mixed up.
    handed.handed = { u"Also update the changelog"_s, u"And run the linter before you finish"_s };
    AgentsRenders::PageScene listening = page(Tab::chat, Mode::chat, u"listening"_s, true, false);
    listening.listening = 0.7;
    AgentsRenders::PageScene heard = page(Tab::chat, Mode::chat, u"heard"_s, true, false);
    // Heard text comes on top of listening, not instead of it: the level stays at 0.7 while the
    // words are shown.
    heard.listening = 0.7;
    heard.heard = u"Keep the hero under 200 KB, and check the footer links on the pricing page"_s;
    AgentsRenders::PageScene hover = page(Tab::chat, Mode::chat, u"hover"_s, true, false);
    hover.micHovered = true;

    const struct
    {
        QString state;
        AgentsRenders::PageScene scene;
    } cases[] = {
        { u"page-chat"_s, page(Tab::chat, Mode::chat, u"chat"_s, true, false) },
        { u"page-chat-smallest"_s, page(Tab::chat, Mode::chat, u"chat"_s, true, false) },
        { u"page-chat-working"_s, page(Tab::chat, Mode::chat, u"working"_s, true, true) },
        { u"page-chat-queued"_s, queued },
        { u"page-chat-queued-many"_s, many },
        { u"page-chat-queued-handed"_s, handed },
        { u"page-chat-listening"_s, listening },
        { u"page-chat-heard"_s, heard },
        { u"page-chat-mic-hover"_s, hover },
        // The terminal keeps the chat tab; only its mode changes.
        { u"page-terminal-smallest"_s, page(Tab::chat, Mode::terminal, u"terminal"_s, true, false) },
        { u"page-shell-split3-smallest"_s, page(Tab::shell, Mode::chat, u"split3"_s, true, false) },
        { u"page-shell-three"_s, page(Tab::shell, Mode::chat, u"three"_s, true, false) },
        // Only the plain web tab has no page samples.
        { u"page-web"_s, page(Tab::web, Mode::chat, u"web"_s, false, false) },
        { u"page-web-smallest"_s, page(Tab::web, Mode::chat, u"web"_s, false, false) },
        { u"page-web-port"_s, page(Tab::web, Mode::chat, u"port"_s, true, false) },
        { u"page-web-split"_s, page(Tab::web, Mode::chat, u"split"_s, true, false) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        EXPECT_EQ(AgentsRenders::pageScene(c.state), c.scene);
    }
}

TEST(AgentsRendersTest, TheSampleRepositoriesAreTheSixOfTheAccountAndFortyGeneratedOnes)
{
    const QList<PlatformGitHubRepo> &six = AgentsRenders::repositories();
    ASSERT_EQ(six.size(), 6);
    // Also serves as the stem of the second name: adding "-api" gives "ostwyn/quillet-api", the
    // repository that the picker tests use as the chosen one.
    const QString main = u"ostwyn/quillet"_s;
    EXPECT_EQ(six.at(0), PlatformGitHubRepo(main, true, u"main"_s, 48'300));
    EXPECT_EQ(six.at(1), PlatformGitHubRepo(main + u"-api"_s, true, u"main"_s, 12'840));
    EXPECT_EQ(six.at(2), PlatformGitHubRepo(u"ostwyn/dotfiles"_s, false, u"main"_s, 412));
    EXPECT_EQ(six.at(5).sizeKB, 3'400'000);
    // The typed "api" finds the API repository by its name, and only it.
    QStringList api;
    // Collects all matches instead of stopping at one, so a second repository with "api" in its
    // name would fail the test. The search picker's single row depends on this.
    for (const PlatformGitHubRepo &repo : six) {
        if (repo.fullName.contains(u"api"_s, Qt::CaseInsensitive))
            api.append(repo.fullName);
    }
    EXPECT_EQ(api, QStringList { six.at(1).fullName });

    const QList<PlatformGitHubRepo> many = AgentsRenders::manyRepositories();
    ASSERT_EQ(many.size(), 40);
    // Counts from one, as the names do, hence at(n - 1). For n = 3 the entry is
    // "ostwyn/service-3", public because 3 is divisible by 3, with 913 * 3 = 2739 KB.
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        const PlatformGitHubRepo &repo = many.at(n - 1);
        EXPECT_EQ(repo.fullName, u"ostwyn/service-"_s + QString::number(n));
        EXPECT_EQ(repo.isPrivate, n % 3 != 0);
        EXPECT_EQ(repo.sizeKB, 913 * n);
        EXPECT_EQ(repo.defaultBranch, std::optional(u"main"_s));
    }
    // 913 * 40 written out, so one size is pinned as a plain number besides the formula in the
    // loop.
    EXPECT_EQ(many.last().sizeKB, 36'520);
    // The chosen API repository is not one of them.
    EXPECT_TRUE(std::none_of(many.cbegin(), many.cend(),
        [&](const PlatformGitHubRepo &repo) { return repo.fullName == six.at(1).fullName; }));
}

// ---- Scenes built in this process, looked into before anything is written --------------------------

class AgentsRendersSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before any scene is built, because text widths decide the layout and the look of
        // the pictures.
        WorkspaceFont::registerUnbundled();
        AgentsRenderSeed::reset();
        ConversationStore::disconnectAll();
        // The limit is in megabytes and holds for the whole process, so it stays in force for
        // tests that run after this one.
        QImageReader::setAllocationLimit(512);
    }
    void TearDown() override
    {
        // The tests hold their scenes in local variables, so the scenes are already destroyed here
        // and nothing shown still uses what is being cleared.
        AgentsRenderSeed::reset();
        ConversationStore::disconnectAll();
        // The board scenes keep their sample board's model, bound to the scene's platform.
        BoardModel::resetCache();
    }

    // Builds `state`'s scene and lays it out at its size as the writer would, settled.
    static std::unique_ptr<AgentsRenderScene> shown(const QString &state, bool dark = false)
    {
        // Can be null, in which case nothing is laid out and null is passed on. Callers therefore
        // assert the result before touching it. A scene's size may be empty as well, as it is for
        // the pickers, which take the size of their content.
        std::unique_ptr<AgentsRenderScene> scene = AgentsRenders::scene(agentsRequest(state, dark));
        if (scene)
            LaunchRender::show(scene->root(), scene->size, std::chrono::milliseconds(300));
        return scene;
    }

    // Nothing the scene's models do as pages use them reaches the fake or leaves a file.
    static void expectSeeded(const SeededTripwire &tripwire, AgentsRenderScene &scene)
    {
        // Uses the scene's models, so it has to run while the scene is alive. The tests call it
        // before finish().
        tripwire.exercise(*scene.platform);
        // Not every scene need have a model of this computer, so the pointer is tested first.
        if (scene.thisMac)
            tripwire.exercise(*scene.thisMac);
        EXPECT_TRUE(tripwire.fake.requests().isEmpty());
        EXPECT_EQ(tripwire.written(), QStringList());
    }

    // GoogleTest makes a new fixture object for each test, so the tripwire is in place before
    // SetUp() runs and outlasts TearDown().
    SeededTripwire tripwire;
};

TEST_F(AgentsRendersSceneTest, TheBoardSceneLaysTheSheetOverTheContentRightOfTheSidebar)
{
    const std::unique_ptr<AgentsRenderScene> scene = shown(u"new-board"_s);
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->size.has_value());
    EXPECT_EQ(*scene->size, QSizeF(1440, 900));
    QWidget *area = byIdentifier(scene->root(), AgentsSheetRenders::boardSheetArea.toString());
    ASSERT_NE(area, nullptr);
    // The area reaches the window's right and bottom edges: 233 + 1207 = 1440 and 48 + 852 = 900.
    // Only the sidebar on the left and the strip on top stay uncovered.
    EXPECT_EQ(frameIn(scene->root(), *area), QRect(233, 48, 1207, 852));

    // The sheet starts on this computer in the sample project's folder, with the backend
    // profile, on the board behind it.
    auto *sheet = area->findChild<LaunchSheet *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->state().chosen, AgentsSamples::backend().id());
    EXPECT_EQ(sheet->state().location, NewAgentLocation::Choice::mac(u"dev-0123456789ab"_s));
    EXPECT_EQ(sheet->state().folder, NewAgentLocation::FolderChoice::grant(u"fld-00000000000a"_s));
    EXPECT_EQ(sheet->state().boardChoice, std::optional(u"brd-000000000001"_s));
    EXPECT_TRUE(area->rect().contains(sheet->geometry()));
    // The platform knows one computer only.
    EXPECT_EQ(scene->platform->devices().size(), 1);
    expectSeeded(tripwire, *scene);
    scene->finish();
}

TEST_F(AgentsRendersSceneTest, TheThreePaneShellSceneShowsThreeTerminalPanes)
{
    const struct
    {
        QString state;
        // Counts panes, not shells: the "three" layout keeps its shells as tabs of a single pane,
        // so it expects 1.
        qsizetype panes;
        QSize size;
    } cases[] = {
        { u"page-shell-split3"_s, 3, QSize(1440, 900) },
        { u"page-shell-split3-smallest"_s, 3, QSize(824, 640) },
        { u"page-shell-split"_s, 2, QSize(1440, 900) },
        { u"page-shell-three"_s, 1, QSize(1440, 900) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        // SetUp() runs once per test, not once per case, so the loop has to clear what the
        // previous scene put in the seed.
        AgentsRenderSeed::reset();
        const std::unique_ptr<AgentsRenderScene> scene = shown(c.state, true);
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->root().size(), c.size);
        auto *panes = byIdentifier<KitPanes>(scene->root(), u"agent-terminals"_s);
        ASSERT_NE(panes, nullptr);
        EXPECT_TRUE(panes->isVisible());
        // The layout names the panes that should exist, and each is then looked up by id among the
        // real views. A pane that is in the model but was never built fails at the null check.
        const QList<PaneTabs::Pane> shown = panes->props().layout.get().panes();
        ASSERT_EQ(shown.size(), c.panes);
        for (const PaneTabs::Pane &pane : shown) {
            KitPaneView *view = panes->pane(pane.id);
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->isVisible());
            // Being visible is not enough, since a pane squeezed to a sliver by the split is
            // visible too. At the smallest size three panes share the 824 by 640 window.
            EXPECT_GT(view->width(), 100);
            EXPECT_GT(view->height(), 100);
            // The tab on show is drawn inside its strip, clear of the bar's buttons.
            QWidget *viewport = view->strip()->viewport();
            // Viewport, tab and button have different parents, so all three are mapped into the
            // pane view's coordinates before they are compared.
            const QRect visible(viewport->mapTo(view, QPoint(0, 0)), viewport->size());
            // The selection is optional and is dereferenced on the next line, so an empty one has
            // to stop the test here.
            ASSERT_TRUE(pane.selected.has_value());
            const KitPaneTab *selected = view->tab(*pane.selected);
            ASSERT_NE(selected, nullptr);
            // Tabs keep their own width and the strip scrolls: a tab as wide as the strip or
            // narrower is shown whole, a wider one at least in part.
            const QRect tab(selected->mapTo(view, QPoint(0, 0)), selected->size());
            if (tab.width() <= visible.width())
                EXPECT_TRUE(visible.contains(tab));
            else
                EXPECT_TRUE(visible.intersects(tab));
            // QRect::right() is the last column inside the rectangle: a strip 200 wide that starts
            // at 0 ends at 199, clear of a button at 200.
            EXPECT_LE(visible.right(), view->newButton()->mapTo(view, QPoint(0, 0)).x());
        }
        expectSeeded(tripwire, *scene);
        scene->finish();
    }
}

TEST_F(AgentsRendersSceneTest, TheLongPickerKeepsTheChosenRepositoryThatItDoesNotList)
{
    const std::unique_ptr<AgentsRenderScene> scene = shown(u"repository-picker-many"_s);
    ASSERT_TRUE(scene);
    // An empty size marks a scene that is as large as its content, unlike the window scenes.
    EXPECT_FALSE(scene->size.has_value());
    auto *picker = byIdentifier<RepositoryPickerList>(scene->root(), u"repository-picker"_s);
    ASSERT_NE(picker, nullptr);
    const QString chosen = AgentsRenders::repositories().at(1).fullName;
    EXPECT_EQ(picker->props().chosen, std::optional(chosen));
    const QList<std::pair<QString, MenuRow *>> rows = picker->rows();
    // "No repository" and the forty; none of them is marked, "No repository" included.
    ASSERT_EQ(rows.size(), 41);
    // The "No repository" row comes first and is told apart by its empty id.
    EXPECT_EQ(rows.first().first, QString());
    for (const auto &[id, row] : rows) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_NE(id, chosen);
        EXPECT_FALSE(row->props().selected);
    }
    EXPECT_FALSE(picker->notes().isEmpty());
    // Its popover's card is 340 points wide, its shadow and the lane's margin around it.
    auto *popover = scene->root().findChild<KitPopover *>();
    ASSERT_NE(popover, nullptr);
    const QRect card = frameIn(scene->root(), *popover);
    EXPECT_EQ(card.width(), int(AgentsSheetRenders::pickerWidth));
    EXPECT_GE(card.left(), AgentsRenders::pieceMargin);
    // right() is the last column of the card, hence the extra 1: with a root 400 wide and a card
    // ending at column 369, 30 columns remain. The bound is a minimum because the shadow takes
    // room as well.
    EXPECT_GE(scene->root().width() - card.right() - 1, AgentsRenders::pieceMargin);
}

TEST_F(AgentsRendersSceneTest, ThePickersMarkTheirChoiceAndLinkTheAppOnlyWhereAsked)
{
    const struct
    {
        QString state;
        // Seven rows are the six sample repositories and "No repository".
        qsizetype rows;
        std::optional<QString> chosen;
        bool manage;
    } cases[] = {
        { u"repository-picker"_s, 7, AgentsRenders::repositories().at(1).fullName, false },
        // The typed text leaves the API repository, without the "No repository" row.
        { u"repository-picker-search"_s, 1, AgentsRenders::repositories().at(1).fullName, false },
        { u"repository-picker-app"_s, 7, AgentsRenders::repositories().at(1).fullName, true },
        // Nothing to list: only "No repository", marked since nothing is chosen.
        { u"repository-picker-app-none"_s, 1, std::nullopt, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        const std::unique_ptr<AgentsRenderScene> scene = shown(c.state);
        ASSERT_TRUE(scene);
        auto *picker = byIdentifier<RepositoryPickerList>(scene->root(), u"repository-picker"_s);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->props().chosen, c.chosen);
        const QList<std::pair<QString, MenuRow *>> rows = picker->rows();
        EXPECT_EQ(rows.size(), c.rows);
        // Checks unmarked rows as well as the marked one. With a choice, the row with that id must
        // be the only one marked; without a choice, it must be the row with the empty id.
        for (const auto &[id, row] : rows)
            EXPECT_EQ(row->props().selected, c.chosen ? id == *c.chosen : id.isEmpty()) << id.toStdString();
        // The row may be absent or merely hidden, and both count as no link. The null test has to
        // come first, as isVisible() is called on the same pointer.
        EXPECT_EQ(picker->manageRow() != nullptr && picker->manageRow()->isVisible(), c.manage);
    }
}

// One picture of each family, drawn at one pixel a point (window scenes at half that), against
// the picture kept in the tree.
TEST_F(AgentsRendersSceneTest, OneSceneOfEachFamilyLooksAsItDid)
{
    // Eight cases for the eight known families: list, page, settings, repository, launch, board,
    // move and end. Light and dark alternate, so both looks are covered without drawing each
    // family twice.
    const struct
    {
        QString state;
        bool dark;
        const char *golden;
    } cases[] = {
        { u""_s, false, "agents-list-light.png" },
        { u"page-chat"_s, true, "agents-page-chat-dark.png" },
        { u"page-settings"_s, false, "agents-page-settings-light.png" },
        { u"repository-picker"_s, true, "agents-repository-picker-dark.png" },
        { u"new-cloud"_s, false, "agents-new-cloud-light.png" },
        { u"new-board"_s, true, "agents-new-board-dark.png" },
        { u"move-failed"_s, false, "agents-move-failed-light.png" },
        { u"end"_s, true, "agents-end-dark.png" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        // Both are process-wide, so without this a picture could depend on the scene drawn before
        // it and on the order of the cases.
        AgentsRenderSeed::reset();
        ConversationStore::disconnectAll();
        const std::unique_ptr<AgentsRenderScene> scene = shown(c.state, c.dark);
        ASSERT_TRUE(scene);
        QImage picture = LaunchRender::capture(scene->root(), 1);
        ASSERT_FALSE(picture.isNull());
        // Only scenes with a size of their own are halved, so 1440 by 900 becomes 720 by 450. A
        // kept picture must be made with the same steps, or the two cannot be compared.
        if (scene->size)
            picture = picture.scaled(picture.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A bound instead of an exact match, which tolerates slight differences in drawing but not
        // a changed layout.
        EXPECT_LT(RenderSheet::goldenDifference(picture,
                      RenderSheet::goldenPath(u"Quenby/Shell/Agents/Goldens"_s, QString::fromLatin1(c.golden))),
            0.02);
        scene->finish();
    }
}

// ---- The executable, as the render script runs it ------------------------------------------------

TEST(AgentsRendersTest, TheExecutableDrawsEveryStateOnceAndThePlaceholderForOthers)
{
    // A copy, because the unknown names are appended to it below and the lane's own table must
    // stay as it is.
    QStringList states = AgentsRenders::states();
    const QStringList unknown { u"Cards"_s, u"cards-smallest"_s, u"nonsense"_s, u"page-chat-ended"_s };
    states += unknown;
    std::vector<LaneRenderRuns::Run> runs;
    // The index ties everything together: the first runs line up one to one with the states, and
    // later the results do too. Even positions are light and odd ones dark.
    for (qsizetype i = 0; i < states.size(); ++i) {
        const QString &state = states.at(i);
        // Light and dark alternate down the table.
        runs.push_back({ u"--render-launch-agents"_s + (state.isEmpty() ? QString() : u"-"_s + state)
                + (i % 2 ? u"-dark"_s : u"-light"_s),
            u"agents-"_s + QString::number(i) + u".png"_s });
    }
    // The dark ones drawn light too, so every two states can be told apart in one look.
    const size_t named = runs.size();
    for (qsizetype i = 1; i < states.size(); i += 2) {
        runs.push_back(
            { u"--render-launch-agents"_s + (states.at(i).isEmpty() ? QString() : u"-"_s + states.at(i)) + u"-light"_s,
                u"agents-light-"_s + QString::number(i) + u".png"_s });
    }
    // One object serves all batches, so its folder holds all the pictures and the checks at the
    // end cover all the runs.
    const LaneRenderRuns lane;
    // A few at a time: each render is a whole application.
    std::vector<CommandLineRun> results;
    for (size_t first = 0; first < runs.size(); first += 4) {
        // The end is capped at the number of runs, since the last batch may have fewer than four.
        // The casts are there because iterator offsets are signed.
        const std::vector<LaneRenderRuns::Run> batch(
            runs.begin() + qsizetype(first), runs.begin() + qsizetype(std::min(first + 4, runs.size())));
        // Results are appended batch by batch, and everything below relies on results.at(i)
        // belonging to runs.at(i).
        const std::vector<CommandLineRun> done = lane.render(batch);
        results.insert(results.end(), done.begin(), done.end());
    }
    // Has to stop the test on a mismatch, as the loops below index both lists with the same
    // number.
    ASSERT_EQ(results.size(), runs.size());
    QMap<QString, QImage> lights;
    QMap<QString, QImage> darks;
    for (size_t i = named; i < runs.size(); ++i) {
        SCOPED_TRACE(runs.at(i).flag.toStdString());
        EXPECT_EQ(results.at(i).exit, 0) << results.at(i).err.toStdString();
        // Turns the run's position back into the state's: extra run k was made from state 2k + 1.
        // With 75 named runs, run 77 has k = 2 and shows states.at(5).
        lights.insert(states.at(qsizetype(2 * (i - named) + 1)), lane.picture(runs.at(i).output));
    }

    // Both start at the far end of the brightness scale, so the first picture of each look
    // replaces the starting value.
    double brightestDark = 0;
    double darkestLight = 255;
    for (qsizetype i = 0; i < states.size(); ++i) {
        const QString &state = states.at(i);
        SCOPED_TRACE(runs.at(size_t(i)).flag.toStdString());
        const CommandLineRun &result = results.at(size_t(i));
        ASSERT_EQ(result.exit, 0) << result.err.toStdString();
        const QImage picture = lane.picture(runs.at(size_t(i)).output);
        ASSERT_FALSE(picture.isNull());
        const bool placeholder = unknown.contains(state);
        const Size size = placeholder ? Size::window : AgentsRenders::route(state).size;
        switch (size) {
        case Size::window:
            // Twice the 1440 by 900 points of a window scene: the executable draws two pixels a
            // point. The smallest size doubles likewise, from 824 by 640 to 1648 by 1280.
            EXPECT_EQ(picture.size(), QSize(2880, 1800));
            break;
        case Size::smallest:
            EXPECT_EQ(picture.size(), QSize(1648, 1280));
            break;
        case Size::fitting:
            // Its own size and the margin on each side, far smaller than a window.
            EXPECT_GE(picture.width(), 2 * (2 * AgentsRenders::pieceMargin + 300));
            EXPECT_LT(picture.width(), 2880);
            EXPECT_LT(picture.height(), 1800);
            break;
        }
        const double cover = LaneRenderRuns::cover(picture);
        // A terminal fills the page with its own ground, a dialog has little but its frame:
        // both still cover twice what the placeholder's three lines do.
        if (placeholder) {
            EXPECT_LT(cover, 0.015);
        } else {
            EXPECT_GT(cover, 0.03) << "drawn like the placeholder";
        }
        const double luminance = LaneRenderRuns::luminance(picture);
        // Odd positions were requested dark. Placeholders count here as well, so they too have to
        // follow the requested look.
        if (i % 2)
            brightestDark = std::max(brightestDark, luminance);
        else
            darkestLight = std::min(darkestLight, luminance);
        // The extra runs already put the light pictures of the odd states into the map, so the
        // light map ends up covering the whole table while the dark one covers every second state.
        if (!placeholder)
            (i % 2 ? darks : lights).insert(state, picture);
    }
    // Comparing the two extremes is enough to show that each dark picture is darker than each
    // light one, whatever their states.
    EXPECT_LT(brightestDark, darkestLight);
    expectDistinctPictures(lights);
    expectDistinctPictures(darks);

    // Nothing reached the platform or the daemon, and nothing was kept beyond the pictures.
    EXPECT_EQ(lane.world.requests(), QStringList());
    EXPECT_EQ(lane.world.daemonOps(), QStringList());
    EXPECT_EQ(lane.world.filesLeft(CommandLineWorld::ownFolders()), QStringList());
}

} // namespace
} // namespace quenby::test
