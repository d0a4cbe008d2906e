#include "Shell/Kit/ToneDot.h"

#include "Support/WidgetProbe.h"
#include "WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;

TEST(ToneDotTest, EachToneHasItsColourAndNoneIsClear)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
    const struct
    {
        ThisMacTone tone;
        QColor color;
    } cases[] = {
        { ThisMacTone::none, QColor(Qt::transparent) },
        { ThisMacTone::coral, WorkspaceTheme::coral() },
        { ThisMacTone::green, WorkspaceTheme::ok() },
        { ThisMacTone::amber, WorkspaceTheme::warnDot() },
        { ThisMacTone::red, WorkspaceTheme::bad() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.tone));
        EXPECT_EQ(ToneDot::color(c.tone).rgba(), c.color.rgba());
        ToneDot dot({ c.tone, 7 });
        EXPECT_EQ(dot.sizeHint(), QSize(7, 7));
        dot.resize(dot.sizeHint());
        const QImage image = picture(dot);
        EXPECT_TRUE(sameColor(image.pixelColor(3, 3), c.color));
        // A disc, not a square: the corners stay clear.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
