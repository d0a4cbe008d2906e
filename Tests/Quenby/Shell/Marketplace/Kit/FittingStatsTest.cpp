/*
 * Checks how FittingStats picks which facts to show at a given width, and what it does with one
 * fact or none. Expected widths are measured with CardStats at run time, so the cases sit exactly
 * on the switching points whatever font is in use. The widget is shown without appearing on
 * screen, then resized, and its choice is read back.
 */
#include "Shell/Marketplace/Kit/FittingStats.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// Takes the facts from the front of one fixed list, so `count` must lie between 0 and 4.
QList<CardStats::Fact> fittingFacts(int count)
{
    const QList<CardStats::Fact> all { { KitGlyph::agents, u"1.2k"_s, false }, { std::nullopt, u"Verified"_s, false },
        { KitGlyph::code, u"14 tools"_s, false }, { KitGlyph::warning, u"Needs a key"_s, true } };
    return all.first(count);
}

int fittingNatural(const QList<CardStats::Fact> &parts)
{
    return int(std::ceil(CardStats::naturalWidth(parts)));
}

TEST(FittingStatsTest, TheFirstLineThatFitsIsShownDroppingFactsFromTheEnd)
{
    const QList<CardStats::Fact> four = fittingFacts(4);
    const int all = fittingNatural(four);
    const int three = fittingNatural(four.first(3));
    const int one = fittingNatural(four.first(1));
    // `shown` counts facts from the front of the list. The cases pair an exact fit with one pixel
    // less: `all` shows four, `all - 1` shows three. At the exact width of one fact the line still
    // counts as cut, because with four facts the lone first fact is offered only in its cut form.
    struct Case
    {
        int width;
        int shown;
        bool cut;
    };
    // Four facts show as four, three, then the first alone, cut: never two.
    const QList<Case> cases {
        { all + 40, 4, false },
        { all, 4, false },
        { all - 1, 3, false },
        { three, 3, false },
        { three - 1, 1, true },
        { fittingNatural(four.first(2)), 1, true },
        { one, 1, true },
        { 10, 1, true },
    };
    FittingStats stats({ .parts = four });
    // A hidden widget hears of its size only once shown.
    stats.setAttribute(Qt::WA_DontShowOnScreen);
    stats.show();
    for (const Case &item : cases) {
        SCOPED_TRACE(item.width);
        stats.resize(item.width, stats.sizeHint().height());
        const FittingStats::Choice shown = stats.shown();
        EXPECT_EQ(shown.parts, four.first(item.shown));
        EXPECT_EQ(shown.cut, item.cut);
        EXPECT_EQ(stats.line().props().truncatesLast, item.cut);
    }
    // The last resize was to 10 pixels, yet the hint still asks for the full line, so a layout can
    // give the room back.
    EXPECT_EQ(stats.sizeHint().width(), all);
}

TEST(FittingStatsTest, FewFactsOfferFewerLines)
{
    const QList<CardStats::Fact> two = fittingFacts(2);
    const QList<CardStats::Fact> one = fittingFacts(1);
    using Choice = FittingStats::Choice;
    // No facts still yield one empty choice, not an empty list.
    EXPECT_EQ(FittingStats::choices({}), QList<Choice> { Choice {} });
    EXPECT_EQ(FittingStats::choices(one), (QList<Choice> { { one, false }, { one, true } }));
    // The uncut single fact is offered here, between two facts and the cut one, unlike in the
    // four-fact case.
    EXPECT_EQ(FittingStats::choices(two), (QList<Choice> { { two, false }, { one, false }, { one, true } }));

    // One fact: whole while it fits, cut at its end below.
    FittingStats single({ .parts = one });
    single.setAttribute(Qt::WA_DontShowOnScreen);
    single.show();
    single.resize(fittingNatural(one), 16);
    EXPECT_FALSE(single.shown().cut);
    single.resize(fittingNatural(one) - 5, 16);
    EXPECT_TRUE(single.shown().cut);
    EXPECT_EQ(single.shown().parts, one);
}

TEST(FittingStatsTest, NoFactsDrawNothing)
{
    // The picture is compared with a theme colour, so the appearance must stay the same for both.
    const ScopedAppearance pinned(Appearance::light);
    FittingStats stats({ .parts = {} });
    EXPECT_EQ(stats.sizeHint(), QSize(0, 0));
    QWidget holder;
    stats.setParent(&holder);
    stats.setGeometry(0, 0, 120, 16);
    holder.resize(120, 16);
    QImage ground(120, 16, QImage::Format_ARGB32_Premultiplied);
    ground.fill(WorkspaceTheme::background());
    EXPECT_EQ(picture(holder, WorkspaceTheme::background()), ground);
    EXPECT_TRUE(stats.shown().parts.isEmpty());
    // Both widgets live on the stack and `holder` is destroyed first. It would delete `stats` as
    // its child, so the tie has to be undone before the scope ends.
    stats.setParent(nullptr);
}

} // namespace
} // namespace quenby::test
