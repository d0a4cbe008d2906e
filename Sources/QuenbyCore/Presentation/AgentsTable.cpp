/*
 * Turns one agent record and the records around it into a display row, and works out when the
 * clock alone makes that row out of date. `row` finds the profile, board and team through the
 * lookups here, takes the state parts from one BoardCardState and lets a single `ended` flag
 * choose between the wordings of live and ended agents. `rowChangesAt` splits on the same
 * terminated state, so the two belong together: a new word in a row that depends on the time needs
 * its edge there too.
 */
#include "AgentsTable.h"

#include "Agentd/PlatformDevice.h"
#include "Board/BoardCardState.h"
#include "Board/BoardsSupport.h"
#include "Board/PlatformTeam.h"
#include "Placement/PlatformLocation.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformWords.h"
#include "Presentation/AgentClock.h"
#include "Presentation/AgentsPage.h"
#include "Presentation/AgentsTableRow.h"
#include "Presentation/EndedAgent.h"
#include "Presentation/PlaceLabel.h"
#include "Presentation/ProfileIcon.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace quenby::AgentsTable {

namespace {

// The order of the tests is the precedence: ended beats a move, and a move beats the placement. A
// terminated agent whose record still carries a move therefore shows as ended.
AgentsTableRow::Place rowPlace(const PlatformAgent &agent, bool ended)
{
    if (ended)
        return AgentsTableRow::Place::ended;
    if (agent.move)
        return AgentsTableRow::Place::moving;
    switch (agent.placement.kind()) {
    case PlatformPlacement::Kind::local:
        return AgentsTableRow::Place::local;
    case PlatformPlacement::Kind::cloud:
        return AgentsTableRow::Place::cloud;
    case PlatformPlacement::Kind::unknown:
        return AgentsTableRow::Place::unknown;
    }
    // Reached only for a kind outside the cases above; with no default label, a compiler can still
    // warn when a new kind is left out.
    return AgentsTableRow::Place::unknown;
}

// An ended agent's row reads "Ended today" through the day it ended, in `zone`, and "Files
// kept until" while its files are kept: it reads on at the next of those two edges, and never
// once both are behind it.
QDateTime endedRowChangesAt(const PlatformAgent &agent, const QDateTime &now, const QTimeZone &zone)
{
    // With no update time there is no end day to count from, so the answer is the invalid time,
    // meaning never.
    if (!agent.updatedAt)
        return {};
    QDateTime next;
    const QDate ended = agent.updatedAt->toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    // An end day still ahead of `now` gives the start of that day as the edge; on the day itself
    // it is the start of the next one. An agent that ended on 3 May at 14:00 changes at the start
    // of 4 May, and from then on `next` stays invalid. startOfDay also copes with zones where a
    // clock change skips midnight.
    if (today < ended)
        next = ended.startOfDay(zone);
    else if (today == ended)
        next = ended.addDays(1).startOfDay(zone);
    const std::optional<QDateTime> expiry = EndedAgent::keptUntil(agent, PlatformWords::endedRetentionDays);
    // The expiry counts only while it is ahead, and wins when it comes first or no day edge is
    // left. An invalid QDateTime sorts before valid ones, so without the isValid test the expiry
    // would be lost once the end day has passed.
    if (expiry && now < *expiry && (!next.isValid() || *expiry < next))
        next = *expiry;
    return next;
}

} // namespace

std::optional<QString> boardName(const std::optional<QString> &id, const BoardsSupport &boards)
{
    // `boards()` is empty unless the boards are present, so unknown and absent find nothing.
    if (!id)
        return std::nullopt;
    const auto &list = boards.boards();
    const auto found = std::ranges::find(list, *id, &PlatformBoard::id);
    if (found == list.end())
        return std::nullopt;
    return found->name;
}

std::optional<QString> profileName(const PlatformAgent &agent, const QList<PlatformProfileSummary> &profiles)
{
    const auto summary = std::ranges::find(profiles, agent.profileID, &PlatformProfileSummary::id);
    if (summary == profiles.end())
        return std::nullopt;
    return summary->name;
}

std::optional<Team> team(const PlatformAgent &agent, const BoardsSupport &boards, const QList<PlatformTeam> &teams)
{
    if (!agent.teamRun)
        return std::nullopt;
    // Boards are searched in their order and the first one holding the run settles the answer; a
    // board without it is passed over.
    for (const PlatformBoard &board : boards.boards()) {
        const auto run = std::ranges::find(board.runs, *agent.teamRun, &TeamRun::id);
        if (run == board.runs.end())
            continue;
        QString name = run->name;
        if (run->team) {
            // A saved team renamed since the run started shows its new name.
            const auto saved = std::ranges::find(teams, *run->team, &PlatformTeam::id);
            if (saved != teams.end())
                name = saved->name;
        }
        // The lead comes from the run and not from the saved team, so it stays right when that
        // team is renamed or no longer listed.
        return Team { name, run->lead == agent.id };
    }
    return std::nullopt;
}

QDateTime rowChangesAt(const PlatformAgent &agent, const QDateTime &now, const QTimeZone &zone)
{
    // An ended row shows a day where a live one shows an age, so it waits for day edges instead of
    // age steps.
    if (agent.state == PlatformAgentState::terminated)
        return endedRowChangesAt(agent, now, zone);
    QDateTime next;
    if (agent.updatedAt)
        next = PlatformWords::agoChangesAt(*agent.updatedAt, now);
    // The mark holds while the loss is less than a day old (a loss ahead of the clock too).
    if (agent.lostAt) {
        const QDateTime lapses = agent.lostAt->addSecs(BoardCardState::restartedFor);
        // The earlier step wins. For an agent lost on Monday at 10:00 the mark lapses on Tuesday
        // at 10:00, but an age step due on Monday at 19:00 comes first.
        if (now < lapses && (!next.isValid() || lapses < next))
            next = lapses;
    }
    return next;
}

AgentsTableRow row(const PlatformAgent &agent, const QList<PlatformProfileSummary> &profiles,
    const BoardsSupport &boards, const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice,
    CreditsMeter::State credits, const QDateTime &now, const QList<PlatformTeam> &teams, const QTimeZone &zone)
{
    const bool ended = agent.state == PlatformAgentState::terminated;
    // Worked out once for the chip, word, marks and place fields below, so that these agree within
    // one row.
    const BoardCardState card
        = BoardCardState::of(agent, std::nullopt, devices, thisDevice, credits, std::nullopt, now, zone);
    const std::optional<QString> profile = profileName(agent, profiles);
    const std::optional<QString> board = boardName(agent.board, boards);
    const std::optional<Team> agentTeam = team(agent, boards, teams);

    AgentsTableRow row;
    row.id = agent.id;
    row.name = agent.name;
    row.runtimeType = agent.runtimeType;
    // With the profile unknown, the icon is derived from the agent's own name, while the profile
    // text falls back to the runtime's words.
    row.icon = ProfileIcon::name(profile.value_or(agent.name));
    row.profile = profile.value_or(PlatformWords::runtime(agent.runtimeType));
    row.chip = card.chip;
    row.word = card.word;
    row.restarted = card.restarted;
    row.needsYou = card.kind.value == BoardCardState::Kind::needsYou;
    row.place = rowPlace(agent, ended);
    row.whereText
        = ended ? EndedAgent::keptLine(agent, zone) : PlatformLocation::whereWords(agent, devices, thisDevice);
    row.board = board.value_or(noBoard.toString());
    // An agent without an update time leaves this column empty.
    if (agent.updatedAt)
        row.last = ended ? AgentClock::day(*agent.updatedAt, zone) : PlatformWords::ago(*agent.updatedAt, now);
    row.dim = ended;
    // An ended agent will not be restarted, so a pending settings change means nothing.
    row.settingsChanged = agent.restartToApply && !ended;
    // Without a team the row keeps the dash that the field starts with.
    if (agentTeam) {
        row.team = agentTeam->name;
        row.teamLead = agentTeam->lead;
    }
    row.placeText = PlaceLabel::words(card.place);
    row.placeTone = card.placeTone;
    // `profile` and `board` are passed as optionals, not as the fallback texts already in the row:
    // the meta line can then leave out an unknown profile, and the chips use their own words for
    // no board instead of the dash.
    row.meta = AgentsPage::meta(agent.runtimeType, profile, agent.name);
    row.chips = AgentsPage::chips(board, agentTeam ? std::optional(agentTeam->name) : std::nullopt);
    if (ended) {
        row.endedWords = AgentsPage::endedWords(agent, now, zone);
        row.filesWords = AgentsPage::filesWords(agent, now, zone);
    }
    return row;
}

} // namespace quenby::AgentsTable
