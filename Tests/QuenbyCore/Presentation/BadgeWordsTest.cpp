/*
 * Checks that a label written wholly in capitals keeps just its first one, while any other label
 * only has its first character raised.
 */
#include "Presentation/BadgeWords.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(BadgeWordsTest, OnlyALabelInCapitalsLosesItsCapitalsAfterTheFirst)
{
    // One small letter is enough to protect the rest: "V2 BETA" becomes "V2 beta", but "v2 BETA"
    // becomes "V2 BETA". Labels without letters, or empty ones, pass through unchanged.
    const struct
    {
        QString label;
        QString shown;
    } cases[] = {
        { u"RUNNING"_s, u"Running"_s },
        { u"running"_s, u"Running"_s },
        { u"eu-WEST"_s, u"Eu-WEST"_s },
        { u"A"_s, u"A"_s },
        { u"PR"_s, u"Pr"_s },
        { u"A1"_s, u"A1"_s },
        { u"iOS"_s, u"IOS"_s },
        { u"WAITING-USER"_s, u"Waiting-user"_s },
        { u"ÉTÉ"_s, u"Été"_s },
        // The first character as a person sees it: the accent stays on its letter.
        { u"e\u0301te\u0301"_s, u"E\u0301te\u0301"_s },
        { u"123"_s, u"123"_s },
        { u"V2 BETA"_s, u"V2 beta"_s },
        { u"v2 BETA"_s, u"V2 BETA"_s },
        { QString(), QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_EQ(BadgeWords::shown(c.label), c.shown);
    }
}

} // namespace
