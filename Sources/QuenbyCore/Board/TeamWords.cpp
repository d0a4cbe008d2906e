/*
 * Writes the texts about saved teams and their running copies, and compares teams to decide
 * whether there is a change to report or save. Agent states become chips and words through one
 * table indexed by the state's case. Of the two comparisons, `difference` only counts lines and
 * agents, while `differs` reduces both teams to a sorted form and compares the contents. Nothing
 * is kept between calls: the current time, the zone and the running counts come in as arguments.
 */
#include "TeamWords.h"

#include "Board/BoardEdge.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"
#include "Platform/PlatformAgentState.h"
#include "Presentation/AgentClock.h"
#include "Support/WordTable.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamWords {
namespace {

using TeamChip = BoardCardState::Chip;

// `chip` never reads `value`; the field ties a row to its case for the check below the table.
struct TeamChipRow
{
    PlatformAgentState::Case value;
    TeamChip chip;
    QStringView word;
};

// Indexed by the state's case; an unknown state shows as ended.
constexpr std::array<TeamChipRow, 12> kTeamChipRows { {
    { PlatformAgentState::created, TeamChip::starting, u"Starting" },
    { PlatformAgentState::starting, TeamChip::starting, u"Starting" },
    { PlatformAgentState::running, TeamChip::running, u"Running" },
    { PlatformAgentState::waitingUser, TeamChip::user, u"Needs you" },
    { PlatformAgentState::waitingAgent, TeamChip::idle, u"Idle" },
    { PlatformAgentState::idle, TeamChip::idle, u"Idle" },
    { PlatformAgentState::suspended, TeamChip::asleep, u"Asleep" },
    { PlatformAgentState::archived, TeamChip::ended, u"Ended" },
    { PlatformAgentState::moving, TeamChip::moving, u"Moving" },
    { PlatformAgentState::failed, TeamChip::failed, u"Failed" },
    { PlatformAgentState::terminated, TeamChip::ended, u"Ended" },
    { PlatformAgentState::unknown, TeamChip::ended, u"Ended" },
} };

// `chip` uses the case's number as the index, so a row out of place would give one state another
// state's chip and word.
static_assert(listsCasesInOrder(kTeamChipRows), "the chip rows are read by the state's case");

// One or many of a thing, as "1 line" or "3 lines".
QString teamCounted(qsizetype n, QStringView one, QStringView many)
{
    // Zero takes the plural, as in "0 agents".
    if (n == 1)
        return u"1 "_s + one;
    return QString::number(n) + u' ' + many;
}

const QString kTeamDot = u" · "_s;

// A team as its members and lines read to a person, keys and places left out; sorted, so two
// teams compare as multisets.
struct TeamShape
{
    QStringList members;
    // None when the team has no lead, which compares unequal to a lead whose name is empty.
    std::optional<QString> lead;
    QStringList lines;

    friend bool operator==(const TeamShape &, const TeamShape &) = default;
};

// The members are read first because the lines need the key-to-name map they fill. Naming the ends
// of a line instead of keying them is what lets a re-keyed member compare as unchanged.
TeamShape teamShape(const PlatformTeam &team)
{
    TeamShape shape;
    QHash<QString, QString> names;
    for (const TeamNode &node : team.nodes) {
        // A unit separator keeps "a b" + "c" apart from "a" + "b c".
        shape.members.append(node.name + u'\x1f' + node.profile);
        // A repeated key is the first member's, as PlatformTeam::node reads it.
        if (!names.contains(node.key))
            names.insert(node.key, node.name);
    }
    if (const std::optional<TeamNode> lead = team.lead())
        shape.lead = lead->name;
    for (const BoardEdge &edge : team.edges) {
        // Known permissions go in as their enum numbers and unknown ones as they stand, then all
        // are sorted, so the order they were saved in makes no difference: permissions numbered 2
        // and 0 are written "0,2".
        QStringList may;
        for (const LinePermission permission : edge.may)
            may.append(QString::number(int(permission)));
        may.append(edge.unknownMay);
        may.sort();
        // A line whose end is no member is compared by its key, so it still counts.
        const QString from = names.value(edge.from, u'#' + edge.from);
        const QString to = names.value(edge.to, u'#' + edge.to);
        shape.lines.append(from + u'\x1f' + to + u'\x1f' + may.join(u','));
    }
    // Sorting makes reordered members or lines compare equal, while an extra copy of one still
    // counts as a change.
    shape.members.sort();
    shape.lines.sort();
    return shape;
}

} // namespace

ChipWord chip(const PlatformAgentState &state)
{
    const TeamChipRow &row = kTeamChipRows[static_cast<std::size_t>(state.value())];
    return ChipWord { row.chip, row.word.toString() };
}

QString agents(int n)
{
    return teamCounted(n, u"agent", u"agents");
}

QString subtitle(const PlatformTeam &team, int running)
{
    const QString size = agents(int(team.nodes.size()));
    // Running copies take the lead's place in the line: "4 agents · 2 running", but "4 agents ·
    // lead Scout" when none runs.
    if (running >= 1)
        return size + kTeamDot + QString::number(running) + u" running"_s;
    if (const std::optional<TeamNode> lead = team.lead())
        return size + u" · lead "_s + lead->name;
    return size;
}

QString started(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    // Both moments are moved to `zone` before their dates are compared. A start at 23:30 UTC on 3
    // March seen at 00:30 UTC on 4 March is "today" at UTC+1, where both fall on 4 March, but not
    // in UTC.
    const QDateTime local = date.toTimeZone(zone);
    if (local.date() == now.toTimeZone(zone).date())
        return u"started today "_s + AgentClock::clock(date, zone);
    // British English writes the weekday before the day and the month after it.
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    return u"started "_s + british.toString(local, u"ddd d MMM");
}

QString deleteConfirm(const QString &name, int running)
{
    const QString question = u"Delete "_s + name + u"?"_s;
    if (running < 1)
        return question;
    // The verb follows the count as well: "1 running team keeps", "2 running teams keep".
    const QString copies
        = running == 1 ? u"1 running team keeps"_s : QString::number(running) + u" running teams keep"_s;
    return question + u" Its "_s + copies + u" running, unlinked from it."_s;
}

DialogWords endAll(int agentCount, const QString &team, const QString &board)
{
    return DialogWords {
        .title = u"End the "_s + agents(agentCount) + u" of "_s + team + u" on "_s + board + u"?"_s,
        .body = u"Their cards stay on the board as Ended, and their files are kept."_s,
        .button = agentCount == 1 ? u"End 1 agent"_s : u"End "_s + QString::number(agentCount) + u" agents"_s,
    };
}

DialogWords removeFromBoard(int cards, const QString &team, const QString &board)
{
    return DialogWords {
        .title = u"Remove "_s + team + u"’s "_s + teamCounted(cards, u"card", u"cards") + u" from "_s + board + u"?"_s,
        .body = u"Running members keep running under Agents, not on a board. Their lines go."_s,
        .button = u"Remove"_s,
    };
}

bool stopAllEnabled(const QList<PlatformAgentState> &states)
{
    // An agent waiting on another agent counts as at work here although its chip says Idle. Agents
    // that are idle, asleep, moving or waiting for the person don't count, and an empty list gives
    // false.
    return std::any_of(states.cbegin(), states.cend(), [](const PlatformAgentState &state) {
        return state == PlatformAgentState::starting || state == PlatformAgentState::running
               || state == PlatformAgentState::waitingAgent;
    });
}

QString partOf(const QString &team, const QString &board)
{
    return u"Part of "_s + team + u" on "_s + board;
}

std::optional<QString> difference(const PlatformTeam &team, const TeamRun &run, const QList<BoardEdge> &edges)
{
    const QSet<QString> members(run.agents.cbegin(), run.agents.cend());
    // Both ends must be agents of the run, so a line to another card on the board is left out.
    const auto among = std::count_if(edges.cbegin(), edges.cend(), [&members](const BoardEdge &edge) {
        return members.contains(edge.from) && members.contains(edge.to);
    });
    // The gaps carry no direction. A team of 3 members and 3 lines against a run of 2 agents with
    // 1 line among them gives "2 lines, 1 agent", and the reverse gives the same text.
    const qsizetype lines = std::abs(qsizetype(among) - team.edges.size());
    const qsizetype agentGap = std::abs(run.agents.size() - team.nodes.size());

    QStringList parts;
    if (lines != 0)
        parts.append(teamCounted(lines, u"line", u"lines"));
    if (agentGap != 0)
        parts.append(teamCounted(agentGap, u"agent", u"agents"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u", "_s);
}

bool differs(const PlatformTeam &saved, const PlatformTeam &current)
{
    return !(teamShape(saved) == teamShape(current));
}

} // namespace quenby::TeamWords
