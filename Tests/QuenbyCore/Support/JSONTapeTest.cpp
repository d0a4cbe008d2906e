#include "Support/JSONTape.h"

#include "Support/DecodingError.h"
#include "Support/JSONValue.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// What Qt's reader makes of the text, or nothing when it refuses it.
std::optional<JSONValue> qtReading(const QByteArray &text)
{
    try {
        return JSONValue::fromJSON(text);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// The tape's promise: whatever it reads, Qt's reader reads too, to an equal tree.
void expectReadAsQtReadsIt(QByteArrayView text)
{
    JSONTape tape;
    if (!tape.read(text))
        return;
    const std::optional<JSONValue> qt = qtReading(text.toByteArray());
    ASSERT_TRUE(qt) << "the tape read a text that Qt refuses";
    EXPECT_EQ(tape.root().toJSONValue(), *qt);
}

QByteArray tapeNested(int depth)
{
    return "{\"a\":" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
}

QByteArray tapeMembers(int count)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    return text + "}";
}

struct TapeCase
{
    QByteArray text;
    bool read;
};

// Texts inside the part the tape reads, each with the feature it shows, and texts outside it:
// malformed ones, and valid ones whose reading is left to Qt (its own leniencies included:
// it takes raw control characters, unknown escapes and "1." as it pleases).
const QList<TapeCase> &tapeCases()
{
    static const QList<TapeCase> cases = {
        { "{}", true },
        { " \t\r\n{ \"a\" : 1 , \"b\" :\n[ ] }\r\n", true },
        { R"({"a":"x","b":[1,-2,0,true,false,null,{}],"c":{"d":"e","f":[[],[{}]]}})", true },
        { R"({"a":"\"\\\/\b\f\n\r\t"})", true },
        { R"({"a":"\u00e9\u00E9\u20ac\u0000x"})", true },
        { R"({"a":"\ud83d\ude42 \uD83D\uDE42"})", true },
        { "{\"a\":\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82 \xf4\x8f\xbf\xbd \x7f\"}", true },
        // A raw U+FEFF inside a string is kept, as JsonBytes keeps it for Qt's reader.
        { "{\"a\":\"\xef\xbb\xbfx\",\"b\":\"y\xef\xbb\xbf\"}", true },
        { "{\"\xc3\xa9\":1,\"e\":2,\"\xef\xbb\xbf\":3}", true },
        { R"({"a":0,"b":-0,"c":123456789012345,"d":-999999999999999})", true },
        { tapeNested(64), true },
        { tapeMembers(64), true },

        { "", false },
        { "  ", false },
        { "[]", false },
        { "\"x\"", false },
        { "1", false },
        { "null", false },
        { "\xef\xbb\xbf{}", false },
        { "{\"a\":1}x", false },
        { "{\"a\":1}{}", false },
        { "{\"a\":1},{}", false },
        { QByteArray("{\"a\":1}\0", 8), false },
        { "{\"a\":1}\x0b", false },
        { "\x0c{\"a\":1}", false },
        { R"({"a":1.5})", false },
        { R"({"a":1e3})", false },
        { R"({"a":1E3})", false },
        { R"({"a":1.})", false },
        { R"({"a":.5})", false },
        { R"({"a":01})", false },
        { R"({"a":+1})", false },
        { R"({"a":-})", false },
        { R"({"a":1234567890123456})", false },
        { R"({"a":9223372036854775808})", false },
        { "{\"a\":\"\x01\"}", false },
        { "{\"a\":\"\t\"}", false },
        { R"({"a":"\ud800"})", false },
        { R"({"a":"\udc00"})", false },
        { R"({"a":"\ud800\u0041"})", false },
        { R"({"a":"\ude42\ud83d"})", false },
        { R"({"a":"\ufffe"})", false },
        { R"({"a":"\ud83f\udfff"})", false },
        { "{\"a\":\"\xef\xbf\xbe\"}", false },
        { "{\"a\":\"\xef\xb7\x90\"}", false },
        { R"({"a":"\x"})", false },
        { R"({"a":"\'"})", false },
        { R"({"a":"\U00e9"})", false },
        { R"({"a":"\u12"})", false },
        { R"({"a":"\u12g4"})", false },
        { "{\"a\":\"\xc0\xaf\"}", false },
        { "{\"a\":\"\xed\xa0\x80\"}", false },
        { "{\"a\":\"\xf4\x90\x80\x80\"}", false },
        { "{\"a\":\"\xe2\x82\"}", false },
        { "{\"a\":\"\xe2\x82", false },
        { "{\"a\":\"\x80\"}", false },
        { "{\"a\":\"\xff\"}", false },
        { "{\"\xff\":1}", false },
        { R"({"a":1,"a":2})", false },
        { R"({"a":{"b":1,"c":{"b":2,"b":3}}})", false },
        { R"({"\u0061":1})", false },
        { R"({"a":1,})", false },
        { R"({,})", false },
        { R"({"a" 1})", false },
        { R"({"a":})", false },
        { R"({a:1})", false },
        { R"({"a":tru})", false },
        { R"({"a":True})", false },
        { R"({"a":nul})", false },
        { R"({"a":[1,]})", false },
        { R"({"a":[1 2]})", false },
        { R"({"a":"x)", false },
        { R"({"a":"x\)", false },
        { R"({"a":1)", false },
        { tapeNested(65), false },
        { tapeMembers(65), false },
    };
    return cases;
}

TEST(JSONTapeTest, ReadsItsPartOfJSONAsQtReadsItAndLeavesTheRest)
{
    for (const TapeCase &c : tapeCases()) {
        SCOPED_TRACE(c.text.toPercentEncoding("{}[]\":,").toStdString());
        JSONTape tape;
        ASSERT_EQ(tape.read(c.text), c.read);
        if (!c.read)
            continue;
        const std::optional<JSONValue> qt = qtReading(c.text);
        ASSERT_TRUE(qt);
        EXPECT_EQ(tape.root().toJSONValue(), *qt);
    }
}

TEST(JSONTapeTest, MembersAndScalarsReadLikeTheirJSONValues)
{
    const QByteArray text = R"({"s":"plain","e":"a\nb","n":-42,"t":true,"f":false,"z":null,"o":{"s":"in"},"l":[1]})";
    JSONTape tape;
    ASSERT_TRUE(tape.read(text));
    const JSONTape::Value root = tape.root();
    EXPECT_EQ(root.kind(), JSONTape::Kind::Object);
    EXPECT_EQ(root.member(u"s")->string(), u"plain"_s);
    EXPECT_EQ(root.member(u"s")->plainString(), QByteArrayView("plain"));
    EXPECT_EQ(root.member(u"e")->string(), u"a\nb"_s);
    EXPECT_FALSE(root.member(u"e")->plainString());
    EXPECT_EQ(root.member(u"n")->integer(), -42);
    EXPECT_EQ(root.member(u"t")->boolean(), true);
    EXPECT_EQ(root.member(u"f")->boolean(), false);
    EXPECT_EQ(root.member(u"z")->kind(), JSONTape::Kind::Null);
    EXPECT_EQ(root.member(u"o")->member(u"s")->string(), u"in"_s);
    EXPECT_EQ(root.member(u"l")->kind(), JSONTape::Kind::Array);
    // A key inside a nested object is not a member of the outer one.
    EXPECT_FALSE(root.member(u"o")->member(u"n"));
    EXPECT_FALSE(root.member(u"missing"));
    EXPECT_FALSE(root.member(u"S"));
    EXPECT_FALSE(root.member(u"l")->member(u"s"));
    EXPECT_FALSE(root.member(u"s")->member(u"s"));
    // Every reader reads only its own kind.
    EXPECT_FALSE(root.member(u"n")->string());
    EXPECT_FALSE(root.member(u"n")->plainString());
    EXPECT_FALSE(root.member(u"s")->integer());
    EXPECT_FALSE(root.member(u"z")->boolean());
    EXPECT_FALSE(root.member(u"s")->boolean());

    // A read that fails leaves nothing of an earlier one behind.
    ASSERT_FALSE(tape.read("{\"a\":"));
    ASSERT_TRUE(tape.read(R"({"b":"again"})"));
    EXPECT_FALSE(tape.root().member(u"s"));
    EXPECT_EQ(tape.root().member(u"b")->string(), u"again"_s);
}

// The kept words of the test below.
const QString *tapeKeptWord(QByteArrayView bytes)
{
    static const QString kept = u"kept"_s;
    static const QString other = u"other"_s;
    if (bytes == "kept")
        return &kept;
    if (bytes == "other")
        return &other;
    return nullptr;
}

QList<JSONValue> tapeElements(const std::optional<JSONTape::Value> &value)
{
    QList<JSONValue> elements;
    for (const JSONTape::Value element : value->elements())
        elements.append(element.toJSONValue());
    return elements;
}

TEST(JSONTapeTest, ElementsComeInTheirOrderAndKeptWordsAreShared)
{
    const QByteArray text
        = R"({"l":[1,"two",[3],{"four":4},null],"o":{"b":1,"a":[2,{"c":3}]},"s":"x","e":[],"w":["kept","k\u0065pt","kept ","other","Kept","caf\u00e9"]})";
    JSONTape tape(tapeKeptWord);
    ASSERT_TRUE(tape.read(text));
    const JSONTape::Value root = tape.root();
    EXPECT_EQ(tapeElements(root.member(u"l")), *JSONValue::fromJSON(R"([1,"two",[3],{"four":4},null])").array());
    // An object's elements are its members' values, in the order of the text and not of the keys.
    EXPECT_EQ(tapeElements(root.member(u"o")), *JSONValue::fromJSON(R"([1,[2,{"c":3}]])").array());
    EXPECT_TRUE(tapeElements(root.member(u"s")).isEmpty());
    EXPECT_TRUE(tapeElements(root.member(u"e")).isEmpty());

    // A plain string that spells a kept word reads as the kept copy (its characters are the
    // copy's); the same word spelled with an escape, or any other text, reads as a text of its
    // own that is equal all the same.
    QList<QString> read;
    for (const JSONTape::Value element : root.member(u"w")->elements())
        read.append(*element.string());
    EXPECT_EQ(read, (QList<QString> { u"kept"_s, u"kept"_s, u"kept "_s, u"other"_s, u"Kept"_s, u"caf\u00e9"_s }));
    const bool shared[] = { true, false, false, true, false, false };
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(read[i].toStdString());
        const QString *kept = tapeKeptWord(read[i].toLatin1());
        EXPECT_EQ(kept && read[i].constData() == kept->constData(), shared[i]);
    }
    // Without a table every string is a text of its own.
    JSONTape plain;
    ASSERT_TRUE(plain.read(text));
    const std::optional<QString> first = (*plain.root().member(u"w")->elements().begin()).string();
    ASSERT_EQ(first, u"kept"_s);
    EXPECT_NE(first->constData(), tapeKeptWord("kept")->constData());
}

TEST(JSONTapeTest, NoPrefixIsReadBeyondItsEnd)
{
    // Each prefix is a view into the whole text, so a reader that looked past its end would
    // find the rest there and read what Qt, given the prefix alone, refuses.
    for (const TapeCase &c : tapeCases()) {
        SCOPED_TRACE(c.text.toPercentEncoding("{}[]\":,").toStdString());
        for (qsizetype size = 0; size <= c.text.size(); ++size)
            expectReadAsQtReadsIt(QByteArrayView(c.text).first(size));
    }
}

// Mutations of the texts above: bytes replaced, inserted, removed, cut off, repeated, and
// escapes of surrogates and other odd characters put in. Whatever the tape reads, Qt reads
// alike; nothing crashes or reads out of bounds (the sanitizer build runs this too).
TEST(JSONTapeTest, MutatedTextsAreReadAsQtReadsThemOrNotAtAll)
{
    static const char bytes[] = "\"\\{}[]:,0123456789-+.eEtrufalsnud \t\n\rx\x00\x01\x1f\x7f\x80\xbf\xc0\xc3\xe2\xed"
                                "\xef\xf0\xf4\xff";
    static const QByteArray alphabet(bytes, sizeof bytes - 1);
    static const QByteArray escapes[]
        = { "\\ud800", "\\udbff", "\\udc00", "\\udfff", "\\u0000", "\\u00e9", "\\ufffe", "\\ufeff", "\\u", "\\" };
    std::mt19937 random(20261219);
    const auto below = [&](qsizetype bound) {
        return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(bound, 1) - 1)(random);
    };
    int read = 0;
    for (int round = 0; round < 100; ++round) {
        for (const TapeCase &c : tapeCases()) {
            if (!c.read)
                continue;
            QByteArray text = c.text;
            for (int change = 1 + int(below(3)); change > 0; --change) {
                const qsizetype at = below(text.size() + 1);
                switch (below(6)) {
                case 0:
                    if (at < text.size())
                        text[at] = alphabet.at(below(alphabet.size()));
                    break;
                case 1:
                    text.insert(at, alphabet.at(below(alphabet.size())));
                    break;
                case 2:
                    text.remove(at, 1 + below(3));
                    break;
                case 3:
                    text.truncate(at);
                    break;
                case 4:
                    text.insert(at, text.mid(below(text.size()), below(12)));
                    break;
                default:
                    text.insert(at, escapes[below(std::size(escapes))]);
                    break;
                }
            }
            SCOPED_TRACE(text.toPercentEncoding("{}[]\":,").toStdString());
            expectReadAsQtReadsIt(text);
            JSONTape tape;
            read += tape.read(text) ? 1 : 0;
        }
    }
    // The mutations reach both sides of the line, or the check above proves little.
    EXPECT_GT(read, 60);
}

TEST(JSONTapeTest, HostileTextsEndQuickly)
{
    JSONTape tape;
    EXPECT_FALSE(tape.read(QByteArray("{\"a\":" + QByteArray(1'000'000, '['))));
    EXPECT_FALSE(tape.read(QByteArray("{\"a\":" + QByteArray(1'000'000, '{'))));
    EXPECT_FALSE(tape.read(QByteArray("{\"a\":\"" + QByteArray(1'000'000, '\\'))));
    EXPECT_FALSE(tape.read(QByteArray("{\"a\":" + QByteArray(1'000'000, '-'))));
    QByteArray wide = "{\"a\":[";
    for (int i = 0; i < 200'000; ++i)
        wide += "{},";
    wide += "{}]}";
    ASSERT_TRUE(tape.read(wide));
    EXPECT_EQ(tape.root().member(u"a")->toJSONValue().array()->size(), 200'001);
    const QByteArray longText = "{\"a\":\"" + QByteArray("\\u00e9\xe2\x82\xac\\n").repeated(200'000) + "\"}";
    ASSERT_TRUE(tape.read(longText));
    EXPECT_EQ(tape.root().member(u"a")->string(), u"\u00e9\u20ac\n"_s.repeated(200'000));
}

} // namespace
