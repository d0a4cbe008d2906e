#include "AgentdCredentialFailure.h"

#include "Agentd/AgentdError.h"

namespace quenby {

QString AgentdCredentialFailure::errorDescription() const
{
    return AgentdError::sentence(m_code);
}

} // namespace quenby
