#pragma once

#include <chrono>

namespace quenby::test {

// How long a test waits for what the program it drives will do: as long as that takes, however
// slow the machine (a sanitized build, a busy computer). A wait ends on the program's state (a
// line it prints, a socket it opens, its exit), and only the suite's own time limit (ctest's
// TIMEOUT) stands against a true hang. An explicit limit is for a test that means a time:
// "nothing happens within this long".
inline constexpr std::chrono::milliseconds untilDone = std::chrono::milliseconds::max();
// The same for Qt's waits that take milliseconds (QProcess, QDeadlineTimer): -1 is forever.
inline constexpr int untilDoneMs = -1;

} // namespace quenby::test
