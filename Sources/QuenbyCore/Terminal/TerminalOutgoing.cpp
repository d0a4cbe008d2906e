/*
 * Bytes join one buffer, with a parallel list of runs telling answers from input; each write takes
 * bytes off the front of both, so the run lengths add up to the buffer's size.
 */
#include "TerminalOutgoing.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace quenby {

void TerminalOutgoing::queue(QByteArrayView bytes, bool answer)
{
    // With a limit of 100 and 90 waiting, an 11-byte answer is dropped and a 10-byte one fits
    // exactly.
    if (bytes.isEmpty() || (answer && m_answers + bytes.size() > m_mostAnswers))
        return;
    m_bytes.append(bytes);
    if (m_runs.empty() || m_runs.back().answer != answer)
        m_runs.push_back({ 0, answer });
    m_runs.back().bytes += bytes.size();
    if (answer)
        m_answers += bytes.size();
}

bool TerminalOutgoing::writeTo(int descriptor)
{
    while (!m_bytes.isEmpty()) {
        const ssize_t count = ::write(descriptor, m_bytes.constData(), size_t(m_bytes.size()));
        if (count > 0) {
            written(qsizetype(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // A full descriptor is no failure: the rest stays queued for a later call. This needs a
        // non-blocking descriptor.
        if (count < 0 && errno == EAGAIN)
            return true;
        return false;
    }
    return true;
}

void TerminalOutgoing::clear()
{
    m_bytes.clear();
    m_runs.clear();
    m_answers = 0;
}

void TerminalOutgoing::written(qsizetype count)
{
    m_bytes.remove(0, count);
    while (count > 0 && !m_runs.empty()) {
        Run &run = m_runs.front();
        const qsizetype taken = std::min(count, run.bytes);
        run.bytes -= taken;
        count -= taken;
        if (run.answer)
            m_answers -= taken;
        if (run.bytes == 0)
            m_runs.pop_front();
    }
}

} // namespace quenby
