/*
 * Two kinds of absence stay apart here: an empty result from fromJSON means nothing could be read,
 * while a LastSaved without a date means a null was read.
 */
#include "LastSaved.h"

#include "Pods/CloudTimestamp.h"
#include "Support/JSONValue.h"

namespace quenby {

LastSaved LastSaved::at(QDateTime date)
{
    return LastSaved(std::move(date));
}

LastSaved LastSaved::never()
{
    return LastSaved(std::nullopt);
}

std::optional<LastSaved> LastSaved::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    if (json->isNull())
        return never();
    if (const std::optional<QDateTime> date = CloudTimestamp::parse(json->string()))
        return at(*date);
    return std::nullopt;
}

} // namespace quenby
