/*
 * Checks the shape and the colours of a vertical scroll bar that KitScroll has styled. The kitBar
 * helper builds one with a fixed range and size, and handleOf asks the bar's style where the
 * handle lies, so the expected rectangles can be worked out by hand. The painting test then
 * samples one pixel on the handle and one on the track below it, under each appearance.
 */
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitScrollBarStyle.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QScrollBar>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

namespace quenby {
namespace {

// A vertical bar 200 high over a range of 0-300 with a page of 100: the handle takes a
// quarter of the track.
std::unique_ptr<QScrollBar> kitBar(int value)
{
    auto bar = std::make_unique<QScrollBar>(Qt::Vertical);
    KitScroll::paintFromTheme(*bar);
    // The range goes in before the value, because a slider clamps its value to the range it has at
    // that moment: with the default maximum of 99, a value of 300 would be cut to 99.
    bar->setRange(0, 300);
    bar->setPageStep(100);
    bar->setValue(value);
    bar->resize(KitScrollBarStyle::extent, 200);
    return bar;
}

QRect handleOf(const QScrollBar &bar)
{
    // QScrollBar keeps its own initStyleOption() protected, so the option is filled here from the
    // public getters. A field left out would keep its default and shift the computed handle.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
}

TEST(KitScrollTest, AThinBarWithoutArrowsWhoseHandleFollowsTheValue)
{
    // The handle is 200 * 100 / (300 + 100) = 50 long, which leaves 150 of travel. Value 150 of
    // 300 therefore puts it at 75, and 300 at 150. It starts at 0 and ends at 200, so no arrow
    // buttons take up room.
    const struct
    {
        int value;
        QRect handle;
    } rows[] = {
        { 0, QRect(0, 0, 10, 50) },
        { 150, QRect(0, 75, 10, 50) },
        { 300, QRect(0, 150, 10, 50) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value);
        const auto bar = kitBar(row.value);
        EXPECT_EQ(bar->sizeHint().width(), KitScrollBarStyle::extent);
        EXPECT_EQ(handleOf(*bar), row.handle);
    }
}

TEST(KitScrollTest, TheHandleIsPaintedInTheAppearanceOfTheMomentOnAClearTrack)
{
    // One bar serves both appearances, so colours remembered from the first picture would fail in
    // the second.
    const auto bar = kitBar(0);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        const QColor ground = WorkspaceTheme::background();
        const QImage image = test::picture(*bar, ground);
        // At value 0 the handle covers 0 to 50, so y = 25 is its middle. The line colour is
        // blended over the ground before comparing, as it may be translucent.
        EXPECT_TRUE(test::sameColor(image.pixelColor(5, 25), test::over(WorkspaceTheme::lineStrong(), ground)));
        // The track below the handle shows the page behind it.
        EXPECT_TRUE(test::sameColor(image.pixelColor(5, 150), ground));
    }
}

} // namespace
} // namespace quenby
