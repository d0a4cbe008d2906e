#include "Shell/Kit/KitElision.h"

#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

// One elision asked in turn for what a card's places ask as they change: each answer is what
// eliding afresh gives, whichever of the words, font, width or mode changed since.
TEST(KitElisionTest, EachCutIsTheOneElidingAfreshGivesWhateverChangedSince)
{
    const QFont small = WorkspaceFont::font(11);
    const QFont large = WorkspaceFont::font(15);
    const QString name = u"Agent with a rather long name that never fits"_s;
    const struct
    {
        QString text;
        QFont font;
        qreal width;
        Qt::TextElideMode mode;
    } asks[] = {
        { name, small, 80, Qt::ElideRight },
        { name, small, 80, Qt::ElideRight },
        { name, small, 80.5, Qt::ElideRight },
        { name, large, 80.5, Qt::ElideRight },
        { name, large, 80.5, Qt::ElideMiddle },
        { u"Short"_s, large, 80.5, Qt::ElideMiddle },
        { name, large, 2000, Qt::ElideMiddle },
        { name, small, 0, Qt::ElideRight },
        { QString(), small, 80, Qt::ElideRight },
        { name, small, 80, Qt::ElideRight },
    };
    KitElision elision;
    for (const auto &ask : asks) {
        SCOPED_TRACE(testing::Message() << ask.text.toStdString() << " at " << ask.width << " in "
                                        << ask.font.pointSizeF() << " by " << int(ask.mode));
        EXPECT_EQ(elision.elided(ask.text, ask.font, ask.width, ask.mode),
            QFontMetricsF(ask.font).elidedText(ask.text, ask.mode, ask.width));
    }
    EXPECT_NE(elision.elided(name, small, 80), name) << "the table cuts the long name";
}
