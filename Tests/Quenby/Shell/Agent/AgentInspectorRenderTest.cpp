/*
 * Draws the agent inspector panel, the restart question and the end and delete dialogs to images,
 * with light checks on text and size. InspectorRenderWorld fills a PlatformModel with three agents
 * and builds an AppShell over it, and its panel() turns one agent id into a panel. renderSheetPage
 * lays a dialog over a small page and saves it once per appearance. The time and zone given to the
 * panels are fixed, so the pictures don't depend on when or where they are drawn.
 */
#include "Shell/Agent/AgentInspectorPanel.h"

#include "AgentWorkspace.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"
#include "Placement/PlatformMove.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Agent/AgentRestartAlert.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/DeleteAgentDialog.h"
#include "Shell/Agent/EndAgentDialog.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/SidebarPeek.h"
#include "Shell/Models/ThisMacModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include "Quenby/Shell/Board/FakeBoardsModel.h"
#include "Quenby/Shell/ManualPeek.h"
#include "Support/JsonText.h"
#include "Support/ManualActionTimer.h"
#include "Support/RenderSheet.h"
#include "Support/TestClock.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// These ids are written out again inside the JSON in InspectorRenderWorld, so a change here has to
// be made there too, or panel() finds no agent for the id.
const QString kRenderMoving = u"agt-00000000d001"_s;
const QString kRenderEnded = u"agt-00000000d002"_s;
const QString kRenderRestarting = u"agt-00000000d003"_s;
const QString kRenderDevice = u"dev-00000000d0d1"_s;

// Set 40 seconds after the sample move's createdAt (15:29:20 to 15:30:00), so its elapsed time is
// measured to a fixed point.
QDateTime renderNow()
{
    return QDateTime(QDate(2026, 3, 12), QTime(15, 30), QTimeZone::utc());
}

// Dereferences the parse result without a check, so text must be a record that fromJSON accepts.
PlatformAgent renderAgent(const QByteArray &text)
{
    return *PlatformAgent::fromJSON(json(text));
}

// A sample platform model holding the three agents of the renders, and a window shell over it
// with one board and its team run.
struct InspectorRenderWorld
{
    InspectorRenderWorld()
    {
        WorkspaceFont::registerUnbundled();
        AppShell::Services services;
        services.platform = &model;
        services.thisMac = &thisMac;
        // The member boards starts out null; setBoards below relies on it pointing at the fake by
        // then.
        services.boards = FakeBoardsModel::into(boards);
        services.peek = manualPeek(clock, hide);
        shell = std::make_unique<AppShell>(workspace, std::move(services));

        PlatformBoard board(u"brd-00000000d0b1"_s, u"Launch week"_s);
        TeamRun run;
        run.id = u"trn-00000000d0r1"_s;
        run.team = u"tea-00000000d0t1"_s;
        run.board = board.id;
        run.name = u"Reviewers"_s;
        run.agents = QStringList { kRenderMoving, kRenderRestarting };
        board.runs = { run };
        boards->setBoards({ board });

        const PlatformModel::Context context(model);
        PlatformTeam team;
        team.id = u"tea-00000000d0t1"_s;
        team.name = u"Reviewers"_s;
        context.setTeams({ team });
        context.setProfiles({ { u"prf-00000000d0p1"_s, u"Builder"_s } });
        context.setDevices({ *PlatformDevice::fromJSON(json(R"({"id": "dev-00000000d0d1", "name": "Studio",
            "online": true})")) });
        // One record for each panel state: the first carries an unfinished move from cloud to
        // local, the second is terminated, and the third is merely idle, so its restart shows only
        // through setRestartsUnderWay below.
        context.publishAgents({
            renderAgent(R"({"id": "agt-00000000d001", "name": "Scout", "state": "moving",
                "profile": {"id": "prf-00000000d0p1"}, "runtime": {"type": "claude-code", "version": "1.0.3"},
                "placement": {"target": "cloud"}, "board": "brd-00000000d0b1", "teamRun": "trn-00000000d0r1",
                "move": {"id": "mv-00000000d0m1", "state": "running",
                    "to": {"target": "local", "device": "dev-00000000d0d1"}}})"),
            renderAgent(R"({"id": "agt-00000000d002", "name": "Archivist", "state": "terminated",
                "profile": {"id": "prf-00000000d0p1"}, "runtime": {"type": "codex", "version": "0.9"},
                "placement": {"target": "local", "device": "dev-00000000d0d1"},
                "createdAt": "2026-02-20T10:00:00Z", "updatedAt": "2026-03-10T17:45:00Z"})"),
            renderAgent(R"({"id": "agt-00000000d003", "name": "Lighthouse keeper", "state": "idle",
                "profile": {"id": "prf-00000000d0p1"}, "runtime": {"type": "opencode", "version": "2.1"},
                "placement": {"target": "local", "device": "dev-00000000d0d1"},
                "board": "brd-00000000d0b1", "teamRun": "trn-00000000d0r1"})"),
        });
        // The agent's own record gives the move just a state and a destination. The step times
        // come from this followed move with the same id: checked 2 s after the start, prepared at
        // 11 s, paused at 20 s and nothing later.
        context.setFollowing(
            { { kRenderMoving, *PlatformMove::fromJSON(json(R"({"id": "mv-00000000d0m1", "agent": "agt-00000000d001",
                "from": {"target": "cloud"}, "to": {"target": "local", "device": "dev-00000000d0d1"},
                "state": "running", "step": "paused", "createdAt": "2026-03-12T15:29:20Z",
                "steps": [{"step": "checked", "at": "2026-03-12T15:29:22Z"},
                    {"step": "prepared", "at": "2026-03-12T15:29:31Z"},
                    {"step": "paused", "at": "2026-03-12T15:29:40Z"}]})")) } });
        context.setRestartsUnderWay({ kRenderRestarting });
    }

    // Looks the agent up by id, so an id that was not published leaves props.agent at its default.
    // The panel has no parent yet and is given pointers to the model and shell, so this world has
    // to outlive it.
    AgentInspectorPanel *panel(const QString &id)
    {
        AgentInspectorPanel::Props props;
        for (const PlatformAgent &agent : model.agents()) {
            if (agent.id == id)
                props.agent = agent;
        }
        props.model = &model;
        props.shell = shell.get();
        props.clock = clock;
        props.now = renderNow();
        props.zone = QTimeZone::utc();
        // Only the ended agent gets a saved version, stamped 17:40, five minutes before the
        // updatedAt in its record.
        if (id == kRenderEnded)
            props.lastSaved
                = AgentInspector::SavedVersion { QDateTime(QDate(2026, 3, 10), QTime(17, 40), QTimeZone::utc()),
                      u"end"_s };
        return new AgentInspectorPanel(std::move(props));
    }

    // The order matters: members are destroyed from the bottom up, so the shell goes first, while
    // the workspace, the clock and the models it was given still exist.
    AgentWorkspace workspace;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<ManualActionWait> hide = std::make_shared<ManualActionWait>();
    ThisMacModel thisMac;
    PlatformModel model;
    FakeBoardsModel *boards = nullptr;
    std::unique_ptr<AppShell> shell;
};

// A page of the agents page's size with a dialog over it, drawn in both appearances.
void renderSheetPage(const QString &name, const QSize &size, const std::function<QWidget *()> &sheet)
{
    // Each appearance gets a new page and dialog, built while its pin is in force. The saved names
    // end in the appearance, as in agent-end-dialog-narrow-light@2x.
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const KitMotion::Pin still(false);
        QWidget page;
        page.setAttribute(Qt::WA_DontShowOnScreen);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(28, 24, 28, 24);
        QLabel *title = new QLabel(u"Agents"_s);
        title->setFont(WorkspaceFont::font(22, QFont::DemiBold));
        column->addWidget(title);
        column->addStretch(1);
        page.resize(size);
        page.show();
        AgentsSheetHost::agentsSheet(page, true, 72, false, sheet);
        // Lets pending layout and show events run first; otherwise the grab could catch the dialog
        // before it has its place.
        QCoreApplication::processEvents();
        QImage image = RenderSheet::grab(page, 2);
        RenderSheet::save(image, u"%1-%2@2x"_s.arg(name, appearance == Appearance::light ? u"light"_s : u"dark"_s));
        EXPECT_FALSE(image.isNull());
    }
}

} // namespace

TEST(AgentInspectorRenderTest, ThePanelMovingEndedAndRestarting)
{
    // Draws the panels twice: at their own height, then each filling a host 860 high, which shows
    // how the content behaves with room to spare.
    for (const bool tall : { false, true }) {
        SCOPED_TRACE(tall);
        InspectorRenderWorld world;
        RenderSheet sheet(tall ? u"agent-inspector-tall"_s : u"agent-inspector"_s, 3);
        for (const QString &id : { kRenderMoving, kRenderEnded, kRenderRestarting }) {
            AgentInspectorPanel *panel = world.panel(id);
            QWidget *piece = panel;
            if (tall) {
                piece = new QWidget;
                piece->setFixedHeight(860);
                (new QVBoxLayout(piece))->setContentsMargins(0, 0, 0, 0);
                piece->layout()->addWidget(panel);
            }
            sheet.add(id == kRenderMoving ? u"moving"_s : id == kRenderEnded ? u"ended"_s : u"restarting"_s, piece);
            // An empty panel could still give a picture, so the content is checked apart from the
            // drawing.
            ASSERT_TRUE(panel->content().has_value());
        }
        const QImage image = sheet.renderAll();
        EXPECT_GT(image.width(), 3 * 356);
    }
}

TEST(AgentInspectorRenderTest, TheRestartQuestionAsAPlainWidget)
{
    RenderSheet sheet(u"agent-restart-alert"_s);
    QMessageBox *box = AgentRestartAlert::make(
        { u"Restart Scout?"_s,
            { u"It’s in the middle of a turn. Restarting stops that turn."_s,
                u"Its machine starts again from its saved work and runs its startup commands. The conversation stays."_s },
            u"Restart"_s },
        nullptr);
    // A message box is a window of its own by default. Making it a plain widget before it is added
    // lets it be laid out and grabbed as part of the sheet.
    box->setWindowFlags(Qt::Widget);
    sheet.add(u"restart"_s, box);
    sheet.renderChecked();
    // The question, what restarting does and the action all show.
    EXPECT_TRUE(showsText(sheet.page(), u"Restart Scout?"_s));
    EXPECT_TRUE(showsText(sheet.page(), u"Restarting stops that turn."_s));
    EXPECT_TRUE(showsText(sheet.page(), u"The conversation stays."_s));
}

TEST(AgentInspectorRenderTest, TheEndAndDeleteDialogsWhileWorking)
{
    InspectorRenderWorld world;
    // Index 1 is Archivist, the terminated agent, as long as the model keeps the order of
    // publishAgents.
    const PlatformAgent ended = world.model.agents().at(1);
    // Two sizes, two dialogs and two appearances give eight images.
    for (const auto &[suffix, size] :
        { std::pair { u"narrow"_s, QSize(480, 560) }, std::pair { u"wide"_s, QSize(1080, 700) } }) {
        renderSheetPage(u"agent-end-dialog-"_s + suffix, size, [&] {
            auto *dialog = new EndAgentDialog({ ended, &world.model, {} });
            // Set before the dialog is handed over, so its first paint already shows the working
            // state.
            dialog->setEnding(true);
            return dialog;
        });
        renderSheetPage(u"agent-delete-dialog-"_s + suffix, size, [&] {
            auto *dialog = new DeleteAgentDialog({ ended, &world.model, {} });
            dialog->setDeleting(true);
            return dialog;
        });
    }
}
