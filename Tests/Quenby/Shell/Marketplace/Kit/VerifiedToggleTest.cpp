/*
 * Clicks a real toggle and renders it to an image, to show that its state comes from a getter and
 * setter pair held outside the widget. The first two tests watch what a click writes through the
 * setter and what the toggle then reports, both directly and to assistive technology. The last one
 * samples pixels of the painted chip in light and dark, on and off.
 */
#include "Shell/Marketplace/Kit/VerifiedToggle.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Support/WidgetProbe.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Plays the owner of the flag: the value lives here, and writes counts setter calls, so a click
// that wrote twice would show up.
struct VerifiedPage
{
    bool on = false;
    int writes = 0;
    KitBinding<bool> binding()
    {
        // Both lambdas capture this, so the page has to stay where it is and outlive the toggle
        // bound to it.
        return { [this] { return on; },
            [this](const bool &value) {
                on = value;
                ++writes;
            } };
    }
};

} // namespace

TEST(VerifiedToggleTest, AClickAnywhereFlipsThePagesFlagAndTheStateFollows)
{
    VerifiedPage page;
    VerifiedToggle toggle(VerifiedToggle::Props { page.binding() });
    toggle.resize(toggle.sizeHint());
    EXPECT_EQ(toggle.objectName(), u"verified-toggle"_s);
    EXPECT_EQ(toggle.height(), VerifiedToggle::chipHeight);

    // This click lands 4 px from the right edge and the next one 6 px from the top left corner, so
    // both ends of the chip are shown to react.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(toggle.width() - 4, toggle.height() / 2));
    EXPECT_TRUE(page.on);
    EXPECT_TRUE(toggle.isChecked());
    // The same interface is asked again after the second click, which shows that its state follows
    // the flag without a new query.
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), u"Verified publishers"_s);
    EXPECT_TRUE(node->state().checked);
    EXPECT_TRUE(node->state().selected);

    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(page.on);
    EXPECT_FALSE(node->state().checked);
    EXPECT_EQ(page.writes, 2);
    // The box and its check are painted: nothing but the chip reaches assistive technology.
    EXPECT_TRUE(accessibleTree(toggle).isEmpty());
}

TEST(VerifiedToggleTest, AFlagThePageKeepsOffStaysOff)
{
    int writes = 0;
    // The setter counts but stores nothing and the getter stays false, so a toggle that flipped a
    // flag of its own would report checked here.
    VerifiedToggle toggle(VerifiedToggle::Props { { [] { return false; }, [&writes](const bool &) { ++writes; } } });
    toggle.click();
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(toggle.isChecked());
}

TEST(VerifiedToggleTest, TheCheckBoxFillsAndChecksOnlyWhileOn)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        for (const bool on : { false, true }) {
            SCOPED_TRACE(int(appearance) * 10 + int(on));
            // The setter can stay empty because this test paints the toggle and does not click it.
            VerifiedToggle toggle(VerifiedToggle::Props { { [on] { return on; }, {} } });
            toggle.resize(toggle.sizeHint());
            const QImage image = picture(toggle);
            const QRectF box = toggle.boxFrame();
            // Inside the box, left of where the check is drawn.
            const QColor boxFill = on ? WorkspaceTheme::outline() : WorkspaceTheme::surface();
            EXPECT_TRUE(sameColor(image.pixelColor(int(box.left()) + 2, int(box.center().y())), boxFill));
            // The chip's own edge.
            const QColor edge = image.pixelColor(toggle.width() / 2, 0);
            const QColor expected
                = on ? WorkspaceTheme::outline() : over(WorkspaceTheme::lineStrong(), WorkspaceTheme::surface());
            EXPECT_TRUE(sameColor(edge, expected, 3));
            // The check: ink other than the fill near the box's centre while on, none while off.
            int marked = 0;
            // The scan stays 4 px inside the box so that its outline is not counted as a check. A
            // box from x 10 to 28 is scanned from 14 to 23. The wide tolerance of 40 leaves small
            // shade differences out of the count.
            for (int y = int(box.top()) + 4; y < int(box.bottom()) - 4; ++y)
                for (int x = int(box.left()) + 4; x < int(box.right()) - 4; ++x)
                    marked += sameColor(image.pixelColor(x, y), boxFill, 40) ? 0 : 1;
            EXPECT_EQ(marked > 0, on);
        }
    }
}
