/*
 * Checks a progress meter in three ways: the text it gives to accessibility tools, the bar it
 * paints for a known fraction, and the sweep it runs while there is none. The spoken percent keeps
 * values outside 0 to 1, while the painted bar is clamped to the track. Colour tests pin the
 * appearance before they read a theme colour, then sample pixels of a 200-wide meter laid out by
 * MeterOnPage. Sweep tests pin whether motion is allowed and set the animation's time themselves,
 * so nothing waits for real time to pass.
 */
#include "Shell/Kit/KitMeter.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceGlow.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

namespace Theme = WorkspaceTheme;

// A meter 200 wide in a column, laid out and drawn on the window's ground.
struct MeterOnPage
{
    QWidget page;
    // Owned by page once the column takes it in, so it is not deleted here.
    KitMeter *meter;

    explicit MeterOnPage(KitMeter::Props props)
        : meter(new KitMeter(props))
    {
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(meter);
        layOut(page, 200);
    }

    // The free function needs its test:: prefix, because inside the struct this member's name
    // hides it.
    QImage picture() { return test::picture(*meter, Theme::background()); }
};

// The colour at the middle row of the meter at `x`.
QColor meterAt(const QImage &image, int x)
{
    // For a meter 5 high this is row 2, clear of the outline that lies on row 0.
    return image.pixelColor(x, image.height() / 2);
}

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(KitMeterTest, ReadsTheRoundedPercentUnclampedOrWorking)
{
    // The large cases sit on both sides of the 64-bit limit of about 9.22e18: 9.2e16 times 100 is
    // 9.2e18 and still fits, while 1e17 gives 1e19 and does not. A value that cannot be told as a
    // whole percent reads the same as no fraction at all.
    const struct
    {
        std::optional<double> fraction;
        QString value;
    } cases[] = {
        { std::nullopt, u"Working"_s },
        { 0.0, u"0 %"_s },
        { 0.42, u"42 %"_s },
        { 0.005, u"1 %"_s }, // a half rounds away from zero
        { -0.005, u"-1 %"_s },
        { 0.004, u"0 %"_s },
        { 1.0, u"100 %"_s },
        { 1.5, u"150 %"_s },
        { -0.25, u"-25 %"_s },
        { 123.45, u"12345 %"_s }, // never grouped
        { 9.2e16, u"9200000000000000000 %"_s },
        { 1e17, u"Working"_s }, // its hundredfold is past the 64-bit range
        { -1e17, u"Working"_s },
        { 1.7e308, u"Working"_s }, // its hundredfold is infinite
        { notANumber, u"Working"_s },
        { infinity, u"Working"_s },
        { -infinity, u"Working"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fraction ? std::to_string(*c.fraction) : std::string("none"));
        // The static function and the widget's accessible interface are held to the same text, so
        // neither can change alone.
        EXPECT_EQ(KitMeter::accessibleValue(c.fraction), c.value);
        KitMeter meter({ .fraction = c.fraction });
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&meter);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::ProgressBar);
        EXPECT_EQ(face->text(QAccessible::Value), c.value);
        EXPECT_EQ(face->childCount(), 0);
    }
}

TEST(KitMeterTest, DrawsTheFractionClampedToTheTrack)
{
    // Has to come before track is worked out, since the theme's colours follow the pinned
    // appearance.
    const ScopedAppearance pinned(Appearance::light);
    // Laid over the ground, because the picture shows the track as it looks on the page and not
    // the bare theme colour.
    const QColor track = over(Theme::pressed(), Theme::background());
    const struct
    {
        double fraction;
        // The fraction clamped to 0 to 1, times 200: 0.25 gives 50 and 1.5 gives 200. Not-a-number
        // has no place in that range and draws an empty track.
        int barEnd; // the first x past the bar on a 200-wide meter
    } cases[] = {
        { 0.0, 0 },
        { -0.3, 0 },
        { -infinity, 0 },
        { notANumber, 0 },
        { 0.25, 50 },
        { 0.5, 100 },
        { 1.0, 200 },
        { 1.5, 200 },
        { infinity, 200 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fraction);
        MeterOnPage page({ .fraction = c.fraction, .fill = KitMeter::Fill::bad });
        ASSERT_EQ(page.meter->width(), 200);
        ASSERT_EQ(page.meter->height(), 5);
        EXPECT_DOUBLE_EQ(page.meter->bar().width(), c.barEnd);
        const QImage image = page.picture();
        // Barred up to its end, bare track after it (away from the rounded ends).
        for (int x = 4; x < 196; x += 4) {
            // Columns next to the bar's end may be blended, so they get an invalid colour and are
            // skipped. With barEnd 100, x = 96 must be the bar, x = 100 is left out and x = 104
            // must be track.
            const QColor expected = x < c.barEnd - 1 ? Theme::bad() : x > c.barEnd ? track : QColor();
            if (expected.isValid()) {
                EXPECT_TRUE(sameColor(meterAt(image, x), expected))
                    << x << " " << meterAt(image, x).name(QColor::HexArgb).toStdString();
            }
        }
    }
}

TEST(KitMeterTest, FillsEachStyleAndOutlinesOnlyWhenAsked)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        // Built anew inside the loop, because the theme colours in it have to be read under the
        // appearance pinned for this round.
        const struct
        {
            KitMeter::Fill fill;
            bool outlined;
            QColor bar; // at the bar's start; invalid for the glow, checked against its gradient
            QColor track;
        } cases[] = {
            { KitMeter::Fill::warn, false, Theme::warnDot(), Theme::pressed() },
            { KitMeter::Fill::bad, true, Theme::bad(), Theme::surface() },
            { KitMeter::Fill::glow, false, QColor(), Theme::pressed() },
            { KitMeter::Fill::glow, true, QColor(), Theme::surface() },
        };
        for (const auto &c : cases) {
            // Packs the case into one number for the failure message: the last digit tells
            // outlined, the tens the fill, and 100 more means dark.
            SCOPED_TRACE(int(c.fill) * 10 + int(c.outlined) + (appearance == Appearance::dark ? 100 : 0));
            MeterOnPage page({ .fraction = 0.5, .fill = c.fill, .outlined = c.outlined });
            const QImage image = page.picture();
            // Half of 200 puts the bar's end at 100, so x = 20 lies on the bar and x = 150 below
            // on the bare track.
            const QColor bar = meterAt(image, 20);
            if (c.bar.isValid()) {
                EXPECT_TRUE(sameColor(bar, c.bar));
            } else {
                // The glow runs from its warm first stop towards its pink end across the bar.
                const QColor start = QColor::fromRgb(WorkspaceGlow::gradient.stops[0]);
                EXPECT_GT(bar.red(), 200);
                // The gradient loses green on its way to the end, so the two samples tell its
                // direction without fixing exact colours.
                EXPECT_GT(meterAt(image, 10).green(), meterAt(image, 90).green());
                EXPECT_LT(std::abs(meterAt(image, 1).red() - start.red()), 40);
            }
            EXPECT_TRUE(sameColor(meterAt(image, 150), over(c.track, Theme::background())));
            // The outline is a one-point border of `outline` along the top edge.
            const QColor edge = image.pixelColor(150, 0);
            if (c.outlined)
                EXPECT_TRUE(sameColor(edge, Theme::outline()));
            else
                EXPECT_TRUE(sameColor(edge, over(c.track, Theme::background())));
        }
    }
}

TEST(KitMeterTest, SweepEasesFromEndToEndAndBackEach1100Milliseconds)
{
    // One way takes 1100 ms and a whole round 2200. So 1650 is half way back, and 3300 is one
    // round and a half, at the far end again.
    const struct
    {
        int ms;
        qreal position;
    } cases[] = {
        { 0, 0 },
        { 550, 0.5 },
        { 1100, 1 },
        { 1650, 0.5 },
        { 2200, 0 },
        { 3300, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_NEAR(KitMeter::sweepAt(c.ms), c.position, 1e-3);
    }
    // Eased: slow near the ends, fast in the middle.
    EXPECT_LT(KitMeter::sweepAt(110), 0.05);
    EXPECT_GT(KitMeter::sweepAt(660) - KitMeter::sweepAt(440), 0.25);
}

TEST(KitMeterTest, WithoutAFractionABarOfAThirdSweepsOnceShown)
{
    // Keeps the test apart from the desktop's own motion setting, without which the animation
    // might not be made.
    const KitMotion::Pin moving(true);
    KitMeter meter({});
    // Building the meter starts nothing. The sweep and its animation come only with the first
    // show.
    EXPECT_FALSE(meter.sweep());
    EXPECT_EQ(meter.sweepAnimation(), nullptr);
    meter.resize(200, 5);
    // Lets show() count as shown without putting a window on the desktop.
    meter.setAttribute(Qt::WA_DontShowOnScreen);
    meter.show();
    ASSERT_TRUE(meter.sweep());
    QVariantAnimation *sweep = meter.sweepAnimation();
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->state(), QAbstractAnimation::Running);
    // In Qt a loop count of -1 means it runs until stopped.
    EXPECT_EQ(sweep->loopCount(), -1);

    // The bar is 70 wide on a track of 200, which leaves 130 to travel. The left edge is the
    // sweep's position times 130, so 0.5 at 550 ms gives 65.
    const struct
    {
        int ms;
        qreal left;
    } places[] = { { 0, 0 }, { 550, 65 }, { 1100, 130 }, { 2200, 0 } };
    for (const auto &place : places) {
        SCOPED_TRACE(place.ms);
        sweep->setCurrentTime(place.ms);
        EXPECT_NEAR(meter.bar().left(), place.left, 0.5);
        EXPECT_DOUBLE_EQ(meter.bar().width(), 70);
    }

    // Off screen it rests; a fraction takes over and leaves the flag alone.
    meter.hide();
    // Paused and not stopped, and the same animation object runs on when the meter is shown again.
    EXPECT_EQ(sweep->state(), QAbstractAnimation::Paused);
    meter.show();
    EXPECT_EQ(sweep->state(), QAbstractAnimation::Running);
    meter.setProps({ .fraction = 0.3 });
    // The flag stays true with a fraction set, so it does not tell whether the bar is moving now;
    // the animation's state does. The bar is then the plain one, from 0 to 0.3 times 200.
    EXPECT_TRUE(meter.sweep());
    EXPECT_NE(sweep->state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(meter.bar().left(), 0);
    EXPECT_DOUBLE_EQ(meter.bar().width(), 60);
}

TEST(KitMeterTest, WithoutMotionTheSweepingBarRestsAtTheTrailingEnd)
{
    const KitMotion::Pin still(false);
    KitMeter meter({});
    meter.resize(200, 5);
    meter.setAttribute(Qt::WA_DontShowOnScreen);
    meter.show();
    EXPECT_TRUE(meter.sweep());
    EXPECT_EQ(meter.sweepAnimation(), nullptr);
    // The same 70-wide bar at the end of its travel: 200 less 70 is 130. No animation is made for
    // it.
    EXPECT_DOUBLE_EQ(meter.bar().left(), 130);
    EXPECT_DOUBLE_EQ(meter.bar().right(), 200);
}

TEST(KitMeterTest, RendersEveryFillAndFraction)
{
    RenderSheet sheet(u"kit-meter"_s, 2);
    const struct
    {
        const char *caption;
        KitMeter::Props props;
    } pieces[] = {
        { "glow 0.42", { .fraction = 0.42 } },
        { "glow 0.42 outlined", { .fraction = 0.42, .outlined = true } },
        { "warn 0.7", { .fraction = 0.7, .fill = KitMeter::Fill::warn } },
        { "bad 0.15 outlined", { .fraction = 0.15, .fill = KitMeter::Fill::bad, .outlined = true } },
        { "0", { .fraction = 0.0, .outlined = true } },
        { "1.5", { .fraction = 1.5 } },
        { "-0.2", { .fraction = -0.2 } },
        { "working (still)", { .outlined = true } },
    };
    // The caption names the fraction and style of each piece. The last has no fraction and stands
    // for the working state.
    for (const auto &piece : pieces) {
        auto *meter = new KitMeter(piece.props);
        meter->setFixedWidth(180);
        sheet.add(QString::fromUtf8(piece.caption), meter);
    }
    const QImage light = sheet.renderAll();
    // Asks only that the sheet has something drawn on it; widths and colours are held by the tests
    // above.
    EXPECT_FALSE(inkedBounds(light).isEmpty());
}
