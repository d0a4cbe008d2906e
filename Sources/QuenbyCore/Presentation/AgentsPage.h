#pragma once

#include <QString>

namespace quenby {

// What the agents page shows about the agents as a whole.
namespace AgentsPage {

// The one-line tally of live agents and the colour it is drawn in.
struct Tally
{
    // In order of urgency.
    enum class Tone { needsYou, running, resting };

    QString text;
    Tone tone = Tone::resting;

    friend bool operator==(const Tally &, const Tally &) = default;
};

} // namespace AgentsPage
} // namespace quenby
