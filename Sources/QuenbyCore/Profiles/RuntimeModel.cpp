/*
 * Turns one catalogue element into a RuntimeModel and words its badge and second line. Parsing is
 * lenient: only a missing id refuses the element, while an unusable optional member is treated as
 * absent. The release date is checked at parsing by the same function that later words it for the
 * row, so a stored date can be shown.
 */
#include "RuntimeModel.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/TextRules.h"

#include <QStringList>

#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Context windows at or beyond this many tokens are not believable, and a double that large
// would no longer convert to a whole number exactly.
constexpr double kRuntimeModelContextCeiling = 1e12;

// In calendar order, since releasedWords() indexes it with the month minus one.
const std::array<QStringView, 12> kRuntimeModelMonthNames { u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul",
    u"Aug", u"Sep", u"Oct", u"Nov", u"Dec" };

// Treats an empty string like a missing member, so callers can use value_or for a fallback and
// test the optional alone.
std::optional<QString> nonEmptyStringMember(const JSONValue &object, const QString &key)
{
    std::optional<QString> text = stringMember(object, key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<qint64> contextWindowMember(const JSONValue &object)
{
    const std::optional<JSONValue> value = object.member(u"contextWindow"_s);
    const std::optional<double> number = value ? value->number() : std::nullopt;
    // Written as negated comparisons so that NaN, for which both comparisons are false, is refused
    // too. The ceiling itself is also out.
    if (!number || !(*number > 0) || !(*number < kRuntimeModelContextCeiling))
        return std::nullopt;
    // Drops a fraction: 200000.7 becomes 200000.
    return static_cast<qint64>(std::trunc(*number));
}

// A cost needs both prices; one without the other gives none. Zero is accepted, so a free model
// keeps its cost.
std::optional<ModelCost> costMember(const JSONValue &object)
{
    const std::optional<JSONValue> cost = object.member(u"cost"_s);
    if (!cost || cost->kind() != JSONValue::Kind::Object)
        return std::nullopt;
    const std::optional<JSONValue> input = cost->member(u"input"_s);
    const std::optional<JSONValue> output = cost->member(u"output"_s);
    if (!input || !output)
        return std::nullopt;
    const double in = input->number().value_or(-1);
    const double out = output->number().value_or(-1);
    // A missing number reads as -1, which the same test refuses as a negative price.
    if (!(in >= 0) || !(out >= 0))
        return std::nullopt;
    return ModelCost { in, out };
}

// A piece of exactly `width` characters that reads as a decimal with an optional sign.
std::optional<qint64> datePiece(QStringView piece, qsizetype width)
{
    // The width is checked before the number is read, so "3" is refused as a month although it is
    // a valid decimal.
    if (piece.size() != width)
        return std::nullopt;
    return TextRules::decimal(piece);
}

} // namespace

// The id check comes first because the name falls back to the id. Everything after it fills in a
// value or a default and can no longer refuse the element.
std::optional<RuntimeModel> RuntimeModel::fromJSON(const JSONValue &element)
{
    if (element.kind() != JSONValue::Kind::Object)
        return std::nullopt;
    const std::optional<QString> id = nonEmptyStringMember(element, u"id"_s);
    if (!id)
        return std::nullopt;

    RuntimeModel model;
    model.id = *id;
    model.name = nonEmptyStringMember(element, u"name"_s).value_or(*id);
    model.description = nonEmptyStringMember(element, u"description"_s);
    model.contextWindow = contextWindowMember(element);
    model.cost = costMember(element);
    model.alias = booleanMember(element, u"alias"_s).value_or(false);
    model.resolves = nonEmptyStringMember(element, u"resolves"_s);
    model.recommended = booleanMember(element, u"recommended"_s).value_or(false);
    // The date is kept only if it can be worded, so "2025-13" is dropped here and note() does not
    // have to deal with it.
    if (std::optional<QString> released = stringMember(element, u"released"_s); releasedWords(released))
        model.released = std::move(released);
    return model;
}

std::optional<QString> RuntimeModel::tag() const
{
    // Tested before the alias, so a recommended alias shows only the recommendation.
    if (recommended)
        return u"RECOMMENDED"_s;
    if (alias)
        return u"ALWAYS NEWEST"_s;
    return std::nullopt;
}

std::optional<QString> RuntimeModel::note() const
{
    // Needs both: an alias with no known target goes on to its description, and a target on a
    // model that is no alias is ignored.
    if (alias && resolves)
        return u"Now "_s + *resolves + u". Moves to each new release."_s;
    if (description)
        return *description;
    if (const std::optional<QString> words = releasedWords(released))
        return u"Released "_s + *words;
    return std::nullopt;
}

std::optional<QString> RuntimeModel::releasedWords(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Dropping empty pieces means "2025--03" reads like "2025-03". One piece, or more than three,
    // is refused by the count below.
    const QStringList pieces = text->split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() != 2 && pieces.size() != 3)
        return std::nullopt;
    const std::optional<qint64> year = datePiece(pieces[0], 4);
    const std::optional<qint64> month = datePiece(pieces[1], 2);
    // The range check guards the array index below: month 1 reads slot 0 and month 12 slot 11.
    if (!year || !month || *month < 1 || *month > 12)
        return std::nullopt;
    const QString monthName = kRuntimeModelMonthNames[std::size_t(*month - 1)].toString();
    if (pieces.size() == 2)
        return monthName + u' ' + QString::number(*year);
    const std::optional<qint64> day = datePiece(pieces[2], 2);
    // A bad day refuses the whole date instead of falling back to month and year: "2025-03-32"
    // gives none, while "2025-02-31" passes as "Feb 31, 2025".
    if (!day || *day < 1 || *day > 31)
        return std::nullopt;
    // Printing the parsed numbers drops leading zeros, so day "05" shows as 5.
    return monthName + u' ' + QString::number(*day) + u", "_s + QString::number(*year);
}

} // namespace quenby
