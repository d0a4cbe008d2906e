/*
 * Picks the runs on a board that can take a message and words the texts around the box; one check
 * serves both the list and the choice, so a run can be chosen only if it would also be listed.
 */
#include "TeamMessage.h"

#include "Board/TeamRun.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamMessage {

namespace {

bool takesTeamMessage(const TeamRun &run, const QString &board)
{
    // The test for a set lead must stand before *run.lead, which is undefined on an empty
    // optional.
    return run.board == board && run.lead && run.agents.contains(*run.lead);
}

} // namespace

QList<TeamRun> runs(const QList<TeamRun> &runs, const QString &board)
{
    QList<TeamRun> kept;
    for (const TeamRun &run : runs) {
        if (takesTeamMessage(run, board))
            kept.append(run);
    }
    return kept;
}

std::optional<TeamRun> chosen(const QList<TeamRun> &runs, const QString &board, const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    // An id alone is not enough: a run that has since lost its lead gives none.
    for (const TeamRun &run : runs) {
        if (run.id == *id && takesTeamMessage(run, board))
            return run;
    }
    return std::nullopt;
}

QString placeholder(const QString &team, const QString &lead)
{
    return u"Message "_s + team + u" (goes to "_s + lead + u")"_s;
}

QString refused(const QString &lead)
{
    return lead + u" couldn’t take it now. Try again in a moment."_s;
}

} // namespace quenby::TeamMessage
