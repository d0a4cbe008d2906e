/*
 * Steps a dictation through its phases, refusing any step that does not fit the current one, and
 * numbers the runs.
 */
#include "Dictation/CaptureGate.h"

namespace quenby {

std::optional<quint64> CaptureGate::begin()
{
    if (m_phase != Phase::idle)
        return std::nullopt;
    ++m_generation;
    m_phase = Phase::preparing;
    return m_generation;
}

bool CaptureGate::prepared(quint64 generation)
{
    if (generation != m_generation || m_phase != Phase::preparing)
        return false;
    m_phase = Phase::recording;
    return true;
}

bool CaptureGate::finish()
{
    if (m_phase != Phase::recording)
        return false;
    m_phase = Phase::finishing;
    return true;
}

void CaptureGate::reset()
{
    // After begin gives 1, a reset moves to 2, so a late prepared(1) is refused; the next begin
    // gives 3.
    ++m_generation;
    m_phase = Phase::idle;
}

} // namespace quenby
