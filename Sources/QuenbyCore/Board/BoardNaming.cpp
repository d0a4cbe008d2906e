/*
 * Proposes an agent's name from its profile and the agents on the board. Terminated agents are
 * left out first, so their names are free again; the rest decide whether a number is needed, which
 * one, and what the hint says.
 */
#include "BoardNaming.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardNaming {

Suggestion suggested(const PlatformProfileSummary &profile, const QList<PlatformAgent> &onBoard)
{
    QList<const PlatformAgent *> live;
    for (const PlatformAgent &agent : onBoard) {
        if (agent.state != PlatformAgentState::terminated)
            live.append(&agent);
    }
    const qsizetype sameProfile = std::count_if(
        live.begin(), live.end(), [&profile](const PlatformAgent *agent) { return agent->profileID == profile.id; });
    if (sameProfile == 0)
        return { profile.name, std::nullopt };

    // Names of all live agents count, whatever their profile. For a profile "Scout" with live
    // agents "Scout" and "scout 2", the result is "Scout 3".
    QSet<QString> taken;
    for (const PlatformAgent *agent : std::as_const(live))
        taken.insert(agent->name.toLower());
    // Each live agent takes at most one number, so one of the first live.size() + 1 is free.
    QString name;
    for (qsizetype n = 2;; ++n) {
        name = profile.name + u' ' + QString::number(n);
        if (!taken.contains(name.toLower()))
            break;
    }

    QString hint;
    if (sameProfile == 1)
        hint = u"Another "_s + profile.name + u" is already on this board."_s;
    else
        hint = QString::number(sameProfile) + u' ' + profile.name + u" agents are already on this board."_s;
    return { name, hint };
}

} // namespace quenby::BoardNaming
