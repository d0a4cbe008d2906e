/*
 * Checks how a settings row places its words and its control, side by side or stacked. The static
 * stacks() rule is compared with what a laid-out row really does, and then the optional detail
 * line, wrapping and the stretch of a stacked control are measured. Each row takes its control as
 * a child, and setCompact has an effect on the geometry read after the next layout.
 */
#include "Settings/SettingsRow.h"

#include "Support/WidgetProbe.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Its 24 points of height enter the row heights worked out below.
class FixedControl final : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(80, 24); }
};

const QString longDetail = u"A sentence long enough that it has to wrap onto several lines when the row is narrow, "
                           "which makes the row taller than a row with one line of detail."_s;

} // namespace

TEST(SettingsRowTest, StacksOnlyInTheNarrowLayoutAndOnlyWhenAsked)
{
    // Stacking needs both flags, so only the last of the four combinations stacks.
    const struct
    {
        bool compact;
        bool stacksWhenCompact;
        bool stacked;
    } cases[] = {
        { false, false, false },
        { false, true, false },
        { true, false, false },
        { true, true, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "compact " << c.compact << ", stacks " << c.stacksWhenCompact);
        EXPECT_EQ(SettingsRow::stacks(c.compact, c.stacksWhenCompact), c.stacked);

        auto *control = new FixedControl;
        SettingsRow row({ u"Release history"_s, u"Every version and what changed."_s, c.stacksWhenCompact }, control);
        row.setCompact(c.compact);
        layOut(row, 400);
        EXPECT_EQ(row.stacked(), c.stacked);
        // The title's parent is the block that holds the title and the detail, so this rectangle
        // covers all the words and not only the title.
        const QRect label = row.titleLabel()->parentWidget()->geometry();
        if (c.stacked) {
            // Under the words, 10 points below them, from the leading edge.
            EXPECT_EQ(control->geometry().left(), 0);
            // bottom() + 1 is the first free row under the words, and 10 points of space follow
            // it.
            EXPECT_EQ(control->geometry().top(), label.bottom() + 1 + 10);
            EXPECT_EQ(label.width(), 400);
        } else {
            // Beside the words, against the trailing edge, centred against them.
            EXPECT_EQ(control->geometry().right(), 399);
            EXPECT_EQ(control->geometry().left() - label.right() - 1, 16);
            // One point of slack, because halving an odd height can round either way.
            EXPECT_NEAR(control->geometry().center().y(), label.center().y(), 1);
        }
    }
}

TEST(SettingsRowTest, RowWithoutDetailHasNoSecondLine)
{
    SettingsRow with({ u"Larkwell 0.2.3"_s, u"Last checked today"_s }, new FixedControl);
    SettingsRow without({ u"Larkwell 0.2.3"_s, std::nullopt }, new FixedControl);
    layOut(with, 400);
    layOut(without, 400);
    EXPECT_FALSE(shownIn(without, without.detailLabel()));
    EXPECT_TRUE(shownIn(with, with.detailLabel()));
    // Eleven points above and below; the words are only the title's height, no 3-point gap.
    const QRect label = without.titleLabel()->parentWidget()->geometry();
    EXPECT_EQ(label.height(), without.titleLabel()->height());
    // The taller of the words and the control sets the height. With a title 17 tall the control
    // wins, and the row is 11 + 24 + 11 = 46.
    EXPECT_EQ(without.height(), 11 + std::max(label.height(), 24) + 11);
    EXPECT_EQ(with.detailLabel()->geometry().top() - with.titleLabel()->geometry().bottom() - 1, 3);

    // A detail that appears later brings the line with it, and goes again with it.
    without.setProps({ u"Larkwell 0.2.3"_s, u"Last checked today"_s });
    // The row is not laid out again by hand here; setProps alone must bring the second line in and
    // take it out.
    EXPECT_TRUE(shownIn(without, without.detailLabel()));
    without.setProps({ u"Larkwell 0.2.3"_s, std::nullopt });
    EXPECT_FALSE(shownIn(without, without.detailLabel()));
}

TEST(SettingsRowTest, LongDetailWrapsAndTheControlStaysCentred)
{
    auto *control = new FixedControl;
    SettingsRow row({ u"Release history"_s, longDetail }, control);
    layOut(row, 320);
    const QRect label = row.titleLabel()->parentWidget()->geometry();
    const int oneLine = row.titleLabel()->height();
    // More than twice the height of the title means that the detail really wrapped, without fixing
    // the number of lines for one font.
    EXPECT_GT(row.detailLabel()->height(), 2 * oneLine);
    // The wrapped words are now taller than the control, so the control's 24 points drop out of
    // the sum.
    EXPECT_EQ(row.height(), 11 + label.height() + 11);
    EXPECT_NEAR(control->geometry().center().y(), label.center().y(), 1);
}

TEST(SettingsRowTest, StackedRowOffersItsControlTheWholeWidth)
{
    auto *grows = new QWidget;
    // An expanding width lets the control accept all that the row offers; a fixed one would hide
    // whether the offer was made.
    grows->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grows->setFixedHeight(24);
    SettingsRow row({ u"Theme"_s, u"Follows Linux when set to System."_s, true }, grows);
    row.setCompact(true);
    layOut(row, 360);
    EXPECT_EQ(grows->geometry().left(), 0);
    // All 360 points, since a stacked control has no words beside it to share the width with.
    EXPECT_EQ(grows->geometry().width(), 360);
}
