#pragma once

#include "Account/AccountUser.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Terminal/AgentShells.h"
#include "Shell/Terminal/AgentTerminals.h"

#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/HelperProgram.h"
#include "TerminalSessionWorld.h"

#include <QFile>

#include <memory>

namespace quenby::test {

// What the agent's terminal and shell tabs are tested with: terminal sessions of a test
// world, the fake platform with one agent, a platform model signed in to it, and the two
// registries of the tabs made for this test alone.
struct AgentTabsWorld
{
    TerminalSessionWorld terminal;
    FakePlatform fake;
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    std::unique_ptr<PlatformModel> platform;
    // A platform model that can make no client: nothing is configured.
    PlatformModel unconfigured { PlatformModel::Services {} };
    AgentShells shells;
    AgentTerminals terminals;

    AgentTabsWorld()
    {
        PlatformModel::Services services;
        services.origin = [this] { return fake.origin(); };
        services.user = [] { return AccountUser { u"person-a"_s, std::nullopt, std::nullopt }; };
        services.token = []() -> QCoro::Task<QString> { co_return u"test-token"_s; };
        platform = std::make_unique<PlatformModel>(std::move(services));
        useBinary(script(u"exit-7"_s, "exit 7\n"));
    }

    // An executable shell script in the world's folder.
    [[nodiscard]] QString script(const QString &name, const QByteArray &body) const
    {
        const QString path = terminal.dir.write(name, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

    // A stand-in for this executable in command-line mode: it takes the words a tab's attach
    // command passes ("--larkwell", the folder, "attach", the agent and its options) and runs
    // the attach command itself against the fake platform, signed in with a fixed token.
    [[nodiscard]] QString attachingBinary() const
    {
        const QByteArray helper = helperProgram(u"attach_bridge_helper"_s).toUtf8();
        return script(u"larkwell"_s,
            "[ \"$1\" = --larkwell ] && [ \"$3\" = attach ] || exit 64\nshift 3\nagent=\"$1\"\nshift\nexec '" + helper
                + "' '" + fake.origin().toString().toUtf8() + "' \"$agent\" \"$@\"\n");
    }

    void useBinary(const QString &binary)
    {
        shells.setServices({ .terminal = terminal.services(), .binary = binary, .home = terminal.dir.path() });
        terminals.setServices({ .terminal = terminal.services(), .binary = binary, .home = terminal.dir.path() });
    }

    // Terminals made from now on cannot start: without the runtimes' setup there is no
    // environment to start a program in.
    void failStarts()
    {
        AgentShells::Services shellServices = shells.services();
        shellServices.terminal.setup = nullptr;
        shells.setServices(std::move(shellServices));
        AgentTerminals::Services terminalServices = terminals.services();
        terminalServices.terminal.setup = nullptr;
        terminals.setServices(std::move(terminalServices));
    }

    [[nodiscard]] static PlatformAgent agent(
        const QString &id, PlatformAgentState state = PlatformAgentState::running, const QString &name = u"Scout"_s)
    {
        PlatformAgent made;
        made.id = id;
        made.name = name;
        made.state = state;
        return made;
    }
};

} // namespace quenby::test
