/*
 * Parses JSON text into a document, writes it back as text and parses that again, to show that
 * formatting changes the layout but not the content. Text that is not a JSON object must give no
 * document.
 */
#include "Platform/PlatformJSON.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(PlatformJSONTest, TextIsIndentedSortedAndKeepsSlashesAndBigIntegers)
{
    // The keys are out of order on purpose, and 9007199254740993 is 2^53 + 1, which a double would
    // round to 9007199254740992.
    const auto document
        = PlatformJSON::document(uR"({"name":"web/app","id":"web","extra":{"z":1,"a":9007199254740993}})"_s);
    ASSERT_TRUE(document.has_value());

    const QString text = PlatformJSON::text(*document);
    EXPECT_TRUE(text.contains(u"\"web/app\""_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"9007199254740993"_s));
    EXPECT_TRUE(text.contains(u'\n'));
    EXPECT_LT(text.indexOf(u"\"extra\""_s), text.indexOf(u"\"id\""_s));
    EXPECT_LT(text.indexOf(u"\"a\""_s), text.indexOf(u"\"z\""_s));

    // Comparing values rather than texts proves that indenting and sorting lose nothing.
    const auto again = PlatformJSON::document(text);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->jsonValue(), document->jsonValue());
}

TEST(PlatformJSONTest, OnlyAJsonObjectMakesADocument)
{
    for (const QString &bad : QStringList { u"[]"_s, u"3"_s, u"\"x\""_s, u"{"_s, u"not json"_s, QString() }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(PlatformJSON::document(bad).has_value());
    }
    EXPECT_TRUE(PlatformJSON::document(u"{}"_s).has_value());
}
