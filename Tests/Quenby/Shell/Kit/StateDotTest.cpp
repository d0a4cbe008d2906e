/*
 * Checks that a state dot is pixel for pixel the chip dot its tone maps to, and that assistive
 * technology does not see it.
 */
#include "Shell/Kit/StateDot.h"

#include "Shell/Kit/StateChipDot.h"
#include "Support/WidgetProbe.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(StateDotTest, EachToneShowsTheDotOfItsChip)
{
    const struct
    {
        AgentRow::Tone tone;
        BoardCardChip chip;
    } rows[] = {
        { AgentRow::Tone::working, BoardCardChip::running },
        { AgentRow::Tone::idle, BoardCardChip::idle },
        { AgentRow::Tone::stopped, BoardCardChip::asleep },
        { AgentRow::Tone::attention, BoardCardChip::user },
    };
    QList<QImage> drawn;
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.tone));
        // Checks the mapping by itself, so a wrong pairing shows up apart from a drawing
        // difference.
        EXPECT_EQ(StateDot::chip(row.tone), row.chip);
        StateDot dot({ row.tone });
        EXPECT_EQ(dot.sizeHint(), QSize(12, 12));
        dot.resize(dot.sizeHint());
        StateChipDot chip({ row.chip });
        chip.resize(chip.sizeHint());
        const QImage image = test::picture(dot);
        EXPECT_EQ(image, test::picture(chip));
        // Matching the chip's dot is not enough: if two chips drew alike, both rows would pass
        // above. A picture already in the list fails here.
        EXPECT_FALSE(drawn.contains(image));
        drawn.append(image);
    }
}

TEST(StateDotTest, IsHiddenFromAssistiveTechnology)
{
    QWidget page;
    auto *dot = new StateDot({ AgentRow::Tone::attention }, &page);
    test::layOut(page, 40);
    // The dot still has an accessible interface; its invisible state is what is checked here.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(dot)->state().invisible);
    EXPECT_TRUE(test::accessibleTree(page).isEmpty());
}

} // namespace
} // namespace quenby
