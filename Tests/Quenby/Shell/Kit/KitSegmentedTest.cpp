/*
 * Exercises a segmented control bound to a value: which segment is on, how the width is divided,
 * where the pill behind the segment lies, and what the keyboard and assistive technology get. The
 * fixture holds the bound value and counts writes to it, and its onPage helper lays a control out
 * at a known width. Tests then click, change the value and refresh, or sample pixels of a picture
 * against theme colours. Those that need the pill at rest, or in motion, pin the motion setting
 * first. A final test renders the kinds of segment on a sheet and compares the wide one with a
 * stored picture.
 */
#include "Shell/Kit/KitSegmented.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitFigures.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitSpring.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Gives each test a page, a bound value and a fixed light appearance. The override is global to
// the process, so the destructor lifts it again for the tests that follow.
class KitSegmentedTest : public ::testing::Test
{
protected:
    KitSegmentedTest()
    {
        WorkspaceFont::registerUnbundled();
        WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    }
    ~KitSegmentedTest() override { WorkspaceTheme::setAppearanceOverride(std::nullopt); }

    KitBinding<QVariant> bound()
    {
        // Reads go to the fixture's live value and writes are counted even when the value stays
        // the same, so a test can tell a repeated write from none.
        return { [this] { return value; },
            [this](const QVariant &chosen) {
                value = chosen;
                ++writes;
            } };
    }

    QList<KitSegmented::Segment> themes() const
    {
        // With the fixture's starting value of 1, the middle segment is the one that is on.
        return { { .value = 0, .title = u"Light"_s }, { .value = 1, .title = u"Dark"_s },
            { .value = 2, .title = u"System"_s } };
    }

    // The control named "theme" on a page, found again by that name, as a view's test would.
    KitSegmented &onPage(QList<KitSegmented::Segment> segments, int width = 240)
    {
        auto *control = new KitSegmented({ std::move(segments), bound() });
        KitIdentity::set(*control, u"theme"_s, u"Theme"_s);
        KitLayout::Column({ control }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
        // The column has margins of 10 on the left and right, so the page is made 20 wider and the
        // control itself gets `width`: 240 needs a page of 260.
        layOut(page, width + 20);
        KitSegmented *found = byIdentifier<KitSegmented>(page, u"theme"_s);
        EXPECT_EQ(found, control);
        // Returns the pointer made above and not the one looked up, so a failed lookup is reported
        // without a null being dereferenced.
        return *control;
    }

    // The translucent track as it shows on the page.
    static QColor track() { return over(WorkspaceTheme::well(), WorkspaceTheme::background()); }

    QWidget page;
    // Set this before onPage(), or call refresh() afterwards: the control does not learn of a
    // change made behind its back.
    QVariant value = 1;
    int writes = 0;
};

// `widget` drawn at twice the pixel density on the window's ground.
QImage segmentSharpPicture(QWidget &widget)
{
    // Two pixels per point: whoever reads this image must double every coordinate taken from a
    // widget's geometry.
    QImage image = RenderSheet::grab(widget, 2);
    return image;
}

// The pixel inside `frame` (points) that stands furthest from `ground`: the label's ink
// where a stroke covers a whole pixel.
QColor segmentInkIn(const QImage &image, const QRect &frame, const QColor &ground)
{
    QColor best = ground;
    // Starts below any real distance, so the first pixel is taken even if it equals the ground. An
    // empty frame gives back the ground itself.
    int bestDistance = -1;
    // Turns points into pixels, with the last point included: rows 5 to 20 become pixels 10 to 41.
    for (int y = frame.top() * 2; y < (frame.bottom() + 1) * 2; ++y) {
        for (int x = frame.left() * 2; x < (frame.right() + 1) * 2; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green())
                + std::abs(pixel.blue() - ground.blue());
            if (distance > bestDistance) {
                bestDistance = distance;
                best = pixel;
            }
        }
    }
    return best;
}

} // namespace

TEST_F(KitSegmentedTest, MarksTheSegmentOfTheBoundValueAndWritesTheClickedOne)
{
    KitSegmented &control = onPage(themes());
    ASSERT_EQ(control.count(), 3);
    EXPECT_EQ(control.onIndex(), 1);
    EXPECT_TRUE(control.button(1)->isChecked());
    EXPECT_FALSE(control.button(0)->isChecked());

    QTest::mouseClick(control.button(2), Qt::LeftButton);
    EXPECT_EQ(value, QVariant(2));
    EXPECT_EQ(control.onIndex(), 2);
    // The segment already on writes the same value again.
    QTest::mouseClick(control.button(2), Qt::LeftButton);
    // Two clicks, two writes: the control does not filter out a value that is already set.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(value, QVariant(2));

    // A change made elsewhere shows once the page asks.
    value = 0;
    control.refresh();
    EXPECT_EQ(control.onIndex(), 0);
}

TEST_F(KitSegmentedTest, AValueOfNoSegmentLeavesEverySegmentOffAndNoPill)
{
    // No segment carries 7. The control must accept that as a state of its own and not fall back
    // to the first segment.
    value = 7;
    KitSegmented &control = onPage(themes());
    EXPECT_EQ(control.onIndex(), std::nullopt);
    EXPECT_EQ(control.pillRect(), std::nullopt);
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
    // With motion pinned off the pill is at rest when the picture is taken, so its place can be
    // compared exactly.
    const KitMotion::Pin still(false);
    KitSegmented &control = onPage(themes());
    const QImage image = picture(control, WorkspaceTheme::background());
    const QRect on = control.button(1)->geometry();
    const QRect off = control.button(0)->geometry();
    EXPECT_EQ(control.pillRect(), QRectF(on));
    // The same spot is sampled in both segments, 12 points in and 2 down, clear of the label. Only
    // the pill can make the two colours differ.
    EXPECT_TRUE(sameColor(image.pixelColor(on.left() + 12, on.top() + 2), WorkspaceTheme::surface()));
    EXPECT_TRUE(sameColor(image.pixelColor(off.left() + 12, off.top() + 2), track()));
}

TEST_F(KitSegmentedTest, SegmentsShareTheWidthWithTwoPointsAroundAndBetween)
{
    // Three segments have two outer edges and two gaps of 2 points, 8 in all. Of 302 that leaves
    // 294, or 98 for each segment.
    KitSegmented &control = onPage(themes(), 302);
    const QRect first = control.button(0)->geometry();
    const QRect last = control.button(2)->geometry();
    EXPECT_EQ(first.left(), 2);
    EXPECT_EQ(first.top(), 2);
    EXPECT_EQ(control.width() - last.right() - 1, 2);
    EXPECT_EQ(control.button(1)->geometry().left() - first.right() - 1, 2);
    // One point of slack covers rounding when the width does not divide evenly.
    for (qsizetype index = 0; index < 3; ++index)
        EXPECT_NEAR(control.button(index)->width(), first.width(), 1);
    // Its own height: the label and 5 points above and below, in the 2-point track.
    EXPECT_EQ(control.height(), control.button(0)->sizeHint().height() + 4);
}

TEST(KitSegmentedSharesTest, EachLabelGetsItsWidthBeforeTheRestIsShared)
{
    // `needs` holds the width each label asks for, `room` what there is to divide, and `widths`
    // the expected answer in the same order.
    struct Case
    {
        const char *label;
        QList<qreal> needs;
        qreal room;
        QList<qreal> widths;
    };
    // In the second case an equal share is 100, which 170 exceeds; it takes its 170 and the other
    // two split the remaining 130 into 65 each. In the fifth case the needs come to 390 for a room
    // of 300: 40 stays whole, and the two long labels split the remaining 260 into 130 each.
    // Negative room counts as none, and no segments give an empty list.
    const Case cases[] = {
        { "all fit an equal share", { 40, 60, 50 }, 300, { 100, 100, 100 } },
        { "a long label takes its width", { 40, 170, 50 }, 300, { 65, 170, 65 } },
        { "two long labels", { 140, 20, 120 }, 300, { 140, 40, 120 } },
        { "just enough", { 100, 120, 80 }, 300, { 100, 120, 80 } },
        { "too little: short labels stay whole", { 40, 200, 150 }, 300, { 40, 130, 130 } },
        { "too little for any", { 200, 200 }, 100, { 50, 50 } },
        { "no room", { 30 }, -5, { 0 } },
        { "none", {}, 100, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Exact comparison of floating-point lists works because the rows are chosen to divide
        // without a remainder.
        EXPECT_EQ(KitSegmented::shares(c.needs, c.room), c.widths);
    }
}

TEST_F(KitSegmentedTest, ALongLabelIsShownWholeAndTheOthersShareTheRest)
{
    QList<KitSegmented::Segment> segments = themes();
    // Long enough to need more than a third of 320, so an equal split would cut it.
    segments[2].title = u"Same as the desktop"_s;
    KitSegmented &control = onPage(segments, 320);
    QAbstractButton *longest = control.button(2);
    EXPECT_GE(longest->width(), longest->sizeHint().width());
    EXPECT_NEAR(control.button(0)->width(), control.button(1)->width(), 1);
    // Giving the long label its width must not squeeze the short ones: they still have more than
    // they ask for.
    EXPECT_GT(control.button(0)->width(), control.button(0)->sizeHint().width());
    // Still two points around and between, the run ending at the track's inner edge.
    EXPECT_EQ(control.button(0)->geometry().left(), 2);
    EXPECT_EQ(control.button(1)->geometry().left() - control.button(0)->geometry().right() - 1, 2);
    EXPECT_EQ(longest->geometry().left() - control.button(1)->geometry().right() - 1, 2);
    EXPECT_EQ(control.width() - longest->geometry().right() - 1, 2);
    // On, its label is set in the heavier weight: still whole.
    longest->click();
    // A changed size hint reaches the layout as a posted request. Delivering it now means the
    // widths below are those of the heavier label.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(control.onIndex(), 2);
    EXPECT_GE(longest->width(), longest->sizeHint().width());
}

TEST_F(KitSegmentedTest, ADisabledSegmentIgnoresClicksYetShowsWhenOn)
{
    const KitMotion::Pin still(false);
    QList<KitSegmented::Segment> segments = themes();
    segments[2].disabled = true;
    KitSegmented &control = onPage(segments);
    EXPECT_FALSE(control.button(2)->isEnabled());
    QTest::mouseClick(control.button(2), Qt::LeftButton);
    // A second spot near the corner, away from the label, in case only part of the segment refuses
    // clicks.
    QTest::mouseClick(control.button(2), Qt::LeftButton, {}, QPoint(4, 4));
    // A click made by code bypasses the mouse handling, so it is tried as well. The write count of
    // 0 then covers all three attempts.
    control.button(2)->click();
    EXPECT_EQ(value, QVariant(1));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(control.onIndex(), 1);

    // Disabling limits what the user can pick, not what the bound value may say, so the pill still
    // goes to this segment.
    value = 2;
    control.refresh();
    EXPECT_EQ(control.onIndex(), 2);
    EXPECT_EQ(control.pillRect(), QRectF(control.button(2)->geometry()));
}

TEST_F(KitSegmentedTest, LabelsAreInkWhenOnOffGreyWhenDisabledAndSecondaryOtherwise)
{
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        QList<KitSegmented::Segment> segments = themes();
        segments[0].disabled = true;
        // This segment is disabled and also on, since the value is 1: being on must win, and its
        // label is drawn in ink.
        segments[1].disabled = true;
        value = 1;
        QWidget holder;
        auto *control = new KitSegmented({ segments, bound() });
        KitLayout::Column({ control }).attachTo(&holder);
        layOut(holder, 300);
        // Drawn at double density so that thin strokes fill whole pixels and show their full
        // colour, unmixed with the ground.
        const QImage image = segmentSharpPicture(*control);
        const struct
        {
            qsizetype index;
            QColor ground;
            QColor label;
        } rows[] = {
            // Disabled and off: textOff on the track; disabled but on: ink on the pill.
            { 0, track(), WorkspaceTheme::textOff() },
            { 1, WorkspaceTheme::surface(), WorkspaceTheme::ink() },
            { 2, track(), WorkspaceTheme::secondary() },
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(qPrintable(u"%1 %2"_s.arg(int(appearance)).arg(row.index)));
            // Trims the segment to its label area, so the edge of the pill cannot be mistaken for
            // ink.
            const QRect label = control->button(row.index)->geometry().adjusted(12, 5, -12, -5);
            // The label colour is blended over its own ground first, and a tolerance of 8 allows
            // for strokes that do not quite cover a pixel.
            EXPECT_TRUE(sameColor(segmentInkIn(image, label, row.ground), over(row.label, row.ground), 8))
                << qPrintable(segmentInkIn(image, label, row.ground).name()) << " "
                << qPrintable(over(row.label, row.ground).name());
        }
    }
}

TEST_F(KitSegmentedTest, ADisabledLabelIsStruckThroughFromEndToEnd)
{
    const KitMotion::Pin still(false);
    // The first segment is on, which leaves the disabled one off and lying on the plain track.
    value = 0;
    KitSegmented &control = onPage({ { .value = 0, .title = u"Open"_s },
        { .value = 1, .title = u"Closed"_s, .disabled = true, .total = u"12"_s } });
    const QImage image = segmentSharpPicture(control);
    const QRect frame = control.button(1)->geometry();
    const QColor ground = track();
    // The longest run of marked pixels on one line of the label.
    int longest = 0;
    // Skips 5 points at the top and bottom. A 26-point segment with its top at 2 has its bottom at
    // 27, so pixel rows 14 to 45 are searched.
    for (int y = (frame.top() + 5) * 2; y < (frame.bottom() - 4) * 2; ++y) {
        int run = 0;
        for (int x = frame.left() * 2; x < (frame.right() + 1) * 2; ++x) {
            // A pixel close to the ground ends the run. Gaps between letters keep the runs of text
            // short, so only a line drawn across the whole label can reach the length asked for.
            run = sameColor(image.pixelColor(x, y), ground, 12) ? 0 : run + 1;
            longest = std::max(longest, run);
        }
    }
    // Title and total are measured apart because they are set in different sizes; the space
    // between them belongs to the total.
    const qreal labelWidth = KitFigures::width(WorkspaceFont::font(12.5), u"Closed"_s)
        + KitFigures::width(WorkspaceFont::font(12), u" 12"_s);
    // Two pixels per point, with 5% allowed for soft ends: a label 50 points wide needs a run of
    // 95 pixels.
    EXPECT_GE(longest, int(labelWidth * 2 * 0.95));
}

TEST_F(KitSegmentedTest, CountFollowsTheTitleAndAGlyphSegmentShowsOnlyItsIcon)
{
    // Zero is a count like any other and is shown; leaving the count out is what hides it. Large
    // numbers get no separators, and a total is not part of this text.
    EXPECT_EQ(KitSegmented::mainText({ .title = u"Open"_s, .count = 0 }), u"Open 0"_s);
    EXPECT_EQ(KitSegmented::mainText({ .title = u"Open"_s, .count = 12345 }), u"Open 12345"_s);
    EXPECT_EQ(KitSegmented::mainText({ .title = u"Open"_s, .count = -3 }), u"Open -3"_s);
    EXPECT_EQ(KitSegmented::mainText({ .title = u"Open"_s, .total = u"$4"_s }), u"Open"_s);

    KitSegmented control({ { { .value = 0, .title = u"Chat"_s, .count = 3, .glyph = KitGlyph::chat },
                               { .value = 1, .title = u"Files"_s, .total = u"120"_s } },
        bound() });
    QAbstractButton *glyph = control.button(0);
    // The title is not drawn on a glyph segment, so it has to reach the user through the tooltip
    // and the accessible name. The count of 3 appears in neither.
    EXPECT_EQ(glyph->toolTip(), u"Chat"_s);
    EXPECT_EQ(glyph->accessibleName(), u"Chat"_s);
    // Only the 14-point icon and its padding.
    EXPECT_EQ(glyph->sizeHint(), QSize(34, 26));
    // A total widens the segment beyond its title.
    KitSegmented plain({ { { .value = 1, .title = u"Files"_s } }, bound() });
    EXPECT_GT(control.button(1)->sizeHint().width(), plain.button(0)->sizeHint().width());
    // Counts keep their width whatever their digits.
    KitSegmented ones({ { { .value = 0, .title = u"Open"_s, .count = 11 } }, bound() });
    // 11 and 88 differ in ink but must ask for the same width, or segments would jump as a count
    // changes.
    KitSegmented eights({ { { .value = 0, .title = u"Open"_s, .count = 88 } }, bound() });
    EXPECT_EQ(ones.button(0)->sizeHint(), eights.button(0)->sizeHint());
}

TEST_F(KitSegmentedTest, SegmentsReadAsSelectedToAssistiveTechnology)
{
    KitSegmented &control = onPage(themes());
    for (qsizetype index = 0; index < control.count(); ++index) {
        SCOPED_TRACE(index);
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(control.button(index));
        // Stops the test here, since the lines below would dereference a null interface.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::RadioButton);
        EXPECT_EQ(item->text(QAccessible::Name), themes()[index].title);
        EXPECT_TRUE(item->state().selectable);
        // Both flags are checked because a reader may announce either one; index 1 holds the
        // fixture's starting value.
        EXPECT_EQ(item->state().selected, index == 1);
        EXPECT_EQ(item->state().checked, index == 1);
    }
    // Pressing through the accessibility action picks like a click.
    QAccessible::queryAccessibleInterface(control.button(0))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(value, QVariant(0));
    // The interface is queried again so that the state comes from after the press.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(control.button(0))->state().selected);
}

TEST_F(KitSegmentedTest, ArrowsMoveTheFocusPastDisabledSegmentsAndSpacePicks)
{
    QList<KitSegmented::Segment> segments = themes();
    segments[1].disabled = true;
    value = 0;
    KitSegmented &control = onPage(segments);
    // hasFocus() is true only inside the active window, so the page has to be active before the
    // focus checks.
    QApplication::setActiveWindow(&page);
    control.button(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control.button(0)->hasFocus());

    // Segment 1 is disabled, so one press goes from 0 straight to 2.
    QTest::keyClick(control.button(0), Qt::Key_Right);
    EXPECT_TRUE(control.button(2)->hasFocus());
    // The last segment keeps the focus.
    QTest::keyClick(control.button(2), Qt::Key_Right);
    EXPECT_TRUE(control.button(2)->hasFocus());
    // Arrows move the focus without choosing; nothing is written until Space is pressed.
    EXPECT_EQ(writes, 0);
    QTest::keyClick(control.button(2), Qt::Key_Space);
    EXPECT_EQ(value, QVariant(2));
    QTest::keyClick(control.button(2), Qt::Key_Left);
    EXPECT_TRUE(control.button(0)->hasFocus());
}

TEST_F(KitSegmentedTest, ThePillSpringsFromTheOldSegmentToTheNew)
{
    // Motion is pinned on so that the click starts an animation whatever the desktop's own setting
    // is.
    const KitMotion::Pin moving(true);
    value = 0;
    KitSegmented &control = onPage(themes(), 300);
    // Read before the click, while the pill still rests under the first segment.
    const QRectF from(control.button(0)->geometry());
    QTest::mouseClick(control.button(2), Qt::LeftButton);
    const QRectF to(control.button(2)->geometry());
    QList<QVariantAnimation *> running;
    // The control may hold other animations that are idle, so only running ones count, and there
    // must be exactly one.
    for (QVariantAnimation *animation : control.findChildren<QVariantAnimation *>())
        if (animation->state() == QAbstractAnimation::Running)
            running.append(animation);
    ASSERT_EQ(running.size(), 1);
    QVariantAnimation *slide = running.first();
    EXPECT_EQ(slide->duration(), KitSpring::settleMs());

    // The test moves the animation's clock by hand, so the positions do not depend on how fast the
    // machine runs.
    slide->setCurrentTime(0);
    EXPECT_EQ(control.pillRect(), from);
    // A tenth of a second in, the spring has come most of the way but not all of it.
    slide->setCurrentTime(100);
    const QRectF between = *control.pillRect();
    // The spring takes seconds while the animation counts milliseconds: 100 there is 0.1 here.
    const qreal share = KitSpring::progress(0.1);
    EXPECT_GT(share, 0.5);
    EXPECT_LT(share, 0.95);
    // The pill has covered `share` of the way: from 2 to 200 at a share of 0.8 it stands at 2 +
    // 198 * 0.8 = 160.4. Its width changes by the same rule.
    EXPECT_NEAR(between.left(), from.left() + (to.left() - from.left()) * share, 0.5);
    EXPECT_NEAR(between.width(), from.width() + (to.width() - from.width()) * share, 0.5);
    // The drawing follows: the pill's surface is under the spot it has reached.
    const QImage image = picture(control, WorkspaceTheme::background());
    EXPECT_TRUE(sameColor(image.pixelColor(int(between.left()) + 14, 3), WorkspaceTheme::surface(), 3));

    // At the end the pill must match the segment exactly, with no remainder of the spring left
    // over.
    slide->setCurrentTime(slide->duration());
    EXPECT_EQ(control.pillRect(), to);
}

TEST_F(KitSegmentedTest, WithMotionOffThePillIsAtTheNewSegmentAtOnce)
{
    const KitMotion::Pin still(false);
    value = 0;
    KitSegmented &control = onPage(themes(), 300);
    QTest::mouseClick(control.button(2), Qt::LeftButton);
    // Checked straight after the click, with no events processed and no clock moved.
    EXPECT_EQ(control.pillRect(), QRectF(control.button(2)->geometry()));
}

TEST_F(KitSegmentedTest, RendersEveryKindOfSegmentNarrowAndWide)
{
    for (const int width : { 200, 440 }) {
        RenderSheet sheet(u"kit-segmented-%1"_s.arg(width));
        QVariant chosen = 1;
        // Writes are dropped and the value stays 1, so the second segment is on wherever a segment
        // carries that value.
        const KitBinding<QVariant> binding { [&chosen] { return chosen; }, [](const QVariant &) {} };
        // Wraps a control in a holder of fixed width, so the control fills a known space: 168
        // points at 200, and 408 at 440.
        const auto filling = [width](KitSegmented *control) {
            auto *holder = new QWidget;
            holder->setFixedWidth(width - 32);
            KitLayout::Column({ control }).attachTo(holder);
            return holder;
        };
        sheet.add(u"plain, second on"_s,
            filling(new KitSegmented({ { { .value = 0, .title = u"Light"_s }, { .value = 1, .title = u"Dark"_s },
                                           { .value = 2, .title = u"System"_s } },
                binding })));
        sheet.add(u"counts and a total"_s,
            filling(new KitSegmented(
                { { { .value = 0, .title = u"All"_s, .count = 128 }, { .value = 1, .title = u"Open"_s, .count = 0 },
                      { .value = 2, .title = u"Spend"_s, .total = u"$1204"_s } },
                    binding })));
        sheet.add(u"disabled off, disabled on"_s,
            filling(new KitSegmented(
                { { { .value = 0, .title = u"Allow"_s, .disabled = true },
                      { .value = 1, .title = u"Ask"_s, .disabled = true }, { .value = 2, .title = u"Deny"_s } },
                    binding })));
        sheet.add(u"glyphs"_s,
            filling(new KitSegmented({ { { .value = 0, .title = u"Chat"_s, .glyph = KitGlyph::chat },
                                           { .value = 1, .title = u"Terminal"_s, .glyph = KitGlyph::terminal },
                                           { .value = 2, .title = u"Files"_s, .count = 4, .glyph = KitGlyph::folder } },
                binding })));
        // Kept in a variable because the focus can be set only later, once the page is shown.
        auto *focused = new KitSegmented({ { { .value = 0, .title = u"Light"_s }, { .value = 1, .title = u"Dark"_s },
                                               { .value = 2, .title = u"System"_s } },
            binding });
        sheet.add(u"focus on the third"_s, filling(focused));
        // The values 5 and 6 do not match the bound 1, so neither segment is on and no pill is
        // drawn.
        sheet.add(u"nothing on"_s,
            filling(new KitSegmented(
                { { { .value = 5, .title = u"Light"_s }, { .value = 6, .title = u"Dark"_s } }, binding })));
        // Kept off the screen from the start: a window that turns so later loses its focus.
        sheet.page().setAttribute(Qt::WA_DontShowOnScreen);
        sheet.page().show();
        QApplication::setActiveWindow(&sheet.page());
        focused->button(2)->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(focused->button(2)->hasFocus());
        const QImage light = sheet.renderAll(width);
        ASSERT_FALSE(light.isNull());
        // Only the wide sheet is compared with a stored picture; the narrow one just has to
        // render.
        if (width == 440) {
            EXPECT_LT(RenderSheet::goldenDifference(light,
                          test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-segmented-light.png"_s)),
                0.01);
        }
    }
}
