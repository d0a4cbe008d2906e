#include "StandardConsole.h"

#include <QByteArray>

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace quenby {

StandardConsole::StandardConsole(Interrupted interrupted)
    : m_interrupted(std::move(interrupted))
{ }

bool StandardConsole::writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

void StandardConsole::out(const QString &text)
{
    (void)writeAll(STDOUT_FILENO, text.toUtf8() + '\n');
}

void StandardConsole::err(const QString &text)
{
    (void)writeAll(STDERR_FILENO, text.toUtf8() + '\n');
}

std::optional<QString> StandardConsole::ask(const QString &prompt)
{
    (void)writeAll(STDOUT_FILENO, prompt.toUtf8());

    QByteArray line;
    for (;;) {
        // poll, unlike read, is never restarted after a signal handler ran, so an interrupt
        // reaches this loop even while the person is still thinking.
        pollfd input { STDIN_FILENO, POLLIN, 0 };
        const int ready = ::poll(&input, 1, -1);
        if (ready < 0 && errno == EINTR) {
            if (m_interrupted && m_interrupted())
                return std::nullopt;
            continue;
        }
        if (ready < 0)
            break;
        char byte = 0;
        const ssize_t count = ::read(STDIN_FILENO, &byte, 1);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0)
            break;
        if (byte == '\n')
            return QString::fromUtf8(line);
        line.append(byte);
    }
    // The input ended: a last line without its line feed still counts.
    if (line.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(line);
}

} // namespace quenby
