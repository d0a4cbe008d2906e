/*
 * Checks the button area with real widgets: a list of actions goes through InspectorActionLayout,
 * becomes a primary button and rows of cells, and the area turns these into KitButtons whose
 * clicks come back through the run callback. One test measures the geometry at a fixed width; the
 * other replaces the props of a living area and follows which buttons survive. Both build their
 * props with the same helper and read the buttons in order, the primary first and then the rows.
 */
#include "Shell/Agent/AgentInspectorActions.h"

#include "Platform/PlatformAgent.h"
#include "Presentation/InspectorActionLayout.h"
#include "Shell/Kit/KitButton.h"

#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Action = AgentInspector::Action;

// The area's props for `actions` laid out as the panel lays them out.
AgentInspectorActions::Props actionsProps(const QList<Action> &actions, QList<Action> *ran = nullptr)
{
    // A default content and agent are enough here, since these tests look at places, identity and
    // clicks; the two false flags further down mean that neither a restart nor a cancel is under
    // way.
    const AgentInspector content;
    PlatformAgent agent;
    const auto layout = InspectorActionLayout<Action>::of(actions);
    AgentInspectorActions::Props props;
    if (layout.primary)
        props.primary = AgentInspectorButton::of(*layout.primary, true, content, agent, false, false);
    for (const auto &row : layout.rows) {
        QList<AgentInspectorActions::Slot> cells;
        for (const auto &action : row)
            cells.append(AgentInspectorButton::of(*action, false, content, agent, false, false));
        props.rows.append(cells);
    }
    // The callback keeps the bare pointer, so the list must outlive the area that holds these
    // props. Without a list, run stays unset.
    if (ran)
        props.run = [ran](const Action &action) { ran->append(action); };
    return props;
}

} // namespace

TEST(AgentInspectorActionsTest, ThePrimaryTakesTheWidthAndTheRestGoTwoToARow)
{
    const struct
    {
        const char *name;
        QList<Action> actions;
        qsizetype buttons;
    } cases[] = {
        { "none", {}, 0 },
        { "one", { Action::open }, 1 },
        { "odd after the primary", { Action::open, Action::move, Action::restart, Action::end }, 4 },
        { "even after the primary", { Action::open, Action::move, Action::end }, 3 },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        AgentInspectorActions area(actionsProps(row.actions));
        layOut(area, 316);
        const QList<KitButton *> buttons = area.buttons();
        ASSERT_EQ(buttons.size(), row.buttons);
        // No actions must take no height at all. Leaving here also keeps first() and last() off an
        // empty list, and zero from passing as an even count below.
        if (buttons.isEmpty()) {
            EXPECT_EQ(area.sizeHint().height(), 0);
            continue;
        }
        EXPECT_EQ(frameIn(area, *buttons.first()).width(), 316);
        if (row.buttons >= 3) {
            // A pair shares its row, 8 points apart.
            const QRect left = frameIn(area, *buttons.at(1));
            const QRect right = frameIn(area, *buttons.at(2));
            EXPECT_EQ(left.top(), right.top());
            // QRect::right() is the last column inside the rectangle, hence the extra 1. With 316
            // to share, two equal buttons would be 154 wide each: 154 + 8 + 154.
            EXPECT_EQ(right.left() - left.right() - 1, 8);
            EXPECT_EQ(left.width() + right.width() + 8, 316);
        }
        // An even total leaves an odd number after the primary, so the last button has no partner
        // and fills its row. With four buttons that is one primary, one pair and one alone.
        if (row.buttons % 2 == 0) {
            EXPECT_EQ(frameIn(area, *buttons.last()).width(), 316);
        }
    }
}

TEST(AgentInspectorActionsTest, ButtonsStayWhileTheActionsStayAndRunTheirAction)
{
    QList<Action> ran;
    AgentInspectorActions area(actionsProps({ Action::open, Action::move, Action::cancelMove }, &ran));
    const QList<KitButton *> before = area.buttons();

    // The same actions with other words keep their buttons.
    AgentInspectorActions::Props props = actionsProps({ Action::open, Action::move, Action::cancelMove }, &ran);
    // The primary is kept apart from the rows, so the first row holds move and then cancelMove,
    // and its second cell is cancelMove.
    props.rows[0][1]->title = u"Cancelling…"_s;
    props.rows[0][1]->enabled = false;
    area.setProps(props);
    EXPECT_EQ(area.buttons(), before);
    EXPECT_EQ(area.button(Action::cancelMove)->props().title, u"Cancelling…"_s);
    EXPECT_FALSE(area.button(Action::cancelMove)->isEnabled());

    area.button(Action::move)->click();
    area.button(Action::cancelMove)->click();
    // click() does nothing on a disabled button, so only the move was recorded.
    EXPECT_EQ(ran, QList<Action> { Action::move });

    // Other actions make new buttons.
    area.setProps(actionsProps({ Action::open, Action::end }, &ran));
    EXPECT_EQ(area.buttons().size(), 2);
    // Open is in both lists, yet its button is replaced too: a change of actions rebuilds the
    // whole set.
    EXPECT_FALSE(area.buttons().contains(before.first()));
    area.button(Action::end)->click();
    EXPECT_EQ(ran, (QList<Action> { Action::move, Action::end }));
    // Buttons given to deleteLater() stay children until their deferred delete is delivered, and
    // no event loop runs here to do that. Sending it by hand lets the count show that the old
    // three are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.findChildren<KitButton *>().size(), 2);
}
