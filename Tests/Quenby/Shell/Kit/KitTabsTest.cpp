/*
 * Drives KitTabs through its public surface and checks what it writes, how it lays out, what it
 * paints and what it tells accessibility. The fixture stands in for the page's state: the binding
 * from bound() reads chosen and records each write, and onPage() places a control over that
 * binding in a 400 wide page. Tests then click or press keys on the buttons and compare chosen,
 * geometry or sampled pixels. Motion is pinned wherever a picture or the pill's travel has to be
 * predictable.
 */
#include "Shell/Kit/KitTabs.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontMetricsF>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

class KitTabsTest : public ::testing::Test
{
protected:
    KitTabsTest() { WorkspaceFont::registerUnbundled(); }

    // The getter reads chosen live, but assigning chosen directly tells the control nothing; it
    // has to be asked with refresh(). Both lambdas hold this, so the binding is usable only while
    // the fixture lives.
    KitBinding<QVariant> bound()
    {
        return { [this] { return chosen; },
            [this](const QVariant &value) {
                chosen = value;
                // Appended even when the value is unchanged, so a repeated pick can be counted,
                // which chosen alone would not show.
                writes.append(value);
            } };
    }

    // The tabs named "kind" on a page, found again by that name.
    KitTabs &onPage(QList<KitTabs::Tab> tabs, bool grouped = false)
    {
        // Set chosen before calling this when a test needs another starting selection, because a
        // later assignment needs a refresh().
        auto *control = new KitTabs({ std::move(tabs), bound(), grouped });
        KitIdentity::set(*control, u"kind"_s, u"Kind"_s);
        KitLayout::Column({ control, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
        test::layOut(page, 400);
        KitTabs *found = test::byIdentifier<KitTabs>(page, u"kind"_s);
        // EXPECT rather than ASSERT, since a fatal assertion returns void and this function has to
        // return a reference.
        EXPECT_EQ(found, control);
        return *control;
    }

    QWidget page;
    QVariant chosen = u"problem"_s;
    QList<QVariant> writes;
};

TEST_F(KitTabsTest, ClickingATabWritesItsValueAndMarksItOn)
{
    KitTabs &tabs = onPage({ { u"problem"_s, u"Report a problem"_s }, { u"feature"_s, u"Request a feature"_s } });
    // Fatal, because button(1) is dereferenced below and an index past the last tab gives null.
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.button(0)->text(), u"Report a problem"_s);
    EXPECT_TRUE(tabs.button(0)->isChecked());
    EXPECT_FALSE(tabs.button(1)->isChecked());

    QTest::mouseClick(tabs.button(1), Qt::LeftButton);
    EXPECT_EQ(chosen, QVariant(u"feature"_s));
    // No refresh() comes first: a click updates the marks by itself, unlike the outside change
    // further down.
    EXPECT_EQ(tabs.onIndex(), 1);
    EXPECT_FALSE(tabs.button(0)->isChecked());
    // Picking the tab that is on writes the same value again.
    QTest::mouseClick(tabs.button(1), Qt::LeftButton);
    EXPECT_EQ(writes.size(), 2);
    EXPECT_EQ(tabs.button(2), nullptr);
    // A change made elsewhere shows once the page asks.
    chosen = u"problem"_s;
    tabs.refresh();
    EXPECT_EQ(tabs.onIndex(), 0);
}

TEST_F(KitTabsTest, ASelectionThatMatchesNoTabLeavesEveryTabOffAndNoPill)
{
    // 3 equals neither 1 nor 2. With no tab to sit behind, pillRect() is an empty optional rather
    // than an empty rectangle.
    chosen = 3;
    KitTabs &tabs = onPage({ { 1, u"One"_s }, { 2, u"Two"_s } });
    EXPECT_FALSE(tabs.button(0)->isChecked());
    EXPECT_FALSE(tabs.button(1)->isChecked());
    EXPECT_EQ(tabs.pillRect(), std::nullopt);
}

TEST_F(KitTabsTest, LineTabsAreThirtyHighWithTheSelectedPillBehindTheOnTab)
{
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Declared before holder, so the appearance outlasts the widgets in each pass and the
        // theme colours compared below are read under the one they were painted in.
        const ScopedAppearance pinned(appearance);
        chosen = 2;
        QWidget holder;
        auto *tabs = new KitTabs({ { { 1, u"Chat"_s }, { 2, u"Files"_s, KitGlyph::folder } }, bound() });
        KitLayout::Column({ tabs, KitLayout::Stretch {} }).attachTo(&holder);
        test::layOut(holder, 300);
        const QRect off = tabs->button(0)->geometry();
        const QRect on = tabs->button(1)->geometry();
        EXPECT_EQ(off.height(), 30);
        // QRect::right() is left + width - 1, hence the extra 1. With off at 0 and 60 wide,
        // right() is 59, and on starting at 62 gives 62 - 59 - 1 = 2.
        EXPECT_EQ(on.left() - off.right() - 1, 2);
        const QFontMetricsF regular(WorkspaceFont::font(13.5));
        const QFontMetricsF medium(WorkspaceFont::font(13.5, QFont::Medium));
        // The off title is measured in the regular weight and the on title in medium, so a tab's
        // width depends on whether it is on. The tolerance of 1 covers fractional text widths
        // against whole-pixel geometry.
        EXPECT_NEAR(off.width(), regular.horizontalAdvance(u"Chat"_s) + 26, 1);
        // The glyph and 7 points before the title.
        EXPECT_NEAR(on.width(), medium.horizontalAdvance(u"Files"_s) + 26 + 14 + 7, 1);

        const QImage image = test::picture(*tabs, WorkspaceTheme::background());
        // Sampled 6 pixels inside the left edge, where plain fill is expected rather than glyph or
        // title. The off tab has no fill of its own and shows the background given to picture().
        EXPECT_TRUE(test::sameColor(image.pixelColor(on.left() + 6, on.center().y()), WorkspaceTheme::selected()));
        EXPECT_TRUE(test::sameColor(image.pixelColor(off.left() + 6, off.center().y()), WorkspaceTheme::background()));
    }
}

TEST_F(KitTabsTest, GroupedTabsAreFixedCellsInABorderedCapsule)
{
    const KitMotion::Pin still(false);
    chosen = 1;
    KitTabs &tabs = onPage({ { 1, u"A long title"_s, KitGlyph::board }, { 2, u"List"_s } }, true);
    // Both cells match although the titles differ in length: grouped cells don't grow with their
    // text.
    EXPECT_EQ(tabs.button(0)->size(), QSize(36, 32));
    EXPECT_EQ(tabs.button(1)->size(), QSize(36, 32));
    EXPECT_EQ(tabs.button(0)->pos(), QPoint(3, 3));
    EXPECT_EQ(tabs.size(), QSize(3 + 36 + 2 + 36 + 3, 3 + 32 + 3));
    for (qsizetype index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        // The title must survive as tooltip and accessible name, since a fixed cell doesn't widen
        // to show it.
        EXPECT_EQ(tabs.button(index)->toolTip(), index == 0 ? u"A long title"_s : u"List"_s);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(tabs.button(index))->text(QAccessible::Name),
            tabs.button(index)->toolTip());
    }
    const QImage image = test::picture(tabs, WorkspaceTheme::background());
    // The border on the capsule's top edge, the surface inside it, the pill behind the on cell.
    const int middle = tabs.width() / 2;
    // The capsule is 80 wide, so middle is 40, in the gap between cells covering x 3 to 38 and 41
    // to 76. Row 0 is the border, blended over the surface; row 2 is still above the cells, which
    // start at 3.
    EXPECT_TRUE(
        test::sameColor(image.pixelColor(middle, 0), test::over(WorkspaceTheme::line(), WorkspaceTheme::surface())));
    EXPECT_TRUE(test::sameColor(image.pixelColor(middle, 2), WorkspaceTheme::surface()));
    EXPECT_TRUE(test::sameColor(image.pixelColor(3 + 18, 3 + 2), WorkspaceTheme::selected()));
    EXPECT_TRUE(test::sameColor(image.pixelColor(3 + 36 + 2 + 18, 3 + 2), WorkspaceTheme::surface()));
}

TEST_F(KitTabsTest, TabsReadAsSelectedPageTabs)
{
    KitTabs &tabs = onPage({ { u"problem"_s, u"Report a problem"_s }, { u"feature"_s, u"Request a feature"_s } });
    for (qsizetype index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(tabs.button(index));
        EXPECT_EQ(item->role(), QAccessible::PageTab);
        EXPECT_EQ(item->text(QAccessible::Name), tabs.button(index)->text());
        // Only index 0 is selected, because chosen starts as "problem".
        EXPECT_EQ(item->state().selected, index == 0);
    }
}

TEST_F(KitTabsTest, ArrowsMoveBetweenTabsAndSpacePicks)
{
    KitTabs &tabs = onPage({ { 1, u"One"_s }, { 2, u"Two"_s }, { 3, u"Three"_s } });
    // hasFocus() is true only in the active window; without this, setFocus() would merely be
    // remembered.
    QApplication::setActiveWindow(&page);
    tabs.button(0)->setFocus(Qt::TabFocusReason);
    // keyClick() delivers to the button it is given, focused or not, so the hasFocus() check is
    // what proves the arrows moved focus.
    QTest::keyClick(tabs.button(0), Qt::Key_Right);
    QTest::keyClick(tabs.button(1), Qt::Key_Right);
    EXPECT_TRUE(tabs.button(2)->hasFocus());
    QTest::keyClick(tabs.button(2), Qt::Key_Space);
    EXPECT_EQ(chosen, QVariant(3));
}

TEST_F(KitTabsTest, ThePillSpringsToTheNewTab)
{
    const KitMotion::Pin moving(true);
    chosen = 1;
    KitTabs &tabs = onPage({ { 1, u"One"_s }, { 2, u"Two"_s }, { 3, u"Three"_s } });
    const QRectF from(tabs.button(0)->geometry());
    QTest::mouseClick(tabs.button(2), Qt::LeftButton);
    QVariantAnimation *slide = nullptr;
    for (QVariantAnimation *animation : tabs.findChildren<QVariantAnimation *>())
        if (animation->state() == QAbstractAnimation::Running)
            slide = animation;
    ASSERT_NE(slide, nullptr);
    // The time is set by hand, so the start, midway and end checks don't depend on the clock.
    slide->setCurrentTime(0);
    EXPECT_EQ(tabs.pillRect(), from);
    slide->setCurrentTime(60);
    EXPECT_GT(tabs.pillRect()->left(), from.left());
    EXPECT_LT(tabs.pillRect()->left(), tabs.button(2)->geometry().left());
    slide->setCurrentTime(slide->duration());
    EXPECT_EQ(tabs.pillRect(), QRectF(tabs.button(2)->geometry()));
}

TEST_F(KitTabsTest, RendersLineAndGroupedTabs)
{
    test::RenderSheet sheet(u"kit-tabs"_s);
    QVariant value = 2;
    // Writes are dropped, as the sheet only paints. The value 2 turns on the second tab of every
    // control except the one whose values are 7 and 8.
    const KitBinding<QVariant> binding { [&value] { return value; }, [](const QVariant &) {} };
    sheet.add(u"line, second on"_s,
        new KitTabs({ { { 1, u"Report a problem"_s }, { 2, u"Request a feature"_s }, { 3, u"Other"_s } }, binding }));
    sheet.add(u"line with glyphs"_s,
        new KitTabs({ { { 1, u"Chat"_s, KitGlyph::chat }, { 2, u"Terminal"_s, KitGlyph::terminal },
                          { 3, u"Files"_s, KitGlyph::folder } },
            binding }));
    auto *focused = new KitTabs({ { { 1, u"General"_s }, { 2, u"Terminal"_s }, { 3, u"Updates"_s } }, binding });
    sheet.add(u"line, focus on the third"_s, focused);
    sheet.add(u"grouped glyphs"_s,
        new KitTabs({ { { 1, u"Board"_s, KitGlyph::board }, { 2, u"List"_s, KitGlyph::sidebar },
                          { 3, u"Split"_s, KitGlyph::split } },
            binding, true }));
    sheet.add(u"grouped titles"_s, new KitTabs({ { { 1, u"A"_s }, { 2, u"B"_s }, { 3, u"Long"_s } }, binding, true }));
    sheet.add(u"nothing on"_s, new KitTabs({ { { 7, u"One"_s }, { 8, u"Two"_s } }, binding }));
    // Kept off the screen from the start: a window that turns so later loses its focus.
    sheet.page().setAttribute(Qt::WA_DontShowOnScreen);
    sheet.page().show();
    QApplication::setActiveWindow(&sheet.page());
    // Focus comes after the page is shown and activated, and before rendering, so the picture
    // includes it.
    focused->button(2)->setFocus(Qt::TabFocusReason);
    const QImage light = sheet.renderAll();
    ASSERT_FALSE(light.isNull());
    // A difference under 0.01 passes, so the picture needn't match the golden exactly.
    EXPECT_LT(test::RenderSheet::goldenDifference(
                  light, test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-tabs-light.png"_s)),
        0.01);
}

} // namespace
} // namespace quenby
