/*
 * Tests the outlined frame around input content, from its colour rules through its layout to its
 * painted pixels and its focus animation. KitInputFrame::colors turns props into fill, border,
 * ring and text colours, while shownColors tells what the frame shows right now, which trails
 * behind during an ease. Two distances run through the numbers: the widget reaches 4 points beyond
 * its body on each side to hold the ring, and content starts 11 points inside the body. The
 * fixture fixes the light appearance for each test, since the frame and the expected values both
 * read the theme.
 */
#include "Shell/Kit/KitInputFrame.h"

#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class KitInputFrameTest : public ::testing::Test
{
protected:
    // The override is global, so the destructor has to clear it again. Otherwise later tests in
    // the same process would stay in the light appearance.
    KitInputFrameTest() { WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light); }
    ~KitInputFrameTest() override { WorkspaceTheme::setAppearanceOverride(std::nullopt); }
};

} // namespace

TEST_F(KitInputFrameTest, OutlineShowsErrorOverFocusAndDisabledOverBoth)
{
    namespace Theme = WorkspaceTheme;
    const QColor clear(Qt::transparent);
    // Disabled settles every colour, whatever else is set. Error takes the border away from focus
    // but leaves the ring, so a focused field with an error shows both.
    const struct
    {
        KitInputFrame::Props props;
        QColor fill;
        QColor border;
        QColor ring;
        QColor text;
    } cases[] = {
        { {}, Theme::surface(), Theme::line(), clear, Theme::ink() },
        { { .focused = true }, Theme::surface(), Theme::lineStrong(), Theme::accentRing(), Theme::ink() },
        { { .error = true }, Theme::surface(), Theme::bad(), clear, Theme::ink() },
        { { .focused = true, .error = true }, Theme::surface(), Theme::bad(), Theme::accentRing(), Theme::ink() },
        { { .focused = true, .error = true, .disabled = true }, Theme::disabledBG(), Theme::line(), clear,
            Theme::textOff() },
        { { .disabled = true }, Theme::disabledBG(), Theme::line(), clear, Theme::textOff() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.props.focused << c.props.error << c.props.disabled);
        const KitInputFrame::Colors colors = KitInputFrame::colors(c.props);
        EXPECT_EQ(colors.fill, c.fill);
        EXPECT_EQ(colors.border, c.border);
        // Whether there is a ring is decided by alpha alone. Fully transparent colours can differ
        // in red, green and blue without any visible difference, so the whole colour is compared
        // only when the ring shows.
        EXPECT_EQ(colors.ring.alpha() == 0, c.ring.alpha() == 0);
        if (c.ring.alpha() != 0) {
            EXPECT_EQ(colors.ring, c.ring);
        }
        EXPECT_EQ(colors.text, c.text);
    }
}

TEST_F(KitInputFrameTest, IsExactlyItsHeightWithContentElevenPointsInAndEightApart)
{
    for (const qreal height : { 28.0, 36.0 }) {
        SCOPED_TRACE(height);
        QWidget page;
        auto *frame = new KitInputFrame({ .height = height });
        auto *first = new QLabel(u"Value"_s);
        auto *second = new QLabel(u"x"_s);
        frame->content()->addWidget(first);
        // Pushes the second label to the far end, so the insets on both sides can be measured in
        // one frame.
        frame->content()->addStretch();
        frame->content()->addWidget(second);
        KitLayout::Column({ frame, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
        layOut(page, 260);
        // The layout sees the frame alone; the widget covers the ring's band around it.
        const QRect body = KitOutsetItem::frame(*frame);
        // The page is 260 wide and loses a margin of 10 on each side, which leaves 240.
        EXPECT_EQ(body, QRect(10, 10, 240, int(height)));
        EXPECT_EQ(frame->geometry(), body.adjusted(-4, -4, 4, 4));
        const QRect firstIn(first->mapTo(&page, QPoint(0, 0)), first->size());
        const QRect secondIn(second->mapTo(&page, QPoint(0, 0)), second->size());
        EXPECT_EQ(firstIn.left() - body.left(), 11);
        EXPECT_EQ(body.right() - secondIn.right(), 11);
        // QRect::right is the last pixel inside, hence the extra 1: a label ending at 40 and one
        // starting at 49 have 8 free pixels between them.
        EXPECT_EQ(secondIn.left() - firstIn.right() - 1 >= 8, true);
        EXPECT_NEAR(firstIn.center().y(), body.center().y(), 1);
        // The content's default font: 12.5 under 36 points, else 13.5.
        EXPECT_EQ(first->font().pointSizeF(), WorkspaceFont::font(height < 36 ? 12.5 : 13.5).pointSizeF());
        EXPECT_EQ(first->palette().color(QPalette::WindowText), WorkspaceTheme::ink());
    }
    KitInputFrame disabled({ .disabled = true });
    auto *label = new QLabel(u"Value"_s);
    // The label joins a frame that is already disabled, so the colour has to reach content added
    // later as well.
    disabled.content()->addWidget(label);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), WorkspaceTheme::textOff());
}

TEST_F(KitInputFrameTest, DrawsItsFillInsideItsOutlineAndTheRingOutside)
{
    const QColor ground = WorkspaceTheme::background();
    const struct
    {
        const char *name;
        KitInputFrame::Props props;
        QColor border;
        bool ring;
    } cases[] = {
        { "plain", {}, WorkspaceTheme::line(), false },
        { "focused", { .focused = true }, WorkspaceTheme::lineStrong(), true },
        { "error", { .error = true }, WorkspaceTheme::bad(), false },
        { "focused error keeps the ring", { .focused = true, .error = true }, WorkspaceTheme::bad(), true },
        { "disabled and focused: no ring", { .focused = true, .disabled = true }, WorkspaceTheme::line(), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KitInputFrame frame(c.props);
        // Less the 4 point band, the body is 200 by 36: x from 4 to 203 and y from 4 to 39. Its
        // middle is near 104, 22, and its top and bottom border rows are 4 and 39.
        frame.resize(208, 44);
        const QImage image = picture(frame, ground);
        const QColor fill = c.props.disabled ? WorkspaceTheme::disabledBG() : WorkspaceTheme::surface();
        // The body is 4 points in from the widget's edge.
        EXPECT_TRUE(sameColor(image.pixelColor(104, 22), over(fill, ground), 3));
        // The border may be translucent and lies on top of the fill, so the expected colour is
        // blended in that order.
        EXPECT_TRUE(sameColor(image.pixelColor(104, 4), over(c.border, over(fill, ground)), 8));
        EXPECT_TRUE(sameColor(image.pixelColor(104, 39), over(c.border, over(fill, ground)), 8));
        // The ring: 2 points out from the edge, 3 wide, so the pixels 1 to 3 points outside.
        const QColor ring = c.ring ? over(WorkspaceTheme::accentRing(), ground) : ground;
        // The first two points hit the middle of the ring above and below the body, at 2 points
        // outside. The other two hit its outermost pixel at the sides, 3 points outside.
        for (const QPoint at : { QPoint(104, 2), QPoint(104, 41), QPoint(1, 22), QPoint(206, 22) }) {
            SCOPED_TRACE(at.x() * 1000 + at.y());
            EXPECT_TRUE(sameColor(image.pixelColor(at), ring, 3));
        }
        // Nothing touches the band's outer pixel row... except where the ring reaches.
        EXPECT_TRUE(
            sameColor(image.pixelColor(104, 0), c.ring ? over(WorkspaceTheme::accentRing(), ground) : ground, 40));
        // Rounded corners leave the body's very corner unfilled.
        EXPECT_FALSE(sameColor(image.pixelColor(4, 4), over(fill, ground), 3));
    }
}

TEST_F(KitInputFrameTest, FocusEasesInAndOutOverTheChange)
{
    KitMotion::Pin moving(true);
    KitInputFrame frame({});
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.show();
    frame.setProps({ .focused = true });
    // Started, not finished: the ring is still clear and the border still the plain line.
    EXPECT_EQ(frame.shownColors().ring.alpha(), 0);
    EXPECT_EQ(frame.shownColors().border, WorkspaceTheme::line());
    QTest::qWait(0);
    const QList<QVariantAnimation *> eases = frame.findChildren<QVariantAnimation *>();
    // Ring and border move together on a single animation that belongs to the frame.
    ASSERT_EQ(eases.size(), 1);
    EXPECT_EQ(eases.first()->duration(), 150);
    // Moving the animation's clock by hand reaches both ends of the ease exactly, without waiting
    // 150 ms or depending on timing.
    eases.first()->setCurrentTime(150);
    EXPECT_EQ(frame.shownColors().ring, WorkspaceTheme::accentRing());
    EXPECT_EQ(frame.shownColors().border, WorkspaceTheme::lineStrong());
    eases.first()->setCurrentTime(0);
    EXPECT_EQ(frame.shownColors().ring.alpha(), 0);

    // With motion off the change lands at once.
    KitMotion::Pin still(false);
    // No event loop turn lies between these calls and their checks, so the colours must be final
    // when setProps returns, even with the earlier ease left at its start.
    frame.setProps({});
    EXPECT_EQ(frame.shownColors().ring.alpha(), 0);
    frame.setProps({ .focused = true });
    EXPECT_EQ(frame.shownColors().ring, WorkspaceTheme::accentRing());
}

TEST_F(KitInputFrameTest, PaintsALeadingGlyphFirstInTheRowWithoutAChildWidget)
{
    WorkspaceFont::registerUnbundled();
    KitInputFrame frame({});
    auto *value = new QLabel(u"Value"_s);
    frame.content()->addWidget(value);
    frame.setLeadingGlyph(KitGlyph::search);
    layOut(frame, 208);
    EXPECT_EQ(frame.leadingGlyph(), KitGlyph::search);
    const QRectF glyph = frame.leadingGlyphBox();
    EXPECT_EQ(glyph.size(), QSizeF(15, 15));
    EXPECT_EQ(glyph.left(), 4 + 11);
    // The label starts after the band, the inset, the glyph and the row's spacing: 4 + 11 + 15 + 8
    // = 38.
    EXPECT_EQ(value->geometry().left(), 4 + 11 + 15 + 8);
    EXPECT_TRUE(frame.findChildren<QWidget *>().size() == 1);
    const QImage image = picture(frame, WorkspaceTheme::surface());
    // Starts as a null rectangle, which a union ignores, and grows to the bounds of the pixels
    // that differ from the ground. The scan covers x 12 to 35, so it ends before the label at 38.
    QRect inked;
    // Clear of the outline's rounded corners, up to the label.
    for (int y = 12; y < 32; ++y)
        for (int x = 12; x < 36; ++x)
            if (!sameColor(image.pixelColor(x, y), WorkspaceTheme::surface(), 6))
                inked |= QRect(x, y, 1, 1);
    // Anti-aliasing may spill over the glyph's box, so one pixel of slack is allowed on each side.
    EXPECT_TRUE(glyph.toAlignedRect().adjusted(-1, -1, 1, 1).contains(inked));
    EXPECT_FALSE(inked.isEmpty());

    frame.setLeadingGlyph(std::nullopt);
    // Applies the pending layout change now instead of waiting for the event loop. The glyph's
    // width and its spacing both go, which brings the label back to 15.
    frame.layout()->activate();
    EXPECT_EQ(value->geometry().left(), 4 + 11);
    EXPECT_TRUE(frame.leadingGlyphBox().isEmpty());
}
