/*
 * Checks a shelf's heading through drawn(), which reports the title, count and line as they are
 * painted, and through its link button. Width is the variable: a narrow header shortens the line
 * and leaves the title and link whole, and a wide one brings the full line back.
 */
#include "Shell/Marketplace/Kit/ShelfHeader.h"

#include "Support/WidgetProbe.h"

#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

TEST(ShelfHeaderTest, ACountOfZeroShowsTheDigitAndCountsAreGrouped)
{
    ShelfHeader zero({ .title = u"Data"_s, .count = 0 });
    EXPECT_EQ(zero.drawn().count, u"0"_s);
    EXPECT_EQ(zero.accessibleName(), u"Data, 0"_s);
    ShelfHeader many({ .title = u"Data"_s, .count = 12345 });
    EXPECT_EQ(many.drawn().count, u"12,345"_s);
    ShelfHeader bare({ .title = u"Data"_s });
    // A count left out draws nothing, whereas a count of 0 is a value and draws its digit.
    EXPECT_TRUE(bare.drawn().count.isEmpty());
    EXPECT_FALSE(shownIn(bare, bare.linkButton()));
}

TEST(ShelfHeaderTest, ALongLineIsCutAtItsEndAndTheLinkKeepsItsWidth)
{
    int runs = 0;
    const QString line = u"Servers that read, search and write your documents, tickets and databases"_s;
    ShelfHeader header(
        { .title = u"Recommended"_s, .count = 24, .line = line, .link = u"See all"_s, .action = [&runs] { ++runs; } });
    layOut(header, 360);
    const QString drawn = header.drawn().line;
    EXPECT_TRUE(drawn.endsWith(u'\u2026'));
    EXPECT_LT(drawn.size(), line.size());
    EXPECT_EQ(header.drawn().title, u"Recommended"_s);
    QAbstractButton *link = header.linkButton();
    ASSERT_TRUE(shownIn(header, link));
    EXPECT_EQ(link->width(), link->sizeHint().width());
    // right() is the last column inside, so width() - 1 means the link ends flush with the header.
    EXPECT_EQ(link->geometry().right(), header.width() - 1);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    EXPECT_EQ(runs, 1);

    // The same header is widened, so the cut must be worked out again from the full text and not
    // from the shortened one.
    layOut(header, 900);
    EXPECT_EQ(header.drawn().line, line);
}
