#pragma once

#include "AgentWorkspace.h"
#include "Shell/Agent/AgentInspectorActions.h"
#include "Shell/Agent/AgentInspectorPanel.h"
#include "Shell/Board/PlatformBoardsModel.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/SidebarPeek.h"
#include "Shell/Models/ThisMacModel.h"

#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Quenby/Shell/ManualPeek.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/ManualActionTimer.h"
#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QJsonObject>
#include <QTimeZone>

#include <memory>

namespace quenby::test {

// The side panel over the fake platform: a probed model, a window shell around it with boards
// the test sets and a This Computer model of its own, and a panel for one listed agent whose
// host answers (move, end, delete, start of an ended agent) are counted.
class AgentInspectorFixture : public PlatformAreaFixture
{
public:
    static QDateTime fixedNow() { return QDateTime(QDate(2026, 3, 12), QTime(15, 30), QTimeZone::utc()); }

    // The model after a probe of the platform as set up so far, and the shell over it.
    PlatformModel &liveShell()
    {
        PlatformModel &made = live();
        AppShell::Services services;
        services.platform = &made;
        services.thisMac = &thisMac;
        services.boards = [this](PlatformModel &platform, QObject *parent) -> BoardsModel * {
            if (platformBoards) {
                platformBoardsModel = new PlatformBoardsModel(platform, parent);
                return platformBoardsModel;
            }
            boardsModel = new FakeBoardsModel(parent);
            return boardsModel;
        };
        services.peek = manualPeek(clock, hide);
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        return made;
    }

    [[nodiscard]] std::optional<PlatformAgent> listedAgent(const QString &id) const
    {
        for (const PlatformAgent &agent : model->agents()) {
            if (agent.id == id)
                return agent;
        }
        return std::nullopt;
    }

    // The panel for the listed agent, laid out at its own height; `startEnded` gives the host
    // its own start of an ended agent.
    AgentInspectorPanel &showPanel(const QString &id, bool startEnded = false)
    {
        AgentInspectorPanel::Props props;
        props.agent = listedAgent(id).value_or(PlatformAgent {});
        props.agent.id = id;
        props.model = model.get();
        props.shell = shell.get();
        props.move = [this] { ++moves; };
        props.end = [this] { ++ends; };
        props.deleteAgent = [this] { ++deletes; };
        if (startEnded)
            props.startEnded = [this] { ++startsEnded; };
        props.clock = clock;
        props.zone = QTimeZone::utc();
        panel = std::make_unique<AgentInspectorPanel>(std::move(props));
        layOut(*panel, panel->sizeHint().width());
        return *panel;
    }

    // The panel's button titled `title`, or null.
    [[nodiscard]] KitButton *button(const QString &title) const
    {
        for (KitButton *shown : panel->actions()->buttons()) {
            if (shown->props().title == title)
                return shown;
        }
        return nullptr;
    }

    [[nodiscard]] QStringList titles() const
    {
        QStringList shown;
        for (KitButton *button : panel->actions()->buttons())
            shown.append(button->props().title);
        return shown;
    }

    // Deletes what the panel put away (buttons replaced while their click ran, and the like).
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void click(KitButton *target)
    {
        ASSERT_NE(target, nullptr);
        target->click();
    }

    AgentWorkspace workspace;
    ThisMacModel thisMac;
    std::shared_ptr<ManualActionWait> hide = std::make_shared<ManualActionWait>();
    FakeBoardsModel *boardsModel = nullptr;
    // Set before liveShell(): the shell gets the application's boards model over the fake
    // platform instead of the double.
    bool platformBoards = false;
    PlatformBoardsModel *platformBoardsModel = nullptr;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<AgentInspectorPanel> panel;
    int moves = 0;
    int ends = 0;
    int deletes = 0;
    int startsEnded = 0;
};

} // namespace quenby::test
