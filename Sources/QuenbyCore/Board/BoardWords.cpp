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

} // namespace quenby::BoardWords
