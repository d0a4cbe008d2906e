/*
 * Decides, from the facts of one poll and the time passed in, what the daemon's state means and
 * which upkeep is due. Nothing is remembered here: the caller has to store each returned or
 * acted-on time and hand it back at the next poll, or the waiting periods never take hold.
 */
#include "ThisMacUpkeep.h"

#include "Agentd/ThisMac.h"

#include <chrono>

namespace quenby::ThisMac {
namespace {

constexpr std::chrono::seconds repairEvery { 60 };

std::chrono::milliseconds upkeepElapsed(const QDateTime &since, const QDateTime &now)
{
    // Negative when `since` lies ahead of `now`, as after the clock is set back; nothing is due
    // then until the clock has caught up.
    return std::chrono::milliseconds(since.msecsTo(now));
}

// No earlier time, or strictly more than `span` since it.
bool upkeepDueAfter(const std::optional<QDateTime> &last, const QDateTime &now, std::chrono::seconds span)
{
    // At exactly 60 s a repair is still not due; one millisecond later it is.
    return !last || upkeepElapsed(*last, now) > span;
}

} // namespace

std::optional<QDateTime> silentSince(
    const std::optional<QDateTime> &since, LoginItemStatus loginItem, bool answered, const QDateTime &now)
{
    if (answered || loginItem != LoginItemStatus::enabled)
        return std::nullopt;
    // An earlier start is passed through unchanged, so the silence keeps growing from its first
    // poll.
    return since.value_or(now);
}

std::optional<QString> knownDevice(
    bool answered, const std::optional<QString> &paired, const std::optional<QString> &stored)
{
    return answered ? paired : stored;
}

std::optional<PlatformDevice> device(
    const QList<PlatformDevice> &devices, const std::optional<QString> &paired, const std::optional<QString> &known)
{
    // `known` steps in only when there is no paired id. A paired id that is not in the list gives
    // no device, without a second search.
    const std::optional<QString> id = paired ? paired : known;
    if (!id)
        return std::nullopt;
    for (const PlatformDevice &candidate : devices) {
        if (candidate.id == *id)
            return candidate;
    }
    return std::nullopt;
}

bool installsImage(const std::optional<AgentdStatus::Image> &image, bool asked,
    const std::optional<QDateTime> &lastAsked, const QDateTime &now)
{
    using State = AgentdStatus::Image::State;
    if (!image)
        return asked || upkeepDueAfter(lastAsked, now, installEvery);
    if (image->ready)
        return false;
    const auto state = image->state ? std::optional(image->state->value()) : std::nullopt;
    // Tested before `asked`, so even the person's request does not start another install while one
    // is under way.
    if (state == State::waiting || state == State::downloading || state == State::verifying
        || state == State::expanding)
        return false;
    if (asked)
        return true;
    // An image with no state counts as absent. Any state left after this one waits for the person
    // to ask.
    if (!state || state == State::absent)
        return upkeepDueAfter(lastAsked, now, installEvery);
    return false;
}

bool reregisters(const ThisMacStatus &status, LoginItemStatus loginItem, const std::optional<QString> &bundledVersion,
    const std::optional<QString> &alreadyFor)
{
    // The optionals are compared whole, so an empty `alreadyFor` differs from any shipped version
    // and lets the first registration through.
    return status.phase == ThisMacStatus::Phase::tooOld && loginItem == LoginItemStatus::enabled && bundledVersion
        && alreadyFor != bundledVersion;
}

bool repairsBySelf(
    const ThisMacStatus &status, bool busy, const std::optional<QDateTime> &lastRepair, const QDateTime &now)
{
    return status.phase == ThisMacStatus::Phase::refused && !busy && upkeepDueAfter(lastRepair, now, repairEvery);
}

bool preparesBaseDisk(const ThisMacStatus &status, const std::optional<QDateTime> &lastPrepared, const QDateTime &now)
{
    // Due at exactly `prepareEvery`, unlike the strict comparison of `upkeepDueAfter`.
    return status.phase == ThisMacStatus::Phase::ready
        && (!lastPrepared || upkeepElapsed(*lastPrepared, now) >= prepareEvery);
}

} // namespace quenby::ThisMac
