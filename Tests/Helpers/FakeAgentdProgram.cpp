// fake_agentd SCRIPT
//
// A stand-in for the local agent daemon: listens on the unix socket SCRIPT names and answers
// each request as SCRIPT says (Fakes/Agentd/FakeAgentdScript.h), recording what it received.
// Runs until it is stopped.

#include "Fakes/Agentd/FakeAgentdServer.h"

#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_agentd SCRIPT\n");
        return 2;
    }
    return quenby::test::runFakeAgentd(QString::fromLocal8Bit(argv[1]));
}
