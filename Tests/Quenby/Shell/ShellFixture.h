#pragma once

#include "AgentWorkspace.h"
#include "Shell/AppShell.h"
#include "Shell/PlatformModel.h"
#include "Shell/SidebarPeek.h"

#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Support/ManualActionTimer.h"
#include "Support/TestClock.h"

#include <memory>

namespace quenby::test {

// A window's navigation model over a sample platform model, with boards the test sets and
// the peek's hide in the test's hand.
struct ShellFixture
{
    ShellFixture()
    {
        AppShell::Services services;
        services.platform = &platform;
        services.boards = [this](PlatformModel &, QObject *parent) {
            boards = new FakeBoardsModel(parent);
            return boards;
        };
        services.peek = [this](QObject *parent) {
            SidebarPeek::Services peek;
            peek.clock = clock;
            peek.timer = [this] { return std::make_unique<ManualActionTimer>(hide); };
            return new SidebarPeek(std::move(peek), parent);
        };
        shell = std::make_unique<AppShell>(workspace, std::move(services));
    }

    AgentWorkspace workspace;
    PlatformModel platform;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<ManualActionWait> hide = std::make_shared<ManualActionWait>();
    FakeBoardsModel *boards = nullptr;
    std::unique_ptr<AppShell> shell;
};

} // namespace quenby::test
