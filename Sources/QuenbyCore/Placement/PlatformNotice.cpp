#include "PlatformNotice.h"

#include "Support/JsonMembers.h"

#include "Pods/CloudTimestamp.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
std::optional<PlatformNotice> PlatformNotice::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> code = stringMember(*json, u"code"_s);
    if (!code || code->isEmpty())
        return std::nullopt;
    return PlatformNotice {
        *code,
        stringMember(*json, u"path"_s),
        stringMember(*json, u"to"_s),
        CloudTimestamp::parse(stringMember(*json, u"at"_s)),
    };
}

QList<PlatformNotice> PlatformNotice::list(const std::optional<JSONValue> &json)
{
    QList<PlatformNotice> notices;
    if (!json)
        return notices;
    const std::optional<JSONValue::Array> elements = json->array();
    if (!elements)
        return notices;
    for (const JSONValue &element : *elements) {
        if (std::optional<PlatformNotice> notice = fromJSON(element))
            notices.append(std::move(*notice));
    }
    return notices;
}

} // namespace quenby
