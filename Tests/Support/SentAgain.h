#pragma once

#include <QString>

#include <functional>
#include <iostream>

namespace quenby::test {

// A step of real input sent to another program (a click, keys, a drag) until what it does
// shows. A window that has just come up, or a loaded machine's X server, may lose an event as
// a person's first click can go unnoticed; a step that changed nothing is harmless to send
// again, so it is, after a generous while, and the last try waits for its effect as long as
// the caller's last patience allows (for the suite's waits: as long as it takes).
namespace SentAgain {

// How often a step whose effect never shows is sent, and how long each try but the last waits
// for it: generous, since sending again answers an event the window never saw, not a slow
// machine.
inline constexpr int tries = 3;
inline constexpr int patienceMs = 15'000;

// Sends with `send(attempt)` until `landed(patience)` gives what the step does (a true or
// filled `Effect`). `send` answers false when what it aims at is gone, which an earlier try
// that landed late explains: its effect is then waited for. What `landed` gave last.
template<typename Effect>
Effect until(const QString &what, const std::function<bool(int attempt)> &send,
    const std::function<Effect(int patience)> &landed, int lastPatienceMs)
{
    for (int attempt = 1; attempt <= tries; ++attempt) {
        // An earlier try may have landed late.
        if (attempt > 1) {
            if (Effect effect = landed(0))
                return effect;
        }
        if (!send(attempt))
            return attempt > 1 ? landed(lastPatienceMs) : Effect {};
        const bool last = attempt == tries;
        if (Effect effect = landed(last ? lastPatienceMs : patienceMs))
            return effect;
        if (!last)
            std::cerr << what.toStdString() << " showed nothing in " << patienceMs / 1000 << " s; sending it again\n";
    }
    return Effect {};
}

} // namespace SentAgain
} // namespace quenby::test
