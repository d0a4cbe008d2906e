/*
 * Checks a dashed line one point thick in both directions, and that it is pure decoration. The
 * size is tested through a real layout, the dashes by sampling single pixels, and the rest by
 * asking that mouse, keyboard and accessibility pass it by.
 */
#include "Shell/Kit/DashedRule.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(DashedRuleTest, IsOnePointAcrossAndAsLongAsOffered)
{
    for (const bool vertical : { false, true }) {
        SCOPED_TRACE(vertical);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        auto *rule = new DashedRule(vertical);
        // Centring stops the column from widening the vertical rule to 200, while its height still
        // stretches to 40.
        column->addWidget(rule, 0, vertical ? Qt::AlignHCenter : Qt::Alignment());
        page.setFixedSize(200, 40);
        test::layOut(page, 200);
        EXPECT_EQ(rule->size(), vertical ? QSize(1, 40) : QSize(200, 1));
    }
}

TEST(DashedRuleTest, DrawsDashesInTheLineColourAndIsNoControl)
{
    const ScopedAppearance pinned(Appearance::light);
    QWidget page;
    auto *rule = new DashedRule(false, &page);
    rule->resize(30, 1);
    test::layOut(page, 40);
    const QColor ground = WorkspaceTheme::background();
    const QImage image = test::picture(*rule, ground);
    // Three on, three off.
    const QColor dash = test::over(WorkspaceTheme::line(), ground);
    // Samples the middle of each stretch: pixels 0 to 2 are dash, 3 to 5 gap and 6 to 8 dash
    // again, so a softened end does not matter.
    EXPECT_TRUE(test::sameColor(image.pixelColor(1, 0), dash));
    EXPECT_TRUE(test::sameColor(image.pixelColor(4, 0), ground));
    EXPECT_TRUE(test::sameColor(image.pixelColor(7, 0), dash));
    EXPECT_TRUE(rule->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(rule->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(rule)->state().invisible);
    EXPECT_TRUE(test::accessibleTree(page).isEmpty());
}

} // namespace
} // namespace quenby
