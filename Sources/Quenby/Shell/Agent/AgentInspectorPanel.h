#pragma once

#include "Agentd/FolderGrant.h"
#include "Board/BoardsSupport.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentInspector.h"
#include "Presentation/AgentRestart.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QMessageBox;

namespace quenby {

class AgentInspectorActions;
class FitOrScroll;
class AgentInspectorFacts;
class AgentInspectorHeader;
class AgentInspectorKept;
class AgentInspectorPlace;
class AgentInspectorSteps;
class AgentTeamLine;
class AppShell;
class Clock;
class KitBanner;
class KitWrapText;
class LarkwellAccount;
class PlatformModel;
class SidePanelCard;

// The side panel of the agents page for the one agent chosen there ("agent-inspector"): a
// fixed-width card with who the agent is and its state, the steps of a move under way, the box
// about an ended agent's saved files, its facts, its settings notice, where it runs, the team
// it belongs to, and at the bottom the buttons that act on it.
//
// Everything shown is worked out afresh (AgentInspector::content) from the platform model's
// record of the agent, the model's lists and the shell's boards and This Computer models,
// whenever any of them publishes; the panel keeps no copy of platform data. The agent given is
// the one chosen: the model's current record with its id is drawn, and once the model lists no
// agent with that id the card says so and offers nothing.
//
// Its own state is small and can be forced from outside: a cancel of the agent's move asked
// here and still running, the restart question on screen, and the sentence of the last start
// that failed, shown in coral under the buttons until the next button is pressed. All three
// belong to the agent chosen and are dropped when another is chosen.
class AgentInspectorPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        PlatformModel *model = nullptr;
        AppShell *shell = nullptr;
        // The host's answers to Move, End and Delete (the move sheet and the two dialogs).
        std::function<void()> move;
        std::function<void()> end;
        std::function<void()> deleteAgent;
        // The host's own start of an ended agent; empty starts it through the model.
        std::function<void()> startEnded;
        // The signed-in account, whose plan decides the credits; null counts as no plan.
        LarkwellAccount *account = nullptr;
        // Null means the system clock.
        std::shared_ptr<Clock> clock;
        // This computer's folder grants, which name the folder a local agent works in.
        QList<FolderGrant> grants;
        // Makes the agent's settings notice lines (restart needed, setup problems); shown only
        // while the agent's notice has one of them. Empty shows none.
        std::function<QWidget *(const PlatformAgent &, PlatformModel &)> settingsLines;
        // What renders fix: the current time, the boards, the agent's last saved version and
        // the time zone. None takes the live value.
        std::optional<QDateTime> now;
        std::optional<BoardsSupport> boards;
        std::optional<AgentInspector::SavedVersion> lastSaved;
        std::optional<QTimeZone> zone;
    };

    static constexpr qreal cardWidth = 356;
    static constexpr int inset = 20;
    static constexpr int spacing = 16;
    static constexpr QStringView unlisted = u"This agent isn't on this account any more.";

    explicit AgentInspectorPanel(Props props, QWidget *parent = nullptr);
    ~AgentInspectorPanel() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // ---- View state ------------------------------------------------------------------------

    // A cancel of the agent's move asked from this panel is under way.
    [[nodiscard]] bool cancelling() const { return m_cancelling; }
    void setCancelling(bool cancelling);
    // The restart question on screen; setting none closes it without restarting.
    [[nodiscard]] const std::optional<AgentRestart::Confirm> &confirmingRestart() const { return m_confirmingRestart; }
    void setConfirmingRestart(std::optional<AgentRestart::Confirm> confirm);

    // ---- What is drawn -----------------------------------------------------------------------

    // The model's record of the chosen agent; none once the model lists no agent with its id.
    [[nodiscard]] std::optional<PlatformAgent> currentAgent() const;
    // The content last drawn; none while the agent is not listed.
    [[nodiscard]] const std::optional<AgentInspector> &content() const { return m_content; }
    // Whether a restart of the agent is under way in the model.
    [[nodiscard]] bool restarting() const;

    [[nodiscard]] SidePanelCard *card() const { return m_card; }
    [[nodiscard]] AgentInspectorHeader *header() const { return m_header; }
    [[nodiscard]] AgentInspectorActions *actions() const { return m_actions; }
    // The restart question while it is up; null otherwise.
    [[nodiscard]] QMessageBox *restartAlert() const { return m_alert; }

    // Runs an action as its button does.
    void run(const AgentInspector::Action &action);
    // Works the content out again and redraws.
    void refresh();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void observe();
    // The agent list changed: the panel is drawn again only when what it shows of its agent
    // did, so another agent's change leaves every pixel of it alone.
    void refreshForList();
    [[nodiscard]] AgentInspector contentOf(const PlatformAgent &agent) const;
    void placeBody();
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] QTimeZone zone() const;
    void showSettingsLines(const PlatformAgent &agent);
    void runStart(const PlatformAgent &agent);
    void runCancelMove(const PlatformAgent &agent);
    void runRestart(const PlatformAgent &agent);

    static QCoro::Task<void> starting(QPointer<PlatformModel> model, QString id);
    static QCoro::Task<void> cancellingMove(
        QPointer<AgentInspectorPanel> self, QPointer<PlatformModel> model, QString id, QString move);
    static QCoro::Task<void> restartingAgent(QPointer<PlatformModel> model, QString id);

    Props m_props;
    bool m_cancelling = false;
    std::optional<AgentRestart::Confirm> m_confirmingRestart;
    std::optional<AgentInspector> m_content;
    // The record the panel was drawn from last, and whether there was one.
    std::optional<std::optional<PlatformAgent>> m_drawnFrom;

    QList<QMetaObject::Connection> m_observed;
    SidePanelCard *m_card = nullptr;
    QWidget *m_body = nullptr;
    FitOrScroll *m_fit = nullptr;
    AgentInspectorHeader *m_header = nullptr;
    AgentInspectorSteps *m_steps = nullptr;
    AgentInspectorKept *m_kept = nullptr;
    AgentInspectorFacts *m_facts = nullptr;
    QWidget *m_settings = nullptr;
    QPointer<QWidget> m_settingsLines;
    QString m_settingsAgent;
    AgentInspectorPlace *m_place = nullptr;
    AgentTeamLine *m_teamLine = nullptr;
    KitBanner *m_moveBanner = nullptr;
    KitWrapText *m_note = nullptr;
    KitWrapText *m_gone = nullptr;
    AgentInspectorActions *m_actions = nullptr;
    QMessageBox *m_alert = nullptr;
};

} // namespace quenby
