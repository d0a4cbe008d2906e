#pragma once

#include <QList>

#include <chrono>

#include <sys/types.h>

namespace quenby::test::FakeShellJobs {

// What the stand-in's shells start, however it detaches, stays this process's to end.
//
// A job started in an agent's shell with `&` runs in a process group of its own (the shell has
// job control), and one started through setsid or a double fork leaves the shell's session as
// well: ending the shell's group reaches neither, and once the shell ends the job would be
// handed to the system's first process and outlive the stand-in, holding its port and its
// folder. As a child subreaper this process is handed every such orphan of its own descendants
// instead, so at its end it still finds them.

// Makes this process a child subreaper; false when the system refuses.
[[nodiscard]] bool adopt();

// The living processes below this one (its children, the orphans handed to it and theirs),
// parents before their children.
[[nodiscard]] QList<pid_t> below();

// Ends every process below this one: its children, the orphans handed to it and theirs. Each
// is asked with SIGTERM (and SIGCONT, so a stopped one hears it), given up to `grace` to end,
// then killed; every child is reaped. Repeats while new ones come up (a job that forked as it
// ended), a few rounds at most. Answers how many processes it found.
int endAll(std::chrono::milliseconds grace);

} // namespace quenby::test::FakeShellJobs
