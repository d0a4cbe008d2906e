#pragma once

namespace quenby {

// The window size of a terminal, as the platform's terminal stream takes it.
struct TerminalSize
{
    int cols = 80;
    int rows = 24;

    // The size `fd` reports; 80 by 24 when it is no terminal or reports 0 columns or 0 rows.
    [[nodiscard]] static TerminalSize of(int fd);

    friend bool operator==(const TerminalSize &, const TerminalSize &) = default;
};

} // namespace quenby
