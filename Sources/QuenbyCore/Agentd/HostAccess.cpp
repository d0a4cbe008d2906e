#include "HostAccess.h"

#include "Agentd/RecordID.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

bool HostAccess::isAgent(const QString &text)
{
    return RecordID::isAgent(text);
}

std::optional<HostAccess> HostAccess::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    const std::optional<QString> agent = stringMember(*json, u"agent"_s);
    if (!agent || !isAgent(*agent))
        return std::nullopt;
    HostAccess access;
    access.agent = *agent;
    access.state = keptWordMember<State>(*json, u"state"_s);
    access.since = epochMillisecondsMember(*json, u"since"_s);
    return access;
}

QList<HostAccess> HostAccess::list(const JSONValue &answer)
{
    return lenientArray<HostAccess>(answer, u"agents"_s);
}

} // namespace quenby
