/*
 * Lines join at the back of a queue, and trimming takes the oldest from the front while the byte
 * total is over capacity. That total is the sum of the queued lines' costs, so whatever adds or
 * removes a line adjusts it. The last line trimmed waits outside the total, its room for the next
 * push from cells.
 */
#include "TerminalScrollback.h"

namespace quenby {

TerminalScrollback::TerminalScrollback(qint64 capacityBytes)
    : m_capacity(capacityBytes)
{ }

qint64 TerminalScrollback::cost(const Line &line)
{
    return qint64(sizeof(Line)) + qint64(line.capacity() * sizeof(TerminalCell));
}

void TerminalScrollback::push(Line line)
{
    while (!line.empty() && line.back().blank() && !line.back().has(TerminalCell::continuation))
        line.pop_back();
    // With 100 cells left, room for up to 129 is kept and more is given back, since cost counts
    // room.
    if (line.capacity() > line.size() + line.size() / 4 + 4)
        line.shrink_to_fit();
    m_bytes += cost(line);
    m_lines.push_back(std::move(line));
    trim();
}

void TerminalScrollback::push(const TerminalCell *begin, const TerminalCell *end)
{
    const size_t size = size_t(end - begin);
    Line line;
    // Only a room near the size is taken, so a short line never holds a long one's room.
    if (m_spare.capacity() >= size && m_spare.capacity() <= size + size / 4 + 4)
        line = std::move(m_spare);
    line.assign(begin, end);
    // Emptied before the push, whose trim may leave a dropped line here for the next call.
    m_spare = Line();
    push(std::move(line));
}

std::optional<TerminalScrollback::Line> TerminalScrollback::pop()
{
    if (m_lines.empty())
        return std::nullopt;
    Line line = std::move(m_lines.back());
    m_lines.pop_back();
    m_bytes -= cost(line);
    return line;
}

void TerminalScrollback::clear()
{
    // Cleared lines count as dropped, popped ones do not.
    m_dropped += qint64(m_lines.size());
    m_lines.clear();
    m_bytes = 0;
}

void TerminalScrollback::setCapacity(qint64 capacityBytes)
{
    m_capacity = capacityBytes;
    trim();
}

void TerminalScrollback::trim()
{
    while (m_bytes > m_capacity && !m_lines.empty()) {
        // Costed before the move takes its room away; a line dearer than the whole capacity goes
        // too, even the newest.
        m_bytes -= cost(m_lines.front());
        m_spare = std::move(m_lines.front());
        m_lines.pop_front();
        ++m_dropped;
    }
}

} // namespace quenby
