#pragma once

#include "AgentWorkspace.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformSupport.h"
#include "Shell/AppShell.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/SidebarPeek.h"
#include "Shell/Models/ThisMacModel.h"

#include "Board/FakeBoardsModel.h"
#include "Support/ManualActionTimer.h"
#include "Support/TestClock.h"

#include <QStringList>

#include <memory>

namespace quenby::test {

// A profiles model that records which profiles were opened.
class RecordingProfilesModel final : public ProfilesModel
{
public:
    using ProfilesModel::ProfilesModel;

    QCoro::Task<void> open(QString profile) override
    {
        opened.append(profile);
        setSelected(profile);
        co_return;
    }

    QStringList opened;
};

// The models the window's chrome reads, filled by hand: a seeded platform model (no
// services), a boards double, a This Computer model of its own, a shell that remembers
// nothing, dictation preferences in memory, a crumb store of its own, and a peek on a test
// clock whose pending hide fires only when the test says.
class ShellWindowWorld
{
public:
    ShellWindowWorld()
    {
        AppShell::Services services;
        services.platform = &platform;
        services.thisMac = &thisMac;
        services.boards = FakeBoardsModel::into(boards);
        services.profiles = [this](PlatformModel &model, QObject *parent) {
            profiles = new RecordingProfilesModel(model, parent);
            return profiles;
        };
        services.peek = [this](QObject *parent) {
            SidebarPeek::Services made;
            made.clock = clock;
            made.timer = [this]() -> std::unique_ptr<ActionTimer> {
                hides.append(std::make_shared<ManualActionWait>());
                return std::make_unique<ManualActionTimer>(hides.last());
            };
            return new SidebarPeek(std::move(made), parent);
        };
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        dictation = std::make_unique<AppState>(
            AppState::Options { .activateServices = false, .preferences = &preferences, .readsPermissions = false });
    }

    [[nodiscard]] PlatformModel::Context context() { return PlatformModel::Context(platform); }

    // The platform offers agents.
    void offer() { context().setSupport(PlatformSupport::present({})); }

    static PlatformAgent agent(const QString &id, const QString &name)
    {
        return PlatformAgent { .id = id, .name = name, .state = PlatformAgentState::running };
    }

    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    // The waits of the peek's pending hides, in the order they were made.
    QList<std::shared_ptr<ManualActionWait>> hides;
    AgentWorkspace workspace;
    PlatformModel platform;
    ThisMacModel thisMac;
    MarketplaceCrumb crumbs;
    Preferences preferences;
    FakeBoardsModel *boards = nullptr;
    RecordingProfilesModel *profiles = nullptr;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<AppState> dictation;
};

} // namespace quenby::test
