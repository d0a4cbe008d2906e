/*
 * Sends awkward text through the JSON writers and back through the readers, and checks that
 * nothing is lost and that no raw byte-order mark is written. One set of sample strings is placed
 * as value and key in a small document, which then goes through each writer in turn; a check for
 * lone surrogates decides which writers must take a sample. Further tests fix the exact escaped
 * bytes, the handling of raw marks in text written elsewhere, and a sweep over Unicode.
 */
#include "Support/JsonBytes.h"

#include "Conversation/OrderedJSONWriter.h"
#include "Support/CompactJSON.h"
#include "Support/JSONValue.h"
#include "Support/JsonRead.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr char jsonBytesRawMark[] = "\xEF\xBB\xBF";

struct JsonBytesCase
{
    // Shown in failure messages in place of the text, which may be empty or unprintable.
    const char *name;
    QString text;
};

QList<JsonBytesCase> jsonBytesCases()
{
    const QString high(QChar(0xD800));
    const QString low(QChar(0xDC00));
    return {
        { "empty", QString() },
        { "a byte-order mark alone", u"\uFEFF"_s },
        { "one leading byte-order mark", u"\uFEFFtarget"_s },
        { "two leading byte-order marks", u"\uFEFF\uFEFFtarget"_s },
        { "an inner byte-order mark", u"tar\uFEFFget"_s },
        { "a trailing byte-order mark", u"target\uFEFF"_s },
        { "a leading zero-width space", u"\u200Btarget"_s },
        { "line and paragraph separators", u"\u2028a\u2029"_s },
        { "noncharacters", u"\uFFFEa\uFFFF"_s },
        { "a leading noncharacter then a byte-order mark", u"\uFFFE\uFEFF"_s },
        { "null and control characters", QString(QChar(0)) + u"\x01\x1F\x7F"_s },
        { "beyond the first plane", u"😀\U0010FFFF\U0001FFFE"_s },
        { "quote, backslash and slash", u"\"\\/"_s },
        { "a lone high surrogate first", high + u"a"_s },
        { "a lone low surrogate last", u"a"_s + low },
        { "a low surrogate before a high one", low + high },
    };
}

bool jsonBytesHasLoneSurrogate(const QString &text)
{
    // A high half followed by a low half is one character, and the extra step passes over the low
    // half. Any other half is alone: in low then high, the first unit already gives true. For a
    // high half at the very end the length check fails before text[i + 1] is read, and it counts
    // as alone too.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// The text as a value, as a key, and both nested, so every place a string stands is written.
JSONValue jsonBytesDocument(const QString &text)
{
    // The text must not itself be "nested", or the two outer keys would clash.
    return JSONValue(JSONValue::Object {
        { text, JSONValue(text) },
        { u"nested"_s,
            JSONValue(JSONValue::Array { JSONValue(text), JSONValue(JSONValue::Object { { text, JSONValue(1) } }) }) },
    });
}

TEST(JsonBytesTest, EveryKindOfTextSurvivesEveryWriterAndTheReader)
{
    for (const JsonBytesCase &entry : jsonBytesCases()) {
        SCOPED_TRACE(entry.name);
        const JSONValue document = jsonBytesDocument(entry.text);

        const QByteArray written = document.toJSON();
        EXPECT_FALSE(written.contains(jsonBytesRawMark));
        // No sample is skipped here, so JSONValue's own writer and reader have to carry a lone
        // surrogate as well, unlike the two writers further down.
        EXPECT_EQ(JSONValue::fromJSON(written), document);
        EXPECT_EQ(JSONValue::fromJSON(JSONValue(entry.text).toJSON()), JSONValue(entry.text));

        // QJsonDocument is built from an object or an array, so the document is unwrapped to its
        // object first.
        const QJsonObject object = document.toQJsonValue().toObject();
        for (const QJsonDocument::JsonFormat format : { QJsonDocument::Compact, QJsonDocument::Indented }) {
            const QByteArray text = JsonBytes::write(QJsonDocument(object), format);
            EXPECT_FALSE(text.contains(jsonBytesRawMark));
            QJsonParseError error;
            const QJsonDocument read = JsonBytes::read(text, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError);
            EXPECT_EQ(read.object(), object);
            EXPECT_EQ(JsonRead::object(text), object);
        }

        // The conversation writer goes by way of UTF-8, which has no form for half a pair.
        if (!jsonBytesHasLoneSurrogate(entry.text)) {
            const QByteArray ordered
                = OrderedJSONWriter().string("k", entry.text).strings("l", { entry.text }).finish();
            EXPECT_FALSE(ordered.contains(jsonBytesRawMark));
            EXPECT_EQ(JSONValue::fromJSON(ordered),
                JSONValue(JSONValue::Object { { u"k"_s, JSONValue(entry.text) },
                    { u"l"_s, JSONValue(JSONValue::Array { JSONValue(entry.text) }) } }));
        }

        // The compact writer refuses half a surrogate pair and writes everything else faithfully.
        const std::optional<QByteArray> compact = CompactJSON::encode(document);
        // This fails both when a sound text is refused and when a lone surrogate is written.
        ASSERT_EQ(compact.has_value(), !jsonBytesHasLoneSurrogate(entry.text));
        if (compact) {
            EXPECT_FALSE(compact->contains(jsonBytesRawMark));
            EXPECT_EQ(JSONValue::fromJSON(*compact), document);
        }
    }
}

TEST(JsonBytesTest, ByteOrderMarkIsWrittenEscaped)
{
    // With two marks in a row, escaping just the first would still leave a raw one. The comparison
    // also fixes the escape's lower-case hex digits.
    EXPECT_EQ(JSONValue(u"\uFEFF\uFEFFtarget"_s).toJSON(), QByteArray(R"("\ufeff\ufefftarget")"));
    EXPECT_EQ(CompactJSON::encode(JSONValue(JSONValue::Object { { u"a\uFEFF"_s, JSONValue(1) } })),
        QByteArray(R"({"a\ufeff":1})"));
    EXPECT_EQ(JsonBytes::write(QJsonDocument(QJsonArray { u"\uFEFF"_s }), QJsonDocument::Compact),
        QByteArray(R"(["\ufeff"])"));
}

TEST(JsonBytesTest, RawByteOrderMarksInsideStringsWrittenElsewhereAreKept)
{
    // One literal below is split before the letter a because a hex escape takes every hex digit
    // that follows: \xBF and a would otherwise be read as one escape.
    const struct
    {
        const char *name;
        QByteArray text;
        JSONValue value;
    } cases[] = {
        { "two raw marks before a key", "{\"\xEF\xBB\xBF\xEF\xBB\xBFtarget\":1}",
            JSONValue(JSONValue::Object { { u"\uFEFF\uFEFFtarget"_s, JSONValue(1) } }) },
        { "raw and escaped marks are one character",
            "[\"\xEF\xBB\xBF"
            "a\",\"\\ufeffa\",\"a\xEF\xBB\xBF\"]",
            JSONValue(JSONValue::Array { JSONValue(u"\uFEFFa"_s), JSONValue(u"\uFEFFa"_s), JSONValue(u"a\uFEFF"_s) }) },
        { "a mark before the document is passed over", "\xEF\xBB\xBF{\"\xEF\xBB\xBF\":\"\xEF\xBB\xBF\"}",
            JSONValue(JSONValue::Object { { u"\uFEFF"_s, JSONValue(u"\uFEFF"_s) } }) },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(JSONValue::fromJSON(entry.text), entry.value);
        const QJsonDocument read = JsonBytes::read(entry.text);
        // fromQJsonValue takes a value, so the document is turned back into its array or object. A
        // failed read would arrive as an empty object, which matches none of the expected values.
        EXPECT_EQ(JSONValue::fromQJsonValue(read.isArray() ? QJsonValue(read.array()) : QJsonValue(read.object())),
            entry.value);
    }
}

TEST(JsonBytesTest, ByteOrderMarksOutsideStringsAreStillRefused)
{
    // A mark is refused between two tokens, after the document, and as the second of two at the
    // front, where a single one is passed over.
    for (const QByteArray &text : { QByteArray("[1,\xEF\xBB\xBF"
                                               "2]"),
             QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[]"), QByteArray("{\"a\":1}\xEF\xBB\xBF") }) {
        // Percent-encoding makes the raw mark bytes visible in a failure message.
        SCOPED_TRACE(text.toPercentEncoding().toStdString());
        QJsonParseError error;
        (void)JsonBytes::read(text, &error);
        EXPECT_NE(error.error, QJsonParseError::NoError);
    }
}

// Every character of the first plane, and a spread of the others with each plane's last two,
// at the start, inside and at the end of a value and of a key: the characters Qt's reader
// does not give back raw must all be among those written escaped.
TEST(JsonBytesTest, EveryCharacterSurvivesAtEveryPlaceInAString)
{
    QList<char32_t> characters;
    // The range includes the surrogates from 0xD800 to 0xDFFF. Each text holds one swept
    // character, so these stay lone halves and never join into a pair.
    for (char32_t c = 0; c < 0x10000; ++c)
        characters.append(c);
    // The step is one less than the 0x400 characters that share a high surrogate, so the low half
    // shifts each time: 0x10000, 0x103FF, 0x107FE. The sweep thereby meets every high and every
    // low surrogate value and ends exactly on 0x10FFFF.
    for (char32_t c = 0x10000; c <= 0x10FFFF; c += 0x3FF)
        characters.append(c);
    // The shift binds tighter than the bitwise or, so plane 1 gives 0x1FFFE and 0x1FFFF. 0x10FFFF
    // is already in the list; its repeat adds an element to values but sets the same key again in
    // keys.
    for (char32_t plane = 1; plane <= 0x10; ++plane)
        characters << (plane << 16 | 0xFFFE) << (plane << 16 | 0xFFFF);

    for (int place = 0; place < 3; ++place) {
        SCOPED_TRACE(place == 0 ? "first" : place == 1 ? "inside" : "last");
        JSONValue::Array values;
        JSONValue::Object keys;
        for (const char32_t c : characters) {
            // The view points into the temporary that fromUcs4 returns, so toString() has to copy
            // it within the same expression.
            const QString character = QStringView(QChar::fromUcs4(c)).toString();
            QString text = character;
            // Together the two conditions give cx for place 0, xcx for place 1 and xc for place 2,
            // where c is the character under test.
            if (place > 0)
                text.prepend(u'x');
            if (place < 2)
                text.append(u'x');
            values.append(JSONValue(text));
            keys.insert(text, JSONValue(int(c)));
        }
        const JSONValue document(
            JSONValue::Object { { u"values"_s, JSONValue(values) }, { u"keys"_s, JSONValue(keys) } });
        const JSONValue read = JSONValue::fromJSON(document.toJSON());
        // If the value is not an array this becomes an empty list, which the size check below
        // catches before the loop indexes it.
        const JSONValue::Array readValues = read.member(u"values"_s)->array().value_or(JSONValue::Array {});
        ASSERT_EQ(readValues.size(), values.size());
        // Comparing one element at a time lets a failure name the code point in hex.
        for (qsizetype i = 0; i < values.size(); ++i)
            EXPECT_EQ(readValues[i], values[i]) << "U+" << std::hex << uint(characters[i]);
        EXPECT_EQ(read.member(u"keys"_s), JSONValue(keys));
    }
}

} // namespace
