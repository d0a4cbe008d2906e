#include "EndedAgent.h"

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformWords.h"
#include "Presentation/AgentClock.h"

#include <QDateTime>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace quenby::EndedAgent {

std::optional<QDateTime> keptUntil(const PlatformAgent &agent, int days)
{
    if (!agent.updatedAt)
        return std::nullopt;
    // Whole days of seconds, not calendar days: a daylight-saving change in between must not
    // move the end by an hour.
    return agent.updatedAt->addSecs(qint64(days) * 86400);
}

QString keptLine(const PlatformAgent &agent, const QTimeZone &zone)
{
    const std::optional<QDateTime> until = keptUntil(agent, PlatformWords::endedRetentionDays);
    if (!until)
        return u"Files kept for "_s + QString::number(PlatformWords::endedRetentionDays) + u" days after it ended"_s;
    return u"Files kept until at least "_s + AgentClock::day(*until, zone);
}

} // namespace quenby::EndedAgent
