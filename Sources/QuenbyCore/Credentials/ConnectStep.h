#pragma once

#include <QString>

namespace quenby {

// One row of the step list the connect sheet shows while a sign-in runs.
struct ConnectStep
{
    enum class State { done, now, later };

    QString title;
    State state = State::later;

    friend bool operator==(const ConnectStep &, const ConnectStep &) = default;
};

} // namespace quenby
