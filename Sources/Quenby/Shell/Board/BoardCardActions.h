#pragma once

#include "Board/BoardCardMenu.h"
#include "Board/BoardCardState.h"
#include "Board/PlatformBoard.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/AgentPageTab.h"
#include "Platform/EndedAgentStart.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Board/AgentCardMenu.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace quenby {

class AgentConfirmDialog;
class AgentSettingsSheet;
class AgentsSheetHost;
class AppShell;
class BoardModel;
class KitBanner;
class LarkwellAccount;
class PlatformModel;
struct AgentCardContent;

// What a board page does for its agent cards: the cards' action buttons and menu choices, the
// restart of an ended agent, and the pieces they open over the page: the move sheet, the
// agent's settings sheet, the end dialog, the delete dialog and the banner of a refused
// restart with its offer to start in the cloud.
//
// Each piece shows while its field holds an agent and clears its own field. The end dialog
// sits on a scrim whose click closes it unless the end runs; Cancel closes it at once and the
// end goes on. An end, a delete or a sheet that answers late clears its field only while the
// field still names its agent, so it never closes what was opened since for another one. A
// move or settings sheet whose agent leaves the platform's list is closed.
//
// Platform and board calls run as tasks nobody awaits or cancels: they hold the models and
// this object weakly, so a call started from a page that has gone still writes into the
// models, and into this object only while it lives.
//
// Main thread only.
class BoardCardActions final : public QObject
{
    Q_OBJECT

public:
    // A pending move: the agent and the destination picked in the card's menu.
    struct Moving
    {
        QString agent;
        PlatformPlacement to;

        friend bool operator==(const Moving &, const Moving &) = default;
    };

    // A refused restart of an ended agent.
    struct StartRefused
    {
        PlatformAgent agent;
        EndedAgentStart::Refusal refusal;
    };

    struct Props
    {
        QPointer<AppShell> shell;
        QPointer<BoardModel> board;
        QPointer<PlatformModel> platform;
        // Opens the billing pages; none opens nothing.
        QPointer<LarkwellAccount> account;
    };

    static constexpr qreal sheetTop = 30;
    static constexpr int bannerWidth = 520;
    static constexpr int bannerTop = 16;
    static constexpr qreal bannerSize = 12.5;

    // Lays its pieces over `page`, which owns them; this is owned by `parent`.
    BoardCardActions(QWidget &page, Props props, QObject *parent = nullptr);
    ~BoardCardActions() override;

    // ---- What cards call ---------------------------------------------------------------------

    void act(BoardCardState::Action action, const PlatformAgent &agent);
    // `board` is read for moveToBoard alone.
    void choose(const BoardCardMenu::Item &item, const PlatformAgent &agent, const std::optional<PlatformBoard> &board);
    // Starts the ended agent again (in the cloud with `cloud`); a refusal shows in the banner,
    // a start removes the banner.
    void startEnded(const PlatformAgent &agent, bool cloud);

    // The callbacks a card of that content is given: they call act() and choose() with the
    // content's agent, and do nothing without content.
    [[nodiscard]] std::function<void(BoardCardState::Action)> actFor(const std::optional<AgentCardContent> &content);
    [[nodiscard]] AgentCardMenu::Choose chooseFor(const std::optional<AgentCardContent> &content);

    // ---- State ---------------------------------------------------------------------------------

    [[nodiscard]] const std::optional<PlatformAgent> &ending() const { return m_ending; }
    void setEnding(std::optional<PlatformAgent> agent);
    // The end of the agent in `ending` runs.
    [[nodiscard]] bool endSaving() const;
    // Every agent whose end was confirmed here and has not answered yet.
    [[nodiscard]] const QSet<QString> &endsRunning() const { return m_endsRunning; }
    [[nodiscard]] const std::optional<PlatformAgent> &deleting() const { return m_deleting; }
    void setDeleting(std::optional<PlatformAgent> agent);
    [[nodiscard]] const std::optional<StartRefused> &startRefused() const { return m_startRefused; }
    void setStartRefused(std::optional<StartRefused> refused);
    [[nodiscard]] const std::optional<Moving> &moving() const { return m_moving; }
    void setMoving(std::optional<Moving> moving);
    [[nodiscard]] const std::optional<QString> &settingsFor() const { return m_settingsFor; }
    void setSettingsFor(std::optional<QString> agent);

    // A sheet or dialog of the cards covers the page (the banner does not).
    [[nodiscard]] bool covering() const;

    // ---- The end dialog's answers ------------------------------------------------------------

    // Closes the dialog; an end under way goes on.
    void cancelEnd();
    // Ends the agent of the dialog; nothing while its end already runs.
    void confirmEnd();
    // A click beside the dialog: Cancel, unless the end runs.
    void scrimClicked();

    // ---- The pieces, while they show ---------------------------------------------------------
    // Defined out of line: the pieces are only declared here, and reading a guarded pointer
    // needs the whole type.

    [[nodiscard]] AgentsSheetHost *endHost() const;
    [[nodiscard]] AgentConfirmDialog *endDialog() const;
    [[nodiscard]] AgentsSheetHost *deleteHost() const;
    [[nodiscard]] AgentConfirmDialog *deleteDialog() const;
    [[nodiscard]] AgentsSheetHost *moveHost() const;
    [[nodiscard]] QWidget *moveSheet() const;
    [[nodiscard]] AgentSettingsSheet *settingsSheet() const;
    [[nodiscard]] KitBanner *refusedBanner() const;

Q_SIGNALS:
    void coveringChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The platform's first record of that id.
    [[nodiscard]] std::optional<PlatformAgent> listed(const QString &id) const;
    [[nodiscard]] std::optional<QString> thisDevice() const;
    void openAgent(const PlatformAgent &agent, AgentPageTab tab) const;
    // Fields changed: the pieces follow, and the covering is told when it changed.
    void follow();
    void followEnd();
    void followDelete();
    void followMove();
    void followSettings();
    void followBanner();
    void placeBanner();
    void stack();
    // The agent list changed: a sheet whose agent is gone closes.
    void agentsChanged();

    static QCoro::Task<void> starting(QPointer<PlatformModel> platform, QPointer<BoardModel> board, QString agent);
    static QCoro::Task<void> startingEnded(
        QPointer<BoardCardActions> self, QPointer<PlatformModel> platform, PlatformAgent agent, bool cloud);
    static QCoro::Task<std::optional<QString>> endingAgent(
        QPointer<BoardCardActions> self, QPointer<BoardModel> board, PlatformAgent agent);

    QPointer<QWidget> m_page;
    Props m_props;

    std::optional<PlatformAgent> m_ending;
    QSet<QString> m_endsRunning;
    std::optional<PlatformAgent> m_deleting;
    std::optional<StartRefused> m_startRefused;
    std::optional<Moving> m_moving;
    std::optional<QString> m_settingsFor;
    bool m_covering = false;

    // Children of the page, which may take them down before this.
    QPointer<AgentsSheetHost> m_endHost;
    QPointer<AgentsSheetHost> m_deleteHost;
    QPointer<AgentsSheetHost> m_moveHost;
    QPointer<AgentSettingsSheet> m_settingsSheet;
    QPointer<KitBanner> m_banner;
    // What each piece was made for, so a change of agent makes it anew.
    std::optional<QString> m_endShown;
    std::optional<QString> m_deleteShown;
    std::optional<Moving> m_moveShown;
    std::optional<QString> m_settingsShown;
    std::optional<std::pair<QString, EndedAgentStart::Refusal>> m_bannerShown;
};

} // namespace quenby
