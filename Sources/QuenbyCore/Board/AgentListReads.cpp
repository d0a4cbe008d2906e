/*
 * Compares the write count taken before a read with the count at its answer.
 */
#include "AgentListReads.h"

namespace quenby {

void AgentListReads::wrote()
{
    ++m_writes;
}

qint64 AgentListReads::begin() const
{
    return static_cast<qint64>(m_writes);
}

bool AgentListReads::accepts(qint64 read) const
{
    return read == begin();
}

} // namespace quenby
