/*
 * Checks a small coloured dot from three sides: the colour it reports against the pixels it
 * paints, its size and absence from the accessible tree, and a rendered sheet. Expected colours
 * come from the theme under a pinned appearance, so a palette change moves both sides together.
 * The sheet then catches tones that have become indistinguishable from coral.
 */
#include "Shell/Kit/ToneDot.h"

#include "Design/ScopedAppearance.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(ToneDotTest, EachToneHasItsColourAndNoneIsClear)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        // Built after the appearance is pinned, because the rows store colours by value; built
        // before the loop, they would hold one palette for both rounds.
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
            // Pixel (3, 3) is the centre of a 7 by 7 dot, three pixels from each edge.
            EXPECT_TRUE(sameColor(image.pixelColor(3, 3), c.color));
            // A disc, not a square: the corners stay clear.
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        }
    }
}

TEST(ToneDotTest, TakesItsSizeAndIsHiddenFromAssistiveTechnology)
{
    QWidget page;
    auto *dot = new ToneDot({ ThisMacTone::green, 10 }, &page);
    EXPECT_EQ(dot->sizeHint(), QSize(10, 10));
    layOut(page, 50);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(dot)->state().invisible);
    EXPECT_TRUE(accessibleTree(page).isEmpty());
}

TEST(ToneDotTest, RendersEveryTone)
{
    test::RenderSheet sheet(u"tone-dot"_s, 5);
    const std::pair<ThisMacTone, QString> tones[]
        = { { ThisMacTone::none, u"none"_s }, { ThisMacTone::coral, u"coral"_s }, { ThisMacTone::green, u"green"_s },
              { ThisMacTone::amber, u"amber"_s }, { ThisMacTone::red, u"red"_s } };
    for (const auto &[tone, name] : tones)
        sheet.add(name, new ToneDot({ tone, 8 }));
    const QImage light = sheet.renderChecked(0, { u"none"_s }); // no tone, no dot
    // Starts at 2 to skip the empty cell and coral itself; green, amber and red are each compared
    // with coral, not with one another.
    for (size_t i = 2; i < std::size(tones); ++i)
        sheet.expectCellsDiffer(light, tones[1].second, tones[i].second);
}
