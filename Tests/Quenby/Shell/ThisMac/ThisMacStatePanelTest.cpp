/*
 * Drives the state panel through its props and its buttons, with a plain struct in the place of
 * the page. Props carry the status in and callbacks out: a click ends up in a flag or a list of
 * PanelPage, and the tests read it there. The popover flags live on that struct, not in the panel,
 * so opening and closing goes through it and back. The last test covers the boxes of the ready
 * state, which take one value and are redrawn by setting another.
 */
#include "Shell/ThisMac/ThisMacStatePanel.h"

#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/ThisMac/ThisMacActionButton.h"
#include "Shell/ThisMac/ThisMacReadyBoxes.h"
#include "Shell/ThisMac/WrapRow.h"
#include "Support/WidgetProbe.h"
#include "ThisMacPageWorld.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Phase = ThisMacStatus::Phase;
using Action = ThisMacStatus::Action;
using Working = ThisMacModel::Working;

// The page's side of the panel: its two popover flags and what the buttons asked for.
struct PanelPage
{
    ThisMacStatePanel::Props props(ThisMacStatus status, std::optional<Working> working = std::nullopt,
        std::optional<QString> account = std::nullopt, QList<PlatformAgent> agents = {})
    {
        // The callbacks capture this struct's address, so it must stay where it is and outlive the
        // panel; the tests declare it before the panel for that reason. Each popover flag is a
        // pair of a getter and a setter.
        return { .status = std::move(status),
            .working = working,
            .account = std::move(account),
            .agentsHere = std::move(agents),
            .explaining = { [this] { return explaining; }, [this](const bool &on) { explaining = on; } },
            .choosingAgent = { [this] { return choosing; }, [this](const bool &on) { choosing = on; } },
            .perform = [this](Action action) { performed.append(action); },
            .move = [this](const QString &agent) { moved.append(agent); } };
    }

    bool explaining = false;
    bool choosing = false;
    QList<Action> performed;
    QStringList moved;
};

QStringList panelButtonTitles(const ThisMacStatePanel &panel)
{
    QStringList titles;
    for (const ThisMacActionButton *button : panel.buttons())
        titles.append(static_cast<const KitButton *>(button)->props().title);
    return titles;
}

} // namespace

TEST(ThisMacStatePanelTest, TheActionRowShowsButtonsAndTheWorkUnderWay)
{
    // Titles and enabled have one entry per button, left to right. Without words the working label
    // must be hidden, and a false row means that there is no action row at all.
    struct Case
    {
        const char *name;
        QList<Action> actions;
        std::optional<Working> working;
        std::optional<QString> account;
        bool row;
        QStringList titles;
        std::optional<QString> words;
        QList<bool> enabled;
    };
    // A row exists as soon as there is an action or work under way, so restarting alone brings one
    // without buttons. Adopting disables Try again but leaves What happened? usable and shows no
    // words. Action::none still takes a button, with an empty title and disabled while
    // disconnecting.
    const QList<Case> cases {
        { "no actions, idle", {}, std::nullopt, std::nullopt, false, {}, std::nullopt, {} },
        { "no actions, restarting", {}, Working::restarting, std::nullopt, true, {},
            u"Restarting Larkwell’s agent service…"_s, {} },
        { "adopting disables without words", { Action::tryAgain, Action::whatHappened }, Working::adopting,
            std::nullopt, true, { u"Try again"_s, u"What happened?"_s }, std::nullopt, { false, true } },
        { "connect without anyone signed in", { Action::connectHere }, std::nullopt, std::nullopt, true,
            { u"Connect to your account"_s }, std::nullopt, { true } },
        { "connect to the account", { Action::connectHere }, Working::connecting, u"me@example.com"_s, true,
            { u"Connect to me@example.com"_s }, u"Connecting this computer…"_s, { false } },
        { "disconnecting", { Action::none }, Working::disconnecting, std::nullopt, true, { QString() },
            u"Disconnecting…"_s, { false } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PanelPage page;
        ThisMacStatePanel panel(page.props(ThisMacPageWorld::status(Phase::offline, c.actions), c.working, c.account));
        EXPECT_EQ(panel.actionRow() != nullptr, c.row);
        EXPECT_EQ(panelButtonTitles(panel), c.titles);
        // The panel itself is never shown, so isVisible() would be false throughout; isVisibleTo()
        // tells whether the label would show along with the panel. The label is read even in the
        // case without a row, so it has to exist there too.
        EXPECT_EQ(panel.workingLabel()->isVisibleTo(&panel), c.words.has_value());
        if (c.words) {
            EXPECT_EQ(panel.workingLabel()->text(), *c.words);
        }
        QList<bool> enabled;
        for (const ThisMacActionButton *button : panel.buttons())
            enabled.append(button->isEnabled());
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST(ThisMacStatePanelTest, ButtonsAreIdentifiedByPositionAndKeptAcrossRedraws)
{
    PanelPage page;
    const ThisMacStatus status
        = ThisMacPageWorld::status(Phase::offline, { Action::restartService, Action::whatHappened, Action::tryAgain });
    ThisMacStatePanel panel(page.props(status));
    // An assert rather than an expect, because the lines below index into the list. The first name
    // has no number and the later ones end in their index, so a second button is
    // this-mac-action-1.
    ASSERT_EQ(panel.buttons().size(), 3);
    EXPECT_EQ(panel.buttons()[0]->objectName(), u"this-mac-action"_s);
    EXPECT_EQ(panel.buttons()[1]->objectName(), u"this-mac-action-1"_s);
    EXPECT_EQ(panel.buttons()[2]->objectName(), u"this-mac-action-2"_s);
    // Pointers are kept, so the comparison after setProps() holds only if the very same widgets
    // survive, not just equal titles.
    const QList<ThisMacActionButton *> before = panel.buttons();

    // A failure changes the words, not the buttons.
    ThisMacStatePanel::Props next = page.props(status);
    next.failure = u"It did not start."_s;
    panel.setProps(std::move(next));
    EXPECT_EQ(panel.buttons(), before);
    EXPECT_TRUE(panel.failureLabel()->isVisibleTo(&panel));
    EXPECT_EQ(panel.failureLabel()->text(), u"It did not start."_s);

    // Clicked after the redraw, which shows that the kept buttons still reach the page. The middle
    // one is skipped, so the list holds the first and third actions in click order.
    panel.buttons()[0]->click();
    panel.buttons()[2]->click();
    EXPECT_EQ(page.performed, (QList<Action> { Action::restartService, Action::tryAgain }));
}

TEST(ThisMacStatePanelTest, ExplanationAndMoveChooserOpenAsPopovers)
{
    PanelPage page;
    ThisMacStatus status = ThisMacPageWorld::status(Phase::offline, { Action::whatHappened, Action::moveToCloud });
    status.whatHappened = { u"It was registered."_s, u"It has not answered."_s };
    // Declared after the page, so the window and the panel inside it go first, while the
    // callbacks' target is still there. The panel is made with new because adding it to the
    // window's layout makes it the window's child.
    QWidget window;
    auto *panel = new ThisMacStatePanel(page.props(status, std::nullopt, std::nullopt,
        { ThisMacPageWorld::agent(u"agt-000000000001"_s, u"Scout"_s, u"dev"_s),
            ThisMacPageWorld::agent(u"agt-000000000002"_s, u"Lighthouse"_s, u"dev"_s) }));
    (new QVBoxLayout(&window))->addWidget(panel);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(600, 400);
    window.show();

    ThisMacActionButton *explain = panel->buttons()[0];
    explain->click();
    EXPECT_TRUE(page.explaining);
    ASSERT_NE(explain->popover(), nullptr);
    QStringList lines;
    // Finds labels at any depth, so the popover may hold no other label than the lines, and they
    // must come in the order of the status.
    for (const QLabel *label : explain->popover()->findChildren<QLabel *>())
        lines.append(label->text());
    EXPECT_EQ(lines, status.whatHappened);

    ThisMacActionButton *move = panel->buttons()[1];
    move->click();
    EXPECT_TRUE(page.choosing);
    ASSERT_NE(move->popover(), nullptr);
    const QList<MenuRow *> rows = move->popover()->findChildren<MenuRow *>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]->props().title, u"Lighthouse"_s);
    // The second row is chosen so that a move that always took the first agent would fail. What
    // the page receives is the agent's id, not the title shown in the row.
    rows[1]->click();
    // The chooser closes before the move starts.
    EXPECT_FALSE(page.choosing);
    // Checked straight after the click with no events processed, so the popover has to be gone by
    // the time click() returns.
    EXPECT_EQ(move->popover(), nullptr);
    EXPECT_EQ(page.moved, QStringList { u"agt-000000000002"_s });

    // Without a device nothing is here, so the chooser opens empty.
    panel->setProps(page.props(status));
    panel->buttons()[1]->click();
    ASSERT_NE(panel->buttons()[1]->popover(), nullptr);
    EXPECT_TRUE(panel->buttons()[1]->popover()->findChildren<MenuRow *>().isEmpty());
}

TEST(ThisMacStatePanelTest, ReadyBoxesEndWithWhatTheyHave)
{
    ThisMacReady ready;
    ready.agents = u"3"_s;
    ready.agentsLine = u"2 running"_s;
    ready.runtimes = { { u"claude-code"_s, u"Claude Code 2.0"_s }, { u"codex"_s, u"Codex 0.4"_s } };
    // A low disk has to reach the meter as its warning fill.
    ready.diskFill = ThisMacReady::Fill::low;
    ThisMacReadyBoxes boxes(ready);
    EXPECT_FALSE(boxes.runtimesNote()->isVisibleTo(&boxes));
    EXPECT_EQ(boxes.runtimeTags()->findChildren<RuntimeTag *>().size(), 2);
    EXPECT_EQ(boxes.meter()->props().fill, KitMeter::Fill::warn);

    // With no runtimes the tags give way to the note, the reverse of the first half, where the
    // note was unset and hidden. Both are changed before one setReady(), so the boxes go from one
    // whole state to the other.
    ready.runtimes.clear();
    ready.runtimesNote = u"Sign in to a runtime to use it here."_s;
    boxes.setReady(ready);
    EXPECT_FALSE(boxes.runtimeTags()->isVisibleTo(&boxes));
    EXPECT_TRUE(boxes.runtimesNote()->isVisibleTo(&boxes));
    EXPECT_EQ(boxes.runtimesNote()->text(), *ready.runtimesNote);
}
