#pragma once

#include "AgentWorkspace.h"
#include "Shell/AppShell.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SidebarPeek.h"

#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Quenby/Shell/ManualPeek.h"
#include "Support/ManualActionTimer.h"
#include "Support/TestClock.h"
#include "Support/VirtualSleep.h"

#include <memory>

namespace quenby::test {

// A window's navigation model over a sample platform model (or a live one with no platform
// behind it, whose waits are virtual), with boards the test sets and the peek's hide in the
// test's hand.
struct ShellFixture
{
    enum class Model { sample, live };

    // `thisMac` null takes the shared This Computer model.
    explicit ShellFixture(Model kind = Model::sample, ThisMacModel *thisMac = nullptr)
        : owned(kind == Model::sample
                ? std::make_unique<PlatformModel>()
                : std::make_unique<PlatformModel>(PlatformModel::Services { .clock = clock, .sleep = sleeps.sleep() }))
        , platform(*owned)
    {
        AppShell::Services services;
        services.platform = &platform;
        services.thisMac = thisMac;
        services.boards = FakeBoardsModel::into(boards);
        services.peek = manualPeek(clock, hide);
        shell = std::make_unique<AppShell>(workspace, std::move(services));
    }

    AgentWorkspace workspace;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    VirtualSleep sleeps { clock };
    std::unique_ptr<PlatformModel> owned;
    PlatformModel &platform;
    std::shared_ptr<ManualActionWait> hide = std::make_shared<ManualActionWait>();
    FakeBoardsModel *boards = nullptr;
    std::unique_ptr<AppShell> shell;
};

} // namespace quenby::test
