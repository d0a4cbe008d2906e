/*
 * Checks the page head: its title, the tab capsules with count, dot and "SOON" tag, the trailing
 * controls, and the binding between the tabs and the chosen value. A click on a tab goes through
 * the binding's setter, and the look and the accessible state must follow what the getter then
 * returns. Some tests use LibraryHeader with its two library tabs, others PageHead with tabs of
 * their own. Positions are worked out from font metrics and paddings or read from rendered pixels,
 * and the last test renders whole heads in both appearances.
 */
#include "Shell/Library/LibraryHeader.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitFigures.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Library/LibraryViewSwitch.h"
#include "Shell/Library/PageHead.h"
#include "Support/MemoryDefaultsStore.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Holds the page a head is placed on and the tab value it is bound to. The binding points back
// into the fixture, so tests can read both the present choice and each write that led to it.
class LibraryHeaderTest : public ::testing::Test
{
protected:
    // Fonts are registered before a test builds a head, since expected widths are measured with
    // the same WorkspaceFont calls.
    LibraryHeaderTest() { WorkspaceFont::registerUnbundled(); }

    // The getter reads chosen, and the setter stores the new tab and records the write. Both
    // capture the fixture, so the binding must not be used after it is gone.
    KitBinding<Marketplace::Tab> bound()
    {
        return { [this] { return chosen; },
            [this](const Marketplace::Tab &tab) {
                chosen = tab;
                writes.append(tab);
            } };
    }

    // Puts the header above a stretch, which takes the spare height so that the header keeps its
    // own, and lays the page out at the given width.
    LibraryHeader &onPage(int mineCount, bool needsYou, bool exploreSoon, int width = 1000)
    {
        auto *header = new LibraryHeader({ .title = u"Profiles"_s,
            .tab = bound(),
            .mineCount = mineCount,
            .needsYou = needsYou,
            .exploreSoon = exploreSoon,
            .trailing = {} });
        KitLayout::Column({ header, KitLayout::Stretch {} }).attachTo(&page);
        test::layOut(page, width);
        return *header;
    }

    [[nodiscard]] QAbstractButton *tab(const QString &id) const
    {
        return test::byIdentifier<QAbstractButton>(page, id);
    }

    // How many pixels of the attention dot's colour `button` draws.
    [[nodiscard]] static int dotPixels(QAbstractButton &button)
    {
        // The button is drawn over the page's background, so the parts it leaves unpainted don't
        // hide or imitate the dot.
        const QImage image = test::picture(button, WorkspaceTheme::background());
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += test::sameColor(image.pixelColor(x, y), WorkspaceTheme::warnDot(), 6) ? 1 : 0;
        return count;
    }

    QWidget page;
    Marketplace::Tab chosen = Marketplace::Tab::library;
    // Kept in order with repeats, so writing the same tab twice is visible here although chosen
    // stays the same.
    QList<Marketplace::Tab> writes;
};

TEST_F(LibraryHeaderTest, MyLibraryShowsItsCountEvenZeroAndExploreNone)
{
    onPage(0, false, false);
    QAbstractButton *mine = tab(u"library-tab-library"_s);
    QAbstractButton *explore = tab(u"library-tab-explore"_s);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(explore, nullptr);
    EXPECT_LT(mine->x(), explore->x());
    EXPECT_EQ(mine->text(), u"My library 0"_s);
    EXPECT_EQ(explore->text(), u"Explore"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(mine)->text(QAccessible::Name), u"My library 0"_s);
    EXPECT_EQ(mine->height(), 30);
    // No count, no gap: the capsule holds only the title and its padding.
    const QFontMetricsF medium(WorkspaceFont::font(13.5, QFont::Medium));
    // The capsule is 24 points wider than its title, 12 on each side. The title is measured in
    // medium weight although this tab isn't chosen, so the room for the heavier text is there from
    // the start.
    EXPECT_NEAR(explore->width(), medium.horizontalAdvance(u"Explore"_s) + 24, 1);
}

TEST_F(LibraryHeaderTest, TheDotMarksOnlyMyLibraryAndSoonOnlyExplore)
{
    struct Case
    {
        bool needsYou;
        bool exploreSoon;
    };
    for (const Case c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } }) {
        SCOPED_TRACE(testing::Message() << "needsYou " << c.needsYou << " soon " << c.exploreSoon);
        // A new page for each case, so that looking up a tab by id can't find one from an earlier
        // case.
        QWidget fresh;
        auto *header = new LibraryHeader({ u"Teams"_s, bound(), 3, c.needsYou, c.exploreSoon, {} });
        KitLayout::Column({ header }).attachTo(&fresh);
        test::layOut(fresh, 1000);
        auto *mine = test::byIdentifier<QAbstractButton>(fresh, u"library-tab-library"_s);
        auto *explore = test::byIdentifier<QAbstractButton>(fresh, u"library-tab-explore"_s);
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(explore, nullptr);
        // A dot 6 points across covers about 28 pixels, some of them blended at the edge, so more
        // than 10 is a clear sign of it without depending on how the edge is smoothed.
        EXPECT_EQ(dotPixels(*mine) > 10, c.needsYou);
        EXPECT_EQ(dotPixels(*explore), 0);
        const QFontMetricsF medium(WorkspaceFont::font(13.5, QFont::Medium));
        const qreal plain = medium.horizontalAdvance(u"Explore"_s) + 24;
        // The tag is recognised by the room it takes: the capsule must be over 20 points wider
        // than the title and padding alone.
        EXPECT_EQ(explore->width() > plain + 20, c.exploreSoon);
        EXPECT_EQ(mine->text(), u"My library 3"_s);
    }
}

TEST_F(LibraryHeaderTest, ClickingATabWritesTheBindingAndSoonStaysSelectable)
{
    onPage(2, true, true);
    QAbstractButton *mine = tab(u"library-tab-library"_s);
    QAbstractButton *explore = tab(u"library-tab-explore"_s);
    EXPECT_TRUE(mine->isChecked());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(mine)->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(explore)->state().selected);

    QTest::mouseClick(explore, Qt::LeftButton);
    EXPECT_EQ(chosen, Marketplace::Tab::explore);
    EXPECT_TRUE(explore->isChecked());
    EXPECT_FALSE(mine->isChecked());
    // The chosen tab again writes the same value again.
    QTest::mouseClick(explore, Qt::LeftButton);
    EXPECT_EQ(writes, (QList<Marketplace::Tab> { Marketplace::Tab::explore, Marketplace::Tab::explore }));
}

TEST_F(LibraryHeaderTest, TheChosenLookEasesInOverAFifteenthOfASecond)
{
    // Motion is pinned on while this object lives, because the test needs an animation that really
    // runs.
    const KitMotion::Pin moving(true);
    onPage(1, false, false);
    QAbstractButton *explore = tab(u"library-tab-explore"_s);
    QTest::mouseClick(explore, Qt::LeftButton);
    QVariantAnimation *fade = nullptr;
    // The button may own several animations, so the one the click started is found by its running
    // state.
    for (QVariantAnimation *animation : explore->findChildren<QVariantAnimation *>())
        if (animation->state() == QAbstractAnimation::Running)
            fade = animation;
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 150);
    // Reads a pixel 6 points in at half height. That is inside the capsule but left of the title,
    // which starts at 12, so only the fill is seen.
    const auto fill = [explore] {
        return test::picture(*explore, WorkspaceTheme::background()).pixelColor(6, explore->height() / 2);
    };
    // The time is set by hand instead of waited for: 0 shows the plain background, 75 a mix equal
    // to neither end, and 150 the full chosen fill. That fill is laid over the background before
    // comparing, as it is when drawn.
    fade->setCurrentTime(0);
    EXPECT_TRUE(test::sameColor(fill(), WorkspaceTheme::background()));
    fade->setCurrentTime(75);
    EXPECT_FALSE(test::sameColor(fill(), WorkspaceTheme::background()));
    EXPECT_FALSE(test::sameColor(fill(), test::over(WorkspaceTheme::selected(), WorkspaceTheme::background())));
    fade->setCurrentTime(150);
    EXPECT_TRUE(test::sameColor(fill(), test::over(WorkspaceTheme::selected(), WorkspaceTheme::background())));
}

TEST_F(LibraryHeaderTest, PageHeadCarriesTheCallersTabIdsAndTrailingControls)
{
    // This hides the fixture's chosen: PageHead takes its tab values as QVariant, so here they are
    // strings instead of library tabs.
    QVariant chosen = u"running"_s;
    QList<QVariant> written;
    auto *head = new PageHead({ .title = u"Agents"_s,
        .tabs = { { .value = u"running"_s, .title = u"Running"_s, .count = 4, .id = u"agents-tab-running"_s },
            { .value = u"ended"_s, .title = u"Ended"_s, .id = u"agents-tab-ended"_s } },
        .selection = { [&chosen] { return chosen; },
            [&](const QVariant &value) {
                chosen = value;
                written.append(value);
            } },
        .trailing = [](QWidget *parent) {
            // Made with the parent it is given, which then owns it. Its height of 28 makes the
            // second term zero in the check of the space below it.
            auto *add = new QWidget(parent);
            add->setObjectName(u"agents-add"_s);
            add->setFixedSize(80, 28);
            return QList<QWidget *> { add };
        } });
    KitLayout::Column({ head }).attachTo(&page);
    test::layOut(page, 1000);
    auto *running = test::byIdentifier<QAbstractButton>(page, u"agents-tab-running"_s);
    auto *ended = test::byIdentifier<QAbstractButton>(page, u"agents-tab-ended"_s);
    QWidget *add = test::byIdentifier(page, u"agents-add"_s);
    ASSERT_NE(running, nullptr);
    ASSERT_NE(ended, nullptr);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(running->text(), u"Running 4"_s);
    QTest::mouseClick(ended, Qt::LeftButton);
    EXPECT_EQ(written, (QList<QVariant> { u"ended"_s }));

    // The row: 32 points in from each side, 20 from the top; the trailing slot on the far
    // right with 12 points below it; tab capsules 8 points above the bottom, 4 below the title.
    const QRect title = test::frameIn(page, *head->titleLabel());
    const QRect tabFrame = test::frameIn(page, *running);
    const QRect addFrame = test::frameIn(page, *add);
    EXPECT_EQ(title.left(), 32);
    // right() is the last column inside the frame, so the edge is one further: 968 on a page 1000
    // wide.
    EXPECT_EQ(addFrame.right() + 1, 1000 - 32);
    EXPECT_EQ(head->height() - (addFrame.bottom() + 1), 12 + (28 - 28) / 2);
    EXPECT_EQ(head->height() - (tabFrame.bottom() + 1), 8);
    // The title's frame has 12 points of room below the title and reaches the bottom of the head.
    // The tabs end 8 points above that bottom, which leaves them 12 - 8 = 4 below the title.
    EXPECT_EQ(tabFrame.bottom() - (title.bottom() - 12), 4);
    EXPECT_EQ(tabFrame.left() - (title.right() + 1), 22);
    EXPECT_GE(head->height(), 20 + 44);
}

TEST_F(LibraryHeaderTest, TitleCountDotAndSoonShowInThatOrderOnOneBaseline)
{
    // The selection answers 2 while the only tab has the value 1, so the tab is drawn unchosen,
    // with its title in the regular weight.
    auto *head = new PageHead({ .title = u"Skills"_s,
        .tabs = { { .value = 1, .title = u"Mine"_s, .count = 1234, .dot = true, .soon = true, .id = u"all-four"_s } },
        .selection = { [] { return QVariant(2); }, [](const QVariant &) {} } });
    KitLayout::Column({ head }).attachTo(&page);
    test::layOut(page, 600);
    auto *button = test::byIdentifier<QAbstractButton>(page, u"all-four"_s);
    ASSERT_NE(button, nullptr);
    // Plain digits, no grouping.
    EXPECT_EQ(button->text(), u"Mine 1234"_s);
    const QImage image = test::picture(*button, WorkspaceTheme::background());
    // Grows by one pixel at a time into the smallest rectangle around all pixels near the dot's
    // colour. The looser match of 40, against 6 in dotPixels, lets softened edge pixels count too.
    QRect dot;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test::sameColor(image.pixelColor(x, y), WorkspaceTheme::warnDot(), 40))
                dot |= QRect(x, y, 1, 1);
    ASSERT_FALSE(dot.isEmpty());
    const QFont font = WorkspaceFont::font(13.5);
    const QFontMetricsF metrics(font);
    // The capsule is 30 high, so its middle is at 15. The text's top lies half its height above
    // that, and the baseline one ascent below the top.
    const qreal baseline = 15 - metrics.height() / 2 + metrics.ascent();
    const qreal countEnd
        = 12 + metrics.horizontalAdvance(u"Mine"_s) + 7 + KitFigures::width(WorkspaceFont::font(12), u"1234"_s);
    // The dot 7 points after the count, its bottom edge 3 points above the baseline.
    EXPECT_NEAR(dot.left(), countEnd + 7, 1.5);
    EXPECT_NEAR(dot.bottom() + 1, baseline - 3, 1.5);
    EXPECT_NEAR(dot.width(), 6, 1);
    // The "SOON" tag's outline starts 7 points after the dot and ends the label.
    const qreal soonLeft = countEnd + 7 + 6 + 7;
    EXPECT_GT(button->width(), soonLeft + QFontMetricsF(WorkspaceFont::font(10)).horizontalAdvance(u"SOON"_s) + 10);
    // The last term is the difference between the medium and regular widths of the title. The tag
    // follows the regular text that is drawn, but the capsule keeps room for the medium one, so
    // that difference is left over at the end.
    EXPECT_NEAR(button->width() - 12,
        soonLeft + QFontMetricsF(WorkspaceFont::font(10)).horizontalAdvance(u"SOON"_s) + 10
            + (QFontMetricsF(WorkspaceFont::font(13.5, QFont::Medium)).horizontalAdvance(u"Mine"_s)
                - metrics.horizontalAdvance(u"Mine"_s)),
        1.5);
}

TEST_F(LibraryHeaderTest, ALongTitleKeepsItsWholeWidth)
{
    const QString longTitle = u"A very long page title that takes up most of the row"_s;
    auto *head = new PageHead({ .title = longTitle, .tabs = { { .value = 1, .title = u"One"_s, .id = u"one"_s } } });
    KitLayout::Column({ head }).attachTo(&page);
    // The page is far narrower than the title, so a title that could shrink would be cut here. The
    // head's minimum width has to include the whole title, with 64 points for the two sides.
    test::layOut(page, 300);
    const QFontMetricsF metrics(head->titleLabel()->font());
    EXPECT_GE(head->titleLabel()->width(), int(metrics.horizontalAdvance(longTitle)));
    EXPECT_GE(head->minimumSizeHint().width(), head->titleLabel()->width() + 64 + 22 * 3 + 12);
}

TEST_F(LibraryHeaderTest, RendersTheLibraryHeadAtThreeWidths)
{
    // The layouts are shared by the whole process, so they are reset before the memory store goes
    // in and again at the end, to keep this test and others from seeing each other's settings.
    LibraryLayouts::resetForTests();
    LibraryLayouts::install(std::make_shared<MemoryDefaultsStore>());
    LibraryLayouts::shared().set(LibraryViews::Layout::list, LibraryViews::Section::teams);
    Marketplace::Tab mine = Marketplace::Tab::library;
    Marketplace::Tab explore = Marketplace::Tab::explore;
    // Each head stays on its tab: the getter reads the local variable by reference and the setter
    // ignores writes.
    const auto fixed = [](Marketplace::Tab &tab) -> KitBinding<Marketplace::Tab> {
        return { [&tab] { return tab; }, [](const Marketplace::Tab &) {} };
    };
    // The section is copied into the inner function because the head calls that later, with the
    // parent for the new switch.
    const auto viewSwitch = [](LibraryViews::Section section) {
        return [section](QWidget *parent) -> QList<QWidget *> {
            return { new LibraryViewSwitch({ LibraryLayouts::shared().binding(section) }, parent) };
        };
    };
    // Full-width heads, one under the other, as pages place them.
    KitLayout::Column(
        { new LibraryHeader(
              { u"Profiles"_s, fixed(mine), 12, true, true, viewSwitch(LibraryViews::Section::profiles) }),
            new LibraryHeader({ u"Teams"_s, fixed(explore), 0, false, true, viewSwitch(LibraryViews::Section::teams) }),
            new LibraryHeader({ u"Connections"_s, fixed(mine), 3, false, false, {} }), KitLayout::Stretch {} },
        0, QMargins(0, 0, 0, 20))
        .attachTo(&page);
    for (const int width : { 999, 1000, 1040 }) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            for (const qreal ratio : { 1.0, 2.0 }) {
                SCOPED_TRACE(testing::Message() << width << " " << int(appearance) << " " << ratio);
                // Both pins come before the layout and last until the image is checked, so
                // measuring and drawing use the same appearance and no half-finished fade is
                // caught.
                const ScopedAppearance pinned(appearance);
                const KitMotion::Pin still(false);
                test::layOut(page, width);
                // The size is in device pixels: a page 1000 wide becomes 2000 at a ratio of 2.
                QImage image((QSizeF(page.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(WorkspaceTheme::background());
                // With DrawChildren alone the page's own window background is left out, and the
                // fill set above shows behind the heads.
                page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                test::RenderSheet::save(image,
                    u"library-head-%1-%2@%3x"_s.arg(width)
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s)
                        .arg(int(ratio)));
                // Only the light head at width 1000 and ratio 1 is compared with a stored picture;
                // the other combinations are just saved.
                if (width == 1000 && appearance == Appearance::light && ratio == 1.0) {
                    EXPECT_LT(test::RenderSheet::goldenDifference(image,
                                  test::RenderSheet::goldenPath(
                                      u"Quenby/Shell/Library/Goldens"_s, u"library-head-light.png"_s)),
                        0.01);
                }
            }
        }
        const QList<LibraryViewSwitch *> switches = page.findChildren<LibraryViewSwitch *>();
        // Only the first two heads were given a switch, so exactly two must exist. Each must end
        // 32 points from the right side at every width, at 967 when the page is 999 wide.
        ASSERT_EQ(switches.size(), 2);
        for (LibraryViewSwitch *control : switches)
            EXPECT_EQ(test::frameIn(page, *control).right() + 1, width - 32);
    }
    LibraryLayouts::resetForTests();
}

} // namespace
} // namespace quenby
