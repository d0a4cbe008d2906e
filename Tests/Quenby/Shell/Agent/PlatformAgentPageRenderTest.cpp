/*
 * Renders the agent page offscreen in light and dark, saves each image under a name built from
 * tab, width and look, and checks the card's fill and the panel's width on the way. RenderedPage
 * lists an agent, seeds a short conversation and shows a page already on the wanted tab; the tests
 * then grab it. The last test borrows that setup but has ShellPages build the page, so the real
 * tab layers are drawn.
 */
#include "Shell/Agent/PlatformAgentPage.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Agent/AgentPagePanel.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/AppShell.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/ShellPages.h"
#include "Design/WorkspaceTheme.h"

#include "Quenby/Shell/ShellFixture.h"
#include "Support/JsonText.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kAgentPageRendered = u"agt-00000000d001"_s;

// The tab layers of the renders: a line saying what would be there, so the card's own fill
// shows around it.
QWidget *agentPageStandIn(const QString &words)
{
    auto *layer = new QWidget;
    auto *label = new QLabel(words, layer);
    label->setTextFormat(Qt::PlainText);
    label->move(24, 24);
    return layer;
}

struct RenderedPage
{
    // Leaves the page shown and laid out, so a test can grab it at once. The record is published
    // before the page is made, because the page looks its agent up by id.
    explicit RenderedPage(AgentPageTab tab, int width)
    {
        WorkspaceFont::registerUnbundled();
        PlatformModel::Context(fixture.platform)
            .publishAgents({ *PlatformAgent::fromJSON(json(R"({"id": "agt-00000000d001", "name": "Lighthouse keeper",
                "state": "running", "profile": {"id": "prf-00000000d0p1"},
                "runtime": {"type": "claude-code", "version": "1"}, "placement": {"target": "cloud"}})")) });
        const std::shared_ptr<ConversationStore> store = ConversationStore::seeded(
            ConversationStore::platformSource(kAgentPageRendered, fixture.platform),
            { R"({"type":"state","state":{"turn":"idle"}})",
                R"({"type":"event","event":{"n":1,"kind":"user","text":"Check the release notes for typos."}})",
                R"({"type":"event","event":{"n":2,"kind":"message","text":"Two typos fixed in the notes; the links all answer."}})" });
        PlatformAgentPage::Deps deps;
        deps.terminalsTab = [](const PlatformAgent &, bool) { return agentPageStandIn(u"Terminal"_s); };
        deps.webTab = [](const PlatformAgent &, bool) { return agentPageStandIn(u"Web preview"_s); };
        page = std::make_unique<PlatformAgentPage>(PlatformAgentPage::Props {
            .id = kAgentPageRendered,
            .model = &fixture.platform,
            .store = store,
            .shell = fixture.shell.get(),
            .files = false,
            .seed = { .tab = tab },
            .deps = std::move(deps),
        });
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(width, 640);
        page->show();
        QCoreApplication::processEvents();
        // The size is asked for again once the show has been handled, so the grab has the width
        // under test even if showing changed it.
        page->resize(width, 640);
        QCoreApplication::processEvents();
    }

    QImage render(const QString &name)
    {
        QImage image = RenderSheet::grab(*page, 2);
        RenderSheet::save(image, name);
        return image;
    }

    // The card's fill a little inside its top-left corner, away from the layer's words.
    QColor cardFill(const QImage &image) const
    {
        // The card's frame is in the panel's coordinates, so it is moved by the panel's position
        // into the page's. The sample lies 20 px in from the right and bottom edges and is doubled
        // for the 2x image: a right edge at 980 is read at pixel 1920.
        const QRect card = page->panel()->cardFrame().translated(page->panel()->pos());
        return image.pixelColor((card.right() - 20) * 2, (card.bottom() - 20) * 2);
    }

    // Declared before the page and so destroyed after it: the page holds plain pointers to this
    // fixture's platform and shell.
    ShellFixture fixture;
    std::unique_ptr<PlatformAgentPage> page;
};

} // namespace

TEST(PlatformAgentPageRenderTest, TheWebTabAtEachWidthInBothAppearances)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        // With motion off the panel is at its full width at once, and the grab can't catch it half
        // way through its slide.
        const KitMotion::Pin still(false);
        const QString look = appearance == Appearance::light ? u"light"_s : u"dark"_s;
        for (const int width : { 819, 820, 1000 }) {
            SCOPED_TRACE(width);
            RenderedPage rendered(AgentPageTab::web, width);
            const QImage image = rendered.render(u"agent-page-web-%1-%2@2x"_s.arg(width).arg(look));
            EXPECT_TRUE(sameColor(rendered.cardFill(image), WorkspaceTheme::surface()));
            // At 819 the panel covers the page. At 820 it is 420 wide, which leaves 400 for the
            // chat, and at 1000 it is 560.
            EXPECT_EQ(rendered.page->panel()->width(), width < 820 ? width : (width == 820 ? 420 : 560));
        }
    }
}

TEST(PlatformAgentPageRenderTest, TheTerminalTabsCardTakesTheBackgroundAndTheOthersTheSurface)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        const QString look = appearance == Appearance::light ? u"light"_s : u"dark"_s;
        RenderedPage terminal(AgentPageTab::shell, 1000);
        const QImage shell = terminal.render(u"agent-page-terminal-1000-%1@2x"_s.arg(look));
        EXPECT_TRUE(sameColor(terminal.cardFill(shell), WorkspaceTheme::background()));
        RenderedPage chat(AgentPageTab::chat, 1000);
        chat.render(u"agent-page-chat-1000-%1@2x"_s.arg(look));
        // Chat has no panel, so there is no card whose fill could be checked; the image is saved
        // all the same.
        EXPECT_FALSE(chat.page->panel()->isVisible());
    }
}

TEST(PlatformAgentPageRenderTest, ThePageAsTheWindowMakesItWithItsRealTabs)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        const QString look = appearance == Appearance::light ? u"light"_s : u"dark"_s;
        for (const AgentPageTab tab : { AgentPageTab::web, AgentPageTab::shell }) {
            RenderedPage world(AgentPageTab::chat, 1000);
            // The tab is handed over through the shell, as nothing seeds the page made below: it
            // has to pick the tab up from there when it is shown.
            world.fixture.shell->setAgentTab(kAgentPageRendered, tab);
            std::unique_ptr<QWidget> page(
                ShellPages::make(AppSection::agent(kAgentPageRendered), *world.fixture.shell, {}));
            auto *agentPage = qobject_cast<PlatformAgentPage *>(page.get());
            ASSERT_NE(agentPage, nullptr);
            page->setAttribute(Qt::WA_DontShowOnScreen);
            page->resize(1000, 640);
            page->show();
            QCoreApplication::processEvents();
            EXPECT_EQ(agentPage->tab(), tab);
            ASSERT_NE(agentPage->layer(tab), nullptr);
            QImage image = RenderSheet::grab(*page, 2);
            RenderSheet::save(image, u"agent-page-window-%1-%2@2x"_s.arg(tab.raw(), look));
        }
    }
}
