/*
 * Walks a JSONValue recursively, appending its text to one QString, which encode turns into UTF-8
 * and passes through JsonBytes::escaped. A writer answers false as soon as it meets something it
 * cannot write, and its caller passes that up at once, so encode drops the partial text. Object
 * keys go through the same text writer as strings, so a broken key also fails the whole value.
 */
#include "CompactJSON.h"

#include "Support/JSONValue.h"
#include "Support/JsonBytes.h"
#include "Support/TextRules.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CompactJSON {

namespace {

bool compactWriteText(const QString &text, QString &out)
{
    out += u'"';
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        // A pair is copied whole: the extra step of `at` keeps its low half from reaching the
        // check below, which refuses a low surrogate standing alone. U+1F600 arrives as D83D DE00
        // and leaves unchanged.
        if (c.isHighSurrogate()) {
            if (at + 1 >= text.size() || !text.at(at + 1).isLowSurrogate())
                return false;
            out += c;
            out += text.at(++at);
            continue;
        }
        if (c.isLowSurrogate())
            return false;
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\b':
            out += u"\\b"_s;
            break;
        case u'\f':
            out += u"\\f"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            else
                out += c;
        }
    }
    out += u'"';
    return true;
}

bool compactWriteNumber(const JSONValue &value, QString &out)
{
    // Tried before the double, which cannot hold every integer beyond 2^53; as qint64 all digits
    // survive.
    if (const std::optional<qint64> whole = value.integer()) {
        out += QString::number(*whole);
        return true;
    }
    // A missing number becomes NaN, so the finite check below refuses it along with infinities.
    const double number = value.number().value_or(std::nan(""));
    if (!std::isfinite(number))
        return false;
    // The fewest digits that read back as the same double: 0.1 stays "0.1".
    out += QString::number(number, 'g', QLocale::FloatingPointShortest);
    return true;
}

bool compactWrite(const JSONValue &value, QString &out)
{
    switch (value.kind()) {
    case JSONValue::Kind::Null:
        out += u"null"_s;
        return true;
    case JSONValue::Kind::Bool:
        out += *value.boolean() ? u"true"_s : u"false"_s;
        return true;
    case JSONValue::Kind::Number:
        return compactWriteNumber(value, out);
    case JSONValue::Kind::String:
        return compactWriteText(*value.string(), out);
    case JSONValue::Kind::Array: {
        out += u'[';
        bool first = true;
        // Held here: a range over `*value.array()` would outlive the optional it reads.
        const JSONValue::Array elements = *value.array();
        for (const JSONValue &element : elements) {
            if (!first)
                out += u',';
            first = false;
            if (!compactWrite(element, out))
                return false;
        }
        out += u']';
        return true;
    }
    case JSONValue::Kind::Object: {
        out += u'{';
        const JSONValue::Object members = *value.object();
        // The map's own order compares UTF-16 units, which differs from the order of code
        // points for characters beyond the first plane.
        QStringList keys = members.keys();
        // U+FF5E sorts before U+1F600 here, although the latter's first unit, D83D, is the
        // smaller.
        std::sort(keys.begin(), keys.end(), TextRules::codePointLess);
        bool first = true;
        for (const QString &key : keys) {
            if (!first)
                out += u',';
            first = false;
            if (!compactWriteText(key, out))
                return false;
            out += u':';
            if (!compactWrite(members.value(key), out))
                return false;
        }
        out += u'}';
        return true;
    }
    }
    return false;
}

} // namespace

std::optional<QByteArray> encode(const JSONValue &value)
{
    QString text;
    if (!compactWrite(value, text))
        return std::nullopt;
    return JsonBytes::escaped(text.toUtf8());
}

} // namespace quenby::CompactJSON
