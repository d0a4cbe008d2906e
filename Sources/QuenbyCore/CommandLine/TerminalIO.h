#pragma once

#include <QString>

#include <functional>

#include <unistd.h>

namespace quenby {

// The terminal a command works on, as descriptors, so tests can hand in a pseudo-terminal or
// a socket pair in place of the process's own standard streams.
struct TerminalIO
{
    // Keys; put into raw mode while attached when it is a terminal.
    int input = STDIN_FILENO;
    // Terminal output; its window size is the one sent to the platform.
    int output = STDOUT_FILENO;
    // The command's own messages.
    int error = STDERR_FILENO;
    // Asks a yes/no question whose default is no and answers the person's choice; the
    // terminal is back in its own mode while it asks. Absent: the answer is no.
    std::function<bool(QString question)> ask;
};

} // namespace quenby
