#pragma once

#include <QMutex>

#include <exception>
#include <memory>

namespace quenby {

class DictationSocket;

// The stop switch a live session shares with its timers: the first stop reason is kept (the
// timers, the finish deadline, a stop token and the owner may all stop it, from any thread),
// and every stop closes the socket, outside the lock.
class SessionCancellation
{
public:
    explicit SessionCancellation(std::shared_ptr<DictationSocket> socket);

    // Records `reason` unless one is recorded already, then closes the socket.
    void stop(std::exception_ptr reason);
    // The first stop reason, or none.
    [[nodiscard]] std::exception_ptr reason() const;

private:
    mutable QMutex m_lock;
    std::exception_ptr m_reason;
    std::shared_ptr<DictationSocket> m_socket;
};

} // namespace quenby
