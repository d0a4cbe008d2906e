#include "Presentation/LabelCase.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(LabelCaseTest, OnlyATextInCapitalsWithALetterLowersAllButItsFirstCharacter)
{
    const struct
    {
        QString text;
        QString label;
    } cases[] = {
        { u"BEFORE"_s, u"Before"_s },
        { u"OLD FILE.TXT"_s, u"Old file.txt"_s },
        { u"HEAD~1"_s, u"Head~1"_s },
        { u"V2 BETA"_s, u"V2 beta"_s },
        // One letter is enough, where a badge needs two.
        { u"A"_s, u"A"_s },
        { u"A1"_s, u"A1"_s },
        { u"1A"_s, u"1a"_s },
        { u"PR"_s, u"Pr"_s },
        // Mixed case or lower case is left as written; the first letter is not raised.
        { u"Before"_s, u"Before"_s },
        { u"before"_s, u"before"_s },
        { u"iOS"_s, u"iOS"_s },
        { u"v2 BETA"_s, u"v2 BETA"_s },
        // Without a letter nothing changes.
        { u"123"_s, u"123"_s },
        { u"--"_s, u"--"_s },
        { QString(), QString() },
        { u"ÉTÉ"_s, u"Été"_s },
        // The first character as a person sees it: the accent stays on its letter.
        { u"E\u0301TE\u0301"_s, u"E\u0301te\u0301"_s },
        // A letter beyond the first plane counts.
        { u"\U00010400\U00010400"_s, u"\U00010400\U00010428"_s },
        // "ß" has no capital of its own ("SS"), so a text holding one is not all capitals.
        { u"STRAßE"_s, u"STRAßE"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(labelCase(c.text), c.label);
    }
}

} // namespace
