#pragma once

#include "Conversation/ConversationTransport.h"
#include "Conversation/ConversationWake.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <deque>

namespace quenby {

// A child program (such as an ssh command line) whose standard input and output carry one
// JSON object per line. Lives on the thread that made it.
class SSHConversationTransport final : public ConversationTransport
{
public:
    // A line longer than this, finished or not, ends the stream, as the socket's cap does.
    static constexpr qint64 maxLineSize = 8 * 1024 * 1024;

    // Runs the program with standard error to the null device; throws PosixError when it
    // cannot be launched. Writes to a child that went away fail instead of raising SIGPIPE.
    SSHConversationTransport(QStringList arguments, QString executable);
    ~SSHConversationTransport() override;

    SSHConversationTransport(const SSHConversationTransport &) = delete;
    SSHConversationTransport &operator=(const SSHConversationTransport &) = delete;

    // One line of output per message, without its line feed; empty lines are dropped, and an
    // unfinished last line is dropped when the output ends.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> nextLine() override;
    // Writes the bytes and one line feed; ConversationOffline once the child is not running,
    // PosixError (EPIPE) when the write fails.
    [[nodiscard]] QCoro::Task<void> send(QByteArray data) override;
    // Stops reading, closes the child's input and terminates it when still running. A pending
    // nextLine() is resumed before this returns.
    void close() override;

private:
    // close() that leaves waiters to the next pass of the event loop: for the destructor, and
    // for overflow(), which runs inside the child's signal.
    void shut();
    void read();
    void finish();
    // A line over the size limit: the stream ends as the socket's does, and so does the child.
    void overflow();

    QProcess m_process;
    ConversationWake m_wake;
    QByteArray m_buffer;
    std::deque<QByteArray> m_queue;
    bool m_finished = false;
    bool m_closed = false;
};

} // namespace quenby
