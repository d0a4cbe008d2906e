/*
 * Pins down how JSONValue reads, compares, converts and writes JSON. Many tests parse a literal
 * with fromJSON, inspect the tree through accessors that return an optional, and compare the
 * result with a built value or with the exact bytes of toJSON. Others send a value through
 * QVariant or QJsonValue and back, where integers, nulls and booleans could change kind. The tests
 * share no state, so they can run in any order.
 */
#include "Support/JSONValue.h"
#include "Support/DecodingError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(JSONValueTest, NestedObjectReadsAndWritesBackEveryKey)
{
    const QByteArray text = R"({"b":[1,"two",true,null,{"x":2.5},[]],"a":{"inner":"v"},"c":false})";
    const JSONValue value = JSONValue::fromJSON(text);

    ASSERT_EQ(value.kind(), JSONValue::Kind::Object);
    const auto b = value.member(u"b"_s);
    ASSERT_TRUE(b.has_value());
    const auto elements = b->array();
    // The lines below dereference this optional and index up to 5, so a missing or shorter array
    // has to stop the test here.
    ASSERT_TRUE(elements.has_value());
    ASSERT_EQ(elements->size(), 6);
    EXPECT_EQ(elements->at(0).number(), 1.0);
    EXPECT_EQ(elements->at(1).string(), u"two"_s);
    EXPECT_EQ(elements->at(2).boolean(), true);
    EXPECT_TRUE(elements->at(3).isNull());
    EXPECT_EQ(elements->at(4).member(u"x"_s)->number(), 2.5);
    EXPECT_EQ(elements->at(5).array()->size(), 0);
    EXPECT_EQ(value.member(u"a"_s)->member(u"inner"_s)->string(), u"v"_s);
    EXPECT_EQ(value.member(u"c"_s)->boolean(), false);

    // Written compact with keys ascending, so the text is the input with its keys sorted.
    EXPECT_EQ(value.toJSON(), QByteArray(R"({"a":{"inner":"v"},"b":[1,"two",true,null,{"x":2.5},[]],"c":false})"));
    // The first text had its keys in the order b, a, c and the written one has a, b, c, so the
    // trees must be equal whatever order the keys were read in.
    EXPECT_EQ(JSONValue::fromJSON(value.toJSON()), value);
}

TEST(JSONValueTest, IntegerIsANumberEqualToItsDoubleAndWritesWithoutFraction)
{
    const JSONValue three = JSONValue::fromJSON("3");
    EXPECT_EQ(three.kind(), JSONValue::Kind::Number);
    EXPECT_EQ(three.number(), 3.0);
    EXPECT_EQ(three.integer(), 3);
    // The right side is built from a double and the left is read from text without a fraction;
    // both must be the same number and both are written as 3, not 3.0.
    EXPECT_EQ(three, JSONValue(3.0));
    EXPECT_EQ(JSONValue::fromJSON("3.0"), three);
    EXPECT_EQ(three.toJSON(), QByteArray("3"));
    EXPECT_EQ(JSONValue(3.0).toJSON(), QByteArray("3"));
    EXPECT_NE(three, JSONValue(3.5));
    // integer() refuses a fraction instead of truncating it, so 3.5 gives nothing rather than 3.
    EXPECT_EQ(JSONValue::fromJSON("3.5").integer(), std::nullopt);
}

TEST(JSONValueTest, LargeIntegersSurviveAReadAndWriteUnchanged)
{
    // 9007199254740993 is 2^53 + 1, the first positive whole number a double cannot hold; the
    // other two are the ends of qint64. The keys are already in ascending order, so the output can
    // be compared with the input byte for byte.
    const QByteArray text = R"({"big":9007199254740993,"max":9223372036854775807,"min":-9223372036854775808})";
    const JSONValue value = JSONValue::fromJSON(text);

    EXPECT_EQ(value.member(u"big"_s)->integer(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(value.member(u"max"_s)->integer(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(value.member(u"min"_s)->integer(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(value.toJSON(), text);
    // The exact integer is not the neighbouring double that rounding would give.
    EXPECT_NE(*value.member(u"big"_s), JSONValue(9007199254740992.0));
}

TEST(JSONValueTest, IntegerBeyondSixtyFourBitsIsADouble)
{
    // This is 2^64. Being a power of two it has an exact double, so number() can be compared
    // without a tolerance.
    const JSONValue value = JSONValue::fromJSON("18446744073709551616");
    ASSERT_EQ(value.kind(), JSONValue::Kind::Number);
    EXPECT_EQ(value.number(), 18446744073709551616.0);
    // The number is whole but does not fit qint64, so nothing is given instead of a wrapped or
    // clamped value.
    EXPECT_EQ(value.integer(), std::nullopt);
}

TEST(JSONValueTest, BooleansAreNeverNumbers)
{
    const JSONValue yes = JSONValue::fromJSON("true");
    EXPECT_EQ(yes.kind(), JSONValue::Kind::Bool);
    EXPECT_EQ(yes.boolean(), true);
    EXPECT_EQ(yes.number(), std::nullopt);
    // C++ turns true into 1 and false into 0 without a cast, so equality has to look at the kind
    // before it compares contents.
    EXPECT_NE(yes, JSONValue(1));
    EXPECT_NE(JSONValue::fromJSON("false"), JSONValue(0));
    EXPECT_EQ(JSONValue::fromJSON("1").boolean(), std::nullopt);
}

TEST(JSONValueTest, EmptyObjectIsNotAnEmptyArray)
{
    const JSONValue object = JSONValue::fromJSON("{}");
    const JSONValue array = JSONValue::fromJSON("[]");
    ASSERT_EQ(object.kind(), JSONValue::Kind::Object);
    EXPECT_TRUE(object.object()->isEmpty());
    EXPECT_EQ(array.kind(), JSONValue::Kind::Array);
    EXPECT_NE(object, array);
    EXPECT_EQ(object.toJSON(), QByteArray("{}"));
}

TEST(JSONValueTest, EqualityIsStructural)
{
    // Key order does not count, and 1 equals 1.0 inside a tree just as it does at the top level.
    // Array order does count, as the next line shows.
    EXPECT_EQ(JSONValue::fromJSON(R"({"a":1,"b":[1,2]})"), JSONValue::fromJSON(R"({"b":[1,2],"a":1.0})"));
    EXPECT_NE(JSONValue::fromJSON("[1,2]"), JSONValue::fromJSON("[2,1]"));
    // A key holding null is not the same as a missing key.
    EXPECT_NE(JSONValue::fromJSON(R"({"a":1})"), JSONValue::fromJSON(R"({"a":1,"b":null})"));
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    EXPECT_EQ(JSONValue(0), JSONValue(-0.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN differs from itself under IEEE rules and JSONValue keeps that, so a result that holds
    // NaN cannot be checked with EXPECT_EQ.
    EXPECT_NE(JSONValue(nan), JSONValue(nan));
    EXPECT_EQ(JSONValue(), JSONValue(nullptr));
    EXPECT_NE(JSONValue(), JSONValue(u""_s));
    EXPECT_NE(JSONValue(u"1"_s), JSONValue(1));
}

TEST(JSONValueTest, TopLevelScalarsRead)
{
    EXPECT_EQ(JSONValue::fromJSON("3"), JSONValue(3));
    EXPECT_EQ(JSONValue::fromJSON("\"x\""), JSONValue(u"x"_s));
    EXPECT_EQ(JSONValue::fromJSON("true"), JSONValue(true));
    EXPECT_EQ(JSONValue::fromJSON("null"), JSONValue());
    // Whitespace on either side of the value, line breaks included, is not part of it.
    EXPECT_EQ(JSONValue::fromJSON(" \n\"x\"\n "), JSONValue(u"x"_s));
    EXPECT_EQ(JSONValue(u"x"_s).toJSON(), QByteArray("\"x\""));
    EXPECT_EQ(JSONValue().toJSON(), QByteArray("null"));
}

TEST(JSONValueTest, LeadingByteOrderMarkIsAccepted)
{
    // These three bytes are U+FEFF in UTF-8. The brace is not a hex digit, so the last escape ends
    // where it should.
    EXPECT_EQ(JSONValue::fromJSON("\xEF\xBB\xBF{\"a\":1}"), JSONValue::fromJSON(R"({"a":1})"));
}

TEST(JSONValueTest, TextThatIsNotExactlyOneValueFails)
{
    // Wrapping the text in brackets to get an array would not be enough to judge it: 1,2 would
    // become [1,2] and empty text would become [], both well formed. Each of these has to throw,
    // whether it holds no value, part of one or more than one.
    const QByteArray cases[]
        = { "", "   ", "1,2", "1 2", "1],[2", "],[", "[1", "{\"a\":1", "1,", ",1", "nul", "'x'", "{}{}" };
    for (const QByteArray &text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW((void)JSONValue::fromJSON(text), DecodingError);
    }
}

TEST(JSONValueTest, GenericTreeConvertsBothWays)
{
    QVariantMap map;
    map.insert(u"s"_s, u"text"_s);
    map.insert(u"n"_s, 2.5);
    map.insert(u"i"_s, qint64(7));
    map.insert(u"b"_s, true);
    // This variant holds a std::nullptr_t, which is a valid value and differs from a
    // default-constructed, invalid QVariant.
    map.insert(u"nothing"_s, QVariant::fromValue(nullptr));
    map.insert(u"list"_s, QVariantList { 1, u"x"_s });

    const auto value = JSONValue::fromVariant(map);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, JSONValue::fromJSON(R"({"s":"text","n":2.5,"i":7,"b":true,"nothing":null,"list":[1,"x"]})"));
    // The key with the null object is kept, holding null.
    ASSERT_TRUE(value->member(u"nothing"_s).has_value());
    EXPECT_TRUE(value->member(u"nothing"_s)->isNull());

    const auto back = JSONValue::fromVariant(value->toVariant());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, *value);
}

TEST(JSONValueTest, GenericBooleanStaysBoolean)
{
    // A QVariant holding a bool also converts to a number, so the kind has to come from the stored
    // type and not from what it can convert to.
    const auto value = JSONValue::fromVariant(QVariant(false));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->kind(), JSONValue::Kind::Bool);
}

TEST(JSONValueTest, GenericHashWithTextKeysIsAnObject)
{
    const QVariantHash hash { { u"name"_s, u"x"_s }, { u"count"_s, 2 }, { u"none"_s, QVariant::fromValue(nullptr) } };
    const auto value = JSONValue::fromVariant(hash);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, JSONValue::fromJSON(R"({"count":2,"name":"x","none":null})"));
    const QVariant date = QDateTime::fromSecsSinceEpoch(0);
    // One entry that has no JSON form empties the whole result; the good key is not handed back on
    // its own.
    EXPECT_EQ(JSONValue::fromVariant(QVariantHash { { u"ok"_s, 1 }, { u"when"_s, date } }), std::nullopt);
}

TEST(JSONValueTest, GenericTreeHoldingSomethingElseGivesNothing)
{
    // QVariant can convert a QDateTime to a string, so these cases show that fromVariant does not
    // fall back on that conversion.
    const QVariant date = QDateTime::fromSecsSinceEpoch(0);
    EXPECT_EQ(JSONValue::fromVariant(date), std::nullopt);
    EXPECT_EQ(JSONValue::fromVariant(QVariantList { 1, date, 2 }), std::nullopt);
    EXPECT_EQ(JSONValue::fromVariant(QVariantMap { { u"ok"_s, 1 }, { u"when"_s, date } }), std::nullopt);
    // The byte array sits two lists deep, so the refusal has to travel up through each level.
    EXPECT_EQ(JSONValue::fromVariant(QVariantList { QVariantList { QByteArray("raw") } }), std::nullopt);
}

TEST(JSONValueTest, NullBecomesTheNullObjectThatWritesNull)
{
    const QVariant null = JSONValue().toVariant();
    EXPECT_EQ(null.typeId(), QMetaType::Nullptr);
    QVariantMap holder { { u"k"_s, null } };
    // Qt's own writer must see a null here too, and the key must stay in the object.
    EXPECT_EQ(QJsonDocument::fromVariant(holder).toJson(QJsonDocument::Compact), QByteArray(R"({"k":null})"));
}

TEST(JSONValueTest, NumbersBecomeDoublesOrExactIntegersInTheGenericTree)
{
    EXPECT_EQ(JSONValue(2.5).toVariant().typeId(), QMetaType::Double);
    const QVariant big = JSONValue::fromJSON("9007199254740993").toVariant();
    // toLongLong() also accepts a double, but a double would come back as 9007199254740992, so
    // this value shows that the integer was carried exactly.
    EXPECT_EQ(big.toLongLong(), Q_INT64_C(9007199254740993));
}

TEST(JSONValueTest, QJsonValueRoundTripKeepsKindsAndIntegers)
{
    const JSONValue value = JSONValue::fromJSON(R"({"a":[true,null,"s",1.5,9007199254740993],"b":{}})");
    const QJsonValue json = value.toQJsonValue();
    ASSERT_TRUE(json.isObject());
    EXPECT_EQ(JSONValue::fromQJsonValue(json), value);
    EXPECT_EQ(JSONValue::fromQJsonValue(json).toJSON(), value.toJSON());
}

TEST(JSONValueTest, AccessorsGiveNothingForOtherKinds)
{
    const JSONValue text(u"x"_s);
    EXPECT_EQ(text.number(), std::nullopt);
    EXPECT_EQ(text.integer(), std::nullopt);
    EXPECT_EQ(text.boolean(), std::nullopt);
    EXPECT_EQ(text.array(), std::nullopt);
    EXPECT_EQ(text.object(), std::nullopt);
    // member() gives the same empty answer for a value that is no object and for an object without
    // the key, as at the end of this test. A caller that must tell them apart has to check kind().
    EXPECT_EQ(text.member(u"x"_s), std::nullopt);
    EXPECT_EQ(JSONValue(1).string(), std::nullopt);
    EXPECT_EQ(JSONValue::fromJSON(R"({"a":1})").member(u"b"_s), std::nullopt);
}

} // namespace

// The bound is exclusive on both sides: 8'999'999'999'999'999 passes and 9'000'000'000'000'000
// does not, with either sign. It lies below 2^53, so each whole double in range stands for exactly
// one integer. Leniency covers how a number is held, not its kind: the string 7, true and a list
// holding 1 all give nothing.
TEST(JSONValueLenientIntTest, WholeNumbersBelowNineQuadrillionOnly)
{
    struct Case
    {
        JSONValue value;
        std::optional<qint64> expected;
    };
    // Fractions are refused, not rounded toward zero: -0.5 gives nothing while -0.0 gives 0. The
    // smallest qint64 has no positive counterpart, so a range check by absolute value would
    // overflow on it. NaN, infinity and 1e300 must be turned away before any cast to qint64, which
    // would be undefined for them.
    const QList<Case> cases {
        { JSONValue(7), 7 },
        { JSONValue(-7.0), -7 },
        { JSONValue(qint64(8'999'999'999'999'999)), 8'999'999'999'999'999 },
        { JSONValue(qint64(9'000'000'000'000'000)), std::nullopt },
        { JSONValue(qint64(-8'999'999'999'999'999)), -8'999'999'999'999'999 },
        { JSONValue(qint64(-9'000'000'000'000'000)), std::nullopt },
        { JSONValue(std::numeric_limits<qint64>::min()), std::nullopt },
        { JSONValue(3.0), 3 },
        { JSONValue(1.5e9), 1'500'000'000 },
        { JSONValue(8'999'999'999'999'998.0), 8'999'999'999'999'998 },
        { JSONValue(9e15), std::nullopt },
        { JSONValue(-9e15), std::nullopt },
        { JSONValue(9.5e15), std::nullopt },
        { JSONValue(-0.5), std::nullopt },
        { JSONValue(-0.0), 0 },
        { JSONValue(2.5), std::nullopt },
        { JSONValue(std::numeric_limits<double>::quiet_NaN()), std::nullopt },
        { JSONValue(std::numeric_limits<double>::infinity()), std::nullopt },
        { JSONValue(1e300), std::nullopt },
        { JSONValue(u"7"_s), std::nullopt },
        { JSONValue(true), std::nullopt },
        { JSONValue(), std::nullopt },
        { JSONValue(JSONValue::Array { JSONValue(1) }), std::nullopt },
        { JSONValue(JSONValue::Object { { u"n"_s, JSONValue(1) } }), std::nullopt },
        // Read from text the same way: the parser's integers and doubles follow one rule.
        { JSONValue::fromJSON("2.0"), 2 },
        { JSONValue::fromJSON("-2"), -2 },
        { JSONValue::fromJSON("1e3"), 1000 },
        { JSONValue::fromJSON("9000000000000000"), std::nullopt },
        { JSONValue::fromJSON("8999999999999999"), 8'999'999'999'999'999 },
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        // The cases have no names, so a failure is found by its index in the list.
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].value.lenientInt(), cases[i].expected);
    }
}
