/*
 * Turns the platform's JSON for a move into a value and answers a few questions about it. Reading
 * is lenient: a missing `id` rejects the whole move and a missing `step` rejects one record, while
 * a bad optional member just leaves its field empty. The questions at the end work on the parsed
 * fields alone, so they need no further reading.
 */
#include "PlatformMove.h"

#include "Support/JsonMembers.h"

#include "Pods/CloudTimestamp.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// An error object without a string `code` gives none, so a failed move can still end up with no
// `error`; callers must handle that pair.
std::optional<PlatformMove::Failure> failure(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> code = stringMember(*json, u"code"_s);
    if (!code)
        return std::nullopt;
    return PlatformMove::Failure { *code, keptWordMember<PlatformMove::Step>(*json, u"step"_s) };
}

} // namespace

const QList<PlatformMove::Step> &PlatformMove::Step::known()
{
    // Built once, on first use, from the word table. The list takes its order from the rows, and
    // `unknown` has no row, so it is not listed.
    static const QList<Step> steps = [] {
        QList<Step> list;
        for (const Word<Case> &row : words)
            list.append(Step(row.raw.toString()));
        return list;
    }();
    return steps;
}

std::optional<PlatformMove::StepRecord> PlatformMove::StepRecord::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> step = stringMember(*json, u"step"_s);
    if (!step)
        return std::nullopt;
    StepRecord record;
    // A word outside the table is still accepted here, so a record with a new step is kept and not
    // dropped.
    record.step = Step(*step);
    record.at = CloudTimestamp::member(*json, u"at"_s);
    record.unit = stringMember(*json, u"unit"_s);
    record.version = wholeMember(*json, u"version"_s);
    record.versions = wholeMember(*json, u"versions"_s);
    record.bytes = wholeMember(*json, u"bytes"_s);
    record.waitedMs = wholeMember(*json, u"waitedMs"_s);
    record.skipped = booleanMember(*json, u"skipped"_s).value_or(false);
    record.merge = stringMember(*json, u"merge"_s);
    record.changed = wholeMember(*json, u"changed"_s);
    record.conflicts = wholeMember(*json, u"conflicts"_s);
    return record;
}

std::optional<PlatformMove> PlatformMove::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    const std::optional<QString> id = stringMember(*json, u"id"_s);
    if (!id || id->isEmpty())
        return std::nullopt;

    PlatformMove move;
    move.id = *id;
    move.error = failure(json->member(u"error"_s));
    move.agent = stringMember(*json, u"agent"_s);
    move.from = PlatformPlacement::fromJSON(json->member(u"from"_s));
    move.to = PlatformPlacement::fromJSON(json->member(u"to"_s));
    move.state = keptWordMember<State>(*json, u"state"_s);
    move.step = keptWordMember<Step>(*json, u"step"_s);
    move.outcome = keptWordMember<Outcome>(*json, u"outcome"_s);
    if (const std::optional<JSONValue> steps = json->member(u"steps"_s)) {
        // A `steps` member that is not an array counts as empty. Elements that do not parse are
        // left out and the others keep their order, which mergeStep() relies on.
        for (const JSONValue &element : steps->array().value_or(JSONValue::Array())) {
            if (std::optional<StepRecord> record = StepRecord::fromJSON(element))
                move.steps.append(std::move(*record));
        }
    }
    move.force = booleanMember(*json, u"force"_s);
    move.fromVersion = booleanMember(*json, u"fromVersion"_s);
    move.createdAt = CloudTimestamp::member(*json, u"createdAt"_s);
    move.endedAt = CloudTimestamp::member(*json, u"endedAt"_s);
    return move;
}

bool PlatformMove::isEnded() const
{
    // A known state outranks the timestamp: a running move with `endedAt` set is still not ended.
    // Only an unknown or absent state reaches the last line.
    if (state) {
        switch (state->value()) {
        case State::running:
            return false;
        case State::done:
        case State::failed:
        case State::cancelled:
            return true;
        case State::unknown:
            break;
        }
    }
    return endedAt.has_value();
}

std::optional<PlatformMove::StepRecord> PlatformMove::mergeStep() const
{
    // Walks backwards so that the latest record wins when the merged step appears more than once.
    for (auto record = steps.crbegin(); record != steps.crend(); ++record) {
        if (record->step == Step::merged)
            return *record;
    }
    return std::nullopt;
}

bool PlatformMove::intoFolder() const
{
    return to && to->isLocal() && to->folder().has_value();
}

} // namespace quenby
