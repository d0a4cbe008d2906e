#include "Shell/AgentWeb/AgentWebTab.h"

#include "Platform/PlatformWords.h"
#include "Presentation/PaneTabsWords.h"
#include "Shell/AgentWeb/AgentWebBody.h"
#include "Shell/AgentWeb/AgentWebPreview.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitPaneTab.h"
#include "Shell/Kit/KitPaneView.h"
#include "Shell/Kit/KitPanelClose.h"
#include "Shell/Kit/KitPanes.h"
#include "Shell/Kit/PanelCloseKey.h"
#include "Shell/Terminal/AgentPaneTabs.h"
#include "Shell/Terminal/TerminalShortcuts.h"

#include "Quenby/Shell/AgentWeb/AgentWebWorld.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"
#include "Support/UntilDone.h"

#include <QLabel>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quenby::test::runTask;

namespace quenby {
namespace {

PaneTabs webTabsOf(const QStringList &tabs, std::optional<QString> selected, const QString &focused = u"p1"_s)
{
    return PaneTabs(PaneTabs::Node::pane(PaneTabs::Pane { u"p1"_s, tabs, std::move(selected) }), focused, 2);
}

class AgentWebTabTest : public test::AgentWebWorld
{
public:
    std::shared_ptr<AgentPaneTabs> paneTabs(PaneTabs layout = AgentPaneTabs::defaultLayout(AgentPaneTabs::Kind::web))
    {
        // A model without a store: the tests read it back, nothing is kept.
        return std::make_shared<AgentPaneTabs>(agent, AgentPaneTabs::Kind::web, nullptr, std::move(layout));
    }

    PlatformAgent platformAgent(PlatformAgentState state = PlatformAgentState::idle) const
    {
        PlatformAgent made;
        made.id = agent;
        made.name = u"Preview agent"_s;
        made.state = state;
        return made;
    }

    AgentWebTab &tab(std::shared_ptr<AgentPaneTabs> tabs, bool live, QMap<QString, QString> samples = {},
        PlatformAgentState state = PlatformAgentState::idle)
    {
        m_tab = new AgentWebTab({ .agent = platformAgent(state),
            .platform = model.get(),
            .live = live,
            .samples = std::move(samples),
            .tabs = std::move(tabs),
            .webs = webs.get(),
            .opener = opener });
        KitLayout::Column({ KitLayout::Aligned { m_tab, {}, 1 } }).attachTo(&window);
        showWindow(QSize(900, 500));
        return *m_tab;
    }

    [[nodiscard]] static bool listening(int port)
    {
        QTcpSocket socket;
        socket.connectToHost(u"127.0.0.1"_s, quint16(port));
        return socket.waitForConnected(test::untilDoneMs);
    }

private:
    AgentWebTab *m_tab = nullptr;
};

TEST_F(AgentWebTabTest, AnAgentThatCannotServeShowsItsSentenceWithTheCloseButtonAndNoPanes)
{
    PanelCloseKey::set(window, [] {});
    showWindow();
    for (const PlatformAgentState state :
        { PlatformAgentState::created, PlatformAgentState::failed, PlatformAgentState::terminated }) {
        SCOPED_TRACE(state.raw().toStdString());
        auto *view = new AgentWebTab({ .agent = platformAgent(state),
                                         .platform = model.get(),
                                         .live = true,
                                         .tabs = paneTabs(),
                                         .webs = webs.get() },
            &window);
        view->setGeometry(0, 0, 800, 400);
        view->show();
        ASSERT_NE(view->sentence(), nullptr);
        EXPECT_EQ(view->sentence()->text(), PlatformWords::notTalking(state));
        EXPECT_EQ(view->sentence()->textFormat(), Qt::PlainText);
        EXPECT_LE(view->sentence()->width(), AgentWebTab::sentenceWidth);
        EXPECT_EQ(view->panesArea(), nullptr);
        EXPECT_EQ(test::byIdentifier(*view, u"agent-web"_s), nullptr);
        ASSERT_NE(view->panelClose(), nullptr);
        EXPECT_TRUE(view->panelClose()->isVisibleTo(view));
        const QRect close = view->panelClose()->geometry();
        EXPECT_EQ(close.top(), AgentWebTab::closeInset);
        EXPECT_EQ(view->width() - close.right() - 1, AgentWebTab::closeInset);
        delete view;
    }
    // Nothing tried to show a page.
    EXPECT_TRUE(pages.isEmpty());
}

TEST_F(AgentWebTabTest, EveryOtherStateShowsThePanes)
{
    for (const PlatformAgentState &state :
        std::initializer_list<PlatformAgentState> { PlatformAgentState::starting, PlatformAgentState::suspended,
            PlatformAgentState::archived, PlatformAgentState::moving, PlatformAgentState::fromRaw(u"rebooting"_s) }) {
        SCOPED_TRACE(state.raw().toStdString());
        auto *view = new AgentWebTab({ .agent = platformAgent(state), .live = false, .tabs = paneTabs() }, &window);
        EXPECT_EQ(view->sentence(), nullptr);
        ASSERT_NE(view->panesArea(), nullptr);
        EXPECT_EQ(view->panesArea()->objectName(), u"agent-web"_s);
        EXPECT_NE(view->shortcuts(), nullptr);
        delete view;
    }
}

TEST_F(AgentWebTabTest, AStateChangeSwapsTheSentenceAndThePanes)
{
    const std::shared_ptr<AgentPaneTabs> tabs = paneTabs();
    AgentWebTab &view = tab(tabs, false, {}, PlatformAgentState::created);
    ASSERT_NE(view.sentence(), nullptr);
    AgentWebTab::Props props = view.props();
    props.agent.state = PlatformAgentState::running;
    view.setProps(props);
    EXPECT_EQ(view.sentence(), nullptr);
    ASSERT_NE(view.panes(), nullptr);
    EXPECT_EQ(test::byIdentifier(window, u"agent-web"_s), view.panesArea());
    props.agent.state = PlatformAgentState::terminated;
    view.setProps(props);
    EXPECT_EQ(view.panes(), nullptr);
    EXPECT_EQ(view.sentence()->text(), PlatformWords::notTalking(PlatformAgentState::terminated));
}

TEST_F(AgentWebTabTest, LiveTitlesAreTheAddressesWithoutTheirSchemes)
{
    const std::shared_ptr<AgentPaneTabs> tabs = paneTabs(webTabsOf({ u"web-1"_s, u"web-2"_s, u"web-3"_s }, u"web-1"_s));
    struct Case
    {
        QString tab;
        QString address;
        QString title;
    };
    const QList<Case> cases {
        { u"web-1"_s, u"https://example.com/docs"_s, u"example.com/docs"_s },
        { u"web-2"_s, u"http://example.org/"_s, u"example.org/"_s },
    };
    for (const Case &c : cases)
        runTask(web(c.tab).go(BrowserAddress::parse(c.address)));
    AgentWebTab &view = tab(tabs, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab.toStdString());
        EXPECT_EQ(view.title(c.tab), c.title);
    }
    // A tab that has shown nothing yet.
    EXPECT_EQ(view.title(u"web-3"_s), PaneTabsWords::newPreview());
    EXPECT_EQ(view.title(u"web-3"_s), u"New preview"_s);
    // Drawing the bar made a model for every tab, the same the registry answers.
    EXPECT_EQ(view.model(u"web-3"_s), &web(u"web-3"_s));

    // An agent port keeps its bar form as the title.
    runTask(web(u"web-3"_s).go(BrowserAddress::typed(u"3000"_s)));
    EXPECT_EQ(view.title(u"web-3"_s), u"localhost:3000"_s);
    // The bar follows the page's address by itself.
    KitPaneTab *shown = view.panes()->pane(u"p1"_s)->tab(u"web-3"_s);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->props().title, u"localhost:3000"_s);
}

TEST_F(AgentWebTabTest, AStillPageTitlesFromItsSamplesAndNeverWritesAnAddress)
{
    const std::shared_ptr<AgentPaneTabs> tabs = paneTabs(webTabsOf({ u"web-1"_s, u"web-2"_s }, u"web-1"_s));
    AgentWebTab &view = tab(tabs, false, { { u"web-1"_s, u"http://localhost:5173/app"_s } });

    EXPECT_EQ(view.title(u"web-1"_s), u"localhost:5173/app"_s);
    EXPECT_EQ(view.title(u"web-2"_s), u"New preview"_s);
    EXPECT_EQ(view.model(u"web-1"_s), nullptr);
    auto *preview = qobject_cast<AgentWebPreview *>(view.panes()->contentOf(u"web-1"_s));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->props().live);
    EXPECT_EQ(preview->body()->text(), u"http://localhost:5173/app"_s);
    EXPECT_EQ(preview->body()->area(), AgentWebBody::Area::message);
    EXPECT_TRUE(tabs->addresses().isEmpty());
    EXPECT_TRUE(pages.isEmpty());
}

TEST_F(AgentWebTabTest, NewPropsReachThePreviewsAlreadyBuilt)
{
    const std::shared_ptr<AgentPaneTabs> tabs = paneTabs();
    AgentWebTab &view = tab(tabs, false, { { u"web-1"_s, u"localhost:3000"_s } });
    auto *preview = qobject_cast<AgentWebPreview *>(view.panes()->contentOf(u"web-1"_s));
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->props().model, nullptr);

    AgentWebTab::Props props = view.props();
    props.live = true;
    view.setProps(props);
    EXPECT_EQ(view.panes()->contentOf(u"web-1"_s), preview);
    EXPECT_TRUE(preview->props().live);
    EXPECT_EQ(preview->props().model, &web(u"web-1"_s));
    // Now live, the preview started its model, which listed the ports.
    EXPECT_TRUE(test::spinFor([&] { return web(u"web-1"_s).listed(); }));
    EXPECT_TRUE(preview->body()->text().isEmpty());
}

TEST_F(AgentWebTabTest, ALivePreviewKeepsItsTabsLastAddress)
{
    const std::shared_ptr<AgentPaneTabs> tabs = paneTabs();
    AgentWebTab &view = tab(tabs, true);
    auto *preview = qobject_cast<AgentWebPreview *>(view.panes()->contentOf(u"web-1"_s));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->props().live);

    preview->body()->submit(u"3000"_s);
    EXPECT_EQ(tabs->address(u"web-1"_s), u"localhost:3000"_s);
    preview->body()->submit(u"https://example.com/"_s);
    EXPECT_EQ(tabs->address(u"web-1"_s), u"https://example.com/"_s);
    // A refusal changes no address, and so keeps the last.
    preview->body()->submit(u"70000"_s);
    EXPECT_EQ(tabs->address(u"web-1"_s), u"https://example.com/"_s);
}

TEST_F(AgentWebTabTest, ClosingATabStopsOnlyThatTabsPreview)
{
    const std::shared_ptr<AgentPaneTabs> tabs = paneTabs(webTabsOf({ u"web-1"_s, u"web-2"_s }, u"web-1"_s));
    AgentWebTab &view = tab(tabs, true);
    QPointer<AgentWeb> first = view.model(u"web-1"_s);
    QPointer<AgentWeb> second = view.model(u"web-2"_s);
    ASSERT_TRUE(first && second && first != second);
    const QUuid firstCard = first->card();
    runTask(first->go(BrowserAddress::typed(u"3000"_s)));
    runTask(second->go(BrowserAddress::typed(u"4000"_s)));
    ASSERT_EQ(first->forwards().size(), 1);
    ASSERT_EQ(second->forwards().size(), 1);
    const int firstLocal = first->forwards().first().local;
    const int secondLocal = second->forwards().first().local;
    ASSERT_TRUE(listening(firstLocal));

    view.close(u"web-1"_s);

    EXPECT_EQ(tabs->layout().tabs(), QStringList { u"web-2"_s });
    EXPECT_FALSE(tabs->address(u"web-1"_s).has_value());
    EXPECT_EQ(webs->card(firstCard), nullptr);
    EXPECT_TRUE(!first || first->forwards().isEmpty());
    EXPECT_TRUE(test::spinFor([&] { return !listening(firstLocal); }));
    EXPECT_EQ(webs->card(second->card()), second.data());
    EXPECT_EQ(second->forwards().size(), 1);
    EXPECT_TRUE(listening(secondLocal));
    // The tab opened again is a new preview.
    EXPECT_NE(view.model(u"web-1"_s)->card(), firstCard);
}

TEST_F(AgentWebTabTest, ClosingTheOnlyTabLeavesOneNewEmptyTab)
{
    const std::shared_ptr<AgentPaneTabs> tabs = paneTabs();
    AgentWebTab &view = tab(tabs, true);
    runTask(view.model(u"web-1"_s)->go(BrowserAddress::parse(u"https://example.com/"_s)));

    // Through the tab's own close control.
    KitPaneTab *only = view.panes()->pane(u"p1"_s)->tab(u"web-1"_s);
    ASSERT_NE(only, nullptr);
    // A copy: the call redraws the bar, and the tab's own props go with it.
    const std::function<void()> closeOnly = only->props().close;
    closeOnly();

    EXPECT_EQ(tabs->layout().tabs(), QStringList { u"web-2"_s });
    EXPECT_EQ(view.title(u"web-2"_s), u"New preview"_s);
    EXPECT_TRUE(view.model(u"web-2"_s)->address().isEmpty());
}

TEST_F(AgentWebTabTest, TheCloseShortcutWithoutASelectedTabChangesNothing)
{
    for (const QString &focused : { u"p1"_s, u"p9"_s }) {
        SCOPED_TRACE(focused.toStdString());
        const PaneTabs layout = webTabsOf(
            { u"web-1"_s, u"web-2"_s }, focused == u"p1"_s ? std::nullopt : std::optional(u"web-1"_s), focused);
        const std::shared_ptr<AgentPaneTabs> tabs = paneTabs(layout);
        auto *view = new AgentWebTab({ .agent = platformAgent(), .live = false, .tabs = tabs }, &window);
        view->shortcuts()->props().close();
        EXPECT_EQ(tabs->layout(), layout);
        delete view;
    }
}

TEST_F(AgentWebTabTest, TheShortcutsAddSplitCycleAndPickTabs)
{
    const std::shared_ptr<AgentPaneTabs> tabs = paneTabs();
    AgentWebTab &view = tab(tabs, false);
    const TerminalShortcuts::Props keys = view.shortcuts()->props();

    keys.add();
    EXPECT_EQ(tabs->layout().tabs(), (QStringList { u"web-1"_s, u"web-2"_s }));
    EXPECT_EQ(tabs->layout().current(), u"web-2"_s);
    keys.previous();
    EXPECT_EQ(tabs->layout().current(), u"web-1"_s);
    keys.number(2);
    EXPECT_EQ(tabs->layout().current(), u"web-2"_s);

    keys.split();
    ASSERT_TRUE(tabs->layout().isSplit());
    EXPECT_TRUE(tabs->layout().root.asSplit()->horizontal);
    EXPECT_EQ(tabs->layout().current(), u"web-3"_s);
    keys.splitDown();
    EXPECT_EQ(tabs->layout().current(), u"web-4"_s);
    EXPECT_EQ(tabs->layout().panes().size(), 3);
    // The panes follow the layout.
    EXPECT_NE(view.panes()->contentOf(u"web-4"_s), nullptr);

    keys.close();
    EXPECT_FALSE(tabs->layout().tabs().contains(u"web-4"_s));
    // The bar's own buttons do the same as the keys.
    view.panes()->props().add();
    EXPECT_TRUE(tabs->layout().tabs().contains(u"web-4"_s));
}

} // namespace
} // namespace quenby
