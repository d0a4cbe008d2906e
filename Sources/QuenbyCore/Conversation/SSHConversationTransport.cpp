/*
 * Runs a child program and turns its standard output into a queue of lines. Process signals drive
 * read(), which cuts complete lines out of m_buffer into m_queue and wakes nextLine(). The end of
 * output leads to finish(), after which lines still queued are handed out before nextLine()
 * reports the end. Closing goes through shut(), which discards the queue, except that overflow()
 * puts the earlier lines back.
 */
#include "Conversation/SSHConversationTransport.h"

#include "Conversation/ConversationOffline.h"
#include "Support/PosixError.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

SSHConversationTransport::SSHConversationTransport(QStringList arguments, QString executable)
{
    // This setting holds for the whole process, not just for this transport, and is not undone in
    // the destructor.
    std::signal(SIGPIPE, SIG_IGN);
    m_process.setProgram(executable);
    m_process.setArguments(arguments);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardOutput);

    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { read(); });
    QObject::connect(&m_process, &QProcess::readChannelFinished, &m_process, [this] {
        // Output still waiting must be taken before finish(), because once m_finished is set
        // read() returns at once. Both end signals do this; whichever comes second finds the work
        // done.
        read();
        finish();
    });
    QObject::connect(&m_process, &QProcess::finished, &m_process, [this] {
        read();
        finish();
    });

    m_process.start(QIODevice::ReadWrite);
    if (!m_process.waitForStarted()) {
        const QFileInfo file(executable);
        // The error code is worked out from the file: ENOENT when it does not exist, EACCES when
        // it is not executable, EIO for any other failure to start.
        throw PosixError(!file.exists() ? ENOENT : !file.isExecutable() ? EACCES : EIO);
    }
}

SSHConversationTransport::~SSHConversationTransport()
{
    // Signals raised during the wait below must not call back into a transport that is being
    // destroyed.
    m_process.disconnect();
    shut();
    // Reaped here so no zombie outlives the transport; SIGTERM was sent by close.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(2000))
        m_process.kill();
}

void SSHConversationTransport::read()
{
    if (m_finished)
        return;
    m_buffer += m_process.readAllStandardOutput();
    // With "ab\n\ncd" in the buffer, "ab" is queued, the empty line is skipped and "cd" stays
    // until its line feed arrives.
    qsizetype start = 0;
    while (true) {
        const qsizetype feed = m_buffer.indexOf('\n', start);
        if (feed < 0)
            break;
        if (feed - start > maxLineSize) {
            overflow();
            return;
        }
        if (feed > start)
            m_queue.push_back(m_buffer.mid(start, feed - start));
        start = feed + 1;
    }
    m_buffer.remove(0, start);
    if (!m_queue.empty())
        m_wake.later();
    // A peer that never ends its line would otherwise grow the buffer without bound.
    if (m_buffer.size() > maxLineSize)
        overflow();
}

void SSHConversationTransport::overflow()
{
    // Lines that arrived before it stay readable, as the socket's queued messages do.
    std::deque<QByteArray> earlier = std::move(m_queue);
    // shut() clears m_queue, which is why the lines are moved out before it and put back after it.
    shut();
    m_queue = std::move(earlier);
}

void SSHConversationTransport::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_buffer.clear();
    m_wake.later();
}

QCoro::Task<std::optional<QByteArray>> SSHConversationTransport::nextLine()
{
    // Checked again after each wake, since another reader may have taken the line meanwhile.
    while (m_queue.empty() && !m_finished)
        co_await m_wake.next();
    if (m_queue.empty())
        co_return std::nullopt;
    QByteArray line = std::move(m_queue.front());
    m_queue.pop_front();
    co_return line;
}

QCoro::Task<void> SSHConversationTransport::send(QByteArray data)
{
    if (m_closed || m_process.state() != QProcess::Running)
        throw ConversationOffline();
    data.append('\n');
    // A full count means QProcess accepted the bytes, not that the child has read them.
    if (m_process.write(data) != data.size())
        throw PosixError(EPIPE);
    co_return;
}

void SSHConversationTransport::close()
{
    shut();
    // Last: a waiting reader may end its connection and let this transport go meanwhile.
    m_wake.now();
}

void SSHConversationTransport::shut()
{
    if (m_closed)
        return;
    // Set before the steps below, so a repeated call does nothing.
    m_closed = true;
    QObject::disconnect(&m_process, &QProcess::readyReadStandardOutput, nullptr, nullptr);
    m_queue.clear();
    finish();
    m_process.closeWriteChannel();
    if (m_process.state() != QProcess::NotRunning)
        m_process.terminate();
}

} // namespace quenby
