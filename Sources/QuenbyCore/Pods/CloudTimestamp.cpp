#include "CloudTimestamp.h"

#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/WholeMatch.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudTimestamp {
namespace {

// Qt's ISO reader is more lenient than the internet form (it takes a blank for "T", a
// missing zone, a zone without a colon), so the shape is held to the two forms first.
const WholeMatch &withFraction()
{
    static const WholeMatch pattern(
        u"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]+(Z|[+-][0-9]{2}:[0-9]{2})"_s);
    return pattern;
}

const WholeMatch &withoutFraction()
{
    static const WholeMatch pattern(
        u"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})"_s);
    return pattern;
}

} // namespace

std::optional<QDateTime> parse(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    if (!withFraction().matches(*text) && !withoutFraction().matches(*text))
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

std::optional<QDateTime> member(const JSONValue &object, const QString &key)
{
    return parse(stringMember(object, key));
}

} // namespace quenby::CloudTimestamp
