#include "Renders/LaneRenders.h"

#include "Renders/RenderLane.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(LaneRendersTest, EveryLaneTheStartCanNameDrawsAndNoOtherName)
{
    ASSERT_FALSE(RenderLane::inOrder().isEmpty());
    QStringList names;
    for (const RenderLane &lane : RenderLane::inOrder()) {
        SCOPED_TRACE(lane.name.toStdString());
        EXPECT_TRUE(LaneRenders::draws(lane.name));
        EXPECT_FALSE(names.contains(lane.name));
        names.append(lane.name);
        // A lane claims the plain request of its own word; the boards group shares the board's
        // word and takes only some of its states.
        const QString flag = lane.name == u"boards-sidebar"_s ? u"--render-launch-board-sidebar-menu-dark"_s
                                                               : u"--render-launch-"_s + lane.name + u"-dark"_s;
        EXPECT_TRUE(lane.claims({ u"larkwell"_s, flag, u"x.png"_s }));
    }
    for (const QString &name : { u""_s, u"kitchen"_s, u"Kit"_s }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(LaneRenders::draws(name));
        // Asked to draw under a name no lane has, nothing is drawn.
        EXPECT_FALSE(LaneRenders::render(name, { u"larkwell"_s, u"--render-launch-kit-dark"_s, u"x.png"_s }));
    }
}

TEST(LaneRendersTest, ALaneDeclinesArgumentsThatAreNotItsRequest)
{
    // Declined before anything is drawn or written.
    for (const QStringList &arguments : { QStringList { u"larkwell"_s, u"--render-launch-kitchen-dark"_s, u"x.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-kit-dark"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_FALSE(LaneRenders::render(u"kit"_s, arguments));
    }
}
