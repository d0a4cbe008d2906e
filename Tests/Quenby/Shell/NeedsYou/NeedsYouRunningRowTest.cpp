/*
 * Checks how a row's width is divided between a name on the left and a place on the right. The
 * expected widths come from measuring the short texts in two fonts and taking off fixed paddings
 * and gaps, so the table depends on no particular font's pixel sizes. The cases run from ample
 * room, through one or both texts being too long, to a row with no room.
 */
#include "Shell/NeedsYou/NeedsYouRunningRow.h"

#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(NeedsYouRunningRowTest, TheNameAndPlaceStandTwelveApartAroundASpaceOfAtLeastEight)
{
    const QFontMetricsF nameMetrics(WorkspaceFont::font(14.5, QFont::Medium));
    const QFontMetricsF placeMetrics(WorkspaceFont::font(13));
    const QString shortName = u"Ada"_s;
    const QString longName = QString(60, u'n');
    const QString shortPlace = u"Ops"_s;
    const QString longPlace = QString(60, u'p');
    // Padding 14, dot frame 24, gap 12 before the name; padding 14 after the place.
    constexpr qreal nameLeft = 14 + 24 + 12;
    // Name, gap 12, space of at least 8, gap 12, place.
    constexpr qreal between = 12 + 8 + 12;
    // At width 400 the place ends at 386; less the 50 before the name and the 32 between, 304 is
    // left for both texts. A short text takes its natural width from that and the long one gets
    // the rest, while two long ones get 152 each.
    const struct
    {
        const char *what;
        qreal width;
        QString name;
        QString place;
        qreal nameWidth;
        qreal placeWidth;
    } cases[] = {
        { "both fit", 600, shortName, shortPlace, nameMetrics.horizontalAdvance(shortName),
            placeMetrics.horizontalAdvance(shortPlace) },
        { "a long name leaves the short place whole", 400, longName, shortPlace,
            400 - 14 - nameLeft - between - placeMetrics.horizontalAdvance(shortPlace),
            placeMetrics.horizontalAdvance(shortPlace) },
        { "a long place leaves the short name whole", 400, shortName, longPlace,
            nameMetrics.horizontalAdvance(shortName),
            400 - 14 - nameLeft - between - nameMetrics.horizontalAdvance(shortName) },
        { "two long texts share the room evenly", 400, longName, longPlace, (400 - 14 - nameLeft - between) / 2,
            (400 - 14 - nameLeft - between) / 2 },
        { "no room", 60, longName, longPlace, 0, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const NeedsYouRunningRow::Places at = NeedsYouRunningRow::places(c.width, c.name, c.place);
        EXPECT_DOUBLE_EQ(at.name.left(), nameLeft);
        EXPECT_DOUBLE_EQ(at.place.right(), c.width - 14);
        EXPECT_NEAR(at.name.width(), c.nameWidth, 1e-9);
        EXPECT_NEAR(at.place.width(), c.placeWidth, 1e-9);
        // At width 60 the place's right edge is at 46, left of the name's start at 50, so the
        // space between cannot be kept.
        if (c.width > 100) {
            EXPECT_GE(at.place.left() - at.name.right(), between - 1e-9);
        }
        EXPECT_EQ(at.name.height(), NeedsYouRunningRow::rowHeight);
    }
}

} // namespace
} // namespace quenby
