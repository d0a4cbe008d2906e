#include "Presentation/AgentRestartOutcome.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentRestartOutcome AgentRestartOutcome::failure(QString reason)
{
    AgentRestartOutcome outcome(failed);
    outcome.m_reason = std::move(reason);
    return outcome;
}

AgentRestartOutcome AgentRestartOutcome::fromWhen(const QString &when)
{
    return when == u"after-turn"_s ? afterTurn : now;
}

} // namespace quenby
