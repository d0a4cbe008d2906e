#pragma once

#include <QtGlobal>

namespace quenby {

// Drops agent-list reads that began before a local change of the list: take begin() before
// asking the platform, call wrote() on every local replacement of an agent's record, and
// apply the answer only when accepts() the value taken, so a stale read never undoes it.
class AgentListReads
{
public:
    AgentListReads() = default;

    // One more local write; the count wraps rather than overflows.
    void wrote();
    [[nodiscard]] qint64 begin() const;
    // Whether no local write happened since `read` was taken.
    [[nodiscard]] bool accepts(qint64 read) const;

    friend bool operator==(const AgentListReads &, const AgentListReads &) = default;

private:
    // Unsigned so the count wraps instead of overflowing.
    quint64 m_writes = 0;
};

} // namespace quenby
