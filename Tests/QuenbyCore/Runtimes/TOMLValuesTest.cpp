#include "Runtimes/TOMLValues.h"

#include "Support/JSONValue.h"

#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The value with its kind spelled out, so 1 and 1.0 never pass for each other.
QString describeTomlValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return u"int:"_s + QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double number = value.toDouble();
        return u"double:"_s + (std::isnan(number) ? u"nan"_s : QString::number(number, 'g', 17));
    }
    case QMetaType::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::QString:
        return u"text:"_s + value.toString();
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &element : value.toList())
            parts.append(describeTomlValue(element));
        return u"["_s + parts.join(u", "_s) + u"]"_s;
    }
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            parts.append(it.key() + u"="_s + describeTomlValue(it.value()));
        return u"{"_s + parts.join(u", "_s) + u"}"_s;
    }
    default:
        return u"other:"_s + QString::fromLatin1(value.typeName());
    }
}

std::optional<QString> describedTable(const QString &text)
{
    const std::optional<QVariantMap> table = TOMLValues::table(text);
    return table ? std::optional(describeTomlValue(*table)) : std::nullopt;
}

} // namespace

TEST(TOMLValuesTest, ReadsTableBodies)
{
    struct Case
    {
        const char *name;
        QString text;
        std::optional<QString> table;
    };
    const QString deepOpen = u"["_s.repeated(TOMLValues::maxNesting);
    const QString deepClose = u"]"_s.repeated(TOMLValues::maxNesting);
    const QList<Case> cases = {
        {"comment after the value", u"a = 1 # note"_s, u"{a=int:1}"_s},
        {"more after the value", u"a = 1 2"_s, std::nullopt},
        {"underscores in an integer", u"a = 1_000"_s, u"{a=int:1000}"_s},
        {"exponent gives a floating-point number", u"a = 2.5e3"_s, u"{a=double:2500}"_s},
        {"a date", u"a = 2024-01-01"_s, std::nullopt},
        {"list with a trailing comma", u"a = [1, 2,]"_s, u"{a=[int:1, int:2]}"_s},
        {"table inside the table", u"a = {x = 1, y = [true, false]}"_s, u"{a={x=int:1, y=[true, false]}}"_s},
        {"empty inline table", u"a = {}"_s, u"{a={}}"_s},
        {"inline table with a trailing comma", u"a = { x = 'v', }"_s, u"{a={x=text:v}}"_s},
        {"quoted inline key", u"a = {\"p q\" = 1}"_s, u"{a={p q=int:1}}"_s},
        {"double-quoted escapes", u"a = \"x\\ty\\nz\\\"q\\\\r\\w\""_s, u"{a=text:x\ty\nz\"q\\rw}"_s},
        {"single-quoted backslash", u"a = 'C:\\dir'"_s, u"{a=text:C:\\dir}"_s},
        {"double-quoted text that never closes", u"a = \"open"_s, std::nullopt},
        {"backslash at the end of a text", u"a = \"open\\"_s, std::nullopt},
        {"comment and header lines are skipped", u"# comment\n[section]\nx = true"_s, u"{x=true}"_s},
        {"double-quoted key", u"\"x y\" = 1"_s, u"{x y=int:1}"_s},
        {"a lone quote mark is a key", u"\" = 1"_s, u"{\"=int:1}"_s},
        {"empty text", u""_s, u"{}"_s},
        {"blank lines only", u"\n  \t\n"_s, u"{}"_s},
        {"later key wins", u"a = 1\na = 'two'"_s, u"{a=text:two}"_s},
        {"Windows line ends", u"a = 1\r\nb = 'two'\r\n"_s, u"{a=int:1, b=text:two}"_s},
        {"Unicode line separators", u"a = 1\u2028b = 2\u0085c = 3"_s, u"{a=int:1, b=int:2, c=int:3}"_s},
        {"line without an equals sign", u"a"_s, std::nullopt},
        {"empty key", u" = 1"_s, std::nullopt},
        {"key of two quote marks", u"\"\" = 1"_s, std::nullopt},
        {"missing value", u"a = "_s, std::nullopt},
        {"one unreadable line spoils the table", u"a = 1\nb = ?\nc = 3"_s, std::nullopt},
        {"signed integers", u"a = +5\nb = -7"_s, u"{a=int:5, b=int:-7}"_s},
        {"largest integer", u"a = 9223372036854775807"_s, u"{a=int:9223372036854775807}"_s},
        {"smallest integer", u"a = -9223372036854775808"_s, u"{a=int:-9223372036854775808}"_s},
        {"integer one past the largest", u"a = 9223372036854775808"_s, std::nullopt},
        {"integer of forty digits", u"a = "_s + u"9"_s.repeated(40), std::nullopt},
        {"fraction", u"a = -0.25"_s, u"{a=double:-0.25}"_s},
        {"not a number", u"a = nan"_s, u"{a=double:nan}"_s},
        {"digits then letters", u"a = 12abc"_s, std::nullopt},
        {"underscore alone", u"a = _"_s, std::nullopt},
        {"capitalised True", u"a = True"_s, std::nullopt},
        {"comma as a decimal mark", u"a = 1,5"_s, std::nullopt},
        {"list without commas", u"a = [1 2]"_s, std::nullopt},
        {"list that never closes", u"a = [1, 2"_s, std::nullopt},
        {"inline table that never closes", u"a = {x = 1"_s, std::nullopt},
        {"inline key without a value", u"a = {x}"_s, std::nullopt},
        {"lists nested to the limit", u"a = "_s + deepOpen + deepClose, u"{a="_s + deepOpen + deepClose + u"}"_s},
        {"lists nested past the limit", u"a = ["_s + deepOpen + deepClose + u"]"_s, std::nullopt},
        {"tables nested past the limit", u"a = "_s + u"{b = "_s.repeated(TOMLValues::maxNesting + 1) + u"1"_s
                + u"}"_s.repeated(TOMLValues::maxNesting + 1),
            std::nullopt},
        {"a hundred thousand opening brackets", u"a = "_s + u"["_s.repeated(100000), std::nullopt},
        {"bytes that are not UTF-8 as a bare value", QString::fromUtf8("a = \xff"), std::nullopt},
        {"bytes that are not UTF-8 inside a text", QString::fromUtf8("a = \"\xff\""), u"{a=text:\uFFFD}"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describedTable(c.text), c.table);
    }
}

TEST(TOMLValuesTest, ReadsOneAssignment)
{
    struct Case
    {
        const char *name;
        QString line;
        std::optional<std::pair<QString, QString>> pair;
    };
    const QList<Case> cases = {
        {"plain", u"model = \"o3\""_s, std::pair(u"model"_s, u"text:o3"_s)},
        {"spaces around the key and a comment", u"  approval_policy\t= 'never'   # why"_s,
            std::pair(u"approval_policy"_s, u"text:never"_s)},
        {"quoted key keeps its dot", u"\"profiles.fast\" = {model = 'x'}"_s,
            std::pair(u"profiles.fast"_s, u"{model=text:x}"_s)},
        {"the first equals sign divides", u"a = 'x=y'"_s, std::pair(u"a"_s, u"text:x=y"_s)},
        {"a line feed inside a bare value", u"a = 1\nb = 2"_s, std::nullopt},
        {"no equals sign", u"model"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::pair<QString, QVariant>> pair = TOMLValues::assignment(c.line);
        ASSERT_EQ(pair.has_value(), c.pair.has_value());
        if (pair) {
            EXPECT_EQ(pair->first, c.pair->first);
            EXPECT_EQ(describeTomlValue(pair->second), c.pair->second);
        }
    }
}

TEST(TOMLValuesTest, ParseLeavesTheSliceAfterTheValue)
{
    struct Case
    {
        const char *name;
        QString input;
        std::optional<QString> value;
        QString rest;
    };
    const QList<Case> cases = {
        {"list then more", u" \t[1, 'x'] rest"_s, u"[int:1, text:x]"_s, u" rest"_s},
        {"bare token stops at a comma", u"42, 43"_s, u"int:42"_s, u", 43"_s},
        {"bare token stops at a comment", u"true#c"_s, u"true"_s, u"#c"_s},
        {"text stops after its quote", u"'a' 'b'"_s, u"text:a"_s, u" 'b'"_s},
        {"only blanks", u" \t "_s, std::nullopt, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringView slice(c.input);
        const std::optional<QVariant> value = TOMLValues::parse(slice);
        EXPECT_EQ(value ? std::optional(describeTomlValue(*value)) : std::nullopt, c.value);
        EXPECT_EQ(slice.toString(), c.rest);
    }

    const QString padded = u" \t \tx \t"_s;
    QStringView slice(padded);
    TOMLValues::skip(slice);
    EXPECT_EQ(slice.toString(), u"x \t"_s);
}

TEST(TOMLValuesTest, ValuesBecomeJSONAsTheyStand)
{
    const std::optional<QVariantMap> table =
        TOMLValues::table(u"command = \"npx\"\nargs = ['-y', \"server\"]\nenv = {TOKEN = '${T}', N = 2}\nw = 0.5\n"_s);
    ASSERT_TRUE(table.has_value());
    const std::optional<JSONValue> json = JSONValue::fromVariant(*table);
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(json->toJSON(),
        QByteArray(R"({"args":["-y","server"],"command":"npx","env":{"N":2,"TOKEN":"${T}"},"w":0.5})"));
}
