#pragma once

#include <QString>

#include <optional>

namespace quenby {

// One line of a move's progress on the command line: a group of the platform's steps with
// its state and, for the line being worked on, what the platform is doing right now.
struct ProgressLine
{
    enum class State { pending, running, done, failed };

    QString title;
    State state = State::pending;
    std::optional<QString> detail;

    friend bool operator==(const ProgressLine &, const ProgressLine &) = default;
};

} // namespace quenby
