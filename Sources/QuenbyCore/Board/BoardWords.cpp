/*
 * Builds the texts about a board from names and counts, keeping no state. Singular and plural are
 * written as separate sentences where verb and pronoun change along with the noun. The two
 * optional counts return nothing below 1, so a caller tests for a value instead of filtering out a
 * zero.
 */
#include "BoardWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardWords {

DeleteBoardWords deleteBoard(const QString &name, int agents)
{
    QString body;
    if (agents < 1)
        body = u"The board goes. It has no agents."_s;
    else if (agents == 1)
        body = u"The board goes. Its agent keeps running and stays in Agents, under Not on a board."_s;
    else
        body = u"The board goes. Its "_s + QString::number(agents)
               + u" agents keep running and stay in Agents, under Not on a board."_s;
    return DeleteBoardWords {
        .title = u"Delete "_s + name + u"?"_s,
        .body = body,
        .keep = u"Cancel"_s,
        .deleteButton = u"Delete board"_s,
    };
}

QString takenOff(const QString &name)
{
    return name + u" is off this board. It’s still in Agents."_s;
}

QString incoming(const QString &profile, const QString &board)
{
    return u"From the "_s + profile + u" profile, on "_s + board + u"."_s;
}

QString spoken(int agents, bool needsYou)
{
    // Zero takes the plural and is still spoken: an empty board reads "0 agents", while one agent
    // that asks reads "1 agent, needs your OK".
    QString words = agents == 1 ? u"1 agent"_s : QString::number(agents) + u" agents"_s;
    if (needsYou)
        words += u", needs your OK"_s;
    return words;
}

std::optional<QString> asking(int count)
{
    if (count < 1)
        return std::nullopt;
    if (count == 1)
        return u"1 agent needs your OK"_s;
    return QString::number(count) + u" agents need your OK"_s;
}

std::optional<QString> here(int count)
{
    if (count < 1)
        return std::nullopt;
    return QString::number(count) + u" here"_s;
}

} // namespace quenby::BoardWords
