/*
 * Turns the platform's JSON into an account plan, going from raw bytes to an object and then to
 * the nested credits. A plan without a readable name fails with DecodingError, which reaches the
 * caller. Credits without a readable `left` fail the same way, but that error is caught one level
 * up and costs only the credits, so name and status survive. Other irregular fields come back
 * empty instead of failing.
 */
#include "AccountPlan.h"

#include "Support/JsonRead.h"

#include "Support/WholeMatch.h"
#include <QJsonDocument>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A missing key reads as undefined, so missing, null and wrongly typed values all give nullopt; an
// empty string is kept.
std::optional<QString> lenientString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

std::optional<QDateTime> AccountPlan::parseDate(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // Two attempts, in order: with fractional seconds, then without. Both require the zone.
    static const WholeMatch withFraction(u"\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d+(Z|[+-]\\d{2}:\\d{2})"_s);
    static const WholeMatch withoutFraction(u"\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})"_s);
    const QString text = value.toString();
    if (!withFraction.matches(text) && !withoutFraction.matches(text))
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The patterns check only the shape: a month of 13 passes them and is turned away here as an
    // invalid date.
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

AccountPlan::Credits AccountPlan::Credits::decode(const QJsonValue &value)
{
    const QJsonObject object = JsonRead::object(value, u"credits"_s);
    Credits credits;
    credits.left = JsonRead::requiredDouble(object, u"left"_s);
    credits.renewsAt = parseDate(object.value(u"renewsAt"_s));
    credits.endsAt = parseDate(object.value(u"endsAt"_s));
    credits.kind = lenientString(object, u"kind"_s);
    const QJsonValue low = object.value(u"low"_s);
    // Only a JSON boolean counts; a 0 or a "true" in quotes leaves `low` absent, which differs
    // from false.
    if (low.isBool())
        credits.low = low.toBool();
    const QJsonValue pack = object.value(u"pack"_s);
    if (pack.isObject()) {
        try {
            const qint64 cents = JsonRead::requiredInteger(pack.toObject(), u"cents"_s);
            // Zero or negative cents leave the pack absent, so a pack that is present holds at
            // least 1.
            if (cents > 0)
                credits.pack = Pack { cents };
        } catch (const DecodingError &) {
            // A pack that cannot be read is simply not on offer.
        }
    }
    return credits;
}

AccountPlan AccountPlan::decode(const QJsonValue &value)
{
    const QJsonObject object = JsonRead::object(value, QString());
    AccountPlan plan;
    plan.plan = JsonRead::requiredString(object, u"plan"_s);
    plan.status = lenientString(object, u"status"_s);
    const QJsonValue credits = object.value(u"credits"_s);
    if (!credits.isUndefined() && !credits.isNull()) {
        try {
            plan.credits = Credits::decode(credits);
        } catch (const DecodingError &) {
            plan.credits.reset();
        }
    }
    return plan;
}

AccountPlan AccountPlan::decode(const QByteArray &json)
{
    return decode(QJsonValue(JsonRead::object(json)));
}

} // namespace quenby
