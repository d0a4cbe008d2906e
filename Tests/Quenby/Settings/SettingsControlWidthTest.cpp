/*
 * Pins how a settings control gets its width, first as the pure range() rule and then as real
 * geometry in a laid-out row. SizedControl stands in for the control, and laidOutIn offers the
 * frame a given number of points and reports where things landed. The frame is detached from its
 * row after each layout, so one frame can be measured at several widths. The last test sends the
 * narrow form down a whole page through SettingsCompact.
 */
#include "Settings/SettingsControlWidth.h"

#include "Settings/SettingsCompact.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"
#include "Support/WidgetProbe.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A control of a given own width that can or cannot grow.
class SizedControl final : public QWidget
{
public:
    // The horizontal policy is what tells the frame whether the control may be stretched:
    // Preferred can grow and Fixed cannot. The height is Fixed either way, which is why the
    // geometries below are 28 tall.
    SizedControl(int width, bool grows)
        : m_width(width)
    {
        setSizePolicy(grows ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(m_width, 28); }
    // At most 60, so a wide control can be squeezed, while one narrower than that asks no more
    // than its own width.
    QSize minimumSizeHint() const override { return QSize(std::min(m_width, 60), 28); }

private:
    int m_width;
};

// A row of `offered` points holding only the frame, the way a settings row gives its
// control what is left beside the words.
QRect laidOutIn(SettingsControlWidth &frame, int offered)
{
    // The returned rectangle is a mixed bag: left, top and width describe the control, but its
    // height carries the width of the frame.
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&frame);
    layOut(row, offered);
    const QRect control = frame.control()->geometry();
    // The row deletes its children when it goes out of scope, and the frame belongs to the caller,
    // so it has to leave the row before the return.
    frame.setParent(nullptr);
    return QRect(frame.geometry().left() + control.left(), control.top(), control.width(), frame.width());
}

} // namespace

TEST(SettingsControlWidthTest, WidthRuleFirstMatchWins)
{
    // The compact rows come first because that rule overrides the others. Flexible takes the
    // smaller of the control's minimum and the asked width as its lower bound: 220 gives 60 to
    // 220, while 40 gives 40 to 40. Fixed ignores the minimum, so 260 gives 260 to 260.
    const struct
    {
        const char *name;
        bool compact;
        SettingsControlWidth::Props props;
        int minimum;
        int maximum;
    } cases[] = {
        { "narrow layout spans the row, whatever is asked", true, { 240, false, Qt::AlignRight }, 60, QWIDGETSIZE_MAX },
        { "narrow layout, flexible", true, { 220, true, Qt::AlignCenter }, 60, QWIDGETSIZE_MAX },
        { "flexible is at most its width", false, { 220, true, Qt::AlignCenter }, 60, 220 },
        { "flexible never asks less than it allows", false, { 40, true, Qt::AlignCenter }, 40, 40 },
        { "fixed is exactly its width", false, { 260, false, Qt::AlignLeft }, 260, 260 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsControlWidth::Range range = SettingsControlWidth::range(c.compact, c.props, 60);
        EXPECT_EQ(range.minimum, c.minimum);
        EXPECT_EQ(range.maximum, c.maximum);
    }
}

TEST(SettingsControlWidthTest, FixedWidthIsExactAndCentresWhateverAlignmentIsGiven)
{
    for (const Qt::Alignment alignment : { Qt::AlignLeft, Qt::AlignRight, Qt::AlignCenter }) {
        SCOPED_TRACE(int(alignment));
        SettingsControlWidth frame({ 260, false, alignment }, new SizedControl(100, false));
        const QRect placed = laidOutIn(frame, 500);
        EXPECT_EQ(placed.height(), 260); // the frame's width
        EXPECT_EQ(placed.width(), 100);
        // Half of what the control leaves free: (260 - 100) / 2 = 80, the same for each alignment.
        EXPECT_EQ(frame.control()->geometry().left(), 80);
    }
    // A control that grows fills the whole width.
    SettingsControlWidth frame({ 260, false, Qt::AlignLeft }, new SizedControl(100, true));
    laidOutIn(frame, 500);
    EXPECT_EQ(frame.width(), 260);
    EXPECT_EQ(frame.control()->geometry(), QRect(0, 0, 260, 28));
}

TEST(SettingsControlWidthTest, FlexibleIsItsWidthWithRoomAndNarrowerWithout)
{
    // The control would like 300 points, so the limit of 220 comes from the frame and not from the
    // control.
    SettingsControlWidth frame({ 220, true, Qt::AlignCenter }, new SizedControl(300, true));
    laidOutIn(frame, 500);
    EXPECT_EQ(frame.width(), 220);
    EXPECT_EQ(frame.control()->width(), 220);
    // 150 lies between the minimum of 60 and the limit of 220, so the frame takes just what is
    // offered.
    laidOutIn(frame, 150);
    EXPECT_EQ(frame.width(), 150);
    EXPECT_EQ(frame.control()->width(), 150);

    // A control that cannot grow is placed by the alignment.
    for (const auto &[alignment, left] :
        { std::pair { Qt::AlignLeft, 0 }, std::pair { Qt::AlignCenter, 60 }, std::pair { Qt::AlignRight, 120 } }) {
        // The free space is 220 - 100 = 120 points, which puts the control at 0, 60 or 120.
        SCOPED_TRACE(int(alignment));
        SettingsControlWidth fixedControl({ 220, true, alignment }, new SizedControl(100, false));
        laidOutIn(fixedControl, 500);
        EXPECT_EQ(fixedControl.control()->geometry().left(), left);
    }
}

TEST(SettingsControlWidthTest, NarrowLayoutSpansTheRowFromTheLeadingEdge)
{
    SettingsControlWidth grows({ 240, false, Qt::AlignCenter }, new SizedControl(100, true));
    grows.setCompact(true);
    laidOutIn(grows, 420);
    EXPECT_EQ(grows.width(), 420);
    EXPECT_EQ(grows.control()->geometry(), QRect(0, 0, 420, 28));

    // The frame spans the row here too, but a control that cannot grow keeps its 100 points and
    // sits at the left, although centring was asked for.
    SettingsControlWidth keeps({ 240, false, Qt::AlignCenter }, new SizedControl(100, false));
    keeps.setCompact(true);
    laidOutIn(keeps, 420);
    EXPECT_EQ(keeps.width(), 420);
    EXPECT_EQ(keeps.control()->geometry(), QRect(0, 0, 100, 28));
}

TEST(SettingsControlWidthTest, CompactReachesEveryBlockUnderAPage)
{
    QWidget page;
    auto *frame = settingsControlWidth(new SizedControl(100, true), 240);
    auto *row = new SettingsRow({ u"Theme"_s, std::nullopt, true }, frame);
    auto *section = new SettingsSection({ u"Appearance"_s }, { row });
    auto *layout = new QHBoxLayout(&page);
    // Adding the section to the layout makes it a child of the page, which puts all three blocks
    // under the widget that apply() is given.
    layout->addWidget(section);
    SettingsCompact::apply(page, true);
    EXPECT_TRUE(section->compact());
    EXPECT_TRUE(row->compact());
    EXPECT_TRUE(frame->compact());
    // The switch has to work both ways, since the same widgets stay in use when the page widens
    // again.
    SettingsCompact::apply(page, false);
    EXPECT_FALSE(section->compact());
    EXPECT_FALSE(row->compact());
    EXPECT_FALSE(frame->compact());
}
