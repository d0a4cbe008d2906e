/*
 * Checks a button's colours by reading single pixels from a rendered picture, and its enabled rule
 * by counting how often its action runs. Hover is set by a direct call, so the colour test needs
 * no mouse.
 */
#include "Shell/Marketplace/Kit/WideButton.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Support/WidgetProbe.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

TEST(WideButtonTest, HoverDarkensOnlyAnEnabledButton)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        // The last two rows expect the same colours, which is how the table says that hovering
        // changes nothing on a disabled button. The edge stays the same under hover for an enabled
        // one too.
        const struct
        {
            bool enabled;
            bool hovering;
            QColor fill;
            QColor edge;
        } cases[] = {
            { true, false, WorkspaceTheme::outline(), WorkspaceTheme::outline() },
            { true, true, WorkspaceTheme::inkHover(), WorkspaceTheme::outline() },
            { false, false, WorkspaceTheme::disabledBG(), WorkspaceTheme::lineStrong() },
            { false, true, WorkspaceTheme::disabledBG(), WorkspaceTheme::lineStrong() },
        };
        for (const auto &c : cases) {
            // The digits name the failing case: an appearance numbered 1, enabled and not
            // hovering, traces as 110.
            SCOPED_TRACE(int(appearance) * 100 + int(c.enabled) * 10 + int(c.hovering));
            WideButton button({ .title = u"Add to library"_s, .enabled = c.enabled });
            button.resize(300, WideButton::buttonHeight);
            button.setHovering(c.hovering);
            const QColor ground = WorkspaceTheme::background();
            const QImage image = picture(button, ground);
            // Expected colours are laid over what is beneath them first, the fill over the ground
            // and then the edge over that fill, because a pixel read back holds the blended
            // result.
            const QColor fill = over(c.fill, ground);
            EXPECT_TRUE(sameColor(image.pixelColor(20, 20), fill));
            EXPECT_TRUE(sameColor(image.pixelColor(150, 0), over(c.edge, fill), 3));
        }
    }
}

TEST(WideButtonTest, ADisabledButtonIgnoresClicks)
{
    int runs = 0;
    WideButton button({ .title = u"Add"_s, .enabled = false, .action = [&runs] { ++runs; } });
    button.resize(200, WideButton::buttonHeight);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    // A call to click() takes another way in than the mouse event, and neither may run the action.
    button.click();
    EXPECT_EQ(runs, 0);
    // The same widget is enabled by new props. A total of 1 after the next click also shows that
    // the two ignored clicks were not saved up.
    button.setProps({ .title = u"Add"_s, .enabled = true, .action = [&runs] { ++runs; } });
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(runs, 1);
}
