#include "Shell/Kit/KitBadge.h"

#include "Support/WidgetProbe.h"
#include "WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(KitBadgeTest, AllCapitalsLabelLosesItsShout)
{
    KitBadge badge({ u"NEW"_s, KitBadge::Tone::tag });
    EXPECT_EQ(badge.shownText(), u"New"_s);
    EXPECT_EQ(badge.accessibleName(), u"New"_s);
    badge.setProps({ u"Ready"_s, KitBadge::Tone::tag });
    EXPECT_EQ(badge.shownText(), u"Ready"_s);
}

TEST(KitBadgeTest, KeepsItsOwnSizeTwentyOnePointsHigh)
{
    KitBadge badge({ u"Ready"_s, KitBadge::Tone::tag });
    EXPECT_EQ(badge.sizeHint().height(), 21);
    EXPECT_EQ(badge.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(badge.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    KitBadge longer({ u"Ready to install"_s, KitBadge::Tone::tag });
    EXPECT_GT(longer.sizeHint().width(), badge.sizeHint().width());
}

TEST(KitBadgeTest, FillFollowsTone)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::dark);
    const struct
    {
        KitBadge::Tone tone;
        QColor fill;
    } cases[] = {
        { KitBadge::Tone::plain, WorkspaceTheme::well() },
        { KitBadge::Tone::ok, WorkspaceTheme::okBG() },
        { KitBadge::Tone::warn, WorkspaceTheme::warnBG() },
        { KitBadge::Tone::bad, WorkspaceTheme::badBG() },
        { KitBadge::Tone::info, WorkspaceTheme::infoBG() },
        { KitBadge::Tone::tag, WorkspaceTheme::coral() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.tone));
        KitBadge badge({ u"Ready"_s, c.tone });
        badge.resize(badge.sizeHint());
        const QColor ground = WorkspaceTheme::background();
        const QImage image = picture(badge, ground);
        // In the capsule's round end, clear of the label and the border.
        const QColor fill = image.pixelColor(4, 10);
        EXPECT_TRUE(sameColor(fill, over(c.fill, ground))) << fill.name(QColor::HexArgb).toStdString();
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
