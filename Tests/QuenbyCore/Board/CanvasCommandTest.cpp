#include "Board/CanvasCommand.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace quenby;

namespace {

TEST(CanvasCommandTest, EqualExactlyWhenKindAndPayloadMatch)
{
    using Kind = CanvasCommand::Kind;
    EXPECT_EQ(CanvasCommand(Kind::zoomIn), CanvasCommand(Kind::zoomIn));
    EXPECT_NE(CanvasCommand(Kind::zoomIn), CanvasCommand(Kind::zoomOut));
    EXPECT_EQ(CanvasCommand::nudge(-20, 0), CanvasCommand::nudge(-20, 0));
    EXPECT_NE(CanvasCommand::nudge(-20, 0), CanvasCommand::nudge(0, -20));
    EXPECT_NE(CanvasCommand::card(0), CanvasCommand::card(8));
    EXPECT_NE(CanvasCommand::arrange(CanvasArrangement::grid), CanvasCommand::arrange(CanvasArrangement::row));
    // A payload of one kind never makes a command of another kind equal to it.
    EXPECT_NE(CanvasCommand::card(0), CanvasCommand(Kind::next));

    const CanvasCommand nudge = CanvasCommand::nudge(100, -100);
    EXPECT_EQ(nudge.kind(), Kind::nudge);
    EXPECT_EQ(nudge.dx(), 100);
    EXPECT_EQ(nudge.dy(), -100);
    EXPECT_EQ(CanvasCommand::card(8).index(), 8);
    EXPECT_EQ(CanvasCommand::arrange(CanvasArrangement::bySession).arrangement(), CanvasArrangement::bySession);

    const QSet<CanvasCommand> set { CanvasCommand::card(1), CanvasCommand::card(1), CanvasCommand::card(2),
        CanvasCommand(Kind::help) };
    EXPECT_EQ(set.size(), 3);
}

} // namespace
