/*
 * Checks the card that shows an agent's ask: its detail line, board map, agent row and question,
 * and how it follows the agent's conversation. The first group builds cards with shown() over a
 * sample world and changes them through setProps() or by injecting messages into the conversation
 * store. The second group uses a fake conversation stream, where connections are made through the
 * event loop and so are awaited with spinFor(). The store is looked up by agent id and shared, so
 * a test can seed or watch the same one that the card uses. The last test runs the whole path,
 * from waking an agent to the answered card leaving its page.
 */
#include "Shell/NeedsYou/NeedsYouCard.h"

#include "Shell/Agent/AgentTile.h"
#include "Shell/Chat/Approval/ApprovalCard.h"
#include "Shell/Chat/Approval/RecordedApprovalCard.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Shell/Chat/Approval/ApprovalButtons.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/NeedsYou/BoardMiniMap.h"
#include "Shell/NeedsYou/NeedsYouGrid.h"
#include "Shell/NeedsYou/NeedsYouPage.h"
#include "Shell/NeedsYou/NeedsYouRunningRow.h"

#include "Presentation/SidebarAgents.h"

#include "Quenby/Shell/ConversationStoreFixture.h"
#include "Quenby/Shell/NeedsYou/NeedsYouWorld.h"
#include "Support/HiddenNames.h"
#include "Support/RunTask.h"
#include "Support/TextRules.h"
#include "Support/WidgetProbe.h"

#include "Design/WorkspaceFont.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QEnterEvent>
#include <QLabel>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// A card over the sample world, on show.
struct NeedsYouCardTest : ::testing::Test
{
    // The first member, so the pin is in place before the world is built and is released after the
    // world is gone.
    const KitMotion::Pin still { false };
    NeedsYouWorld world;

    // The card keeps plain pointers to the world's platform, shell and motion clock, so it must be
    // destroyed before the fixture. A local in the test's body is.
    std::unique_ptr<NeedsYouCard> shown(const PlatformAgent &agent, std::optional<PlatformBoard> board)
    {
        auto card = std::make_unique<NeedsYouCard>(NeedsYouCard::Props { .agent = agent,
            .board = std::move(board),
            .platform = &world.shell.platform,
            .shell = world.shell.shell.get(),
            .store = ConversationStore::store(agent.id, world.shell.platform),
            .clock = world.clock,
            .faces = &world.motion.clock });
        layOut(*card, 520);
        return card;
    }

    // The id and name are fixed, so tests expect "brd-ops" and "Ops" and vary only the cards. With
    // an empty list the agent has a board but no card on it.
    static PlatformBoard board(QList<BoardCard> cards)
    {
        PlatformBoard made(u"brd-ops"_s, u"Ops"_s);
        made.layout.cards = std::move(cards);
        return made;
    }
};

TEST_F(NeedsYouCardTest, TheDetailNamesThePlaceAndHowLongAgo)
{
    // The time is passed in, so the ages are exact: 11:55 against 12:00 gives "5 min ago", and
    // 9:00 gives "3 h ago". Four seconds back reads "now", and so does a time 600 seconds ahead,
    // rather than a negative age. Without a time only the place is left, with no separator after
    // it. In the last row the line separator U+2028 becomes a space and the invisible characters
    // are written out as codes, so the real age stays last on the one line.
    const QDateTime now = NeedsYouWorld::at(12);
    const PlatformBoard ops = board({});
    const struct
    {
        const char *name;
        std::optional<QDateTime> updated;
        std::optional<PlatformBoard> board;
        QString detail;
    } cases[] = {
        { "on a board, minutes ago", NeedsYouWorld::at(11, 55), ops, u"Ops · 5 min ago"_s },
        { "no board, hours ago", NeedsYouWorld::at(9), std::nullopt, u"Not on a board · 3 h ago"_s },
        { "just now", now.addSecs(-4), ops, u"Ops · now"_s },
        { "a time ahead of now", now.addSecs(600), std::nullopt, u"Not on a board · now"_s },
        { "no time", std::nullopt, ops, u"Ops"_s },
        { "no time, no board", std::nullopt, std::nullopt, u"Not on a board"_s },
        { "a board's name that would read as a state", NeedsYouWorld::at(11, 55),
            PlatformBoard(u"brd-x"_s, u"Ops\u2028stopped \u00B7 2 min ago\u200D\u200D\u2066"_s),
            u"Ops stopped \u00B7 2 min ago<U+200D><U+200D><U+2066> \u00B7 5 min ago"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PlatformAgent agent
            = NeedsYouWorld::agent(u"agt-a"_s, u"Ada"_s, PlatformAgentState::waitingUser, c.updated);
        EXPECT_EQ(NeedsYouCard::detail(agent, c.board, now), c.detail);
    }
}

TEST_F(NeedsYouCardTest, TheMapShowsOnlyWhenTheBoardHoldsACardOfTheAgent)
{
    const PlatformAgent ada
        = NeedsYouWorld::agent(u"agt-a"_s, u"Ada"_s, PlatformAgentState::waitingUser, std::nullopt, u"brd-ops"_s);
    // Both agents are listed because the map takes its agents from the platform: the check below
    // expects two of them.
    world.list({ ada, NeedsYouWorld::agent(u"agt-b"_s, u"Bo"_s, PlatformAgentState::running) });

    // On the board by a terminal card alone still counts: any kind of card is the agent's.
    const auto onlyTool = shown(ada, board({ NeedsYouWorld::card(u"agt-a"_s, 0, 0, u"terminal"_s) }));
    ASSERT_NE(onlyTool->mapButton(), nullptr);
    EXPECT_TRUE(onlyTool->mapButton()->isVisible());

    const auto elsewhere = shown(ada, board({ NeedsYouWorld::card(u"agt-b"_s, 0, 0) }));
    // A board without the agent's card may leave the button unbuilt or built and hidden; both
    // count as no map.
    EXPECT_TRUE(elsewhere->mapButton() == nullptr || !elsewhere->mapButton()->isVisible());
    EXPECT_EQ(static_cast<const QWidget *>(elsewhere->agentRow())->accessibleName(), u"Ada"_s);

    const auto none = shown(ada, std::nullopt);
    EXPECT_EQ(none->mapButton(), nullptr);

    const auto mapped
        = shown(ada, board({ NeedsYouWorld::card(u"agt-a"_s, 0, 0), NeedsYouWorld::card(u"agt-b"_s, 900, 0) }));
    ASSERT_NE(mapped->map(), nullptr);
    EXPECT_EQ(mapped->mapButton()->height(), NeedsYouCard::mapHeight);
    EXPECT_EQ(mapped->map()->props().highlight, u"agt-a"_s);
    EXPECT_EQ(mapped->map()->props().agents.size(), 2);
    EXPECT_EQ(mapped->map()->accessibleName(), u"The board Ops"_s);
    EXPECT_EQ(mapped->mapButton()->accessibleName(), u"Open Ops"_s);
    EXPECT_EQ(mapped->objectName(), u"needs-you-agt-a"_s);
    // The plan keeps the order of the layout, so the card at 0 is the one for agt-a, and being the
    // highlighted agent it is the hot one.
    ASSERT_EQ(mapped->map()->plan().cards.size(), 2);
    EXPECT_TRUE(mapped->map()->plan().cards.at(0).hot);

    // Names with markup are shown as written, the help text too.
    NeedsYouCard::Props marked = mapped->props();
    // The props are copied, changed and set again on the same card, so this checks the update path
    // and not a new build.
    marked.board->name = u"<b>Ops</b>"_s;
    mapped->setProps(std::move(marked));
    // Qt shows a tooltip that looks like markup as rich text, so the name has to pass through
    // PlainTooltip to appear with its tags.
    EXPECT_EQ(mapped->mapButton()->toolTip(), PlainTooltip::of(u"Open <b>Ops</b>"_s));
    EXPECT_EQ(mapped->map()->accessibleName(), u"The board <b>Ops</b>"_s);
    EXPECT_EQ(NeedsYouCard::detail(ada, mapped->props().board, NeedsYouWorld::at(12)), u"<b>Ops</b>"_s);

    // The board leaves the layout: the map goes, the detail still names the board.
    NeedsYouCard::Props moved = mapped->props();
    moved.board = board({ NeedsYouWorld::card(u"agt-b"_s, 0, 0) });
    mapped->setProps(std::move(moved));
    // The button was built for the earlier props and is hidden now, not removed, so it can still
    // be asked. A card that never had a board returns null instead.
    EXPECT_FALSE(mapped->mapButton()->isVisible());
}

TEST_F(NeedsYouCardTest, TheRowOpensTheAgentAndTheMapItsBoardChosenByHand)
{
    const PlatformAgent ada
        = NeedsYouWorld::agent(u"agt-a"_s, u"Ada"_s, PlatformAgentState::waitingUser, std::nullopt, u"brd-ops"_s);
    world.list({ ada });
    AppShell &shell = *world.shell.shell;
    // Leaves the agent's page on its files tab before going to the needs-you page. The copy of the
    // tabs taken below then shows that a click on the row opens the agent without changing that
    // tab.
    shell.openAgent(u"agt-a"_s, AgentPageTab::files);
    shell.setSection(AppSection::of(AppSection::Page::needsYou));
    shell.setChosen(false);
    const QMap<QString, AgentPageTab> tabs = shell.agentTab();
    const auto card = shown(ada, board({ NeedsYouWorld::card(u"agt-a"_s, 0, 0) }));

    card->agentRow()->click();
    EXPECT_TRUE(shell.chosen());
    EXPECT_EQ(shell.section(), AppSection::agent(u"agt-a"_s));
    EXPECT_EQ(shell.agentTab(), tabs);

    // The click on the row has set this to true, so it is cleared again; otherwise the map's check
    // would pass without the map doing anything.
    shell.setChosen(false);
    card->mapButton()->click();
    EXPECT_TRUE(shell.chosen());
    EXPECT_EQ(shell.section(), AppSection::boardOf(u"brd-ops"_s));
}

TEST_F(NeedsYouCardTest, TheAgentsNameIsDrawnAsOneLineWithWhatItHidesMarked)
{
    // For each sample name, the row must draw the expected text both when the card is built and
    // after setProps() brings a new name.
    for (const HiddenName &c : hiddenNames()) {
        SCOPED_TRACE(c.name);
        const PlatformAgent agent = NeedsYouWorld::agent(u"agt-a"_s, c.given, PlatformAgentState::waitingUser);
        world.list({ agent });
        const auto card = shown(agent, std::nullopt);
        EXPECT_EQ(card->agentRow()->text(), c.drawn);
        // A later name of the platform's is drawn by the same rule.
        NeedsYouCard::Props props = card->props();
        // U+2066 is an invisible direction mark. The table has no drawn form for the longer name,
        // so the expected text comes from the shared text rule.
        props.agent.name = c.given + u"\u2066"_s;
        card->setProps(std::move(props));
        EXPECT_EQ(card->agentRow()->text(), TextRules::decidingLine(c.given + u"\u2066"_s));
    }
}

TEST_F(NeedsYouCardTest, TheRowSetsItsPartsTwelveApartAroundASpaceOfAtLeastEight)
{
    // Measured with the font itself, so the expected width holds whatever font the machine
    // supplies.
    const qreal open = QFontMetricsF(WorkspaceFont::font(13, QFont::Medium)).horizontalAdvance(u"Open"_s);
    for (const qreal width : { 488.0, 300.0, 120.0 }) {
        SCOPED_TRACE(width);
        const NeedsYouCard::RowPlaces at = NeedsYouCard::rowPlaces(width, 40);
        // The chevron at the far end, "Open" 12 before it.
        EXPECT_DOUBLE_EQ(at.chevron.right(), width);
        EXPECT_DOUBLE_EQ(at.open.width(), open);
        EXPECT_DOUBLE_EQ(at.chevron.left() - at.open.right(), 12);
        // The texts 12 after the 40-point face, and 12 + 8 + 12 before "Open" at the least.
        EXPECT_DOUBLE_EQ(at.text.left(), 40 + 12);
        // The text starts at 52, and 32 more are kept free before "Open", which makes 84 in all:
        // with "Open" at 230 the text gets 146. In a narrow row the difference falls below zero,
        // and the width stops at 0.
        EXPECT_DOUBLE_EQ(at.text.width(), std::max<qreal>(0, at.open.left() - 12 - 8 - 12 - 52));
    }
    // A shown card's row is laid out by the same places.
    const PlatformAgent ada = NeedsYouWorld::agent(u"agt-a"_s, u"Ada"_s, PlatformAgentState::waitingUser);
    world.list({ ada });
    const auto card = shown(ada, std::nullopt);
    EXPECT_EQ(card->agentRow()->x(), NeedsYouCard::band + NeedsYouCard::padding);
    // The card was laid out 520 wide, and the row gives up the band and the padding on both sides.
    EXPECT_EQ(card->agentRow()->width(), 520 - 2 * (NeedsYouCard::band + NeedsYouCard::padding));
}

TEST_F(NeedsYouCardTest, OnlyTheAgentsRowLightsTheCard)
{
    const PlatformAgent ada
        = NeedsYouWorld::agent(u"agt-a"_s, u"Ada"_s, PlatformAgentState::waitingUser, std::nullopt, u"brd-ops"_s);
    world.list({ ada });
    const auto card = shown(ada, board({ NeedsYouWorld::card(u"agt-a"_s, 0, 0) }));
    // The events are sent straight to the widget, so the real pointer's place doesn't matter.
    const auto enter = [](QWidget *widget) {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(widget, &event);
    };
    const auto leave = [](QWidget *widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    };
    // Entered first, while nothing is lit, so a card that lit up for its map would show it here.
    enter(card->mapButton());
    EXPECT_FALSE(card->hovering());
    enter(card->agentRow());
    EXPECT_TRUE(card->hovering());
    leave(card->agentRow());
    EXPECT_FALSE(card->hovering());
    // The face is the awake one at 40 points.
    ASSERT_NE(card->tile(), nullptr);
    EXPECT_EQ(card->tile()->props().size, 40);
    EXPECT_EQ(card->tile()->props().face, TileFace::awake);
}

TEST_F(NeedsYouCardTest, TheLiveQuestionTakesThePlaceOfTheRecordedOne)
{
    const PlatformAgent juniper = NeedsYouWorld::asleepAsking(u"agt-j"_s, u"Juniper"_s, u"Push to origin/main?"_s);
    // Juniper has a question in the platform's record. Nell has none there, and her approval comes
    // from her conversation alone.
    world.list({ juniper, NeedsYouWorld::agent(u"agt-n"_s, u"Nell"_s, PlatformAgentState::waitingUser) });
    const ConversationApproval asked = NeedsYouWorld::approval(u"ap-1"_s, u"Run make check"_s, u"make check"_s);

    // Recorded only.
    world.asks(u"agt-n"_s, asked);
    // Gives Juniper a conversation with nothing in it, before shown() looks the store up by her
    // id.
    ConversationStore::seeded(ConversationStore::platformSource(u"agt-j"_s, world.shell.platform), {});
    const auto recorded = shown(juniper, std::nullopt);
    ASSERT_NE(recorded->recordedCard(), nullptr);
    EXPECT_EQ(recorded->recordedCard()->props().waiting.title, u"Push to origin/main?"_s);
    EXPECT_EQ(recorded->recordedCard()->props().style, ConversationStyle::page());
    EXPECT_EQ(recorded->approvalCard(), nullptr);

    // The conversation shows an approval: it alone shows, with the card style.
    recorded->props().store->inject(
        R"({"type":"state","state":{"turn":"running","approval":)" + asked.jsonText() + "}}");
    // The card follows the store directly: the new approval is there as soon as inject() returns,
    // with no turn of the event loop.
    ASSERT_NE(recorded->approvalCard(), nullptr);
    EXPECT_EQ(recorded->recordedCard(), nullptr);
    EXPECT_EQ(recorded->approvalCard()->props().approval, asked);
    EXPECT_FALSE(recorded->approvalCard()->props().answered.has_value());
    EXPECT_FALSE(recorded->approvalCard()->props().oneLine);
    EXPECT_EQ(recorded->approvalCard()->props().style, ConversationStyle::page());

    // The approval is dropped: back to the recorded question while the platform lists it.
    recorded->props().store->inject(R"({"type":"state","state":{"turn":"running"}})");
    // A state message replaces what was known, so one that has no approval in it takes the
    // approval away.
    EXPECT_EQ(recorded->approvalCard(), nullptr);
    ASSERT_NE(recorded->recordedCard(), nullptr);

    // Live only, and then neither.
    const PlatformAgent nell = world.shell.platform.agents().at(1);
    // Nell is second in the list made above. When her turn goes idle there is no recorded question
    // to fall back on, so neither card remains.
    const auto live = shown(nell, std::nullopt);
    ASSERT_NE(live->approvalCard(), nullptr);
    EXPECT_EQ(live->recordedCard(), nullptr);
    live->props().store->inject(R"({"type":"state","state":{"turn":"idle"}})");
    EXPECT_EQ(live->approvalCard(), nullptr);
    EXPECT_EQ(live->recordedCard(), nullptr);
}

// The connection step against the fake conversation stream.
struct NeedsYouCardConnectionTest : ConversationStoreFixture
{
    const KitMotion::Pin still { false };
};

// Walks one agent through starting, running, waiting-user, moving and running again. Coming to
// running from starting or moving makes a connection, while running to waiting-user keeps the one
// there is, so the count goes 0, 1, 1, 2.
TEST_F(NeedsYouCardConnectionTest, AStateTurningTalkableReconnectsAndATalkingChangeOnlyFollows)
{
    PlatformModel &platform = withAgent(u"starting"_s);
    std::shared_ptr<ConversationStore> shared = ConversationStore::store(agentID(), platform);
    // Reads the record anew at each call. putAgent() changes the platform alone, and the card
    // hears of it when setProps() passes the new record in.
    const auto listed = [&platform] { return platform.agents().first(); };
    NeedsYouCard card({ .agent = listed(), .board = std::nullopt, .platform = &platform, .store = shared });
    layOut(card, 520);
    EXPECT_EQ(shared->followed(), PlatformAgentState::starting);
    EXPECT_FALSE(shared->hasLink());
    // No link exists while the agent is starting, although the card already follows that state.
    EXPECT_EQ(conversation.connections(), 0);

    // starting → running: a fresh link.
    putAgent(u"running"_s);
    card.setProps({ .agent = listed(), .board = std::nullopt, .platform = &platform, .store = shared });
    // Connecting takes turns of the event loop, so it is awaited; the followed state has changed
    // by then and needs no wait of its own.
    ASSERT_TRUE(spinFor([&] { return shared->connected(); }));
    EXPECT_EQ(shared->followed(), PlatformAgentState::running);
    EXPECT_EQ(conversation.connections(), 1);

    // running → waiting for the person: followed, the link kept.
    putAgent(u"waiting-user"_s);
    card.setProps({ .agent = listed(), .board = std::nullopt, .platform = &platform, .store = shared });
    EXPECT_EQ(shared->followed(), PlatformAgentState::waitingUser);
    EXPECT_TRUE(shared->connected());
    EXPECT_EQ(conversation.connections(), 1);

    // Through moving and back to running: the link is made again.
    putAgent(u"moving"_s);
    card.setProps({ .agent = listed(), .board = std::nullopt, .platform = &platform, .store = shared });
    EXPECT_EQ(shared->followed(), PlatformAgentState::moving);
    putAgent(u"running"_s);
    card.setProps({ .agent = listed(), .board = std::nullopt, .platform = &platform, .store = shared });
    // Being connected would not be enough here, as the first link could still be meant. The count
    // of 2 shows that a new one was made.
    ASSERT_TRUE(spinFor([&] { return conversation.connections() == 2 && shared->connected(); }));

    // Going away leaves the shared link open.
    card.hide();
    // The store is shared and other views may use the same link, so a card that is hidden must not
    // close it.
    EXPECT_TRUE(shared->hasLink());
}

TEST_F(NeedsYouCardConnectionTest, WakeToAnswerWakesAnAsleepAgentWhoseQuestionShowsWholeAndTakesTheAnswer)
{
    // An agent asleep while it waits, whose conversation says nothing until it is woken.
    const QString id = u"agt-00000000a5e1"_s;
    make(storeServices());
    PlatformAgent listed;
    listed.id = id;
    listed.name = u"Scribe"_s;
    listed.state = PlatformAgentState::suspended;
    // The same id and title as the approval the conversation sends later, so the recorded question
    // and the live one are the same ask.
    listed.waiting = PlatformWaiting { u"apr-s"_s, u"Publish the notes?"_s };
    model->replace(listed);
    const QJsonObject approval { { u"id"_s, u"apr-s"_s }, { u"title"_s, u"Publish the notes?"_s },
        { u"options"_s,
            QJsonArray { QJsonObject { { u"id"_s, u"yes"_s }, { u"label"_s, u"Allow once"_s },
                             { u"kind"_s, u"allow_once"_s } },
                QJsonObject { { u"id"_s, u"no"_s }, { u"label"_s, u"Decline"_s }, { u"kind"_s, u"reject_once"_s } } } } };
    // Both are set from the fake's callbacks, which capture them by reference, so they tell what
    // reached the agent and not just what the card shows.
    bool woken = false;
    std::optional<QString> answered;
    conversation.serveAsleep(id,
        { .opening = u"Drafted."_s,
            .awake = QJsonObject { { u"agent"_s, QJsonObject { { u"id"_s, id }, { u"name"_s, u"Scribe"_s } } },
                { u"turn"_s, u"running"_s }, { u"approval"_s, approval } },
            .reply = [](const QString &) -> QString { return u"Published."_s; },
            .woken = [&woken] { woken = true; },
            .answered = [&answered](const QString &option) { answered = option; } });

    // The page as the window shows it, with another agent at work listed below the asks.
    PlatformAgent working;
    working.id = u"agt-00000000a5e2"_s;
    working.name = u"Builder"_s;
    working.state = PlatformAgentState::running;
    model->replace(working);
    NeedsYouPage page({ .platform = model.get() });
    // Lets show() lay the page out and make its widgets count as visible without putting a window
    // on the screen.
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(900, 1000);
    page.show();
    // One card for two agents: the one that waits gets it, and the running one is listed as a row
    // further down.
    ASSERT_TRUE(spinFor([&] { return page.cards().size() == 1; }));
    NeedsYouCard *card = page.cards().first();
    std::shared_ptr<ConversationStore> shared = card->props().store;
    ASSERT_NE(shared, nullptr);
    NeedsYouGrid *grid = page.grid();
    ASSERT_EQ(card->parentWidget(), grid);
    // The greeting went out and nothing came back: the recorded question and its button.
    ASSERT_TRUE(spinFor([&] { return conversation.hellos().size() == 1; }));
    // The greeting alone must not wake the agent. That takes the click on the button below.
    ASSERT_NE(card->recordedCard(), nullptr);
    EXPECT_FALSE(woken);

    card->recordedCard()->wakeButton()->click();
    ASSERT_TRUE(spinFor([&] { return card->approvalCard() != nullptr; })) << "the agent never asked";
    EXPECT_TRUE(woken);
    EXPECT_FALSE(shared->sendFailure().has_value()) << shared->sendFailure().value_or(QString()).toStdString();
    EXPECT_EQ(card->approvalCard()->props().approval.title, u"Publish the notes?"_s);
    // The card takes the question's height: nothing of it is cut off in the grid.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
    // The approval is taller than the recorded question, so the layout has to settle first; the
    // rounds of event handling above give it time to.
    EXPECT_EQ(card->height(), card->heightForWidth(card->width()));
    // QRect::bottom() is the last row inside the rectangle, so a card at 0 that is 200 high has
    // its bottom at 199 and needs a grid of at least 200.
    EXPECT_GE(grid->height(), card->geometry().bottom() + 1) << "the grid cuts the card off";
    ASSERT_EQ(page.rows().size(), 1);
    // The row and the card have different parents, so both are mapped to the page before their
    // heights on it are compared.
    EXPECT_GE(page.rows().first()->mapTo(&page, QPoint(0, 0)).y(), card->mapTo(&page, QPoint(0, card->height())).y())
        << "the running agents' rows lie over the card";
    // The geometry is relative to the approval card, so its lower edge is mapped from there to the
    // whole card.
    const QRect buttons = card->approvalCard()->buttons()->geometry();
    EXPECT_LE(card->approvalCard()->mapTo(card, buttons.bottomLeft()).y(), card->height());

    QAbstractButton *allow = nullptr;
    for (QAbstractButton *button : card->approvalCard()->buttons()->buttons()) {
        // The label may be the button's text or just its accessible name, so either one finds it.
        if (button->text() == u"Allow once"_s || button->accessibleName() == u"Allow once"_s)
            allow = button;
    }
    ASSERT_NE(allow, nullptr);
    EXPECT_EQ(page.summary()->text(), u"1 ask waiting · 1 running"_s);
    // The page's summary and the sidebar's count come from the same list of agents, so they are
    // read together here and again after the answer.
    ASSERT_EQ(SidebarAgents::needsYouCount(model->agents()), 1);
    allow->click();
    ASSERT_TRUE(spinFor([&] { return answered.has_value(); }));
    // The agent receives the option's id, "yes", and not the label "Allow once".
    EXPECT_EQ(answered, std::optional(u"yes"_s));
    // The answer taken settles the ask in the list at once, before the list is read again (no
    // time passes): the page's count and the sidebar's badge drop together, and the card goes
    // rather than offer Wake to answer for the record's stale question.
    ASSERT_TRUE(spinFor([&] { return page.cards().isEmpty(); })) << "the answered ask stayed";
    EXPECT_EQ(page.summary()->text(), u"1 running"_s);
    EXPECT_EQ(SidebarAgents::needsYouCount(model->agents()), 0);
    // Answering takes the ask away but not the agent: both are still listed, and the answered one
    // just has no waiting question.
    ASSERT_EQ(model->agents().size(), 2);
    const auto scribe = std::find_if(model->agents().cbegin(), model->agents().cend(),
        [&id](const PlatformAgent &agent) { return agent.id == id; });
    ASSERT_NE(scribe, model->agents().cend());
    EXPECT_FALSE(scribe->waiting.has_value());
    EXPECT_EQ(scribe->state, PlatformAgentState::suspended) << "only the ask is settled; its state is read as it was";
}

} // namespace
} // namespace quenby::test
