/*
 * Draws the agent page header, its repository popover and its More menu to images in light and
 * dark, with a few checks that hold whatever the colours: minimum widths, where the popover hangs,
 * and that the arrow marks leave ink. AgentPageHeaderWorld supplies the model, the shell and the
 * props. Tests that need repositories, clones or restarts put them into the model through
 * PlatformModel::Context before a bar is built.
 */
#include "Shell/Agent/AgentPageHeaderBar.h"

#include "Design/Appearance.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Agent/AgentHeaderIconButton.h"
#include "Shell/Agent/AgentPageHeaderRules.h"
#include "Shell/Agent/AgentPageMoreMenu.h"
#include "Files/RepositoryClone.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Kit/KitMotion.h"
#include "Design/WorkspaceTheme.h"

#include "AgentPageHeaderFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The header at one width in both appearances, one scene under another.
void renderHeaders(const QString &name, int width, AgentPageHeaderWorld &world,
    const QList<std::pair<QString, AgentPageHeaderBar::Props>> &scenes)
{
    RenderSheet sheet(name, 1);
    for (const auto &[caption, props] : scenes) {
        auto *bar = new AgentPageHeaderBar(props);
        // The width is fixed before the bar joins the sheet, so the sheet can't size it
        // differently and the two calls below show two real widths.
        bar->setFixedWidth(width);
        sheet.add(caption, bar);
    }
    const QImage image = sheet.renderAll();
    EXPECT_GE(image.width(), width);
    (void)world;
}

TEST(AgentPageHeaderBarRenderTest, TheHeaderInItsStates)
{
    AgentPageHeaderWorld world;
    // Visiting the list and then the agent leaves a page behind the current one, which is what
    // makes the back button show.
    world.shell->setSection(AppSection::of(AppSection::Page::platformAgents));
    world.shell->setSection(AppSection::agent(AgentPageHeaderWorld::running.toString()));
    PlatformModel::Context(world.model).setRepositories({ { AgentPageHeaderWorld::running.toString(),
        { PlatformWorkspaceRepository(u"site"_s, u"fix-nav"_s, true, std::nullopt, u"acme/site"_s, 2, 1),
            PlatformWorkspaceRepository(u"."_s, u"main"_s, false, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt) } } });
    // Concerns the onAway scene alone; the running agent keeps its ordinary state.
    PlatformModel::Context(world.model).setRestartsUnderWay({ AgentPageHeaderWorld::onAway.toString() });

    AgentPageHeaderBar::Props running = world.props(AgentPageHeaderWorld::running);
    // The variants are copies, so changing one leaves the scene it came from as it was.
    AgentPageHeaderBar::Props terminal = running;
    terminal.tab = AgentPageTab::shell;
    terminal.panelFull = true;
    terminal.presyncFailure = u"That computer isn’t answering, so no copy can be kept there right now."_s;
    AgentPageHeaderBar::Props archived = world.props(AgentPageHeaderWorld::archived);
    AgentPageHeaderBar::Props starting = archived;
    starting.starting = true;
    const QList<std::pair<QString, AgentPageHeaderBar::Props>> scenes {
        { u"running, chat"_s, running },
        { u"terminal tab, full size, copy failure"_s, terminal },
        { u"archived"_s, archived },
        { u"archived, starting"_s, starting },
        { u"restart under way"_s, world.props(AgentPageHeaderWorld::onAway) },
        { u"ended"_s, world.props(AgentPageHeaderWorld::ended) },
        { u"record missing"_s, world.props(u"agt-00000000e404") },
    };
    // The same props serve both widths; renderHeaders makes new bars from them each time.
    renderHeaders(u"agent-page-header-wide"_s, 1180, world, scenes);
    renderHeaders(u"agent-page-header-narrow"_s, 720, world, scenes);
}

TEST(AgentPageHeaderBarRenderTest, TheRepositoryPopoverOpensUnderTheLineAtEachWidth)
{
    AgentPageHeaderWorld world;
    const QString agent = AgentPageHeaderWorld::running.toString();
    PlatformModel::Context(world.model).setRepositories({ { agent,
        { PlatformWorkspaceRepository(u"site"_s, u"fix-nav"_s, true, std::nullopt, u"acme/site"_s, 2, 1),
            PlatformWorkspaceRepository(u"docs"_s, u"main"_s, false, std::nullopt, u"acme/docs"_s, 0, 3),
            PlatformWorkspaceRepository(u"."_s, u"main"_s, false, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt) } } });
    // A failed clone beside the three listed repositories adds the clone line, whose presence is
    // asserted before the click.
    PlatformModel::Context(world.model).setClones(
        { { agent, RepositoryClone(u"acme/app"_s, RepositoryClone::Phase::failed, std::nullopt, u"repo_too_large"_s) } });
    // Two widths by two appearances give four images, such as
    // agent-page-repositories-820-light@2x.
    for (const int width : { 820, 1280 }) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            const ScopedAppearance pinned(appearance);
            // With motion off the popover doesn't have to travel to its final place, so its frame
            // can be measured soon after the click.
            const KitMotion::Pin still(false);
            QWidget window;
            window.setAttribute(Qt::WA_DontShowOnScreen);
            auto *bar = new AgentPageHeaderBar(world.props(AgentPageHeaderWorld::running), &window);
            window.resize(width, 720);
            // The window has no layout, so the bar's place and height are set by hand.
            bar->setGeometry(0, 0, width, bar->sizeHint().height());
            window.show();
            // Showing and layout have to settle before the line is looked up and clicked.
            QApplication::processEvents();
            auto *line = byIdentifier<QAbstractButton>(window, u"agent-page-repository"_s);
            ASSERT_NE(line, nullptr);
            ASSERT_TRUE(shownIn(window, byIdentifier(window, u"agent-page-clone"_s)));
            line->click();
            QApplication::processEvents();
            // The panel is searched for in the whole window, because it hangs below the line and
            // not within it.
            auto *pull = byIdentifier<QWidget>(window, u"repository-panel"_s);
            ASSERT_NE(pull, nullptr);
            // The popover hangs under the line, inside the window.
            EXPECT_GE(frameIn(window, *pull).top(), frameIn(window, *line).bottom());
            EXPECT_LE(frameIn(window, *pull).right(), width);
            RenderSheet::save(RenderSheet::grab(window, 2),
                u"agent-page-repositories-%1-%2@2x"_s.arg(width).arg(
                    appearance == Appearance::light ? u"light"_s : u"dark"_s));
        }
    }
}

TEST(AgentPageHeaderBarRenderTest, TheOpenMoreMenu)
{
    AgentPageHeaderWorld world;
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        AgentPageHeaderBar bar(world.props(AgentPageHeaderWorld::onAway));
        layOut(bar, 1000);
        QMenu *menu = bar.moreMenu()->open(false);
        // The menu itself becomes picture 0 and its submenus follow from 1 in menu order. Submenus
        // of submenus are not collected.
        QList<QMenu *> menus { menu };
        for (QAction *item : menu->actions()) {
            if (item->menu())
                menus.append(item->menu());
        }
        int index = 0;
        for (QMenu *each : menus) {
            each->setAttribute(Qt::WA_DontShowOnScreen);
            // Polishing and sizing normally come with showing a menu. Here they are done by hand
            // before the grab, so the picture has the final fonts and size.
            each->ensurePolished();
            each->adjustSize();
            QImage image = RenderSheet::grab(*each, 2);
            RenderSheet::save(image,
                u"agent-page-more-menu-%1-%2@2x"_s.arg(index++).arg(
                    appearance == Appearance::light ? u"light"_s : u"dark"_s));
            EXPECT_GT(each->width(), 100);
        }
    }
}

} // namespace
} // namespace quenby::test

namespace quenby::test {
namespace {

TEST(AgentPageHeaderBarRenderTest, TheFullSizeArrowsAreDrawn)
{
    for (const bool full : { false, true }) {
        SCOPED_TRACE(full);
        const QString symbol = AgentPageHeaderRules::fullSizeSymbol(full);
        // Stops here when the symbol name is unknown, so an empty picture below points to the
        // drawing and not to the name.
        ASSERT_TRUE(SymbolImage::known(symbol));
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, which could be taken for ink.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        AgentHeaderIconButton::paintMark(painter, symbol, QRectF(0, 0, 40, 40), 20, Qt::black);
        // Ends the painting before the pixels are read.
        painter.end();
        EXPECT_FALSE(inkedBounds(image).isEmpty());
    }
}

} // namespace
} // namespace quenby::test
