/*
 * Builds real card panels on a seeded conversation store, lays them out at chosen sizes and checks
 * what they show, say, offer and paint. A panel takes its card state, body and store through its
 * props, and a change published by the store reaches it without new props. From these it picks a
 * body (rows, a pending approval or a recorded one), and for the rows a form that depends on the
 * room and on whether the reply box is in use. Button clicks are collected in the fixture's list
 * of actions. The last test draws sheets of panels for people to look at.
 */
#include "Shell/Chat/Card/CardPanel.h"

#include "Quenby/Shell/Chat/CardPanelFixture.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Chat/Approval/ApprovalCard.h"
#include "Shell/Chat/Card/CardMetricsHeader.h"
#include "Shell/Chat/Card/CardPanelRows.h"
#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Kit/FitOrFallback.h"
#include "Shell/Chat/Approval/RecordedApprovalCard.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMeter.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

using Shown = CardPanelFacts::Shown;

struct CardPanelTest : CardPanelFixture
{
    // The panel laid out `width` wide and `height` tall.
    static void place(CardPanel &panel, int width, int height)
    {
        // The attribute goes on before show(), so the panel is laid out as a visible widget, which
        // the visibility checks need, while no window appears on the screen.
        panel.setAttribute(Qt::WA_DontShowOnScreen);
        panel.resize(width, height);
        panel.show();
        // Layout work that Qt has posted runs here; without it a test could read sizes and
        // visibility from before the resize. Calling this again on the same panel is how the tests
        // change its room.
        QApplication::processEvents();
    }

    // The height the panel's rows take in `shown` at the panel's width.
    static int heightOf(const CardPanel &panel, Shown shown)
    {
        // The rows are laid out inside the padding, so they are asked at the narrower width, and
        // the vertical padding is added back. The result can be compared with the panel's own
        // height. It needs a panel that has its rows, so not one showing an approval, and one
        // whose width is already set.
        const int inner = panel.width() - CardPanel::padding.left() - CardPanel::padding.right();
        return panel.rows()->idealHeight(shown, inner) + CardPanel::padding.top() + CardPanel::padding.bottom();
    }
};

} // namespace

TEST_F(CardPanelTest, TheReplyBoxInUseShrinksThePanelFormByForm)
{
    // A running card with an idle conversation: the header, a two-line task and the summary;
    // the button row too while the box is at rest.
    const QString longTask = u"Go through every page of the handbook and fix the broken links, then tell me "
                             u"which pages had the most of them"_s;
    // The model goes in before the panel is built, so the panel starts out with the long task. At
    // 260 wide that task needs both of its lines, which sets the full form apart from the compact
    // one.
    store->setModel(idleModel(longTask));
    CardPanel panel(props(running()), services());
    place(panel, 260, 400);
    ASSERT_EQ(panel.body(), CardPanel::Body::panel);
    ASSERT_TRUE(panel.facts().task.has_value());

    struct Busy
    {
        const char *name;
        // Acts on the store alone: whatever puts the box in use belongs to the conversation, and
        // the card's state stays the same running one in all four cases.
        std::function<void(ConversationStore &)> make;
    };
    const QList<Busy> busy {
        { "draft", [](ConversationStore &s) { s.setDraft(u"also check the"_s); } },
        { "queued prompt",
            [](ConversationStore &s) {
                PromptQueue queue;
                queue.add(u"and the FAQ"_s);
                s.setQueue(queue);
            } },
        { "send failure", [](ConversationStore &s) { s.setSendFailure(ConversationStore::notSent()); } },
        { "refusal",
            [](ConversationStore &s) {
                ConversationModel refused = s.model();
                refused.refusal = ConversationRefusal { u"turn_running"_s, std::nullopt, std::nullopt, std::nullopt };
                s.setModel(refused);
            } },
    };
    for (const Busy &state : busy) {
        SCOPED_TRACE(state.name);
        // Starts afresh, so that a draft or a queue from the case before cannot keep the box in
        // use and hide a case that no longer does so.
        seed({});
        store->setModel(idleModel(longTask));
        state.make(*store);
        CardPanel shrinking(props(running()), services());
        EXPECT_FALSE(shrinking.facts().boxAtRest);
        place(shrinking, 260, 400);
        // Measured once, at the width of 260 that is kept throughout; from here on only the height
        // changes.
        const int full = heightOf(shrinking, Shown::full);
        const int compact = heightOf(shrinking, Shown::compact);
        const int minimal = heightOf(shrinking, Shown::minimal);
        // The strict order makes the "one pixel less" rows below sound: with full greater than
        // compact, full - 1 is still at least compact, so the next form fits. Were two heights
        // equal, the table would ask for two forms at one height.
        ASSERT_GT(full, compact);
        ASSERT_GT(compact, minimal);
        // Tries both sides of each limit: a form is kept at exactly its own height and gives way
        // to the next one a pixel below it. The same panel goes through all the rows, so the form
        // has to follow the room as it shrinks.
        const struct
        {
            int height;
            Shown shown;
        } offered[] = {
            { full, Shown::full },
            { full - 1, Shown::compact },
            { compact, Shown::compact },
            { compact - 1, Shown::minimal },
            { minimal, Shown::minimal },
            { minimal - 1, Shown::empty },
            { 0, Shown::empty },
        };
        for (const auto &room : offered) {
            SCOPED_TRACE(room.height);
            place(shrinking, 260, room.height);
            EXPECT_EQ(shrinking.shown(), room.shown);
            CardPanelRows *rows = shrinking.rows();
            ASSERT_NE(rows, nullptr);
            // The status row leaves first, then the task, and the header last, so the header alone
            // is what the minimal form shows.
            EXPECT_EQ(shownIn(shrinking, rows->statusRow()), room.shown == Shown::full);
            EXPECT_EQ(shownIn(shrinking, rows->taskLine()), room.shown == Shown::full || room.shown == Shown::compact);
            EXPECT_EQ(shownIn(shrinking, rows->headerRow()), room.shown != Shown::empty);
            if (room.shown == Shown::full) {
                EXPECT_EQ(rows->taskLine()->props().maxLines, 2);
            }
            if (room.shown == Shown::compact) {
                EXPECT_EQ(rows->taskLine()->props().maxLines, 1);
            }
        }
        // Clearing it brings the full form back, however short the card.
        seed({});
        store->setModel(idleModel());
        // New props after the seed, since a panel reads the conversation through the store that
        // its props carry.
        shrinking.setProps(props(running()));
        // The very height that gave the empty form above: with the box at rest the room no longer
        // decides the form.
        place(shrinking, 260, minimal - 1);
        EXPECT_TRUE(shrinking.facts().boxAtRest);
        EXPECT_EQ(shrinking.shown(), Shown::full);
    }

    // At rest the full form stays, with its (empty) button row, even with too little room.
    place(panel, 260, 20);
    EXPECT_EQ(panel.shown(), Shown::full);
    EXPECT_TRUE(shownIn(panel, panel.rows()->buttonRow()));
    // The row counts as shown although a running card has no buttons to put in it, so its presence
    // says nothing about there being an action.
    EXPECT_TRUE(panel.rows()->buttons().isEmpty());
}

TEST_F(CardPanelTest, AtRestEveryRowKeepsItsHeightAndThePanelCutsWhatItsRoomCannotHold)
{
    // An idle card whose task takes two lines: the summary comes under it, and the box at
    // rest keeps the full form however little room the card has.
    const QString longTask = u"Go through every page of the handbook and fix the broken links, then tell me "
                             u"which pages had the most of them"_s;
    store->setModel(idleModel(longTask));
    CardPanel panel(props(idle()), services());
    place(panel, 260, 400);
    ASSERT_TRUE(panel.facts().boxAtRest);
    CardPanelRows *rows = panel.rows();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->taskLine()->props().maxLines, 2);
    const int full = heightOf(panel, Shown::full);
    // Laid out again at exactly the height of the full form, so that the heights and ends read
    // next are those of a panel with no room to spare.
    place(panel, 260, full);
    const int taskHeight = rows->taskLine()->height();
    const int statusHeight = rows->statusRow()->height();
    // Where each row ends in the panel, with room for all.
    const auto bottomIn = [&panel](QWidget *row) { return row->mapTo(&panel, QPoint(0, row->height())).y(); };
    const int taskEnds = bottomIn(rows->taskLine());
    const int statusEnds = bottomIn(rows->statusRow());
    ASSERT_LT(taskEnds, statusEnds);
    const struct
    {
        const char *name;
        int height;
    } rooms[] = {
        { "room for all", full },
        { "the status line's last pixel missing", statusEnds - 1 },
        { "the status line cut through its middle", statusEnds - statusHeight / 2 },
        { "room for the task alone", taskEnds },
        { "the task's last pixel missing", taskEnds - 1 },
        { "the header alone", CardPanel::padding.top() + CardPanelRows::headerHeight },
    };
    for (const auto &room : rooms) {
        SCOPED_TRACE(room.name);
        place(panel, 260, room.height);
        EXPECT_EQ(panel.shown(), Shown::full);
        // No row is left out: each stands where it stood with room for all, at its own
        // height, and the panel's edge cuts through whatever runs past it.
        EXPECT_TRUE(shownIn(panel, rows->taskLine()));
        EXPECT_TRUE(shownIn(panel, rows->statusRow()));
        EXPECT_EQ(rows->taskLine()->height(), taskHeight);
        EXPECT_EQ(rows->statusRow()->height(), statusHeight);
        EXPECT_EQ(bottomIn(rows->taskLine()), taskEnds);
        EXPECT_EQ(bottomIn(rows->statusRow()), statusEnds);
        EXPECT_EQ(rows->taskLine()->props().maxLines, 2);
        // The buttons come under the rows, never over them.
        EXPECT_GE(rows->buttonRow()->geometry().top(), rows->statusRow()->geometry().bottom());
    }
}

TEST_F(CardPanelTest, APendingApprovalTakesThePanelsPlaceEvenWhileTheBoxIsInUse)
{
    // A working model, because the approval is set on the conversation's state, which has to be
    // there to be written through.
    ConversationModel asking = workingModel();
    asking.state->approval = approval();
    store->setModel(asking);
    // A draft puts the box in use, which would make the rows give way in a tight card; the
    // approval has to stand regardless.
    store->setDraft(u"half a thought"_s);
    CardPanel panel(props(running()), services());
    place(panel, 300, 200);
    EXPECT_EQ(panel.body(), CardPanel::Body::approval);
    ASSERT_NE(panel.approvalCard(), nullptr);
    EXPECT_TRUE(panel.approvalCard()->props().oneLine);
    EXPECT_EQ(panel.approvalCard()->props().approval, approval());
    // While an approval has the panel's place there are no rows to ask for, so code that reads
    // rows() has to look at the body first.
    EXPECT_EQ(panel.rows(), nullptr);
    EXPECT_FALSE(shownIn(panel, panel.findChild<FitOrFallback *>()));

    // Answered elsewhere: the panel comes back at the next publish.
    asking.state->approval.reset();
    // No new props here: publishing the model is enough for the panel to change its body back.
    store->setModel(asking);
    EXPECT_EQ(panel.body(), CardPanel::Body::panel);
    EXPECT_FALSE(shownIn(panel, panel.findChild<ApprovalCard *>()));

    // A recorded approval while nothing was heard shows the recorded card; the approval of a
    // conversation on a card whose body is not the chat is not the panel's to show.
    CardPanel::Props recorded = props(asleep());
    recorded.recorded = PlatformWaiting { u"ap-9"_s, u"Push to main"_s };
    panel.setProps(recorded);
    EXPECT_EQ(panel.body(), CardPanel::Body::recorded);
    ASSERT_NE(panel.recordedCard(), nullptr);
    EXPECT_EQ(panel.recordedCard()->props().waiting.title, u"Push to main"_s);

    // The approval is pending again, but the wake body comes first: the panel shows that body's
    // words and not the approval card.
    asking.state->approval = approval();
    store->setModel(asking);
    panel.setProps(props(running(), { BoardCardBody::Wake { u"Its conversation shows when it wakes."_s } }));
    EXPECT_EQ(panel.body(), CardPanel::Body::panel);
    EXPECT_EQ(panel.rows()->statusLine()->text(), u"Its conversation shows when it wakes."_s);
}

TEST_F(CardPanelTest, ARunningCardShowsItsStepTaskMetricsAndWaitingCount)
{
    // The 65 are seconds of work, read below as "1m 5s".
    store->setModel(workingModel(65));
    // Named through the fixture because the variable being declared is also called running and
    // hides the function within its own initializer.
    CardPanel::Props running = props(CardPanelFixture::running());
    running.waiting = 2;
    running.state.restarted = true;
    CardPanel panel(running, services());
    place(panel, 700, 200);

    EXPECT_EQ(panel.objectName(), u"card-state"_s);
    // The panel is announced by the chip's word alone; the step, the task and the numbers are
    // found on their own rows.
    EXPECT_EQ(panel.accessibleName(), u"Running"_s);

    auto *waiting = byIdentifier<ChatStyledText>(panel, u"card-waiting"_s);
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(shownIn(panel, waiting));
    EXPECT_EQ(waiting->text(), u"· 2 waiting"_s);
    EXPECT_TRUE(shownIn(panel, panel.rows()->restartedBadge()));
    EXPECT_EQ(panel.rows()->restartedBadge()->props().text, u"Restarted"_s);

    auto *step = byIdentifier<ChatStyledText>(panel, u"card-activity-step"_s);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(shownIn(panel, step));
    EXPECT_EQ(step->text(), u"Editing RELEASE.md"_s);

    auto *task = byIdentifier<ChatStyledText>(panel, u"card-task"_s);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->text(), u"Tidy the release notes and check every link in them"_s);
    // With a step under way the task keeps to one line.
    EXPECT_EQ(task->props().maxLines, 1);

    auto *metrics = byIdentifier<CardMetricsHeader>(panel, u"card-activity-metrics"_s);
    ASSERT_NE(metrics, nullptr);
    EXPECT_TRUE(shownIn(panel, metrics));
    auto *model = byIdentifier<ChatStyledText>(panel, u"card-model"_s);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->text(), u"Sonnet 4.5"_s);
    // The accessible name joins the model, the files, the changed lines, the time and the context
    // share in the order they are drawn, so one comparison covers them all.
    EXPECT_EQ(metrics->accessibleName(), u"Sonnet 4.5 · 1 file · +40 −7 · 1m 5s · 41% context"_s);
    EXPECT_TRUE(metrics->ticking());
    // The test's own clock moves, not the real one: one second turns 65 into 66, and the header
    // has to pick that up without new props or a new model.
    time.advance(1s);
    EXPECT_EQ(metrics->accessibleName(), u"Sonnet 4.5 · 1 file · +40 −7 · 1m 6s · 41% context"_s);

    // No waiting tasks: no waiting words.
    running.waiting = 0;
    panel.setProps(running);
    EXPECT_FALSE(shownIn(panel, panel.rows()->waitingText()));
}

TEST_F(CardPanelTest, AStripWithProgressShowsTheMeterAndTheStripText)
{
    store->setModel(workingModel());
    CardPanel panel(props(moving(0.42)), services());
    place(panel, 320, 200);
    CardPanelRows *rows = panel.rows();
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(shownIn(panel, rows->meter()));
    EXPECT_EQ(rows->meter()->width(), 90);
    EXPECT_EQ(rows->meter()->props().fraction, 0.42);
    // The conversation is working and does have a step and a task, so these rows are missing
    // because of the moving strip and not for want of content.
    EXPECT_FALSE(shownIn(panel, rows->metricsHeader()));
    EXPECT_FALSE(shownIn(panel, rows->taskLine()));
    EXPECT_FALSE(shownIn(panel, rows->stepLine()));
    EXPECT_EQ(rows->statusLine()->text(), u"Moving to the cloud · Copying its files…"_s);
    // Two lines, as nothing stands above the words and the strip has no button row to make room
    // for.
    EXPECT_EQ(rows->statusLine()->props().maxLines, 2);

    // Work under way without a share: a sweeping meter.
    panel.setProps(props(moving(std::nullopt)));
    EXPECT_TRUE(shownIn(panel, panel.rows()->meter()));
    // The missing share is passed on as missing. Were it turned into 0, the meter would stand
    // empty instead of sweeping.
    EXPECT_EQ(panel.rows()->meter()->props().fraction, std::nullopt);
}

TEST_F(CardPanelTest, AFailedCardOffersEveryActionAndTheEndOneIsDestructive)
{
    store->setModel(idleModel());
    // The draft puts the box in use, which takes the buttons away from a plain running card; a
    // failed one is the exception checked below.
    store->setDraft(u"what happened?"_s);
    CardPanel panel(props(failed()), services());
    place(panel, 320, 200);
    const QList<KitButton *> buttons = panel.rows()->buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->props().title, u"Try again"_s);
    EXPECT_EQ(buttons[0]->props().style, KitButton::Style::ink);
    EXPECT_EQ(buttons[1]->props().title, u"End agent"_s);
    EXPECT_EQ(buttons[1]->props().style, KitButton::Style::destructive);
    EXPECT_EQ(buttons[1]->props().size, KitButton::Size::sm);
    // The box is in use, but a failed card's buttons stay; the status line keeps to one line.
    EXPECT_TRUE(shownIn(panel, panel.rows()->buttonRow()));
    EXPECT_EQ(panel.rows()->statusLine()->props().maxLines, 1);
    EXPECT_EQ(panel.rows()->statusLine()->text(), u"Stopped · Its machine ran out of memory."_s);
    // Clicked in reverse order, so the list shows that each button carries its own action: end
    // comes first because it was clicked first, not because of where it stands.
    buttons[1]->click();
    buttons[0]->click();
    EXPECT_EQ(acted, (QList<BoardCardState::Action> { BoardCardState::Action::end, BoardCardState::Action::tryAgain }));

    // A strip's own button acts with the card's first action.
    BoardCardState asleepWithButton = asleep();
    asleepWithButton.strip = BoardCardState::Strip { std::nullopt, u"Its computer is asleep."_s,
        BoardCardState::StripTone::asleep, u"Wake"_s, std::nullopt, false };
    // Two actions but one button: a strip that brings its own title is given a single button, and
    // the first action in this list is what it does. With end in front, "Wake" would end the
    // agent.
    asleepWithButton.actions = { BoardCardState::Action::start, BoardCardState::Action::end };
    panel.setProps(props(asleepWithButton));
    // The buttons are asked for again after setProps, as the list read earlier belongs to the
    // failed card.
    ASSERT_EQ(panel.rows()->buttons().size(), 1);
    EXPECT_EQ(panel.rows()->buttons()[0]->props().title, u"Wake"_s);
    // The list still holds the two clicks from the failed card.
    acted.clear();
    panel.rows()->buttons()[0]->click();
    EXPECT_EQ(acted, QList<BoardCardState::Action> { BoardCardState::Action::start });
}

TEST_F(CardPanelTest, AnEndedCardWithItsRecordOffersAStartWhileItsFilesAreKept)
{
    CardPanel::Props endedProps = props(ended());
    // The ended line is made from this record, not from the card's state: its date gives both the
    // day it ended and, 30 days on, the day its files go. Dec 29 leads to Jan 28.
    endedProps.agent = agentRecord(PlatformAgentState::terminated);
    CardPanel panel(endedProps, services());
    place(panel, 420, 200);
    EXPECT_EQ(panel.rows()->statusLine()->text(), u"Ended Dec 29 · Its files are kept until Jan 28."_s);
    EXPECT_EQ(panel.rows()->statusLine()->props().maxLines, 1);
    EXPECT_FALSE(shownIn(panel, panel.rows()->taskLine()));
    ASSERT_EQ(panel.rows()->buttons().size(), 1);
    EXPECT_EQ(panel.rows()->buttons()[0]->props().title, u"Start"_s);
    panel.rows()->buttons()[0]->click();
    EXPECT_EQ(acted, QList<BoardCardState::Action> { BoardCardState::Action::startEnded });

    // Past the 30 days its files are gone: no start. Without its record there is no ended
    // line at all: the summary (none for the ended chip) stands.
    endedProps.agent->updatedAt = now().addSecs(-40 * 86'400);
    panel.setProps(endedProps);
    EXPECT_TRUE(panel.rows()->buttons().isEmpty());
    EXPECT_EQ(panel.rows()->statusLine()->text(), u"Ended Nov 22 · Its files were deleted on Dec 22."_s);
    endedProps.agent.reset();
    panel.setProps(endedProps);
    EXPECT_FALSE(panel.facts().ended.has_value());
    EXPECT_TRUE(panel.rows()->statusLine()->text().isEmpty());
}

TEST_F(CardPanelTest, EachToneFillsThePanelWithItsToken)
{
    store->setModel(idleModel());
    BoardCardState warned = running();
    // A running card has no strip and so no tone; this one is given a strip by hand to reach the
    // warning colours.
    warned.strip = BoardCardState::Strip { std::nullopt, u"Its computer is nearly out of space."_s,
        BoardCardState::StripTone::warn, std::nullopt, std::nullopt, false };
    const struct
    {
        const char *name;
        BoardCardState state;
        WorkspaceTheme::Token fill;
        // None for a tone without a border of its own, in which case the panel's edge has to show
        // the plain fill.
        std::optional<WorkspaceTheme::Token> border;
    } tones[] = {
        { "asleep", asleep(), WorkspaceTheme::Token::well, std::nullopt },
        { "warn", warned, WorkspaceTheme::Token::warnBG, WorkspaceTheme::Token::warnLine },
        { "bad", failed(), WorkspaceTheme::Token::badBG, WorkspaceTheme::Token::badLine },
    };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Has to outlive both the painting and the colour lookups below, since the tokens are
        // resolved in the appearance of the moment.
        const ScopedAppearance pinned(appearance);
        for (const auto &tone : tones) {
            SCOPED_TRACE(tone.name);
            CardPanel panel(props(tone.state), services());
            place(panel, 300, 120);
            const QColor ground = WorkspaceTheme::background();
            // Painted over a known ground, because a fill may let it through: the expected colour
            // is then the token laid over that same ground.
            const QImage image = picture(panel, ground);
            // Inside, away from the words: at the right end of the header's middle.
            EXPECT_TRUE(sameColor(image.pixelColor(panel.width() - 14, panel.height() - 4),
                over(WorkspaceTheme::color(tone.fill), ground)))
                << image.pixelColor(panel.width() - 14, panel.height() - 4).name().toStdString();
            // The middle of the top edge, well away from the corners, where a rounded outline
            // would mix in the ground.
            const QColor edge = image.pixelColor(panel.width() / 2, 0);
            // The border is stroked over the fill.
            const QColor filled = over(WorkspaceTheme::color(tone.fill), ground);
            // Built up in painting order: ground, then fill, then border. Leaving out the fill
            // would give another colour wherever the border is translucent.
            const QColor expected = tone.border ? over(WorkspaceTheme::color(*tone.border), filled) : filled;
            EXPECT_TRUE(sameColor(edge, expected, 3)) << edge.name().toStdString();
        }
    }
    // No tone: nothing drawn behind the rows.
    CardPanel plain(props(idle()), services());
    place(plain, 300, 120);
    // No ground is passed here, so an untouched pixel keeps an alpha of 0 and even a faint fill
    // would show.
    EXPECT_EQ(picture(plain).pixelColor(290, 110).alpha(), 0);
}

TEST_F(CardPanelTest, AMovingCardsBorderIsTheCoralAtItsAppearancesShare)
{
    for (const auto &[appearance, share] :
        { std::pair { Appearance::light, 0.35 }, std::pair { Appearance::dark, 0.4 } }) {
        const ScopedAppearance pinned(appearance);
        const QColor border = CardPanel::border(BoardCardState::StripTone::moving);
        // rgb() reports an opaque colour whatever the alpha, so this compares the hue alone and
        // the share is left to the next check.
        EXPECT_EQ(border.rgb(), WorkspaceTheme::coral().rgb());
        // The share scales the coral's own alpha and does not replace it. With an opaque coral the
        // two appearances give 0.35 and 0.4, far enough apart for a margin of 0.01 to tell them
        // from each other.
        EXPECT_NEAR(border.alphaF(), WorkspaceTheme::coral().alphaF() * share, 0.01);
    }
}

TEST_F(CardPanelTest, RendersForPeopleToLookAt)
{
    // Hides the alias of the same name for the panel's forms, so within this test Shown means a
    // captioned cell of the sheet.
    struct Shown
    {
        const char *caption;
        CardPanel::Props props;
        int width;
        int height;
    };
    // A store holds one model at a time, and the sheet draws a working and an idle conversation
    // side by side, so these two get stores of their own.
    auto runningStore = ConversationStore::seeded(source(), {});
    runningStore->setModel(workingModel(125));
    CardPanel::Props runningProps = props(running());
    runningProps.store = runningStore;
    runningProps.waiting = 1;
    runningProps.now = now();

    auto idleStore = ConversationStore::seeded(
        [] {
            ConversationSource made = source();
            // A key of its own, so that the idle store does not stand for the same conversation as
            // the running one.
            made.key = u"agent:agt-idle"_s;
            return made;
        }(),
        {});
    idleStore->setModel(idleModel(u"Go through every page of the handbook and fix the broken links, then tell me "
                                  u"which pages had the most of them"_s));
    CardPanel::Props idleProps = props(idle());
    idleProps.store = idleStore;
    idleProps.now = now();

    CardPanel::Props failedProps = props(failed());
    failedProps.now = now();
    CardPanel::Props endedProps = props(ended());
    endedProps.agent = agentRecord(PlatformAgentState::terminated);
    endedProps.now = now();
    CardPanel::Props movingProps = props(moving(0.6));
    movingProps.now = now();
    CardPanel::Props asleepProps = props(asleep());
    asleepProps.now = now();

    const QList<Shown> shown {
        { "running, wide", runningProps, 460, 110 },
        { "running, narrow", runningProps, 250, 110 },
        { "idle, two-line task", idleProps, 300, 120 },
        { "failed with actions", failedProps, 300, 110 },
        { "ended strip", endedProps, 360, 90 },
        { "moving meter", movingProps, 300, 80 },
        { "asleep", asleepProps, 300, 80 },
    };
    // The same states twice: two columns at their own widths, then one column with none wider than
    // 250, so a 460 wide card is drawn at 250 there.
    for (const bool narrow : { false, true }) {
        RenderSheet sheet(narrow ? u"card-panel-narrow"_s : u"card-panel-wide"_s, narrow ? 1 : 2);
        for (const Shown &one : shown) {
            // On the heap, since the cells are drawn by renderChecked() after this loop and have
            // to live until then.
            auto *panel = new CardPanel(one.props, services());
            panel->setFixedSize(narrow ? std::min(one.width, 250) : one.width, one.height);
            sheet.add(QString::fromUtf8(one.caption), panel);
        }
        const QImage light = sheet.renderChecked();
        // Each state its own strip: the running card is not the idle one, nor the moving one asleep.
        sheet.expectCellsDiffer(light, u"idle, two-line task"_s, u"failed with actions"_s);
        sheet.expectCellsDiffer(light, u"moving meter"_s, u"asleep"_s);
    }
}
