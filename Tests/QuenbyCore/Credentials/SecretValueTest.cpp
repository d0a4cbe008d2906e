#include "Credentials/SecretValue.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(SecretValueTest, OneLineRemovesEveryLineBreakAndNothingElse)
{
    const struct
    {
        const char *name;
        QString text;
        QString expected;
    } cases[] = {
        { "CR LF inside and LF at the end", u"sk-abc\r\ndef\n"_s, u"sk-abcdef"_s },
        { "spaces and tabs stay", u" sk abc\tdef "_s, u" sk abc\tdef "_s },
        { "line separator", u"one\u2028two"_s, u"onetwo"_s },
        { "paragraph separator, next line, VT, FF", u"a\u2029b\u0085c\vd\fe"_s, u"abcde"_s },
        { "only breaks", u"\n\r\n"_s, QString() },
        { "empty", QString(), QString() },
        { "other characters stay", u"t\u00e9\u00a0\U0001F511"_s, u"t\u00e9\u00a0\U0001F511"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SecretValue::oneLine(c.text), c.expected);
    }
}

} // namespace
