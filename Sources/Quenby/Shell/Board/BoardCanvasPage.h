#pragma once

#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgentState.h"
#include "Shell/Board/AgentCard.h"
#include "Support/Pause.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <stop_token>

namespace quenby {

class AgentsSheetHost;
class AppShell;
class BoardCardActions;
class BoardAddSlot;
class BoardEmptyPanel;
class BoardModel;
class BoardOpenings;
class BoardPageBanners;
class BoardPageContents;
struct BoardCard;
class BoardSurfaceModel;
class CanvasSurface;
class LarkwellAccount;
class LinesLayer;
class TeamRunLabels;
class TeamRunDialogs;

// A board's page: the banners over the board's canvas, its cards with their content, the add
// panel or button in the canvas's corner, the empty board's call to action and the launch
// sheet. While it shows it keeps the board's models in step with the platform (the board
// record, the cards of the agents on it, their conversations), carries out the shell's
// requests for this board (bring an agent into view, open the add panel), keeps the agent
// list current and finds out once whether the agents' files can be browsed.
class BoardCanvasPage final : public QWidget
{
    Q_OBJECT

public:
    // Asks whether the files of `agent` can be browsed; none while it cannot be told.
    using FilesAsk = std::function<QCoro::Task<std::optional<bool>>(QString agent, std::stop_token stop)>;

    // What the page is given beside its board and shell. Renders fix the clock and credits.
    struct Inputs
    {
        // The account whose plan words the credits and whose billing pages the cards open;
        // none has no plan and offers nothing there.
        LarkwellAccount *account = nullptr;
        std::optional<QDateTime> now;
        std::optional<CreditsMeter::State> credits;
        std::optional<QDateTime> renews;
        // The files question; empty asks the platform's files service.
        FilesAsk filesSupported;
        // The pauses between file questions; empty takes the platform model's.
        Sleep sleep;
        // The dictation owner the cards' message boxes offer; none shows no microphone.
        ChatDictation *dictation = nullptr;
    };

    // One launch of the launch sheet; a fresh id for every launch.
    struct LaunchTarget
    {
        QUuid id;
        std::optional<QString> profile;

        friend bool operator==(const LaunchTarget &, const LaunchTarget &) = default;
    };

    // The pauses between two file questions while no answer came, the last repeating.
    static const QList<std::chrono::milliseconds> filesDelays;
    static constexpr qreal launchTop = 40;

    BoardCanvasPage(const QString &board, AppShell &shell, QWidget *parent = nullptr);
    BoardCanvasPage(const QString &board, AppShell &shell, Inputs inputs, QWidget *parent = nullptr);
    ~BoardCanvasPage() override;

    // Renders: a profile whose launch sheet every board page opens as it appears.
    [[nodiscard]] static std::optional<QString> &renderLaunch();

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] CanvasSurface &surface() const { return *m_surface; }
    [[nodiscard]] BoardModel *board() const;
    [[nodiscard]] LinesLayer *lines() const { return m_lines; }
    [[nodiscard]] TeamRunLabels *runLabels() const { return m_runLabels; }
    // The team runs' questions, sheets and saves over the canvas.
    [[nodiscard]] TeamRunDialogs *runDialogs() const { return m_runDialogs; }
    // The cards' actions and menu choices, with the sheets, dialogs and banner they open.
    [[nodiscard]] BoardCardActions *cardActions() const { return m_cardActions; }
    // The derived values and the card content table.
    [[nodiscard]] BoardPageContents &contents() const { return *m_contents; }
    [[nodiscard]] BoardPageBanners *banners() const { return m_banners; }
    // Which of the board's conversations are open and which wait (the cards in view first).
    [[nodiscard]] BoardOpenings *openings() const { return m_openings; }
    [[nodiscard]] BoardAddSlot *addSlot() const;
    // The empty board's call to action; hidden while the board has cards or its panel is open.
    [[nodiscard]] BoardEmptyPanel *emptyPanel() const { return m_empty; }
    [[nodiscard]] AgentsSheetHost *launchHost() const { return m_launchHost; }

    [[nodiscard]] const std::optional<LaunchTarget> &launching() const { return m_launching; }
    void setLaunching(std::optional<LaunchTarget> launching);

    // ---- The page's operations ---------------------------------------------------------------

    // Hands the listed board record to the board and lines models and reconciles the cards
    // with the platform's agents.
    void sync();
    // Keeps one conversation per reachable agent on the board and has the board watch them,
    // opening them a few at a time, the cards in view first.
    void connectConversations();
    // The agents of the board's conversations in the order they open: the cards in view first,
    // then the rest by their distance from the view.
    [[nodiscard]] QStringList inViewFirst(QStringList agents) const;
    // Carries out the shell's request to bring an agent of this board into view.
    void focus();
    // Opens the add panel when the shell asked for it for this board.
    void openAdd();
    // Whether something covers the board (the search palette, a sheet, a dialog).
    [[nodiscard]] bool covering() const;
    // The add button's action: opens the add panel, or for the board being created hands
    // over to the shell, which creates the board and opens it with its panel.
    void add();

Q_SIGNALS:
    void launchingChanged();
    void coveringChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setWatching(bool watching);
    [[nodiscard]] QWidget *agentCard(const BoardCard &card);
    // What the agent card of `card` is given now, its content from the page's table.
    [[nodiscard]] AgentCard::Props cardProps(const BoardCard &card) const;
    // Gives the built cards what changed: the selection alone, or their content.
    void refreshCards(bool content);
    // The banners, the canvas's asking words and the empty board panel, from the models now.
    void refreshPage();
    void refreshAdd();
    void placeEmpty();
    void updateCovering();
    void appear();
    [[nodiscard]] static QCoro::Task<void> pageTask(QPointer<BoardCanvasPage> self, std::stop_token stop);
    [[nodiscard]] static QCoro::Task<void> checkFiles(QPointer<BoardCanvasPage> self, std::stop_token stop);

    QString m_id;
    Inputs m_inputs;
    QPointer<AppShell> m_shell;
    QPointer<BoardModel> m_board;
    BoardSurfaceModel *m_model = nullptr;
    CanvasSurface *m_surface = nullptr;
    // Owned by the canvas's scene, so it lives exactly as long as the canvas.
    LinesLayer *m_lines = nullptr;
    // A child of the canvas; its pills and tabs are widgets over the canvas's viewport.
    TeamRunLabels *m_runLabels = nullptr;
    TeamRunDialogs *m_runDialogs = nullptr;
    BoardCardActions *m_cardActions = nullptr;
    bool m_watching = false;

    BoardPageContents *m_contents = nullptr;
    BoardPageBanners *m_banners = nullptr;
    BoardOpenings *m_openings = nullptr;
    // The states of the agents the board keeps conversations with, as connectConversations found them.
    QHash<QString, PlatformAgentState> m_held;
    // The person dismissed the words of the conversations waiting; they show again once all open.
    bool m_openingDismissed = false;
    QPointer<BoardAddSlot> m_addSlot;
    BoardEmptyPanel *m_empty = nullptr;
    AgentsSheetHost *m_launchHost = nullptr;
    std::optional<LaunchTarget> m_launching;
    // The listed record sync() last handed on; a new one syncs again.
    std::optional<PlatformBoard> m_synced;
    bool m_covering = false;
    bool m_appeared = false;
    // Stops the page's task (the files question) when the page leaves the screen.
    std::optional<std::stop_source> m_task;
};

} // namespace quenby
