/*
 * Reads a team run from JSON and hashes it. The required fields are checked first and any failure
 * there gives no run at all; after that, the agent list becomes the reference that the lead, the
 * folder writer, the members and the pending removals are checked against. References to agents
 * outside that list are dropped, so code holding a run can rely on them being among its agents.
 */
#include "TeamRun.h"

#include "Pods/CloudTimestamp.h"
#include "Support/JSONValue.h"
#include "Support/JsonMembers.h"
#include "Support/WholeMatch.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The pattern is built on first use and shared by later reads.
const WholeMatch &teamRunID()
{
    static const WholeMatch pattern(u"trn-[0-9a-f]{12}"_s);
    return pattern;
}

// The string elements of the array under `key`, in order; anything else reads as none.
QStringList teamRunStrings(const JSONValue &object, const QString &key)
{
    QStringList strings;
    const std::optional<JSONValue> value = object.member(key);
    const std::optional<JSONValue::Array> elements = value ? value->array() : std::nullopt;
    if (!elements)
        return strings;
    for (const JSONValue &element : *elements) {
        if (const std::optional<QString> text = element.string())
            strings.append(*text);
    }
    return strings;
}

// A text member kept only when it names one of the run's agents.
std::optional<QString> teamRunAgentMember(const JSONValue &object, const QString &key, const QStringList &agents)
{
    std::optional<QString> agent = stringMember(object, key);
    if (agent && !agents.contains(*agent))
        return std::nullopt;
    return agent;
}

// An entry needs both a string "node" and an agent of this run; others are skipped while the rest
// keep their order. Repeated entries are not merged.
QList<TeamRunMember> teamRunMembers(const JSONValue &object, const QStringList &agents)
{
    QList<TeamRunMember> members;
    const std::optional<JSONValue> value = object.member(u"members"_s);
    const std::optional<JSONValue::Array> elements = value ? value->array() : std::nullopt;
    if (!elements)
        return members;
    for (const JSONValue &element : *elements) {
        const std::optional<QString> node = stringMember(element, u"node"_s);
        const std::optional<QString> agent = teamRunAgentMember(element, u"agent"_s, agents);
        if (node && agent)
            members.append(TeamRunMember { *node, *agent });
    }
    return members;
}

// The two lists are treated differently: "remove" keeps only agents of the run, while "add" is
// taken as read and not compared with them. With agents [a, b] and "remove" [b, c], only b stays.
TeamRunPending teamRunPending(const JSONValue &object, const QStringList &agents)
{
    const std::optional<JSONValue> value = object.member(u"pending"_s);
    if (!value || !value->object())
        return {};
    TeamRunPending pending;
    pending.add = teamRunStrings(*value, u"add"_s);
    for (const QString &agent : teamRunStrings(*value, u"remove"_s)) {
        if (agents.contains(agent))
            pending.remove.append(agent);
    }
    return pending;
}

} // namespace

std::optional<TeamRun> TeamRun::fromJSON(const JSONValue &json)
{
    if (!json.object())
        return std::nullopt;
    const std::optional<QString> id = stringMember(json, u"id"_s);
    const std::optional<QString> board = stringMember(json, u"board"_s);
    const std::optional<QString> name = stringMember(json, u"name"_s);
    // An empty board string passes here; only the name must be non-empty.
    if (!id || !teamRunID().matches(*id) || !board || !name || name->isEmpty())
        return std::nullopt;
    // Elements that are not strings are skipped, yet a repeat across them still fails the run.
    QStringList agents = teamRunStrings(json, u"agents"_s);
    // removeDuplicates returns how many entries it took out, so anything but 0 means a repeat. For
    // ["a", 5, "a"] the 5 is skipped first, one repeat is removed, and the run is refused.
    if (agents.isEmpty() || agents.removeDuplicates() != 0)
        return std::nullopt;

    TeamRun run;
    run.id = *id;
    run.team = stringMember(json, u"team"_s);
    run.board = *board;
    run.name = *name;
    run.agents = agents;
    run.startedAt = CloudTimestamp::member(json, u"startedAt"_s);
    // From here on the checks use the agent list accepted above, so these reads must come after
    // it.
    run.lead = teamRunAgentMember(json, u"lead"_s, agents);
    run.folderWriter = teamRunAgentMember(json, u"folderWriter"_s, agents);
    run.members = teamRunMembers(json, agents);
    run.pending = teamRunPending(json, agents);
    return run;
}

size_t qHash(const TeamRun &run, size_t seed) noexcept
{
    // Optional fields hash their presence with their value so an absent one differs from "".
    const auto optionalText = [](const std::optional<QString> &text) { return text.value_or(QString()); };
    // These are the same fields that the defaulted equality compares, so equal runs hash alike.
    // Hashing something that equality ignores would break lookups in hashed containers.
    return qHashMulti(seed, run.id, run.team.has_value(), optionalText(run.team), run.board, run.name, run.agents,
        run.startedAt.has_value(), run.startedAt.value_or(QDateTime()), run.lead.has_value(), optionalText(run.lead),
        run.folderWriter.has_value(), optionalText(run.folderWriter), run.members, run.pending);
}

} // namespace quenby
