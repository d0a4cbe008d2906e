/*
 * Checks the rule's size in a laid-out column, then its colour in a picture taken under each
 * pinned appearance.
 */
#include "Design/WorkspaceRule.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(WorkspaceRuleTest, InAColumnItIsOnePointHighAndAsWideAsTheColumn)
{
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    // With the default margins the rule would come out narrower than the 320 given to the column.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new QLabel(u"Above"_s));
    auto *rule = new WorkspaceRule;
    layout->addWidget(rule);
    layout->addWidget(new QLabel(u"Below"_s));
    test::layOut(column, 320);
    EXPECT_EQ(rule->height(), 1);
    EXPECT_EQ(rule->width(), 320);
    EXPECT_EQ(rule->focusPolicy(), Qt::NoFocus);
}

TEST(WorkspaceRuleTest, PaintsTheLineColourAcrossItsWidth)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        WorkspaceRule rule;
        rule.resize(80, 1);
        const QImage image = test::picture(rule, WorkspaceTheme::background());
        // The line token is translucent, so the picture shows its blend with the background it was
        // taken on, not the token itself.
        const QColor expected = test::over(WorkspaceTheme::line(), WorkspaceTheme::background());
        // The first, middle and last pixel of the 80, so a line that stops short of either end is
        // noticed.
        for (const int x : { 0, 40, 79 })
            EXPECT_TRUE(test::sameColor(image.pixelColor(x, 0), expected)) << x;
    }
}

} // namespace
} // namespace quenby
