/*
 * Prepares the teams page: which teams to show, in what order and with what words. `facts` first
 * gathers each team's live runs, last use and current status into a map keyed by team id.
 * Filtering, sorting and the awake counts then read that map instead of going through boards and
 * agents again, so it has to be built before they are called. The remaining functions write
 * column, detail and delete texts from a team, its runs or plain values.
 */
#include "TeamsListing.h"

#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamPending.h"
#include "Board/TeamRuns.h"
#include "Board/TeamWords.h"
#include "Platform/PlatformAgent.h"

#include <QTimeZone>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamsListing {

QSet<QString> ended(const QList<PlatformAgent> &agents)
{
    QSet<QString> ids;
    // An agent absent from this list never enters the set, so a run that names it still counts as
    // live.
    for (const PlatformAgent &agent : agents) {
        if (agent.state.isEnded())
            ids.insert(agent.id);
    }
    return ids;
}

QList<TeamRun> allRuns(const BoardsSupport &boards)
{
    QList<TeamRun> runs;
    for (const PlatformBoard &board : boards.boards())
        runs.append(board.runs);
    return runs;
}

QList<TeamRun> running(const QString &team, const QList<TeamRun> &runs, const QSet<QString> &ended)
{
    return TeamRuns::live(runs, team, ended);
}

// The latest start among the live runs wins over the date the team was saved, even when the saving
// came later. Runs without a start are passed over; if none has one, the save date is used.
std::optional<QDateTime> lastUsed(const PlatformTeam &team, const QList<TeamRun> &running)
{
    std::optional<QDateTime> latest;
    for (const TeamRun &run : running) {
        if (run.startedAt && (!latest || *run.startedAt > *latest))
            latest = run.startedAt;
    }
    if (latest)
        return latest;
    if (team.savedFrom && team.savedFrom->at)
        return team.savedFrom->at;
    return std::nullopt;
}

Facts factsOf(const PlatformTeam &team, QList<TeamRun> running, const QList<PlatformAgent> &agents)
{
    Facts facts;
    facts.running = std::move(running);
    // Reads `facts.running` because the parameter has just been moved from.
    facts.lastUsed = lastUsed(team, facts.running);
    // Without a live run nobody can count, so the agent list is not read at all.
    if (!facts.running.isEmpty())
        facts.now = TeamStatus::now(TeamStatus::members(facts.running, agents));
    return facts;
}

QHash<QString, Facts> facts(
    const QList<PlatformTeam> &teams, const BoardsSupport &boards, const QList<PlatformAgent> &agents)
{
    const QList<TeamRun> runs = allRuns(boards);
    const QSet<QString> gone = ended(agents);
    QHash<QString, Facts> made;
    made.reserve(teams.size());
    for (const PlatformTeam &team : teams) {
        // A repeated id keeps the facts made first; inserting again would replace them.
        if (made.contains(team.id))
            continue;
        made.insert(team.id, factsOf(team, running(team.id, runs, gone), agents));
    }
    return made;
}

QString searchText(const PlatformTeam &team)
{
    QStringList names;
    names.reserve(team.nodes.size());
    for (const TeamNode &node : team.nodes)
        names.append(node.name);
    return team.name + u' ' + team.brief.value_or(QString()) + u' ' + names.join(u' ');
}

QList<PlatformTeam> filtered(const QList<PlatformTeam> &teams, const QHash<QString, Facts> &facts,
    LibraryViews::TeamPill pill, const QString &search)
{
    QList<PlatformTeam> kept;
    for (const PlatformTeam &team : teams) {
        // Only the running pill looks at the facts; a team without an entry is judged by a
        // default-constructed Facts.
        if (pill == LibraryViews::TeamPill::running && !facts.value(team.id).awake())
            continue;
        if (!LibraryViews::matches(searchText(team), search))
            continue;
        kept.append(team);
    }
    return kept;
}

QList<PlatformTeam> shown(const QList<PlatformTeam> &teams, const QHash<QString, Facts> &facts,
    LibraryViews::TeamPill pill, const QString &search, LibraryViews::Sort sort)
{
    LibraryViews::OrderReaders<PlatformTeam> read;
    read.name = [](const PlatformTeam &team) { return team.name; };
    // Finding the entry avoids copying a whole Facts to read one date. A team without an entry has
    // no date.
    read.date = [&facts](const PlatformTeam &team) {
        const auto found = facts.constFind(team.id);
        return found == facts.cend() ? std::nullopt : found->lastUsed;
    };
    read.count = [](const PlatformTeam &team) { return qint64(team.nodes.size()); };
    // Teams carry no priority, so they all tie on it.
    read.priority = [](const PlatformTeam &) { return qint64(0); };
    return LibraryViews::order(filtered(teams, facts, pill, search), sort, read);
}

QList<int> awakeCounts(const QList<PlatformTeam> &teams, const QHash<QString, Facts> &facts)
{
    QList<int> counts;
    // One number per team in the given order, so the sum is how many teams are awake.
    counts.reserve(teams.size());
    for (const PlatformTeam &team : teams)
        counts.append(facts.value(team.id).awake() ? 1 : 0);
    return counts;
}

QStringList columns()
{
    return { u"Team"_s, u"Members"_s, u"Now"_s, u"Changed"_s };
}

QString sortTitle(LibraryViews::Sort sort)
{
    return LibraryViews::raw(sort);
}

QString meta(const PlatformTeam &team)
{
    const QString size = TeamWords::agents(int(team.nodes.size()));
    const std::optional<TeamNode> lead = team.lead();
    return lead ? size + u" · lead "_s + lead->name : size;
}

QString lines(qsizetype count)
{
    return count == 1 ? u"1 line"_s : QString::number(count) + u" lines"_s;
}

QString title(const QString &name)
{
    return name.isEmpty() ? untitled.toString() : name;
}

QString day(const QDateTime &date, const QLocale &locale)
{
    // The day is the one in the system's time zone, so a moment near midnight UTC can show as the
    // day before or after its UTC date.
    return locale.toString(date.toLocalTime().date(), u"d MMM"_s);
}

std::optional<QString> brief(const std::optional<QString> &brief)
{
    // An empty brief counts as none. Otherwise the text gets a closing full stop unless it has
    // one: "Sorts mail" becomes "Sorts mail."
    if (!brief || brief->isEmpty())
        return std::nullopt;
    return brief->endsWith(u'.') ? *brief : *brief + u'.';
}

std::optional<QString> savedFrom(const PlatformTeam &team, const QLocale &locale)
{
    if (!team.savedFrom)
        return std::nullopt;
    QString text = u"Saved from "_s + team.savedFrom->board;
    if (team.savedFrom->at)
        text += u" · "_s + day(*team.savedFrom->at, locale);
    return text;
}

DeleteWords deleteWords(const PlatformTeam &team, const QList<TeamRun> &running,
    const std::function<std::optional<QString>(const QString &board)> &boardName)
{
    const qsizetype copies = running.size();
    QString message;
    if (copies == 0) {
        message = u"The team’s profiles and their agents aren’t affected."_s;
    } else {
        const QString keep
            = copies == 1 ? u"1 running team keeps"_s : QString::number(copies) + u" running teams keep"_s;
        message = u"Its "_s + keep + u" running, unlinked from it."_s;
    }
    QList<DeleteWords::Dependent> dependents;
    // One dependent per run, so two runs on the same board give two entries. `boardName` must hold
    // a function once there is a run, as calling an empty std::function throws.
    for (const TeamRun &run : running) {
        dependents.append(DeleteWords::Dependent {
            .name = boardName(run.board).value_or(unknownBoard.toString()),
            .kind = u"running team"_s,
            .count = TeamWords::agents(int(run.agents.size())),
        });
    }
    return DeleteWords::asking(team.name, u"team"_s, message, dependents, true, u"Delete"_s);
}

QString runningHeader(qsizetype runs)
{
    return runs == 1 ? u"On 1 board"_s : u"On "_s + QString::number(runs) + u" boards"_s;
}

QString runLine(const TeamRun &run, const QDateTime &now, const QTimeZone &zone)
{
    // Either part can be absent; with no start and no badge the line is empty.
    QStringList parts;
    if (run.startedAt)
        parts.append(TeamWords::started(*run.startedAt, now, zone));
    if (const std::optional<QString> waiting = TeamPending::badge(run.pending))
        parts.append(*waiting);
    return parts.join(u" · "_s);
}

bool needsPerson(const QString &now)
{
    // This matches wording rather than a chip. TeamStatus::Group::words writes "1 needs you" or "2
    // need you", and "need" occurs in none of its other words, so a change to that wording has to
    // be carried over here.
    return now.contains(u"need"_s);
}

} // namespace quenby::TeamsListing
