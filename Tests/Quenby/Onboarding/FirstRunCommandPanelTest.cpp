/*
 * Lays the panel out at a given width and measures the labels it hands out through cell(row,
 * column), where the columns are mark, command and note, and a row past the last gives null. One
 * test covers alignment across a row, the other the wrapping of a long note.
 */
#include "Onboarding/FirstRunCommandPanel.h"

#include "Support/WidgetProbe.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Height of the first line's baseline in the parent's coordinates, for text set at the top of its
// label: y 10, top margin 2 and ascent 12 give 24. Labels compared this way need the same parent.
int commandBaseline(const QLabel &label)
{
    return label.y() + label.contentsMargins().top() + QFontMetrics(label.font()).ascent();
}

} // namespace

TEST(FirstRunCommandPanelTest, MarksByCommandAndRowsMeetOnTheirBaselines)
{
    FirstRunCommandPanel panel({ .commands = {
                                     { u"larkwell ls"_s, u"Lists your agents and where each one runs."_s },
                                     { u"~/projects/site larkwell run"_s, u"Starts an agent in that folder."_s },
                                 } });
    layOut(panel, 544);
    EXPECT_EQ(panel.objectName(), u"first-run-commands"_s);
    ASSERT_NE(panel.cell(1, 2), nullptr);
    EXPECT_EQ(panel.cell(2, 0), nullptr);
    EXPECT_EQ(panel.cell(0, 0)->text(), u"$"_s);
    EXPECT_EQ(panel.cell(1, 0)->text(), u"\u25B8"_s);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QLabel *command = panel.cell(row, 1);
        EXPECT_FALSE(command->wordWrap());
        EXPECT_TRUE(command->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The command does not wrap, so a label narrower than its text would cut it off.
        EXPECT_GE(command->width(), QFontMetrics(command->font()).horizontalAdvance(command->text()));
        // The cells may use fonts with different ascents, so baselines are compared and not tops,
        // with one pixel allowed for rounding.
        EXPECT_NEAR(commandBaseline(*panel.cell(row, 0)), commandBaseline(*command), 1);
        EXPECT_NEAR(commandBaseline(*panel.cell(row, 2)), commandBaseline(*command), 1);
    }
    EXPECT_EQ(panel.cell(0, 0)->x(), 14);
    EXPECT_EQ(panel.cell(0, 0)->y(), 10);
}

TEST(FirstRunCommandPanelTest, LongNotesWrapInsideThePanel)
{
    const QString note = u"A note long enough to need several lines in a panel that is only as wide as a "
                         "narrow sheet would leave for it."_s;
    FirstRunCommandPanel panel({ .commands = { { u"larkwell presync"_s, note } } });
    layOut(panel, 320);
    const QLabel *shown = panel.cell(0, 2);
    EXPECT_TRUE(shown->wordWrap());
    // The right inset matches the 14 pixels on the left, so the note has to end by 320 - 14 = 306.
    EXPECT_LE(shown->geometry().right(), 320 - 14);
    // With a line height of 16 the label has to be taller than 30, which a single line cannot
    // reach.
    EXPECT_GT(shown->height(), 2 * QFontMetrics(shown->font()).height() - 2);
}
