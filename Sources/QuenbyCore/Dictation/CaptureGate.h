#pragma once

#include <QtGlobal>

#include <optional>

namespace quenby {

// The phase of the current dictation, with a generation that tells an asynchronous step
// whether it still belongs to the dictation it was started for: every reset makes the running
// dictation's generation stale.
class CaptureGate
{
public:
    enum class Phase { idle, preparing, recording, finishing };

    // From idle: a new generation, now preparing. None (and no change) otherwise.
    std::optional<quint64> begin();
    // The microphone is ready for `generation`: recording, when it is still current and
    // preparing.
    bool prepared(quint64 generation);
    // From recording to finishing.
    bool finish();
    void reset();

    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] quint64 generation() const { return m_generation; }

private:
    Phase m_phase = Phase::idle;
    quint64 m_generation = 0;
};

} // namespace quenby
