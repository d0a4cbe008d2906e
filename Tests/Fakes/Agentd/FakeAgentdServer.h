#pragma once

#include <QString>

namespace quenby::test {

// The fake daemon's own loop, run by the program "fake_agentd": reads the script at
// `scriptPath` (FakeAgentdScript.h), listens on its socket, prints "ready" and a line feed on
// standard output once it accepts connections, and serves each connection on a thread of
// its own until the process is stopped. Prints "ended" and a line feed each time a
// connection is over and recorded. Gives a non-zero exit status when it cannot start.
int runFakeAgentd(const QString &scriptPath);

} // namespace quenby::test
