/*
 * Draws the sidebar in five states onto one sheet, then checks that the image exists and shows the
 * sidebar's ground colour. Each state gets a world of its own, so the section, account and agents
 * set for one cannot leak into another. The setup runs before the sidebar is made, so the drawing
 * shows what a sidebar picks up from an already filled model, not how it follows later changes.
 */
#include "Shell/ShellSidebar.h"

#include "Shell/Kit/KitNavRow.h"
#include "Shell/ProfileFooter.h"
#include "Design/WorkspaceTheme.h"

#include "ShellSidebarFixture.h"
#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A filled platform: two boards, agents on them and off them, one asleep with an approval.
void fillRenderPlatform(SidebarWorld &world)
{
    world.boards->setBoards({ PlatformBoard(u"brd-1"_s, u"Launch week"_s), PlatformBoard(u"brd-2"_s, u"Research"_s) });
    world.publishSupport(PlatformSupport::present({}));
    // The five agents without a board have falling minutes, 40, 35, 20, 10 and 5, so newest first
    // gives the same order as the list published below.
    PlatformAgent asking = SidebarWorld::agent(u"fix-login"_s, PlatformAgentState::suspended, 40);
    asking.name = u"Fix the login redirect"_s;
    // A suspended agent with an approval counts as needing the user. With the waitingUser agent on
    // brd-1 that makes two for the badge, out of seven agents.
    asking.waiting = PlatformWaiting { u"apr-1"_s, u"Push the branch?"_s };
    PlatformAgent docs = SidebarWorld::agent(u"docs"_s, PlatformAgentState::running, 35);
    docs.name = u"Write the API docs"_s;
    PlatformAgent triage = SidebarWorld::agent(u"triage"_s, PlatformAgentState::idle, 20);
    triage.name = u"Triage new issues"_s;
    PlatformAgent moving = SidebarWorld::agent(u"bench"_s, PlatformAgentState::moving, 10);
    moving.name = u"Benchmark the parser"_s;
    PlatformAgent failed = SidebarWorld::agent(u"deps"_s, PlatformAgentState::failed, 5);
    failed.name = u"Upgrade dependencies with a long name"_s;
    world.publishAgents({ asking, docs, triage, moving, failed,
        SidebarWorld::agent(u"on-board"_s, PlatformAgentState::waitingUser, 50, u"brd-1"_s),
        SidebarWorld::agent(u"on-board-2"_s, PlatformAgentState::running, 50, u"brd-2"_s) });
}

} // namespace

TEST(ShellSidebarRenderTest, RendersTheSidebarInItsStates)
{
    struct State
    {
        QString caption;
        std::function<void(SidebarWorld &)> setUp;
    };
    const std::vector<State> states {
        { u"signed in, agents and boards"_s,
            [](SidebarWorld &world) {
                fillRenderPlatform(world);
                world.owner.signIn(
                    u"Ada Quill"_s, u"ada@example.com"_s, R"({"plan":"pro","credits":{"left":0.8,"kind":"monthly"}})");
                // Opening a loose agent's page draws that agent's row as selected.
                world.shell->setSection(AppSection::agent(u"docs"_s));
            } },
        { u"signed out"_s, [](SidebarWorld &) {} },
        { u"free plan, flagged"_s,
            [](SidebarWorld &world) {
                fillRenderPlatform(world);
                world.owner.signIn(
                    u"Bo"_s, u"bo@example.com"_s, R"({"plan":"free","credits":{"left":0.6,"kind":"monthly"}})");
            } },
        { u"free plan, long name, flag over the corner"_s,
            [](SidebarWorld &world) {
                fillRenderPlatform(world);
                world.owner.signIn(u"Ada Quill-Lovelace"_s, u"ada@example.com"_s,
                    R"({"plan":"free","credits":{"left":0.6,"kind":"monthly"}})");
                // The settings page selects the footer, so the flag is drawn together with the
                // selected fill.
                world.shell->setSection(AppSection::of(AppSection::Page::settings));
            } },
        { u"meter shown"_s,
            [](SidebarWorld &world) {
                fillRenderPlatform(world);
                // Same plan as the first state, but with nothing left and a renewal time.
                world.owner.signIn(u"Ada Quill"_s, u"ada@example.com"_s,
                    R"({"plan":"pro","credits":{"left":0,"kind":"monthly","renewsAt":"2026-04-01T00:00:00Z"}})");
            } },
    };

    // The sidebars hold plain pointers into these worlds, so the worlds must live until the sheet
    // is drawn. Being declared before the sheet, they are also destroyed after it. The unique_ptr
    // keeps each world at its address while the vector grows.
    std::vector<std::unique_ptr<SidebarWorld>> worlds;
    RenderSheet sheet(u"shell-sidebar"_s, int(states.size()));
    for (const State &state : states) {
        auto &world = *worlds.emplace_back(std::make_unique<SidebarWorld>());
        state.setUp(world);
        auto *sidebar = new ShellSidebar({ .shell = world.shell.get(), .account = world.owner.account.get() });
        sidebar->setFixedSize(232, 640);
        sheet.add(state.caption, sidebar);
    }
    const QImage light = sheet.renderAll();
    // Stops here on a null image, which has no pixel to read.
    ASSERT_FALSE(light.isNull());
    // The sidebar's own ground fills each column.
    EXPECT_EQ(light.pixelColor(20, 60).rgb(), WorkspaceTheme::sidebar().rgb());
}
