/*
 * Drives the pill through the button inside it, finding that button by its identifier, and then
 * samples rendered pixels to check the capsule behind it. The button found first is kept across a
 * change of props, so the first test needs the pill to update it in place.
 */
#include "Shell/Chat/LatestPill.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(LatestPillTest, IsTheChatLatestButtonWithItsWordsAndAction)
{
    int pressed = 0;
    LatestPill pill({ .words = u"New reply below"_s, .action = [&pressed] { ++pressed; } });
    layOut(pill, pill.sizeHint().width());
    auto *button = byIdentifier<KitButton>(pill, u"chat-latest"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), u"New reply below"_s);
    EXPECT_EQ(button->props().glyph, KitGlyph::chevronDown);
    EXPECT_EQ(button->props().style, KitButton::Style::outline);
    EXPECT_EQ(button->props().size, KitButton::Size::sm);
    QTest::mouseClick(button, Qt::LeftButton, {}, KitOutsetItem::body(*button).center());
    EXPECT_EQ(pressed, 1);

    // The new action adds 10 to the 1 already counted: 11 means it ran once and the old one did
    // not, which would have made 2 or 12.
    pill.setProps({ .words = u"Needs your OK below"_s, .action = [&pressed] { pressed += 10; } });
    EXPECT_EQ(button->props().title, u"Needs your OK below"_s);
    button->click();
    EXPECT_EQ(pressed, 11);
}

TEST(LatestPillTest, SitsOnASurfaceCapsuleWithRoomForItsShadow)
{
    LatestPill pill({ .words = u"Latest"_s });
    layOut(pill, pill.sizeHint().width());
    const QRect capsule = pill.capsule();
    EXPECT_GE(capsule.left(), LatestPill::shadowRoom);
    EXPECT_GE(pill.height() - capsule.bottom(), LatestPill::shadowRoom);
    // The light appearance must be in place before the picture is drawn, and stay until the
    // surface colour is read for the comparison.
    const ScopedAppearance light(Appearance::light);
    const QImage image = picture(pill, WorkspaceTheme::background());
    // Inside the capsule, between the outline and the title: the surface colour.
    EXPECT_TRUE(
        sameColor(image.pixelColor(capsule.left() + 6, capsule.center().y() - 6), WorkspaceTheme::surface(), 6));

    RenderSheet sheet(u"chat-latest-pill"_s, 3);
    for (const QString &words : { u"Latest"_s, u"New reply below"_s, u"Needs your OK below"_s })
        sheet.add(words, new LatestPill({ .words = words }));
    sheet.renderAll();
}
