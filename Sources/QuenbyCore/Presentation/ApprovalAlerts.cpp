/*
 * Remembers which approvals were announced, picks the waiting ones that still need an alert and
 * the notifications that can go, and keeps the list as JSON in the settings store. `due` adds
 * entries through `claim`, while `withdrawn` only compares them with the agents as they are now,
 * so it names the same identifiers again on later calls. `due` changes the list in memory alone:
 * without a `save` after it, the next launch would announce the same approvals again.
 */
#include "ApprovalAlerts.h"

#include "Platform/PlatformAgent.h"
#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString ApprovalAlerts::identifier(const QString &approvalID)
{
    return u"approval-"_s + approvalID;
}

void ApprovalAlerts::trimToLimit()
{
    // New entries are appended, so the oldest stand at the front: 203 entries lose the first 3.
    // The test also keeps the count given to `remove` from being negative.
    if (entries.size() > limit)
        entries.remove(0, entries.size() - limit);
}

// A repeated claim changes nothing: the entry keeps its first agent and its place, so its age
// counts from the first claim.
bool ApprovalAlerts::claim(const QString &approvalID, const std::optional<QString> &agent)
{
    for (const Entry &entry : std::as_const(entries)) {
        if (entry.approval == approvalID)
            return false;
    }
    entries.append(Entry { approvalID, agent });
    trimToLimit();
    return true;
}

QList<ApprovalAlert> ApprovalAlerts::due(const QList<PlatformAgent> &agents, const std::optional<QString> &inFront)
{
    QList<ApprovalAlert> alerts;
    for (const PlatformAgent &agent : agents) {
        if (agent.state == PlatformAgentState::terminated || !agent.waiting)
            continue;
        // Claimed before the front test: the person is looking at that agent, so its approval
        // is seen and must not be announced later when the window loses focus.
        const bool fresh = claim(agent.waiting->approvalID, agent.id);
        // With no agent in front, the comparison holds for every id, since a string never equals
        // an empty optional.
        if (fresh && agent.id != inFront)
            alerts.append(ApprovalAlert { agent.id, agent.name, agent.waiting->approvalID, agent.waiting->title });
    }
    return alerts;
}

QStringList ApprovalAlerts::withdrawn(const QList<PlatformAgent> &agents) const
{
    // Both sets are filled from the whole list before any entry is judged, so an approval that
    // another listed agent waits on keeps its notification, whichever agent it was recorded for.
    QSet<QString> waiting;
    QSet<QString> listed;
    for (const PlatformAgent &agent : agents) {
        listed.insert(agent.id);
        if (agent.waiting)
            waiting.insert(agent.waiting->approvalID);
    }
    QStringList identifiers;
    for (const Entry &entry : entries) {
        if (entry.agent && listed.contains(*entry.agent) && !waiting.contains(entry.approval))
            identifiers.append(identifier(entry.approval));
    }
    return identifiers;
}

JSONValue ApprovalAlerts::toJSON() const
{
    JSONValue::Array list;
    list.reserve(entries.size());
    for (const Entry &entry : entries) {
        JSONValue::Object object { { u"approval"_s, JSONValue(entry.approval) } };
        if (entry.agent)
            object.insert(u"agent"_s, JSONValue(*entry.agent));
        list.append(JSONValue(std::move(object)));
    }
    return JSONValue(JSONValue::Object { { u"entries"_s, JSONValue(std::move(list)) } });
}

std::optional<ApprovalAlerts> ApprovalAlerts::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json)
        return std::nullopt;
    const std::optional<JSONValue> list = json->member(u"entries"_s);
    const std::optional<JSONValue::Array> items = list ? list->array() : std::nullopt;
    if (!items)
        return std::nullopt;
    ApprovalAlerts alerts;
    QSet<QString> seen;
    for (const JSONValue &item : *items) {
        // An item that is not an object has no approval either.
        const std::optional<QString> approvalID = stringMember(item, u"approval"_s);
        // One malformed item rejects the whole value, not just itself; `load` then starts from an
        // empty list.
        if (!approvalID)
            return std::nullopt;
        std::optional<QString> agentID;
        // A null agent reads as none, as an optional member does everywhere else.
        if (const std::optional<JSONValue> agent = item.member(u"agent"_s); agent && !agent->isNull()) {
            agentID = agent->string();
            if (!agentID)
                return std::nullopt;
        }
        // A second entry of one approval would be taken back twice and outlive the first.
        if (seen.contains(*approvalID))
            continue;
        seen.insert(*approvalID);
        alerts.entries.append(Entry { *approvalID, agentID });
    }
    // Trimming comes after the repeats are dropped, so they push out no real entry: 201 stored
    // items with one repeat leave 200, and none is cut.
    alerts.trimToLimit();
    return alerts;
}

ApprovalAlerts ApprovalAlerts::load(const DefaultsStore &store)
{
    return fromJSON(store.value(defaultsKey.toString())).value_or(ApprovalAlerts {});
}

bool ApprovalAlerts::save(DefaultsStore &store) const
{
    return store.set(defaultsKey.toString(), toJSON());
}

} // namespace quenby
