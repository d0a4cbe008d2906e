/*
 * Checks a strip of decision segments in which those equal to the decision in force are filled
 * with its tone and the rest stay clear. The colours are first asked for directly, then read back
 * from a drawn strip through decideHighlighted(), which turns pixels into one flag per option.
 * Geometry, the accessible name and a rendered sheet follow.
 */
#include "Shell/Kit/KitDecide.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Which segments of `strip` are drawn in their decision's tone, read from their fills.
QList<bool> decideHighlighted(KitDecide &strip)
{
    // A segment with a clear fill shows exactly this colour, which is what makes it count as not
    // lit.
    const QColor ground = WorkspaceTheme::background();
    strip.resize(strip.sizeHint());
    const QImage image = picture(strip, ground);
    QList<bool> lit;
    for (int i = 0; i < strip.props().options.size(); ++i) {
        const QRectF segment = strip.segment(i);
        // Beside the word, clear of the border.
        const QColor fill = image.pixelColor(int(segment.left()) + 3, int(segment.center().y()));
        // Lit means only that the fill differs from the ground by more than the tolerance; which
        // tone it is has to be checked separately.
        lit.append(!sameColor(fill, ground, 3));
    }
    return lit;
}

} // namespace

TEST(KitDecideTest, TheDecisionInForceTakesItsTone)
{
    const ScopedAppearance pinned(Appearance::light);
    WorkspaceFont::registerUnbundled();
    namespace Theme = WorkspaceTheme;
    const struct
    {
        PlatformDecision decision;
        QColor text;
        QColor fill;
    } cases[] = {
        { PlatformDecision::allow, Theme::ok(), Theme::okBG() },
        { PlatformDecision::ask, Theme::accent(), Theme::accentTint() },
        { PlatformDecision::deny, Theme::bad(), Theme::badBG() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.decision.raw().toStdString());
        // The first argument is the segment's own decision and the second the one in force, so
        // passing the same decision twice asks for the lit colours.
        const KitDecide::Colors inForce = KitDecide::colors(c.decision, c.decision);
        EXPECT_EQ(inForce.text, c.text);
        EXPECT_EQ(inForce.fill, c.fill);
        for (const PlatformDecision other : PlatformDecision::allCases()) {
            if (other == c.decision)
                continue;
            const KitDecide::Colors plain = KitDecide::colors(other, c.decision);
            EXPECT_EQ(plain.text, Theme::text3());
            // Zero alpha lets the ground through, and decideHighlighted() relies on that.
            EXPECT_EQ(plain.fill.alpha(), 0);
        }
        KitDecide strip({ c.decision });
        QList<bool> expected;
        for (const PlatformDecision entry : PlatformDecision::allCases())
            expected.append(entry == c.decision);
        // The strip was given no options, so this also shows that they default to all cases in
        // their own order: with `ask` in force and the order allow, ask, deny, the flags are
        // false, true, false.
        EXPECT_EQ(decideHighlighted(strip), expected);
        // The strip still has the size decideHighlighted() gave it, so that call has to come
        // first.
        const QImage image = picture(strip, Theme::background());
        const int index = int(PlatformDecision::allCases().indexOf(c.decision));
        const QRectF segment = strip.segment(index);
        // The tone is laid over the ground before comparing, because the picture holds the blended
        // colour.
        EXPECT_TRUE(sameColor(
            image.pixelColor(int(segment.left()) + 3, int(segment.center().y())), over(c.fill, Theme::background())));
    }
}

TEST(KitDecideTest, SegmentsFollowTheOptionsWithAHairlineBetween)
{
    const ScopedAppearance pinned(Appearance::dark);
    // Registered before any strip is made, as segment sizes are measured from this font.
    WorkspaceFont::registerUnbundled();
    // Not among the options: nothing lit; listed twice: both lit; one option: no hairline.
    KitDecide missing({ PlatformDecision::deny, { PlatformDecision::allow, PlatformDecision::ask } });
    EXPECT_EQ(decideHighlighted(missing), (QList<bool> { false, false }));
    KitDecide twice(
        { PlatformDecision::ask, { PlatformDecision::ask, PlatformDecision::deny, PlatformDecision::ask } });
    // Segments are matched by their decision and not by position, so both `ask` entries light up.
    EXPECT_EQ(decideHighlighted(twice), (QList<bool> { true, false, true }));

    KitDecide three({ PlatformDecision::allow });
    // QRectF::right() is left plus width, without QRect's one-off, so the 1 added here is the
    // hairline itself: a segment ending at 40 puts the next one at 41.
    for (int i = 1; i < 3; ++i)
        EXPECT_DOUBLE_EQ(three.segment(i).left(), three.segment(i - 1).right() + 1);
    KitDecide one({ PlatformDecision::ask, { PlatformDecision::ask } });
    // Segment widths can be fractional while a size hint is whole, hence the rounding up. Any
    // hairline before or after the single segment would make the hint wider than this.
    EXPECT_EQ(one.sizeHint().width(), int(std::ceil(one.segment(0).width())));
    // Each segment is its raw word with 9 points either side and 4 above and below.
    const QFontMetricsF medium(WorkspaceFont::font(12.5, QFont::Medium));
    EXPECT_DOUBLE_EQ(one.segment(0).width(), medium.horizontalAdvance(u"ask"_s) + 18);
    EXPECT_DOUBLE_EQ(one.segment(0).height(), medium.height() + 8);
    EXPECT_EQ(three.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(three.focusPolicy(), Qt::NoFocus);
    // The name lists the options in order and does not say which one is in force.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&three)->text(QAccessible::Name), u"allow, ask, deny"_s);
}

TEST(KitDecideTest, RendersEveryDecision)
{
    test::RenderSheet sheet(u"kit-decide"_s, 3);
    for (const PlatformDecision decision : PlatformDecision::allCases())
        sheet.add(decision.raw(), new KitDecide({ decision }));
    sheet.add(u"not among the options"_s,
        new KitDecide({ PlatformDecision::deny, { PlatformDecision::allow, PlatformDecision::ask } }));
    sheet.add(u"one option"_s, new KitDecide({ PlatformDecision::allow, { PlatformDecision::allow } }));
    sheet.add(u"listed twice"_s,
        new KitDecide(
            { PlatformDecision::ask, { PlatformDecision::ask, PlatformDecision::deny, PlatformDecision::ask } }));
    const QImage light = sheet.renderChecked();
    // Each decision marks its own choice.
    const auto decisions = PlatformDecision::allCases();
    // Cells are looked up by the names they were added under, so raw() has to be used in both
    // places.
    for (qsizetype i = 1; i < decisions.size(); ++i)
        sheet.expectCellsDiffer(light, decisions[0].raw(), decisions[i].raw());
}
