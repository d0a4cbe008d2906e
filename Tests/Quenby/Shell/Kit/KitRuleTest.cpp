/*
 * Lays out a rule in a 200 by 60 page, then checks its size, that it is hidden as decoration, and
 * its painted colour. Direction picks the layout and the expected size, while dashed must change
 * nothing.
 */
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitLayout.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(KitRuleTest, OnePointAcrossTheLineInItsColourAndPassedOverByAssistiveTechnology)
{
    const struct
    {
        KitRule::Props props;
        QSize expected;
    } rows[] = {
        { {}, QSize(200, 1) },
        { { .dashed = true, .strong = true }, QSize(200, 1) },
        { { .vertical = true }, QSize(1, 60) },
        { { .dashed = true, .strong = true, .vertical = true }, QSize(1, 60) },
    };
    for (const auto &row : rows) {
        // Tells the rows apart as 0, 2, 1 and 3 in table order.
        SCOPED_TRACE(row.props.strong * 2 + row.props.vertical);
        QWidget page;
        // The stretch takes the leftover length, 59 points in the column or 199 in the row,
        // leaving the rule its single point.
        auto *rule = new KitRule(row.props);
        if (row.props.vertical)
            KitLayout::Row({ rule, KitLayout::Stretch {} }).attachTo(&page);
        else
            KitLayout::Column({ rule, KitLayout::Stretch {} }).attachTo(&page);
        page.resize(200, 60);
        // The page is never shown, so the layout is run by hand before the size is read.
        page.layout()->activate();
        EXPECT_EQ(rule->size(), row.expected);
        EXPECT_TRUE(KitDecoration::isHidden(*rule));

        // Set before the theme colours are read and the rule is painted, so both use the light
        // appearance.
        const ScopedAppearance light(Appearance::light);
        const QColor ground = WorkspaceTheme::surface();
        const QImage image = test::picture(*rule, ground);
        // Every rule is one solid line, dashed or not; strong only changes the colour.
        const QColor expected
            = test::over(row.props.strong ? WorkspaceTheme::lineStrong() : WorkspaceTheme::line(), ground);
        for (const QPoint at : { QPoint(0, 0), QPoint(row.expected.width() - 1, row.expected.height() - 1),
                 QPoint(row.expected.width() / 2, row.expected.height() / 2) })
            EXPECT_TRUE(test::sameColor(image.pixelColor(at), expected)) << at.x() << "," << at.y();
    }
}

} // namespace
} // namespace quenby
