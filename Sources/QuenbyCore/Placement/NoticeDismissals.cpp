/*
 * Keeps the times of closed notices per agent and converts them between the stored plist, seconds
 * in memory and QDateTime. The functions load() and save() wrap fromPlist() and plist(), while
 * dismiss() and dismissed() work on the map in memory only. A dismissal therefore lasts beyond
 * this object only if save() is called after dismiss().
 */
#include "NoticeDismissals.h"

#include "Support/DefaultsStore.h"

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

// A stored number becomes a time through whole milliseconds; beyond this the conversion to an
// integer would no longer be exact, and a non-finite or huge one would be undefined.
constexpr double dismissalSecondsLimit = 9e12;

// At the limit, 9e12 seconds are 9e15 milliseconds, just under 2^53 (about 9.007e15), up to which
// a double holds every whole number.
bool isDismissalTime(double seconds)
{
    return std::isfinite(seconds) && std::abs(seconds) <= dismissalSecondsLimit;
}

} // namespace

NoticeDismissals NoticeDismissals::fromPlist(const std::optional<JSONValue> &plist)
{
    NoticeDismissals dismissals;
    const std::optional<JSONValue::Object> agents = plist ? plist->object() : std::nullopt;
    if (!agents)
        return dismissals;
    for (auto entry = agents->cbegin(); entry != agents->cend(); ++entry) {
        const std::optional<JSONValue::Array> elements = entry.value().array();
        if (!elements)
            continue;
        QList<double> seconds;
        for (const JSONValue &element : *elements) {
            const std::optional<double> number = element.number();
            if (number && isDismissalTime(*number))
                seconds.append(*number);
        }
        if (!seconds.isEmpty())
            dismissals.times.insert(entry.key(), std::move(seconds));
    }
    return dismissals;
}

JSONValue NoticeDismissals::plist() const
{
    JSONValue::Object agents;
    for (auto entry = times.cbegin(); entry != times.cend(); ++entry) {
        JSONValue::Array seconds;
        seconds.reserve(entry.value().size());
        for (const double second : entry.value())
            seconds.append(JSONValue(second));
        agents.insert(entry.key(), JSONValue(std::move(seconds)));
    }
    return JSONValue(std::move(agents));
}

NoticeDismissals NoticeDismissals::load(const DefaultsStore &defaults)
{
    return fromPlist(defaults.value(defaultsKey.toString()));
}

bool NoticeDismissals::save(DefaultsStore &defaults) const
{
    return defaults.set(defaultsKey.toString(), plist());
}

void NoticeDismissals::dismiss(const QString &agent, const QDateTime &at)
{
    if (!at.isValid())
        return;
    const double seconds = static_cast<double>(at.toMSecsSinceEpoch()) / 1000.0;
    // This creates an empty list for a new agent, which is why an invalid time has to be turned
    // away first.
    QList<double> &agentTimes = times[agent];
    if (agentTimes.contains(seconds))
        return;
    agentTimes.append(seconds);
    std::sort(agentTimes.begin(), agentTimes.end());
    // With 21 times, remove(0, 1) drops the earliest. That can be the time just added, if it is
    // older than the other 20.
    if (agentTimes.size() > keptPerAgent)
        agentTimes.remove(0, agentTimes.size() - keptPerAgent);
}

QSet<QDateTime> NoticeDismissals::dismissed(const QString &agent) const
{
    QSet<QDateTime> at;
    for (const double seconds : times.value(agent)) {
        // The map is public and may hold numbers that never passed through fromPlist, so the range
        // is checked again before llround. Rounding rather than truncating restores the exact
        // millisecond when the product lands just below it.
        if (isDismissalTime(seconds))
            at.insert(QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC));
    }
    return at;
}

} // namespace quenby
