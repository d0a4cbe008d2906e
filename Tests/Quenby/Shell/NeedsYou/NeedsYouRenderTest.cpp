/*
 * Draws the needs-you page and its pieces to pictures and checks what can be told from them: light
 * and dark must differ, labels must not be cut, and given texts must show. One sample account
 * feeds three of the tests. Whole pages go through renderPage, while single widgets become
 * labelled cells on a RenderSheet. In each test the world is built before the page or sheet, since
 * their widgets point into it.
 */
#include "Shell/NeedsYou/NeedsYouPage.h"

#include "Platform/PlatformProfileSummary.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/ProfileTile.h"
#include "Shell/NeedsYou/BoardMiniMap.h"
#include "Shell/NeedsYou/NeedsYouCard.h"
#include "Shell/NeedsYou/NeedsYouRunningRow.h"

#include "Quenby/Shell/NeedsYou/NeedsYouWorld.h"
#include "Support/RenderChecks.h"
#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The sample account: two asks (one live, one asleep with the question it recorded), three
// agents at work, one of them on a board the boards list does not know.
void needsYouSample(NeedsYouWorld &world)
{
    PlatformBoard ops(u"brd-ops"_s, u"Ops <b>board</b>"_s);
    // A map of this board meets a repeated agent and a missing one: agt-ada has a second card of
    // the kind "terminal", and agt-gone is not in the agent list below. One card sits at y = -240,
    // so the origin is not the top of the layout.
    ops.layout.cards = { NeedsYouWorld::card(u"agt-ada"_s, 0, 0), NeedsYouWorld::card(u"agt-bo"_s, 600, 260),
        NeedsYouWorld::card(u"agt-cy"_s, 1200, 0), NeedsYouWorld::card(u"agt-gone"_s, 600, -240),
        NeedsYouWorld::card(u"agt-ada"_s, 1700, 300, u"terminal"_s) };
    BoardEdge first;
    first.from = u"agt-ada"_s;
    first.to = u"agt-bo"_s;
    BoardEdge second;
    second.from = u"agt-bo"_s;
    second.to = u"agt-cy"_s;
    ops.edges = { first, second };
    // Dee's board below, brd-lost, is not in this list, which makes it the one that cannot be
    // named.
    world.boards({ ops, PlatformBoard(u"brd-web"_s, u"Website"_s) });
    // Some names carry markup and one is very long, so the pictures show how labels treat both.
    // The order matters: tests below take agents by index, 0 for Ada, 2 for Bo and 3 for Cy.
    world.list({
        NeedsYouWorld::agent(
            u"agt-ada"_s, u"Ada"_s, PlatformAgentState::waitingUser, NeedsYouWorld::at(11, 55), u"brd-ops"_s),
        NeedsYouWorld::asleepAsking(
            u"agt-juniper"_s, u"Juniper <i>night</i>"_s, u"Push to origin/main?"_s, NeedsYouWorld::at(9, 0)),
        NeedsYouWorld::agent(u"agt-bo"_s, u"Bo"_s, PlatformAgentState::running, NeedsYouWorld::at(11), u"brd-ops"_s),
        NeedsYouWorld::agent(u"agt-cy"_s, u"Cy the very long named release agent of the website"_s,
            PlatformAgentState::waitingAgent, std::nullopt, u"brd-web"_s),
        NeedsYouWorld::agent(u"agt-dee"_s, u"Dee"_s, PlatformAgentState::starting, std::nullopt, u"brd-lost"_s),
        NeedsYouWorld::agent(u"agt-end"_s, u"Ended"_s, PlatformAgentState::terminated),
    });
    // Ada's state says just that she waits; this adds the request whose text her card shows.
    // Juniper's question came with asleepAsking instead.
    world.asks(u"agt-ada"_s,
        NeedsYouWorld::approval(u"ap-1"_s, u"Run make check in the project folder"_s, u"make check -j8"_s));
}

NeedsYouPage::Props needsYouProps(NeedsYouWorld &world)
{
    return { .platform = &world.shell.platform,
        .boards = world.shell.boards,
        .shell = world.shell.shell.get(),
        .clock = world.clock,
        .faces = &world.motion.clock };
}

// Draws the page in both looks (kept when LARKWELL_RENDER_DIR is set) and checks what a person
// would see go wrong: a look that does not change, a label cut short.
void renderPage(NeedsYouPage &page, const QString &stem, int width, int height)
{
    QImage looks[2];
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Both pins last one round. The page was built by the caller beforehand, so it has to
        // change its colours while it stands.
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(width, height);
        page.show();
        page.refresh();
        // Nested layouts settle through posted requests, one level at a time.
        for (int round = 0; round < 4; ++round) {
            // Sending the posted events delivers pending layout requests; activate() then applies
            // the page's own layout at once, which can post more for the next round.
            QCoreApplication::sendPostedEvents();
            page.layout()->activate();
        }
        looks[appearance == Appearance::dark ? 1 : 0] = RenderSheet::grab(page, 1);
        RenderSheet::save(looks[appearance == Appearance::dark ? 1 : 0],
            stem + (appearance == Appearance::light ? u"-light"_s : u"-dark"_s));
        expectNoCutLabels(page);
    }
    expectLooksDiffer(looks[0], looks[1]);
}

TEST(NeedsYouRenderTest, ThePageWithAsksAndRunnersNarrowAndWide)
{
    // Fonts come before the page because label widths, and with them the check for cut labels,
    // depend on them.
    WorkspaceFont::registerUnbundled();
    NeedsYouWorld world;
    needsYouSample(world);
    NeedsYouPage page(needsYouProps(world));
    // Ada and Juniper. Without this stop, a page that missed the sample could still pass the
    // picture checks below.
    ASSERT_EQ(page.cards().size(), 2);
    renderPage(page, u"needs-you-page-wide"_s, 1320, 1000);
    // The same page is drawn again, so its standing cards and rows must also reflow to the
    // narrower width.
    renderPage(page, u"needs-you-page-narrow"_s, 620, 1400);
}

TEST(NeedsYouRenderTest, TheQuietPage)
{
    WorkspaceFont::registerUnbundled();
    NeedsYouWorld world;
    // Neither running nor moving is an ask, so this page has a running section but no cards.
    world.list({ NeedsYouWorld::agent(u"agt-bo"_s, u"Bo"_s, PlatformAgentState::running),
        NeedsYouWorld::agent(u"agt-cy"_s, u"Cy"_s, PlatformAgentState::moving) });
    NeedsYouPage page(needsYouProps(world));
    renderPage(page, u"needs-you-page-quiet"_s, 1000, 560);
    // Nothing asks: the quiet panel says so, and the agents at work are still listed.
    EXPECT_TRUE(page.cards().isEmpty());
    ASSERT_NE(page.emptyPanel(), nullptr);
    EXPECT_TRUE(page.emptyPanel()->isVisibleTo(&page));
    EXPECT_TRUE(showsText(page, u"Nothing is waiting for you"_s));
    EXPECT_TRUE(showsText(page, u"Running"_s));
    // With no agents at all the running section goes too, so its heading must not be found.
    NeedsYouWorld empty;
    NeedsYouPage none(needsYouProps(empty));
    renderPage(none, u"needs-you-page-empty"_s, 520, 420);
    EXPECT_TRUE(showsText(none, u"Nothing is waiting for you"_s));
    EXPECT_FALSE(showsText(none, u"Running"_s)) << "no agent is at work";
}

TEST(NeedsYouRenderTest, TilesMapsAndRows)
{
    NeedsYouWorld world;
    needsYouSample(world);
    RenderSheet sheet(u"needs-you-pieces"_s, 3);
    for (const TileFace face : { TileFace::awake, TileFace::asleep, TileFace::shut })
        sheet.add(u"agent tile"_s, new AgentTile({ .name = u"Ada"_s, .size = 40, .face = face }));
    auto *blink = new AgentTile({ .name = u"Bo"_s, .size = 40, .face = TileFace::awake });
    sheet.add(u"blinking"_s, blink);
    auto *snore = new AgentTile({ .name = u"Cy"_s, .size = 40, .face = TileFace::asleep });
    sheet.add(u"snoring"_s, snore);
    sheet.add(u"tile 64"_s, new AgentTile({ .name = u"Dee"_s, .size = 64, .face = TileFace::awake }));
    // A tile starts its loop afresh when it shows: the forced moments are set once on show.
    sheet.page().setAttribute(Qt::WA_DontShowOnScreen);
    sheet.page().show();
    blink->setBlinking(true);
    snore->setSnore(1.4);
    // The names vary in how they begin: a plain letter, leading blanks, an accent written as a
    // letter plus U+0301, nothing but blanks, and an emoji that takes two QChars.
    for (const QString &name : { u"ada"_s, u"  émile"_s, u"e\u0301mile"_s, u"   "_s, u"\U0001F600 ok"_s, u"zed"_s })
        sheet.add(u"letter «"_s + name + u"»"_s, new LetterTile({ .name = name, .size = 32 }));
    // One profile is known: p-1 is found, zeta is an id without a profile, and the third tile has
    // no id at all.
    const QList<PlatformProfileSummary> profiles { { .id = u"p-1"_s, .name = u"Reviewer"_s } };
    sheet.add(u"profile listed"_s, ProfileTile::make(u"p-1"_s, profiles, 32));
    sheet.add(u"profile unknown id"_s, ProfileTile::make(u"zeta"_s, profiles, 32));
    sheet.add(u"profile none"_s, ProfileTile::make(std::nullopt, profiles, 32));

    const std::optional<PlatformBoard> ops = world.shell.boards->board(u"brd-ops"_s);
    ASSERT_TRUE(ops.has_value());
    // One board goes into several proportions, from 560 × 168 down to 150 × 100, so the same
    // spread of cards has to fit each.
    for (const QSize size : { QSize(400, 168), QSize(560, 168), QSize(240, 168), QSize(150, 100) }) {
        auto *map
            = new BoardMiniMap({ .board = *ops, .agents = world.shell.platform.agents(), .highlight = u"agt-ada"_s });
        map->setFixedSize(size);
        sheet.add(u"map %1 × %2"_s.arg(size.width()).arg(size.height()), map);
    }
    auto *empty
        = new BoardMiniMap({ .board = PlatformBoard(u"brd-web"_s, u"Website"_s), .agents = {}, .highlight = {} });
    empty->setFixedSize(400, 168);
    sheet.add(u"map without agent cards"_s, empty);

    // Index 2 is Bo in the sample's order. The row stands alone, so it is both first and last.
    auto *row = new NeedsYouRunningRow(
        { .agent = world.shell.platform.agents().at(2), .board = u"Ops"_s, .first = true, .last = true });
    row->setFixedWidth(420);
    sheet.add(u"running row"_s, row);
    // Index 3 is Cy, whose long name has to fit a row of 420. The board is left unset.
    auto *hovered
        = new NeedsYouRunningRow({ .agent = world.shell.platform.agents().at(3), .first = true, .last = true });
    hovered->setHovering(true);
    hovered->setFixedWidth(420);
    sheet.add(u"running row hovered, no board"_s, hovered);
    sheet.renderAll();
}

TEST(NeedsYouRenderTest, TheCardHoveredAndNot)
{
    WorkspaceFont::registerUnbundled();
    NeedsYouWorld world;
    needsYouSample(world);
    RenderSheet sheet(u"needs-you-card"_s, 2);
    // Both cards get equal props and width, so a difference between their cells comes from the
    // hover.
    for (const bool hover : { false, true }) {
        const PlatformAgent &ada = world.shell.platform.agents().at(0);
        auto *card = new NeedsYouCard({ .agent = ada,
            .board = world.shell.boards->board(u"brd-ops"_s),
            .platform = &world.shell.platform,
            .shell = world.shell.shell.get(),
            .store = ConversationStore::store(ada.id, world.shell.platform),
            .clock = world.clock,
            .faces = &world.motion.clock });
        card->setHovering(hover);
        // The widget reaches a band beyond the drawn card on each side, so this leaves 480 for the
        // card itself.
        card->setFixedWidth(480 + 2 * NeedsYouCard::band);
        sheet.add(hover ? u"hovered"_s : u"at rest"_s, card);
    }
    const QImage light = sheet.renderChecked();
    // The pointer's card lifts: the two are drawn apart, and both show the ask.
    sheet.expectCellsDiffer(light, u"at rest"_s, u"hovered"_s);
    EXPECT_TRUE(showsText(sheet.page(), u"Run make check in the project folder"_s));
}

} // namespace
} // namespace quenby::test
