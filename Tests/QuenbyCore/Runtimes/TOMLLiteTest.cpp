#include "Runtimes/TOMLLite.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TOMLLite::Entry tomlLiteEntry(const QString &key, const QString &text)
{
    return TOMLLite::Entry { key, text };
}

QString tomlLiteRepeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

} // namespace

TEST(TOMLLiteTest, AcceptsExactlyTheSubset)
{
    struct Case
    {
        const char *name;
        QString text;
        bool accepted;
    };
    const QList<Case> cases = {
        { "empty text", u""_s, true },
        { "only comments and blank lines", u"# one\n\n   # two\r\n\t\n"_s, true },
        { "Windows line ends", u"a = 1\r\nb = 2\r\n"_s, true },
        { "carriage return alone after a value", u"a = 1\rb = 2\n"_s, false },
        { "carriage return alone at the end", u"a = 1\r"_s, false },
        { "carriage return alone on a blank line", u"\r"_s, false },
        { "comment after a value", u"model = \"o3\" # pick\n"_s, true },
        { "standard table twice", u"[a]\n[a]\n"_s, false },
        { "array of tables twice with the same key in each", u"[[a]]\ny = 1\n[[a]]\ny = 2\n"_s, true },
        { "key twice in one table", u"[a]\nb = 1\nb = 2\n"_s, false },
        { "key twice at the top", u"b = 1\nb = 2\n"_s, false },
        { "same key in two tables", u"[a]\nb = 1\n[c]\nb = 2\n"_s, true },
        { "dotted and quoted spellings of one key", u"a.b = 1\n\"a\".b = 2\n"_s, false },
        { "spaced dots name the same key", u"a . b = 1\n'a'.b = 2\n"_s, false },
        { "top-level key beside a table of that name", u"a = 1\n[a]\n"_s, true },
        { "dotted key beside a table of its first part", u"a.b = 1\n[a]\n"_s, true },
        { "standard table and array of tables of one name", u"[a]\n[[a]]\n"_s, true },
        { "empty inline table", u"a = {}\n"_s, true },
        { "empty array", u"a = []\n"_s, true },
        { "inline table with a trailing comma", u"a = {x = 1,}\n"_s, false },
        { "array with a trailing comma", u"a = [1, 2,]\n"_s, true },
        { "array over lines with comments", u"a = [\n  1, # one\n  # between\n  \"two\",\r\n]\n"_s, true },
        { "mixed and nested arrays", u"a = [1, \"x\", [true, {y = 2}]]\n"_s, true },
        { "inline table with a line break between parts", u"a = {x = 1,\n y = 2}\n"_s, false },
        { "inline table with a value over lines", u"a = {x = [1,\n2]}\n"_s, true },
        { "inline table with a key twice", u"a = {x = 1, x = 2}\n"_s, false },
        { "nested inline tables with the same inner key", u"a = {x = {k = 1}, y = {k = 2}}\n"_s, true },
        { "escape backslash q", u"a = \"\\q\"\n"_s, false },
        { "escape of a lone surrogate", u"a = \"\\uD800\"\n"_s, false },
        { "short four-digit escape", u"a = \"\\u12\"\n"_s, false },
        { "escape e then a terminal colour", u"a = \"\\e[0m\"\n"_s, true },
        { "eight-digit escape of the last scalar", u"a = \"\\U0010FFFF\"\n"_s, true },
        { "eight-digit escape beyond the last scalar", u"a = \"\\U00110000\"\n"_s, false },
        { "control characters taken as they are", u"a = \"x\ty\rz\"\n"_s, true },
        { "line feed inside a basic string", u"a = \"x\ny\"\n"_s, false },
        { "backslash at the end of the text", u"a = \"x\\"_s, false },
        { "multi-line string closed by four marks", u"a = \"\"\"x\"\"\"\"\n"_s, true },
        { "multi-line string closed by five marks", u"a = \"\"\"x\"\"\"\"\"\n"_s, true },
        { "multi-line string closed by six marks", u"a = \"\"\"x\"\"\"\"\"\"\n"_s, false },
        { "multi-line string with an escaped closing mark", u"a = \"\"\"x\\\"\"\"\"\n"_s, true },
        { "multi-line literal over lines", u"a = '''x\n\\y'''\n"_s, true },
        { "literal string with a backslash", u"a = 'C:\\dir'\n"_s, true },
        { "literal string over a line", u"a = 'x\ny'\n"_s, false },
        { "date and time with a space", u"a = 1979-05-27 07:32:00\n"_s, true },
        { "short date then a time", u"a = 1979-05 07:32\n"_s, false },
        { "words, numbers and times",
            u"a = [true, false, inf, nan, +inf, -inf, 0x1F, 1_000, 1e10, 12abc, 07:32:00]\n"_s, true },
        { "capitalised True", u"a = True\n"_s, false },
        { "yes", u"a = yes\n"_s, false },
        { "missing value", u"a =\n"_s, false },
        { "missing equals", u"a 1\n"_s, false },
        { "missing key", u"= 1\n"_s, false },
        { "two values on a line", u"a = 1 2\n"_s, false },
        { "quoted keys", u"\"a b\" = 1\n'c d' = 2\n\"\" = 3\n"_s, true },
        { "literal key over a line", u"'a\nb' = 1\n"_s, false },
        { "header with spaces and dots", u"[ a . \"b c\" ]\n"_s, true },
        { "header without its bracket", u"[a\n"_s, false },
        { "array header with one closing bracket", u"[[a]\n"_s, false },
        { "header with text after it", u"[a] x\n"_s, false },
        { "header with a comment after it", u"[a] # c\n"_s, true },
        { "unterminated basic string", u"a = \"abc"_s, false },
        { "unterminated multi-line string", u"a = \"\"\"abc\n"_s, false },
        { "unterminated literal string", u"a = 'abc"_s, false },
        { "unterminated multi-line literal", u"a = '''abc\n"_s, false },
        { "unterminated array", u"a = [1, 2"_s, false },
        { "unterminated inline table", u"a = {x = 1"_s, false },
        { "array ending in a comment at the end of the text", u"a = [1, # c"_s, false },
        { "array nested to the limit",
            u"a = "_s + tomlLiteRepeated(u"["_s, TOMLLite::maxNesting) + tomlLiteRepeated(u"]"_s, TOMLLite::maxNesting),
            true },
        { "array nested past the limit",
            u"a = "_s + tomlLiteRepeated(u"["_s, TOMLLite::maxNesting + 1)
                + tomlLiteRepeated(u"]"_s, TOMLLite::maxNesting + 1),
            false },
        { "inline tables nested past the limit",
            u"a = "_s + tomlLiteRepeated(u"{b = "_s, TOMLLite::maxNesting + 1) + u"1"_s
                + tomlLiteRepeated(u"}"_s, TOMLLite::maxNesting + 1),
            false },
        { "a hundred thousand opening brackets", u"a = "_s + tomlLiteRepeated(u"["_s, 100000), false },
        { "a thousand-digit number", u"a = "_s + tomlLiteRepeated(u"9"_s, 1000) + u"\n"_s, true },
        { "bytes that are not UTF-8 inside a string", QString::fromUtf8("a = \"\xff\xfe\"\n"), true },
        { "bytes that are not UTF-8 as a key", QString::fromUtf8("\xff = 1\n"), false },
        { "half a surrogate pair inside a string", u"a = \""_s + QChar(0xD800) + u"\"\n"_s, true },
        { "a null character inside a literal string", u"a = '"_s + QChar(0) + u"'\n"_s, true },
        { "a key and the same key with a byte-order mark after it", u"\"a\\uFEFF\" = 1\n\"a\" = 2\n"_s, true },
        { "a key and the same key with a raw byte-order mark before it", u"\"\uFEFFa\" = 1\na = 2\n"_s, true },
        { "a literal key and the same key with a byte-order mark", u"'\uFEFFa' = 1\na = 2\n"_s, true },
        { "a byte-order mark escaped and raw is one key", u"\"\\uFEFFa\" = 1\n\"\uFEFFa\" = 2\n"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TOMLLite::validate(c.text), c.accepted);
        EXPECT_EQ(TOMLLite::segments(c.text).has_value(), c.accepted);
    }
}

TEST(TOMLLiteTest, CutsTopLevelLinesAndTablesAsWritten)
{
    struct Case
    {
        const char *name;
        QString text;
        TOMLLite::Segments segments;
    };
    const QList<Case> cases = {
        { "nothing", u""_s, {} },
        { "comments before the first table give nothing", u"# lead\n\n"_s, {} },
        { "top level, a table and an empty table", u"x = 1\n[a]\ny = 2\n\n[b]"_s,
            { { tomlLiteEntry(u"x"_s, u"x = 1"_s) },
                { tomlLiteEntry(u"a"_s, u"[a]\ny = 2"_s), tomlLiteEntry(u"b"_s, u"[b]"_s) }, 6 } },
        { "a comment and the blanks before it are left out of a line", u"  model = \"o3\"   # the model\n"_s,
            { { tomlLiteEntry(u"model"_s, u"model = \"o3\""_s) }, {}, std::nullopt } },
        { "an indented first header starts its line", u"  [a]\n  k = 1  # c\n\n"_s,
            { {}, { tomlLiteEntry(u"a"_s, u"  [a]\n  k = 1  # c"_s) }, 0 } },
        { "comment lines after a header belong to its table", u"# lead\n\n[a]\n# inside\n\n[b]\n"_s,
            { {}, { tomlLiteEntry(u"a"_s, u"[a]\n# inside"_s), tomlLiteEntry(u"b"_s, u"[b]"_s) }, 8 } },
        { "a value over lines keeps its line breaks", u"a = [\n  1,\n]  # c\nb = \"\"\"x\ny\"\"\"\n"_s,
            { { tomlLiteEntry(u"a"_s, u"a = [\n  1,\n]"_s), tomlLiteEntry(u"b"_s, u"b = \"\"\"x\ny\"\"\""_s) }, {},
                std::nullopt } },
        { "Windows line ends are trimmed from the ends only", u"x = 1\r\n[a]\r\ny = 2\r\n"_s,
            { { tomlLiteEntry(u"x"_s, u"x = 1"_s) }, { tomlLiteEntry(u"a"_s, u"[a]\r\ny = 2"_s) }, 7 } },
        { "key names join decoded parts with dots", u"'q' . \"r\\u0041\" . s = 1\n[ \"t.u\" . v ]\n"_s,
            { { tomlLiteEntry(u"q.rA.s"_s, u"'q' . \"r\\u0041\" . s = 1"_s) },
                { tomlLiteEntry(u"t.u.v"_s, u"[ \"t.u\" . v ]"_s) }, 24 } },
        { "elements of an array of tables", u"[[a]]\ny = 1\n[[a]]\ny = 2\n"_s,
            { {}, { tomlLiteEntry(u"a"_s, u"[[a]]\ny = 1"_s), tomlLiteEntry(u"a"_s, u"[[a]]\ny = 2"_s) }, 0 } },
        { "a byte-order mark in a key is kept, escaped or raw",
            u"\"model\\uFEFF\" = \"o3\"\n\"\uFEFFa\".'\uFEFFb' = 1\n[\"\\uFEFFt\"]\n"_s,
            { { tomlLiteEntry(u"model\uFEFF"_s, u"\"model\\uFEFF\" = \"o3\""_s),
                  tomlLiteEntry(u"\uFEFFa.\uFEFFb"_s, u"\"\uFEFFa\".'\uFEFFb' = 1"_s) },
                { tomlLiteEntry(u"\uFEFFt"_s, u"[\"\\uFEFFt\"]"_s) }, 35 } },
        { "positions count scalars, not UTF-16 units", u"k = \"😀\"\n[t]\n"_s,
            { { tomlLiteEntry(u"k"_s, u"k = \"😀\""_s) }, { tomlLiteEntry(u"t"_s, u"[t]"_s) }, 8 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TOMLLite::Segments> segments = TOMLLite::segments(c.text);
        ASSERT_TRUE(segments.has_value());
        EXPECT_EQ(segments->topLevel, c.segments.topLevel);
        EXPECT_EQ(segments->tables, c.segments.tables);
        EXPECT_EQ(segments->firstTable, c.segments.firstTable);
    }
}

TEST(TOMLLiteTest, WritesOneLineWithTheKeyQuotedOnlyWhenNeeded)
{
    struct Case
    {
        const char *name;
        QString key;
        QString value;
        QString line;
    };
    const QList<Case> cases = {
        { "bare key", u"model"_s, u"\"o3\""_s, u"model = \"o3\""_s },
        { "bare key with digits, hyphen and underscore", u"a-1_B"_s, u"1"_s, u"a-1_B = 1"_s },
        { "key with a space", u"my key"_s, u"1"_s, u"\"my key\" = 1"_s },
        { "empty key", u""_s, u"1"_s, u"\"\" = 1"_s },
        { "key with a dot is one key", u"a.b"_s, u"1"_s, u"\"a.b\" = 1"_s },
        { "key with a quote mark", u"a\"b"_s, u"1"_s, u"\"a\\\"b\" = 1"_s },
        { "key with a backslash", u"a\\b"_s, u"1"_s, u"\"a\\\\b\" = 1"_s },
        { "backslashes doubled before quote marks are escaped", u"a\\\""_s, u"1"_s, u"\"a\\\\\\\"\" = 1"_s },
        { "key beyond ASCII", u"é"_s, u"1"_s, u"\"é\" = 1"_s },
        { "value written unchanged and unchecked", u"k"_s, u"[1, "_s, u"k = [1, "_s },
        { "line feed in a key stays on one line", u"a\nb"_s, u"1"_s, u"\"a\\u000Ab\" = 1"_s },
        { "other control characters are escaped", u"a\r\tb"_s + QChar(0x7F), u"1"_s,
            u"\"a\\u000D\\u0009b\\u007F\" = 1"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TOMLLite::line(c.key, c.value), c.line);
    }
}

TEST(TOMLLiteTest, WrittenLinesReadBackUnderTheSameKey)
{
    const QStringList keys = { u"model"_s, u"my key"_s, u""_s, u"a.b"_s, u"a\"b"_s, u"a\\b"_s, u"a\\\""_s, u"é😀"_s,
        u"x\ny = 2"_s, u"tab\there"_s, u"\uFEFF"_s, u"\uFEFFmodel"_s, u"model\uFEFF"_s };
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        const std::optional<TOMLLite::Segments> segments = TOMLLite::segments(TOMLLite::line(key, u"1"_s));
        ASSERT_TRUE(segments.has_value());
        ASSERT_EQ(segments->topLevel.size(), 1);
        EXPECT_EQ(segments->topLevel.front().key, key);
    }
}
