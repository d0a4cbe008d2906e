/*
 * Checks that the panel's close button shows and acts according to the action set with
 * PanelCloseKey on the widgets around it. The button looks up through its ancestors and uses the
 * nearest value, so an inner panel overrides the page. Changes to the key take effect on buttons
 * that are already laid out.
 */
#include "Shell/Kit/KitPanelClose.h"

#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/PanelCloseKey.h"
#include "Support/WidgetProbe.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(KitPanelCloseTest, WithoutAnActionTheButtonTakesNoSpace)
{
    QWidget page;
    auto *before = new QWidget;
    before->setFixedSize(20, 20);
    auto *close = new KitPanelClose;
    KitLayout::Row({ before, close, KitLayout::Stretch {} }, 4).attachTo(&page);
    // Laid out with no action anywhere above the button, so it has to stay out of the row.
    test::layOut(page, 200);
    EXPECT_FALSE(test::shownIn(page, close));
    EXPECT_FALSE(close->available());
}

TEST(KitPanelCloseTest, AClickRunsTheNearestActionOnce)
{
    int outer = 0;
    int inner = 0;
    QWidget page;
    auto *panel = new QWidget;
    auto *outerClose = new KitPanelClose;
    auto *innerClose = new KitPanelClose(panel);
    KitLayout::Row({ outerClose, panel, KitLayout::Stretch {} }).attachTo(&page);
    KitLayout::Row({ innerClose }).attachTo(panel);
    PanelCloseKey::set(page, [&outer] { ++outer; });
    // innerClose sits in `panel`, so this value is nearer to it than the page's; outerClose is
    // beside the panel and still sees the page's.
    PanelCloseKey::set(*panel, [&inner] { ++inner; });
    test::layOut(page, 300);

    ASSERT_TRUE(test::shownIn(page, outerClose));
    ASSERT_TRUE(test::shownIn(page, innerClose));
    EXPECT_EQ(outerClose->button()->objectName(), u"panel-close"_s);
    EXPECT_EQ(outerClose->button()->accessibleName(), u"Close the panel"_s);
    EXPECT_EQ(test::frameIn(page, *outerClose->button()).size(), QSize(24, 24));
    // The click goes to the middle of the body, since the button's widget may be larger than its
    // 24-point frame.
    QTest::mouseClick(outerClose->button(), Qt::LeftButton, {}, KitOutsetItem::body(*outerClose->button()).center());
    QTest::mouseClick(innerClose->button(), Qt::LeftButton, {}, KitOutsetItem::body(*innerClose->button()).center());
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);

    // Taking the inner value away hands the outer one down again; an empty one hides it.
    PanelCloseKey::unset(*panel);
    QTest::mouseClick(innerClose->button(), Qt::LeftButton, {}, KitOutsetItem::body(*innerClose->button()).center());
    EXPECT_EQ(outer, 2);
    // An empty action is still a value: it hides the button instead of letting the page's action
    // through, unlike unset.
    PanelCloseKey::set(*panel, {});
    EXPECT_FALSE(test::shownIn(page, innerClose));
    EXPECT_TRUE(test::shownIn(page, outerClose));
}

TEST(KitPanelCloseTest, AButtonMadeBeforeItsPanelSetTheActionFindsItWhenShown)
{
    QWidget page;
    PanelCloseKey::set(page, [] {});
    // Built apart, where no action is set, then placed in the page: only the holder moves.
    auto *holder = new QWidget;
    // The key is set on the page while the button is built elsewhere. Later the holder gets a new
    // parent and the button does not, so the button has to look again when it is shown.
    auto *close = new KitPanelClose;
    KitLayout::Row({ close }).attachTo(holder);
    EXPECT_TRUE(close->isHidden());
    KitLayout::Row({ holder }).attachTo(&page);
    test::layOut(page, 200);
    EXPECT_TRUE(test::shownIn(page, close));
}

} // namespace
} // namespace quenby
