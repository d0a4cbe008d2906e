/*
 * Turns platform agents into the short line that says what a team is doing. `members` picks the
 * agents of the given runs, `now` gives each a chip and counts the chips into groups, and Now
 * derives its text, tone and awake flag from those groups alone. The tone is read from the first
 * group, so the groups have to stay in the sequence of `order`.
 */
#include "TeamStatus.h"

#include "Board/TeamRun.h"
#include "Board/TeamWords.h"
#include "Platform/PlatformAgent.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamStatus {

using StatusChip = BoardCardState::Chip;

QString Group::words() const
{
    const QString n = QString::number(count);
    switch (chip) {
    case StatusChip::running:
        return n + u" running"_s;
    case StatusChip::user:
        return count == 1 ? u"1 needs you"_s : n + u" need you"_s;
    case StatusChip::moving:
        return n + u" moving"_s;
    case StatusChip::asleep:
        return n + u" asleep"_s;
    case StatusChip::paused:
        return n + u" paused"_s;
    case StatusChip::starting:
        return n + u" starting"_s;
    case StatusChip::failed:
        return n + u" failed"_s;
    case StatusChip::archived:
    case StatusChip::ended:
        return n + u" ended"_s;
    case StatusChip::idle:
        return n + u" idle"_s;
    }
    return n;
}

QString Now::text() const
{
    QStringList words;
    for (const Group &group : groups)
        words.append(group.words());
    return words.join(u" · "_s);
}

AgentsPage::Tally::Tone Now::tone() const
{
    using Tone = AgentsPage::Tally::Tone;
    // `constFirst` below needs a group; `now` never returns an empty line, but a
    // default-constructed Now has none.
    if (groups.isEmpty())
        return Tone::resting;
    switch (groups.constFirst().chip) {
    case StatusChip::user:
    case StatusChip::failed:
        return Tone::needsYou;
    case StatusChip::running:
    case StatusChip::moving:
    case StatusChip::starting:
        return Tone::running;
    default:
        return Tone::resting;
    }
}

bool Now::awake() const
{
    return std::any_of(groups.cbegin(), groups.cend(), [](const Group &group) { return group.chip != StatusChip::asleep; });
}

StatusChip chip(const PlatformAgent &agent)
{
    // The move is tested first, so a suspended agent that is both moving and waiting shows as
    // moving.
    if (agent.move)
        return StatusChip::moving;
    if (agent.waiting && agent.state == PlatformAgentState::suspended)
        return StatusChip::user;
    return TeamWords::chip(agent.state).chip;
}

std::optional<Now> now(const QList<PlatformAgent> &agents)
{
    QList<StatusChip> chips;
    for (const PlatformAgent &agent : agents) {
        if (agent.state != PlatformAgentState::terminated)
            chips.append(chip(agent));
    }
    Now line;
    for (const StatusChip counted : order) {
        // A chip absent from `order` is dropped here, which keeps archived agents out although
        // only terminated ones are skipped above. The chips idle, user, idle read "1 needs you · 2
        // idle".
        const auto count = std::count(chips.cbegin(), chips.cend(), counted);
        if (count > 0)
            line.groups.append(Group { counted, int(count) });
    }
    if (line.groups.isEmpty())
        return std::nullopt;
    return line;
}

QList<PlatformAgent> members(const QList<TeamRun> &runs, const QList<PlatformAgent> &agents)
{
    // A set, so an agent listed in two runs is still kept once.
    QSet<QString> ids;
    for (const TeamRun &run : runs) {
        for (const QString &agent : run.agents)
            ids.insert(agent);
    }
    QList<PlatformAgent> kept;
    for (const PlatformAgent &agent : agents) {
        if (ids.contains(agent.id))
            kept.append(agent);
    }
    return kept;
}

} // namespace quenby::TeamStatus
