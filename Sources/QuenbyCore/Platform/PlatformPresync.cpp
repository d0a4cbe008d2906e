/*
 * Reads the platform's presync object and maps state words to cases and back through one table.
 * Members are read independently, so an unreadable one leaves its own field at a fallback and the
 * others are still filled. Only a value that is not an object gives no presync at all.
 */
#include "PlatformPresync.h"

#include "Support/JsonMembers.h"
#include "Support/WordTable.h"

#include "Pods/CloudTimestamp.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// `unknown` has no row: fromRaw() gives it when the lookup fails, and raw() then returns the kept
// text.
constexpr WordTable<PlatformPresync::State::Case, 6> kStates { {
    { PlatformPresync::State::ready, u"ready" },
    { PlatformPresync::State::updating, u"updating" },
    { PlatformPresync::State::behind, u"behind" },
    { PlatformPresync::State::preparing, u"preparing" },
    { PlatformPresync::State::waiting, u"waiting" },
    { PlatformPresync::State::paused, u"paused" },
} };

// A share is a finite, non-negative number; the platform may overshoot 1 while it settles
// a month's account, which shows as the whole month.
std::optional<double> shareFrom(const std::optional<JSONValue> &json)
{
    const std::optional<double> number = json ? json->number() : std::nullopt;
    if (!number || !std::isfinite(*number) || *number < 0)
        return std::nullopt;
    // 1.2 reads as 1.0, while 0.35 stays as it is.
    return std::min(*number, 1.0);
}

} // namespace

PlatformPresync::State PlatformPresync::State::fromRaw(const QString &raw)
{
    if (const std::optional<Case> known = caseOf(kStates, raw))
        return *known;
    State state(unknown);
    // Equality compares this text too, so two unknown states are equal only when they were read
    // from the same text.
    state.m_unknownRaw = raw;
    return state;
}

QString PlatformPresync::State::raw() const
{
    if (const std::optional<QStringView> word = wordOf(kStates, m_value))
        return word->toString();
    return m_unknownRaw;
}

std::optional<PlatformPresync> PlatformPresync::fromJSON(const std::optional<JSONValue> &json)
{
    if (!json || !json->object())
        return std::nullopt;
    PlatformPresync presync;
    presync.monthShare = shareFrom(json->member(u"monthShare"_s));
    presync.device = stringMember(*json, u"device"_s);
    // "?" is not in the table, so a missing state becomes `unknown` with the same text as the
    // field's default.
    presync.state = State::fromRaw(stringMember(*json, u"state"_s).value_or(u"?"_s));
    presync.at = PlatformPlacement::fromJSON(json->member(u"at"_s));
    if (const std::optional<JSONValue> version = json->member(u"version"_s))
        presync.version = version->lenientInt();
    presync.updatedAt = CloudTimestamp::parse(stringMember(*json, u"updatedAt"_s));
    presync.reason = stringMember(*json, u"reason"_s);
    return presync;
}

} // namespace quenby
