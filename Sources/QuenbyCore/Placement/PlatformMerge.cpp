/*
 * Reads a merge and its branch reports from JSON, and works out from the stored conflicts what is
 * still open. Parsing fails only where a record would have nothing to identify it; other members
 * fall back to a default or stay absent. The answers are computed afresh on each call, so changing
 * `conflicts` or `state` needs no further update.
 */
#include "PlatformMerge.h"

#include "Placement/MergeNumbers.h"
#include "Pods/CloudTimestamp.h"
#include "Support/JsonMembers.h"
#include "Support/LenientArray.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

std::optional<PlatformMerge::BranchReport> PlatformMerge::BranchReport::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> ref = stringMember(*json, u"ref"_s);
    const std::optional<QString> outcome = stringMember(*json, u"outcome"_s);
    // The outcome's wording is not checked here: a string that names no listed outcome still
    // yields a report.
    if (!ref || !outcome)
        return std::nullopt;
    return BranchReport { stringMember(*json, u"repository"_s).value_or(QString()), *ref, Outcome(*outcome) };
}

std::optional<PlatformMerge> PlatformMerge::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id)
        return std::nullopt;

    PlatformMerge merge;
    merge.id = *id;
    merge.kind = keptWordMember<Kind>(*json, u"kind"_s).value_or(Kind(u"fork"_s));
    merge.branches = lenientArray<BranchReport>(*json, u"branches"_s);
    merge.state = stringMember(*json, u"state"_s).value_or(QString());
    merge.changed = MergeNumbers::count(*json, u"changed"_s);
    merge.conflicts = lenientArray<PlatformConflict>(*json, u"conflicts"_s);
    merge.fromAgent = stringMember(*json, u"fromAgent"_s);
    merge.createdAt = CloudTimestamp::member(*json, u"createdAt"_s);
    return merge;
}

QList<PlatformConflict> PlatformMerge::open() const
{
    QList<PlatformConflict> result;
    for (const PlatformConflict &conflict : conflicts) {
        if (!conflict.resolved)
            result.append(conflict);
    }
    return result;
}

bool PlatformMerge::isResolved() const
{
    if (state == u"resolved"_s)
        return true;
    // none_of is true for an empty range, so without the isEmpty() test a merge with no conflicts
    // would count as resolved.
    return !conflicts.isEmpty()
        && std::none_of(conflicts.cbegin(), conflicts.cend(), [](const PlatformConflict &c) { return !c.resolved; });
}

} // namespace quenby
