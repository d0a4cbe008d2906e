/*
 * Checks the line of small facts on a card, by its measured widths and by the pixels it draws. The
 * expected positions are worked out from the same mono font the line uses, so they hold whatever
 * font the machine supplies. Colours are found by scanning the picture column by column.
 */
#include "Shell/Marketplace/Kit/CardStats.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include "Support/WidgetProbe.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The columns of `image` that hold any pixel near `color`.
QList<int> statsColumnsOf(const QImage &image, const QColor &color)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (sameColor(image.pixelColor(x, y), color, 10)) {
                columns.append(x);
                // One match is enough for a column, so each appears once and in rising order. The
                // callers rely on that when they take first() and last() as the edges.
                break;
            }
        }
    }
    return columns;
}

TEST(CardStatsTest, AWarningFactIsDrawnInTheWarningColourGlyphIncludedAndSeparatorsKeepTheirs)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        CardStats stats({ .parts = { { KitGlyph::agents, u"12"_s, false },
                              { KitGlyph::warning, u"Needs a key"_s, true }, { std::nullopt, u"MIT"_s, false } } });
        stats.resize(stats.sizeHint());
        const QImage drawn = picture(stats, WorkspaceTheme::background());
        const QList<int> warn = statsColumnsOf(drawn, WorkspaceTheme::warn());
        // The separator colour is laid over the background first, since the picture holds the
        // blended result and not the theme's raw colour.
        const QList<int> dots
            = statsColumnsOf(drawn, test::over(WorkspaceTheme::text3(), WorkspaceTheme::background()));
        ASSERT_FALSE(warn.isEmpty());
        ASSERT_FALSE(dots.isEmpty());

        // The second fact: its glyph starts after the first fact, a gap, the dot and a gap.
        const QFontMetricsF metrics(WorkspaceFont::mono(11));
        // A glyph takes 12 and the gap after it 5, and each separator has 6 on both sides. If "12"
        // measured 13.2 and the dot 6.6, the first fact would end at 30.2 and the second start at
        // 48.8, so the first warning column may lie from 47 to 51.
        const qreal first = 12 + 5 + metrics.horizontalAdvance(u"12"_s);
        const qreal second = first + 6 + metrics.horizontalAdvance(u"·"_s) + 6;
        EXPECT_GE(warn.first(), int(second) - 1);
        EXPECT_LE(warn.first(), int(second) + 3);
        const qreal secondEnd = second + 12 + 5 + metrics.horizontalAdvance(u"Needs a key"_s);
        EXPECT_LE(warn.last(), int(std::ceil(secondEnd)) + 1);
        // Dots sit in the two gaps, none inside the warning fact.
        for (const int x : dots)
            EXPECT_TRUE(x < warn.first() || x > warn.last()) << x;
    }
}

TEST(CardStatsTest, OnlyAFactWithAGlyphHasAGlyphSlotAndOnlyTheLastMayBeCut)
{
    const QFontMetricsF metrics(WorkspaceFont::mono(11));
    const CardStats::Fact plain { std::nullopt, u"MIT"_s, false };
    const CardStats::Fact glyphed { KitGlyph::code, u"MIT"_s, false };
    // Without a glyph no slot is reserved, so the two widths differ by exactly 17. An empty list
    // measures zero, with no stray separator.
    EXPECT_DOUBLE_EQ(CardStats::naturalWidth({ plain }), metrics.horizontalAdvance(u"MIT"_s));
    EXPECT_DOUBLE_EQ(CardStats::naturalWidth({ glyphed }), 12 + 5 + metrics.horizontalAdvance(u"MIT"_s));
    EXPECT_DOUBLE_EQ(CardStats::naturalWidth({}), 0);
    EXPECT_EQ(CardStats({}).sizeHint(), QSize(0, 0));

    const QList<CardStats::Fact> parts { glyphed, { std::nullopt, u"a long licence name"_s, false } };
    CardStats kept({ .parts = parts, .truncatesLast = false });
    CardStats cut({ .parts = parts, .truncatesLast = true });
    // A line that may not be cut can't shrink below its natural size, while one that may be cut
    // reports a smaller minimum.
    EXPECT_EQ(kept.minimumSizeHint(), kept.sizeHint());
    EXPECT_LT(cut.minimumSizeHint().width(), cut.sizeHint().width());

    // Narrowed, the cut line keeps its first fact whole and ends in an ellipsis.
    const ScopedAppearance pinned(Appearance::light);
    cut.resize(cut.sizeHint().width() - 40, cut.sizeHint().height());
    CardStats whole({ .parts = parts, .truncatesLast = true });
    whole.resize(whole.sizeHint());
    const QImage narrow = picture(cut, WorkspaceTheme::background());
    const QImage wide = picture(whole, WorkspaceTheme::background());
    // The first 30 columns reach past the glyph and its gap, 17 in all, into the first fact's
    // words, and must be identical in both pictures.
    EXPECT_EQ(narrow.copy(0, 0, 30, narrow.height()), wide.copy(0, 0, 30, wide.height()));
    // Compared with the full line cropped to the same width, so simply clipping the text at the
    // edge would fail here.
    EXPECT_NE(narrow, wide.copy(0, 0, narrow.width(), narrow.height()));
}

} // namespace
} // namespace quenby::test
