/*
 * Pins the exact bytes CompactJSON::encode produces: key order, number forms and string escapes.
 * It also covers the values for which encode returns an empty optional instead of altered text.
 */
#include "Support/CompactJSON.h"
#include "Support/JSONValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(CompactJSONTest, WritesSortedKeysWithoutSpacesAndLeavesSlashesAlone)
{
    const JSONValue value(JSONValue::Object {
        { u"zeta"_s, JSONValue(JSONValue::Array { JSONValue(1), JSONValue(2.5), JSONValue(), JSONValue(false) }) },
        { u"path"_s, JSONValue(u"/home/person/a b"_s) },
        { u"alpha"_s, JSONValue(JSONValue::Object { { u"y"_s, JSONValue(true) }, { u"x"_s, JSONValue(5.0) } }) },
    });
    EXPECT_EQ(CompactJSON::encode(value),
        QByteArray(R"({"alpha":{"x":5,"y":true},"path":"/home/person/a b","zeta":[1,2.5,null,false]})"));
}

TEST(CompactJSONTest, EscapesOnlyWhatJSONRequires)
{
    // DEL (0x7f), accented letters and the joined emoji must come out as plain UTF-8; only the
    // quote, the backslash and characters below 0x20 are escaped.
    const QString text = u"q\" b\\ \b\f\n\r\t \x01\x1f é 👩‍💻 \x7f"_s;
    const std::optional<QByteArray> written = CompactJSON::encode(JSONValue(text));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, QByteArray(R"("q\" b\\ \b\f\n\r\t \u0001\u001f )") + u"é 👩‍💻 \x7f\""_s.toUtf8());
    // What is written reads back as the same text.
    EXPECT_EQ(JSONValue::fromJSON(*written), JSONValue(text));
}

TEST(CompactJSONTest, KeysBeyondTheFirstPlaneSortByCodePoint)
{
    // U+FF21 is one UTF-16 unit above the surrogates that make U+1F600, but a lower code point.
    const JSONValue value(JSONValue::Object { { u"😀"_s, JSONValue(1) }, { u"Ａ"_s, JSONValue(2) } });
    // Comparing UTF-16 units would put 0xD83D before 0xFF21 and so the emoji first; by code point
    // 0xFF21 comes before 0x1F600.
    EXPECT_EQ(CompactJSON::encode(value), (u"{\"Ａ\":2,\"😀\":1}"_s).toUtf8());
}

TEST(CompactJSONTest, WhatCannotBeWrittenFaithfullyIsNotWritten)
{
    // The two halves of U+1F600. Alone or in reverse order they have no UTF-8 form, and one bad
    // string, even as a key or deep in an array, makes the whole encode fail.
    const QString high = QString(QChar(0xD83D));
    const QString low = QString(QChar(0xDE00));
    for (const JSONValue &value : { JSONValue(u"a"_s + high), JSONValue(low + u"a"_s), JSONValue(low + high),
             JSONValue(JSONValue::Object { { high, JSONValue(1) } }),
             JSONValue(JSONValue::Array { JSONValue(u"ok"_s), JSONValue(high) }),
             JSONValue(std::numeric_limits<double>::infinity()), JSONValue(std::nan("")) }) {
        EXPECT_FALSE(CompactJSON::encode(value).has_value());
    }
    EXPECT_EQ(CompactJSON::encode(JSONValue(high + low)), (u"\"😀\""_s).toUtf8());
    // This is -(2^53 + 1), which a double would round to -9007199254740992, so whole numbers must
    // not pass through one.
    EXPECT_EQ(CompactJSON::encode(JSONValue(qint64(-9007199254740993))), QByteArray("-9007199254740993"));
    EXPECT_EQ(CompactJSON::encode(JSONValue(0.1)), QByteArray("0.1"));
}

} // namespace
