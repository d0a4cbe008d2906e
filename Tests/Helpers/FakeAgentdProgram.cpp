// fake_agentd SCRIPT
//
// A stand-in for the local agent daemon: listens on the unix socket SCRIPT names and answers
// each request as SCRIPT says (Fakes/Agentd/FakeAgentdScript.h), recording what it received.
// Runs until it is stopped.

#include "Fakes/Agentd/FakeAgentdServer.h"

#include <QString>

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_agentd SCRIPT\n");
        return 2;
    }
    // Whoever started it (a test, or a helper program a test may kill before it can stop this)
    // takes it along when it ends: no stand-in daemon outlives its test. A parent gone before
    // the request took hold is seen as a new parent.
    const pid_t parent = getppid();
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        return 1;
    return quenby::test::runFakeAgentd(QString::fromLocal8Bit(argv[1]));
}
