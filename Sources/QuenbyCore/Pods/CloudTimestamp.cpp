#include "CloudTimestamp.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

namespace quenby::CloudTimestamp {
namespace {

// The number the `count` digits at `at` spell, or -1 when any of them is not a digit.
int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// What the fixed-width reader made of the text's shape.
enum class Shape {
    Malformed, // not the internet form at all: no date
    Read, // read here, to the millisecond
    Unusual, // the internet form, with values Qt's reader rounds or rolls over itself
};

struct Reading
{
    Shape shape = Shape::Malformed;
    QDateTime at;
};

// "YYYY-MM-DDTHH:MM:SS", then "." and one or more digits, then "Z" or "+HH:MM"/"-HH:MM". The
// values Qt's reader treats in its own way (more than three fraction digits, which it rounds; an
// hour of 24; an impossible day, month or offset, some of which it rejects and some it rolls
// over) are left to it, so a date read here is always the one it would give.
Reading readFixed(QStringView text)
{
    constexpr qsizetype stampWidth = 19;
    if (text.size() < stampWidth + 1)
        return {};
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || text[4] != u'-'
        || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':')
        return {};
    qsizetype at = stampWidth;
    int millisecond = 0;
    qsizetype fractionDigits = 0;
    if (text[at] == u'.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) {
            if (fractionDigits < 3)
                millisecond = millisecond * 10 + (text[at].unicode() - u'0');
            ++fractionDigits;
            ++at;
        }
        if (fractionDigits == 0)
            return {};
        for (qsizetype scale = fractionDigits; scale < 3; ++scale)
            millisecond *= 10;
    }
    if (at >= text.size())
        return {};
    int offsetSeconds = 0;
    bool offsetInRange = true;
    if (text[at] == u'Z') {
        ++at;
    } else if (text[at] == u'+' || text[at] == u'-') {
        if (text.size() - at != 6 || text[at + 3] != u':')
            return {};
        const int offsetHours = digitsAt(text, at + 1, 2);
        const int offsetMinutes = digitsAt(text, at + 4, 2);
        if (offsetHours < 0 || offsetMinutes < 0)
            return {};
        offsetInRange = offsetHours < 24 && offsetMinutes < 60;
        offsetSeconds = (text[at] == u'-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
        at += 6;
    } else {
        return {};
    }
    if (at != text.size())
        return {};
    if (fractionDigits > 3 || !offsetInRange || year == 0 || !QDate::isValid(year, month, day)
        || !QTime::isValid(hour, minute, second, millisecond))
        return { Shape::Unusual, {} };
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    if (offsetSeconds == 0)
        return { Shape::Read, QDateTime(date, time, Qt::UTC) };
    return { Shape::Read, QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds) };
}

} // namespace

std::optional<QDateTime> parse(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    Reading reading = readFixed(*text);
    if (reading.shape == Shape::Malformed)
        return std::nullopt;
    if (reading.shape == Shape::Unusual)
        reading.at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!reading.at.isValid())
        return std::nullopt;
    return reading.at;
}

std::optional<QDateTime> member(const JSONValue &object, const QString &key)
{
    return parse(stringMember(object, key));
}

} // namespace quenby::CloudTimestamp
