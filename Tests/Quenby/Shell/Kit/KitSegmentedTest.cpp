#include "Shell/Kit/KitSegmented.h"

#include "Support/WidgetProbe.h"
#include "WorkspaceTheme.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class KitSegmentedTest : public ::testing::Test
{
protected:
    KitSegmentedTest() { WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light); }
    ~KitSegmentedTest() override { WorkspaceTheme::setAppearanceOverride(std::nullopt); }

    KitBinding<QVariant> bound()
    {
        return { [this] { return value; },
            [this](const QVariant &chosen) {
                value = chosen;
                ++writes;
            } };
    }

    QList<KitSegmented::Segment> themes() const
    {
        return { { .value = 0, .title = u"Light"_s }, { .value = 1, .title = u"Dark"_s },
            { .value = 2, .title = u"System"_s } };
    }

    // The translucent track as it shows on the page.
    static QColor track() { return over(WorkspaceTheme::well(), WorkspaceTheme::background()); }

    QVariant value = 1;
    int writes = 0;
};

} // namespace

TEST_F(KitSegmentedTest, MarksTheSegmentOfTheBoundValueAndWritesTheClickedOne)
{
    KitSegmented control({ themes(), bound() });
    layOut(control, 240);
    ASSERT_EQ(control.count(), 3);
    EXPECT_EQ(control.onIndex(), 1);
    EXPECT_TRUE(control.button(1)->isChecked());
    EXPECT_FALSE(control.button(0)->isChecked());

    control.button(2)->click();
    EXPECT_EQ(value, QVariant(2));
    EXPECT_EQ(control.onIndex(), 2);
    // The segment already on writes the same value again.
    control.button(2)->click();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(value, QVariant(2));

    // A change made elsewhere shows once the page asks.
    value = 0;
    control.refresh();
    EXPECT_EQ(control.onIndex(), 0);
}

TEST_F(KitSegmentedTest, AValueOfNoSegmentLeavesEverySegmentOffAndNoPill)
{
    value = 7;
    KitSegmented control({ themes(), bound() });
    layOut(control, 240);
    EXPECT_EQ(control.onIndex(), std::nullopt);
    const QImage image = picture(control, WorkspaceTheme::background());
    for (qsizetype index = 0; index < control.count(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(control.button(index)->isChecked());
        // Just inside each segment's edge, where no label is: the track shows.
        const QRect frame = control.button(index)->geometry();
        EXPECT_TRUE(sameColor(image.pixelColor(frame.left() + 12, frame.top() + 2), track()));
    }
}

TEST_F(KitSegmentedTest, ThePillSitsUnderTheSegmentThatIsOn)
{
    KitSegmented control({ themes(), bound() });
    layOut(control, 240);
    const QImage image = picture(control, WorkspaceTheme::background());
    const QRect on = control.button(1)->geometry();
    const QRect off = control.button(0)->geometry();
    EXPECT_TRUE(sameColor(image.pixelColor(on.left() + 12, on.top() + 2), WorkspaceTheme::surface()));
    EXPECT_TRUE(sameColor(image.pixelColor(off.left() + 12, off.top() + 2), track()));
}

TEST_F(KitSegmentedTest, SegmentsShareTheWidthWithTwoPointsAroundAndBetween)
{
    KitSegmented control({ themes(), bound() });
    layOut(control, 302);
    const QRect first = control.button(0)->geometry();
    const QRect last = control.button(2)->geometry();
    EXPECT_EQ(first.left(), 2);
    EXPECT_EQ(first.top(), 2);
    EXPECT_EQ(control.width() - last.right() - 1, 2);
    EXPECT_EQ(control.button(1)->geometry().left() - first.right() - 1, 2);
    for (qsizetype index = 0; index < 3; ++index)
        EXPECT_NEAR(control.button(index)->width(), first.width(), 1);
    // Its own height: the label and 5 points above and below, in the 2-point track.
    EXPECT_EQ(control.height(), control.button(0)->sizeHint().height() + 4);
}

TEST_F(KitSegmentedTest, DisabledSegmentIgnoresClicksYetShowsWhenOn)
{
    QList<KitSegmented::Segment> segments = themes();
    segments[2].disabled = true;
    KitSegmented control({ segments, bound() });
    layOut(control, 240);
    control.button(2)->click();
    EXPECT_EQ(value, QVariant(1));
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(control.button(2)->isEnabled());

    value = 2;
    control.refresh();
    EXPECT_EQ(control.onIndex(), 2);
}

TEST_F(KitSegmentedTest, CountFollowsTheTitleAndAGlyphSegmentShowsOnlyItsIcon)
{
    EXPECT_EQ(KitSegmented::mainText({ .title = u"Open"_s, .count = 0 }), u"Open 0"_s);
    EXPECT_EQ(KitSegmented::mainText({ .title = u"Open"_s, .count = 12 }), u"Open 12"_s);
    EXPECT_EQ(KitSegmented::mainText({ .title = u"Open"_s, .total = u"$4"_s }), u"Open"_s);

    KitSegmented control({ { { .value = 0, .title = u"Chat"_s, .count = 3, .glyph = KitGlyph::chat },
                               { .value = 1, .title = u"Files"_s, .total = u"120"_s } },
        bound() });
    QAbstractButton *glyph = control.button(0);
    EXPECT_EQ(glyph->toolTip(), u"Chat"_s);
    EXPECT_EQ(glyph->accessibleName(), u"Chat"_s);
    // Only the 14-point icon and its padding.
    EXPECT_EQ(glyph->sizeHint(), QSize(34, 26));
    // A total widens the segment beyond its title.
    KitSegmented plain({ { { .value = 1, .title = u"Files"_s } }, bound() });
    EXPECT_GT(control.button(1)->sizeHint().width(), plain.button(0)->sizeHint().width());
}
