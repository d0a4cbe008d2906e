/*
 * Drives the message box of a team run against scripted agents and checks what reaches the lead,
 * which line the box shows afterwards and what text stays in its field. BoardMessageStores adds
 * agents whose scripts decide how a send turns out, and records what each was sent. TeamBoxWorld
 * puts the box in a window and counts closes and the Escapes that get past it. A test that sends
 * adds the lead first, addresses the box to a run with that lead, shows the window, then sets the
 * text and sends. The event loop has to run before a send's result is checked, through spinFor or
 * processEvents.
 */
#include "Shell/Board/BoardTeamMessageBox.h"

#include "Shell/Board/BoardMessageField.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Models/PlatformModel.h"

#include "BoardMessageStores.h"
#include "Support/RunTask.h"

#include <QApplication>
#include <QLabel>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Script = BoardMessageStores::Script;

TeamRun teamBoxRun(const QString &id, const QString &name, const QString &lead, QStringList agents)
{
    TeamRun run;
    run.id = id;
    // The board is the same for each run made here; tests tell runs apart by id, name, lead and
    // agents.
    run.board = u"brd-00000000cafe"_s;
    run.name = name;
    run.agents = std::move(agents);
    run.lead = lead;
    return run;
}

// The box in a window of its own (offscreen) beside a button that stands for the board, with
// a window-wide Escape of its own as the board has; closing is counted.
struct TeamBoxWorld
{
    TeamBoxWorld()
        : box(platform)
    {
        // Qt treats the window as shown, so focus and shortcuts work, but nothing appears on a
        // screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *column = new QVBoxLayout(&window);
        board = new QWidget(&window);
        board->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(board);
        box.setParent(&window);
        column->addWidget(&box);
        // A window shortcut fires whichever widget in the window has the keyboard, so an Escape
        // that the box lets through adds to boardEscapes.
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        escape->setContext(Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, [this] { ++boardEscapes; });
    }
    // The box is a member and not a heap child, so the window must not delete it. It leaves the
    // window here, before either of them is destroyed.
    ~TeamBoxWorld() { box.setParent(nullptr); }

    void address(const TeamRun &run, const QString &leadName)
    {
        // The callback only counts. The box therefore stays where it is after a close, and a test
        // can close it a second time.
        box.setProps({ .run = run, .leadName = leadName, .close = [this] { ++closes; } });
    }

    void show()
    {
        window.show();
        // Keyboard focus and window shortcuts need an active window. The events that follow let
        // the box react to being shown before the test goes on.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    PlatformModel platform;
    QWidget window;
    QWidget *board = nullptr;
    BoardTeamMessageBox box;
    int closes = 0;
    int boardEscapes = 0;
};

} // namespace

// The emptied and sent columns are separate because they part ways for a queued message: the text
// leaves the field although the lead has received nothing yet. An unreachable lead receives
// nothing either, but there the text stays for another try.
TEST(BoardTeamMessageBoxTest, TheLeadsStoreTakesThePromptAndTheLineSaysWhenItWaits)
{
    const struct
    {
        const char *name;
        Script lead;
        // No value means that the label is hidden, not that it shows an empty text.
        std::optional<QString> line;
        bool emptied;
        QList<ConversationOutgoing> sent;
    } cases[] = {
        { "idle and connected", {}, std::nullopt, true, { ConversationOutgoing::prompt(u"Plan the launch"_s) } },
        { "busy: queued", [] {
             Script script;
             script.turn = u"running"_s;
             return script;
         }(),
            u"Queued · sends when Ada finishes"_s, true, {} },
        { "busy: handed into the turn", [] {
             Script script;
             script.turn = u"running"_s;
             // A running turn that can be steered takes the text at once, so it is recorded as a
             // steer instead of a prompt and there is no waiting line.
             script.steers = true;
             return script;
         }(),
            std::nullopt, true, { ConversationOutgoing::steer(u"Plan the launch"_s) } },
        { "unreachable", [] {
             Script script;
             script.link = false;
             return script;
         }(),
            u"Ada couldn’t take it now. Try again in a moment."_s, false, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BoardMessageStores stores;
        const PlatformAgent ada = stores.add(u"Ada"_s, c.lead);
        TeamBoxWorld world;
        world.address(teamBoxRun(u"trn-000000000001"_s, u"Launch Week"_s, ada.id, { ada.id }), u"Ada"_s);
        world.show();
        // A line from before goes only when this send has its own say.
        world.box.setTeamOutcome(u"Earlier"_s);
        // The space and the line break around the text are there to be trimmed: the store must
        // record "Plan the launch" without them.
        world.box.setTeamMessage(u" Plan the launch\n"_s);
        world.box.sendToTeam(ada.id);
        // The earlier line makes the end of a send visible in each row. An empty optional and a
        // new text both differ from "Earlier", whereas without that line the rows expecting
        // nullopt would pass before the send had done anything.
        ASSERT_TRUE(spinFor([&] { return world.box.teamOutcome() != std::optional(u"Earlier"_s); }));
        EXPECT_EQ(world.box.teamOutcome(), c.line);
        EXPECT_EQ(world.box.outcomeLabel().isHidden(), !c.line.has_value());
        EXPECT_EQ(world.box.teamMessage().isEmpty(), c.emptied);
        EXPECT_EQ(stores.sent.value(ada.id), c.sent);
    }
}

TEST(BoardTeamMessageBoxTest, ThePlaceholderNamesTheRunAndItsLead)
{
    TeamBoxWorld world;
    world.address(teamBoxRun(u"trn-000000000001"_s, u"Launch Week"_s, u"agt-000000000001"_s, { u"agt-000000000001"_s }),
        u"Ada"_s);
    // No store is needed and the window is never shown: the texts and the state of the send button
    // follow the props and the field's text directly.
    EXPECT_EQ(world.box.field().placeholderText(), u"Message Launch Week (goes to Ada)"_s);
    EXPECT_EQ(world.box.closeButton().toolTip(), u"Close"_s);
    EXPECT_EQ(world.box.closeButton().accessibleName(), u"Close the team message"_s);
    EXPECT_EQ(world.box.sendButton().props().title, u"Send"_s);
    EXPECT_FALSE(world.box.sendButton().isEnabled());
    world.box.setTeamMessage(u"Go"_s);
    EXPECT_TRUE(world.box.sendButton().isEnabled());
}

TEST(BoardTeamMessageBoxTest, BlankTextSendsNothing)
{
    BoardMessageStores stores;
    const PlatformAgent ada = stores.add(u"Ada"_s, {});
    TeamBoxWorld world;
    world.address(teamBoxRun(u"trn-000000000001"_s, u"Launch Week"_s, ada.id, { ada.id }), u"Ada"_s);
    world.show();
    world.box.setTeamMessage(u"   \n"_s);
    world.box.sendToTeam(ada.id);
    // The blank text is tried both ways, by the direct call above and by the Return key.
    QTest::keyClick(&world.box.field(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(stores.sent.isEmpty());
    EXPECT_FALSE(world.box.teamOutcome().has_value());
    // The field still holds exactly what was set, so trimming applies to what is sent and not to
    // the field, and Return has added no line break.
    EXPECT_EQ(world.box.teamMessage(), u"   \n"_s);
}

TEST(BoardTeamMessageBoxTest, TextTypedWhileTheSendRunsStaysInTheField)
{
    BoardMessageStores stores;
    const PlatformAgent ada = stores.add(u"Ada"_s, {});
    TeamBoxWorld world;
    world.address(teamBoxRun(u"trn-000000000001"_s, u"Launch Week"_s, ada.id, { ada.id }), u"Ada"_s);
    world.show();
    // The hook replaces the field's text in the middle of the send, after the first text has been
    // taken. It refers to the world, so it may run only while the world exists.
    stores.during = [&world](const QString &) { world.box.setTeamMessage(u"Then the blog post"_s); };
    world.box.setTeamMessage(u"Plan the launch"_s);
    world.box.sendToTeam(ada.id);
    QApplication::processEvents();
    EXPECT_EQ(stores.sent.value(ada.id), QList<ConversationOutgoing> { ConversationOutgoing::prompt(u"Plan the launch"_s) });
    // A delivered message normally empties the field. Here the field no longer holds what was
    // sent, and emptying it would lose the newer text.
    EXPECT_EQ(world.box.teamMessage(), u"Then the blog post"_s);
    EXPECT_FALSE(world.box.teamOutcome().has_value());
}

TEST(BoardTeamMessageBoxTest, ReturnSendsAndEscapeClosesWithoutReachingTheBoard)
{
    BoardMessageStores stores;
    const PlatformAgent ada = stores.add(u"Ada"_s, {});
    TeamBoxWorld world;
    world.address(teamBoxRun(u"trn-000000000001"_s, u"Launch Week"_s, ada.id, { ada.id }), u"Ada"_s);
    world.show();
    // Shown: the field has the keys.
    ASSERT_TRUE(spinFor([&] { return world.box.teamFocused(); }));
    QTest::keyClicks(&world.box.field(), u"Kick off"_s);
    QTest::keyClick(&world.box.field(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(stores.sent.value(ada.id), QList<ConversationOutgoing> { ConversationOutgoing::prompt(u"Kick off"_s) });
    EXPECT_TRUE(world.box.teamMessage().isEmpty());

    QTest::keyClicks(&world.box.field(), u"Kept"_s);
    // Set by hand so that closing has a line to clear.
    world.box.setTeamOutcome(u"Queued · sends when Ada finishes"_s);
    QTest::keyClick(&world.box.field(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(world.closes, 1);
    EXPECT_EQ(world.boardEscapes, 0) << "the board's own Escape stays out of it";
    EXPECT_FALSE(world.box.teamFocused());
    EXPECT_FALSE(world.box.teamOutcome().has_value());
    EXPECT_EQ(world.box.teamMessage(), u"Kept"_s) << "typed text waits for the next run";

    // The close button does the same.
    QTest::mouseClick(&world.box.closeButton(), Qt::LeftButton);
    // The count goes from 1 to 2, so the button runs the same callback as Escape did.
    EXPECT_EQ(world.closes, 2);
}

TEST(BoardTeamMessageBoxTest, AnotherRunReaddressesTheBoxKeepsTheTextAndClearsTheLine)
{
    BoardMessageStores stores;
    const PlatformAgent ada = stores.add(u"Ada"_s, {});
    const PlatformAgent bo = stores.add(u"Bo"_s, {});
    TeamBoxWorld world;
    world.address(teamBoxRun(u"trn-000000000001"_s, u"Launch Week"_s, ada.id, { ada.id }), u"Ada"_s);
    world.show();
    // Showing the window gives the field the focus, so it is moved away first. Focus found in the
    // field later must then come from the change of run.
    world.board->setFocus();
    world.box.setTeamMessage(u"Half a thought"_s);
    world.box.setTeamOutcome(u"Queued · sends when Ada finishes"_s);
    ASSERT_FALSE(world.box.teamFocused());
    world.address(teamBoxRun(u"trn-000000000002"_s, u"Docs"_s, bo.id, { bo.id }), u"Bo"_s);
    EXPECT_EQ(world.box.field().placeholderText(), u"Message Docs (goes to Bo)"_s);
    EXPECT_EQ(world.box.teamMessage(), u"Half a thought"_s);
    EXPECT_FALSE(world.box.teamOutcome().has_value());
    EXPECT_TRUE(world.box.teamFocused());
    // The same run again changes nothing.
    world.box.setTeamOutcome(u"Queued · sends when Bo finishes"_s);
    // This call passes a newly made close callback, yet the line must survive. Setting props again
    // for a run with the same id, name, lead and agents must not count as a change of run.
    world.address(teamBoxRun(u"trn-000000000002"_s, u"Docs"_s, bo.id, { bo.id }), u"Bo"_s);
    EXPECT_EQ(world.box.teamOutcome(), u"Queued · sends when Bo finishes"_s);
}

TEST(BoardTeamMessageBoxTest, ALeadTheListDoesNotKnowIsAddressedByItsId)
{
    BoardMessageStores stores;
    // The agent's own name must not turn up anywhere. The box is given the id as the lead's name,
    // and both the placeholder and the failure line have to use that.
    const PlatformAgent ghost = stores.add(u"unused"_s, [] {
        Script script;
        script.link = false;
        return script;
    }());
    TeamBoxWorld world;
    world.address(teamBoxRun(u"trn-000000000001"_s, u"Launch Week"_s, ghost.id, { ghost.id }), ghost.id);
    world.show();
    EXPECT_EQ(world.box.field().placeholderText(), u"Message Launch Week (goes to "_s + ghost.id + u")"_s);
    world.box.setTeamMessage(u"Anyone there?"_s);
    world.box.sendToTeam(ghost.id);
    ASSERT_TRUE(spinFor([&] { return world.box.teamOutcome().has_value(); }));
    EXPECT_EQ(*world.box.teamOutcome(), ghost.id + u" couldn’t take it now. Try again in a moment."_s);
    // As with a known lead, a failed send leaves the text in place.
    EXPECT_EQ(world.box.teamMessage(), u"Anyone there?"_s);
}
