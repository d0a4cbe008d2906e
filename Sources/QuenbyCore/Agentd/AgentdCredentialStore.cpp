/*
 * Gives stores that cannot read values back their default answers.
 */
#include "AgentdCredentialStore.h"

#include "Agentd/AgentdCredentialFailure.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QCoro::Task<QByteArray> AgentdCredentialStore::exportItem(QString)
{
    throw AgentdCredentialFailure(u"unsupported"_s);
    // Never reached; its presence makes this a coroutine, so the failure surfaces when the task is
    // awaited.
    co_return QByteArray();
}

QCoro::Task<bool> AgentdCredentialStore::exportOffered()
{
    co_return false;
}

} // namespace quenby
