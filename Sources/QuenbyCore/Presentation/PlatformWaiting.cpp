#include "PlatformWaiting.h"

#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<PlatformWaiting> PlatformWaiting::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<JSONValue> approval = json->member(u"approvalId"_s);
    const std::optional<QString> approvalID = approval ? approval->string() : std::nullopt;
    if (!approvalID || approvalID->isEmpty())
        return std::nullopt;
    const std::optional<JSONValue> title = json->member(u"title"_s);
    if (!title || !title->string())
        return std::nullopt;
    return PlatformWaiting { *approvalID, *title->string() };
}

} // namespace quenby
