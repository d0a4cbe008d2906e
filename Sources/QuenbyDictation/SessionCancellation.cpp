#include "SessionCancellation.h"

#include "DictationSocket.h"

#include <utility>

namespace quenby {

SessionCancellation::SessionCancellation(std::shared_ptr<DictationSocket> socket)
    : m_socket(std::move(socket))
{ }

void SessionCancellation::stop(std::exception_ptr reason)
{
    {
        QMutexLocker guard(&m_lock);
        if (!m_reason)
            m_reason = std::move(reason);
    }
    // Outside the lock: closing may wake the session's own waiters, which read the reason.
    m_socket->cancel();
}

std::exception_ptr SessionCancellation::reason() const
{
    QMutexLocker guard(&m_lock);
    return m_reason;
}

} // namespace quenby
