/*
 * Builds an agent from the platform's JSON, strict about its identity and lenient about the rest.
 * fromJSON turns away a value without a string id and state, then fills the fields one at a time,
 * leaving nested values to their own readers, so a bad optional member costs its own field and not
 * the agent. placementFrom is the exception to plain defaults, since an unreadable placement must
 * not pass for the cloud. shownState derives what the interface displays and leaves the stored
 * state alone.
 */
#include "PlatformAgent.h"

#include "Support/JsonMembers.h"

#include "Pods/CloudTimestamp.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Nested objects that are missing or of another type read as an empty object, so their
// members fall back to their defaults.
JSONValue objectOrEmpty(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> value = object.member(key);
    if (value && value->object())
        return *value;
    return JSONValue(JSONValue::Object {});
}

// A value that is missing or no array gives an empty list, and an element that does not read is
// skipped without losing its neighbours.
QList<PlatformEnvironmentIssue> issuesFrom(const std::optional<JSONValue> &json)
{
    QList<PlatformEnvironmentIssue> issues;
    const std::optional<JSONValue::Array> elements = json ? json->array() : std::nullopt;
    if (!elements)
        return issues;
    for (const JSONValue &element : *elements) {
        if (std::optional<PlatformEnvironmentIssue> issue = PlatformEnvironmentIssue::fromJSON(element))
            issues.append(std::move(*issue));
    }
    return issues;
}

} // namespace

std::optional<PlatformAgent> PlatformAgent::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> id = stringMember(*json, u"id"_s);
    const std::optional<QString> state = stringMember(*json, u"state"_s);
    if (!id || !state)
        return std::nullopt;

    const JSONValue runtime = objectOrEmpty(*json, u"runtime"_s);
    PlatformAgent agent;
    agent.id = *id;
    // An agent without a name goes by its id, so there is something to show: an id of
    // "agt-0123456789ab" alone gives that same text as the name.
    agent.name = stringMember(*json, u"name"_s).value_or(*id);
    agent.profileID = stringMember(objectOrEmpty(*json, u"profile"_s), u"id"_s).value_or(QString());
    agent.runtimeType = stringMember(runtime, u"type"_s).value_or(QString());
    agent.runtimeVersion = stringMember(runtime, u"version"_s).value_or(QString());
    agent.state = PlatformAgentState::fromRaw(*state);
    agent.reason = stringMember(*json, u"reason"_s);
    agent.updatedAt = CloudTimestamp::member(*json, u"updatedAt"_s);
    agent.waiting = PlatformWaiting::fromJSON(json->member(u"waiting"_s));
    agent.forkOf = stringMember(*json, u"forkOf"_s);
    agent.unresolvedMerge = stringMember(*json, u"unresolvedMerge"_s);
    agent.placement = placementFrom(json->member(u"placement"_s));
    agent.notices = PlatformNotice::list(json->member(u"notices"_s));
    agent.move = PlatformAgentMove::fromJSON(json->member(u"move"_s));
    agent.localBase = PlatformLocalBase::fromJSON(json->member(u"localBase"_s));
    const std::optional<JSONValue> presync = json->member(u"presync"_s);
    agent.presync = PlatformPresync::fromJSON(presync);
    // Taken from the member's presence and not from the parsed value above, so a presync that
    // cannot be read still counts as offered.
    agent.presyncOffered = presync.has_value();
    agent.board = stringMember(*json, u"board"_s);
    agent.lostAt = CloudTimestamp::member(*json, u"lostAt"_s);
    agent.createdAt = CloudTimestamp::member(*json, u"createdAt"_s);
    agent.hasOwnSettings = booleanMember(*json, u"hasOwnSettings"_s).value_or(false);
    agent.restartToApply = booleanMember(*json, u"restartToApply"_s).value_or(false);
    agent.environmentIssues = issuesFrom(json->member(u"environmentIssues"_s));
    agent.teamRun = stringMember(*json, u"teamRun"_s);
    return agent;
}

PlatformPlacement PlatformAgent::placementFrom(const std::optional<JSONValue> &json)
{
    // Tested before the reader is tried, because absence means the cloud here while a present but
    // unreadable value does not. Past this point json holds a value, which the dereference below
    // relies on.
    if (!json || json->isNull())
        return PlatformPlacement::cloud();
    if (std::optional<PlatformPlacement> placement = PlatformPlacement::fromJSON(json))
        return *placement;
    // Keeps the word of a destination the reader rejected: an object whose target is "moon"
    // becomes unknown("moon"), and a bare number becomes unknown("?").
    if (const std::optional<QString> target = stringMember(*json, u"target"_s))
        return PlatformPlacement::unknown(*target);
    return PlatformPlacement::unknown(u"?"_s);
}

PlatformAgentState PlatformAgent::shownState() const
{
    // Both conditions count: a suspended agent with nothing waiting shows as suspended, and an
    // agent in another state keeps that state even when something waits.
    if (waiting && state == PlatformAgentState::suspended)
        return PlatformAgentState::waitingUser;
    return state;
}

} // namespace quenby
