#include "Board/CanvasArrangement.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(CanvasArrangement, WordsAndRawValues)
{
    struct Case
    {
        CanvasArrangement arrangement;
        QString raw;
        QString title;
        QChar key;
    };
    const Case cases[] = {
        { CanvasArrangement::tidy, u"tidy"_s, u"Tidy up"_s, u'T' },
        { CanvasArrangement::grid, u"grid"_s, u"Grid"_s, u'G' },
        { CanvasArrangement::row, u"row"_s, u"Row"_s, u'R' },
        { CanvasArrangement::column, u"column"_s, u"Column"_s, u'C' },
        { CanvasArrangement::bySession, u"bySession"_s, u"By session"_s, u'S' },
    };
    ASSERT_EQ(CanvasArrangements::all().size(), std::size(cases));
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case &c = cases[index];
        EXPECT_EQ(CanvasArrangements::all()[index], c.arrangement);
        EXPECT_EQ(CanvasArrangements::rawValue(c.arrangement), c.raw);
        EXPECT_EQ(CanvasArrangements::fromRawValue(c.raw), c.arrangement);
        EXPECT_EQ(CanvasArrangements::title(c.arrangement), c.title);
        EXPECT_EQ(CanvasArrangements::key(c.arrangement), c.key);
    }
    EXPECT_FALSE(CanvasArrangements::fromRawValue(u"Tidy"_s));
    EXPECT_FALSE(CanvasArrangements::fromRawValue(u"bysession"_s));
    EXPECT_FALSE(CanvasArrangements::fromRawValue(QString()));
}
