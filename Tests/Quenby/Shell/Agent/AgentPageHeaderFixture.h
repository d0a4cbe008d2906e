/*
 * Builds a ready-filled world for tests of the agent page's header bar. The constructor wires the
 * shell to the models held here, then fills the boards, this computer's status, the devices and
 * the agents. A test picks one of the ids and calls props(), which looks the agent up in the model
 * and returns the bar's inputs with callbacks that record calls here rather than act. Those
 * callbacks and the model pointers refer back to this object, so it must stay in place and outlive
 * any props made from it.
 */
#pragma once

#include "AgentWorkspace.h"
#include "Board/PlatformBoard.h"
#include "Placement/MoveCapability.h"
#include "Shell/Agent/AgentPageHeaderBar.h"
#include "Shell/AppShell.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SidebarPeek.h"
#include "Shell/Models/ThisMacModel.h"
#include "Design/WorkspaceFont.h"

#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Quenby/Shell/ManualPeek.h"
#include "Support/JsonText.h"
#include "Support/ManualActionTimer.h"
#include "Support/TestClock.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// A sample platform model with the header's agents, a window shell over it with two boards,
// a This Computer model paired as `hereDevice`, and a header bar whose actions are counted.
struct AgentPageHeaderWorld
{
    // These ids are written out again as plain text in the constructor's JSON, so an id changed
    // here has to change there too. Otherwise listed() finds no agent for it and props() quietly
    // describes an unlisted one.
    static constexpr QStringView running = u"agt-00000000e001";
    static constexpr QStringView archived = u"agt-00000000e002";
    static constexpr QStringView ended = u"agt-00000000e003";
    static constexpr QStringView onAway = u"agt-00000000e004";
    static constexpr QStringView codex = u"agt-00000000e005";
    static constexpr QStringView hereDevice = u"dev-00000000e0d1";
    static constexpr QStringView awayDevice = u"dev-00000000e0d2";
    static constexpr QStringView launchBoard = u"brd-00000000e0b1";

    // Fixed so that ages come out the same on every run: the running agent's copy was updated at
    // 15:29 UTC, one minute before this.
    static QDateTime now() { return QDateTime(QDate(2026, 3, 12), QTime(15, 30), QTimeZone::utc()); }

    AgentPageHeaderWorld()
    {
        WorkspaceFont::registerUnbundled();
        AppShell::Services services;
        services.platform = &model;
        services.thisMac = &thisMac;
        // boards starts out null and is called through below, so it has to be filled by the time
        // the shell is built.
        services.boards = FakeBoardsModel::into(boards);
        services.peek = manualPeek(clock, hide);
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        boards->setBoards({ PlatformBoard(launchBoard.toString(), u"Launch week"_s),
            PlatformBoard(u"brd-00000000e0b2"_s, u"Upkeep"_s) });
        // Giving this computer the id of the device named Desk makes the archived agent's
        // placement local to it, while the agent placed on Attic sits on another computer.
        ThisMacStatus status;
        status.device = hereDevice.toString();
        status.showsInSidebar = true;
        thisMac.setStatus(status);

        const PlatformModel::Context context(model);
        // Desk is online and Attic is not, so the agent on Attic covers a computer that isn't
        // answering.
        context.setDevices({ *PlatformDevice::fromJSON(json(R"({"id": "dev-00000000e0d1", "name": "Desk",
                                 "online": true})")),
            *PlatformDevice::fromJSON(json(R"({"id": "dev-00000000e0d2", "name": "Attic", "online": false})")) });
        context.setMoves(MoveCapability::fromJSON(json(R"({"supports": ["managed", "folder"]})")));
        // The agents differ in what the header depends on: running in the cloud with a board and a
        // ready copy, archived on this computer, terminated, idle on the offline computer, and
        // running another runtime.
        context.publishAgents({
            agent(R"({"id": "agt-00000000e001", "name": "Scout", "state": "running",
                "runtime": {"type": "claude-code", "version": "1.0"}, "placement": {"target": "cloud"},
                "board": "brd-00000000e0b1", "presync": {"device": "dev-00000000e0d1", "state": "ready",
                    "updatedAt": "2026-03-12T15:29:00Z", "monthShare": 0.004}})"),
            agent(R"({"id": "agt-00000000e002", "name": "Archivist", "state": "archived",
                "runtime": {"type": "claude-code", "version": "1.0"},
                "placement": {"target": "local", "device": "dev-00000000e0d1"}})"),
            agent(R"({"id": "agt-00000000e003", "name": "Finished", "state": "terminated",
                "runtime": {"type": "claude-code", "version": "1.0"}, "placement": {"target": "cloud"}})"),
            agent(R"({"id": "agt-00000000e004", "name": "Lighthouse keeper", "state": "idle",
                "runtime": {"type": "opencode", "version": "2.1"},
                "placement": {"target": "local", "device": "dev-00000000e0d2"}})"),
            agent(R"({"id": "agt-00000000e005", "name": "Coder", "state": "running",
                "runtime": {"type": "codex", "version": "0.9"}, "placement": {"target": "cloud"}})"),
        });
    }

    // The text must be one that fromJSON accepts, because the result is dereferenced without a
    // check.
    static PlatformAgent agent(const QByteArray &text) { return *PlatformAgent::fromJSON(json(text)); }

    // Returns a copy of the agent as the model has it now, or nullopt for an unknown id, which is
    // how a test gets a page for an agent that isn't listed.
    [[nodiscard]] std::optional<PlatformAgent> listed(QStringView id) const
    {
        for (const PlatformAgent &each : model.agents()) {
            if (each.id == id)
                return each;
        }
        return std::nullopt;
    }

    // The bar's props for the agent with `id` (listed or not), with every action counted.
    AgentPageHeaderBar::Props props(QStringView id)
    {
        AgentPageHeaderBar::Props made;
        made.id = id.toString();
        // A snapshot: a later publishAgents() does not reach props already made, so call props()
        // again after changing the model.
        made.agent = listed(id);
        made.model = &model;
        made.thisMac = &thisMac;
        made.shell = shell.get();
        made.seedNow = now();
        // The files tab is left out, so the third and last tab is web.
        made.tabs = { AgentPageTab::chat, AgentPageTab::shell, AgentPageTab::web };
        made.back = [this] { ++backs; };
        made.start = [this] { ++starts; };
        made.chooseMode = [this](AgentChatMode mode) { modes.append(mode); };
        made.choose = [this](AgentPageTab tab) { chosen.append(tab); };
        made.togglePanelFull = [this] { ++fulls; };
        made.more.restart = [this] { ++restarts; };
        made.more.board = [this](const QString &board) { boardPicks.append(board); };
        made.more.presync = [this](bool on) { presyncs.append(on); };
        made.more.end = [this] { ++ends; };
        return made;
    }

    AgentWorkspace workspace;
    // The peek is given this clock and the wait below as shared pointers, so a test holds the same
    // objects the peek was built with.
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<ManualActionWait> hide = std::make_shared<ManualActionWait>();
    ThisMacModel thisMac;
    PlatformModel model;
    FakeBoardsModel *boards = nullptr;
    // Declared after the workspace, the models and the peek's clock, so it is destroyed before the
    // objects it was given.
    std::unique_ptr<AppShell> shell;

    // Each callback from props() adds one to its counter or appends its argument to its list, so
    // the lists also keep the order of the calls.
    int backs = 0;
    int starts = 0;
    int fulls = 0;
    int restarts = 0;
    int ends = 0;
    QList<AgentChatMode> modes;
    QList<AgentPageTab> chosen;
    QStringList boardPicks;
    QList<bool> presyncs;
};

} // namespace quenby::test
