#pragma once

#include "Terminal/TerminalCell.h"

#include <deque>
#include <optional>
#include <vector>

namespace quenby {

// The lines that scrolled off the top of a terminal's screen, oldest first, kept within a
// number of bytes: when a new line would pass it, the oldest lines go. Lines keep the width
// they had (no reflow); their blank ends are not kept.
class TerminalScrollback
{
public:
    using Line = std::vector<TerminalCell>;

    explicit TerminalScrollback(qint64 capacityBytes);

    void push(Line line);
    // The same, from cells in place: a line the capacity let go of lends its room.
    void push(const TerminalCell *begin, const TerminalCell *end);
    // The newest line, taken back (a screen growing taller shows it again).
    std::optional<Line> pop();
    void clear();

    [[nodiscard]] qsizetype size() const { return qsizetype(m_lines.size()); }
    // 0 is the oldest line kept.
    [[nodiscard]] const Line &line(qsizetype index) const { return m_lines[size_t(index)]; }
    // Lines dropped from the front since the scrollback was made: the oldest line kept is
    // the dropped()-th line ever pushed (less those popped).
    [[nodiscard]] qint64 dropped() const { return m_dropped; }
    [[nodiscard]] qint64 bytes() const { return m_bytes; }
    [[nodiscard]] qint64 capacity() const { return m_capacity; }
    void setCapacity(qint64 capacityBytes);

    // What a line counts against the capacity: the room it holds.
    [[nodiscard]] static qint64 cost(const Line &line);

private:
    void trim();

    std::deque<Line> m_lines;
    Line m_spare;
    qint64 m_capacity = 0;
    qint64 m_bytes = 0;
    qint64 m_dropped = 0;
};

} // namespace quenby
