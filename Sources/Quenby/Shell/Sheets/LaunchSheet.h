#pragma once

#include "Agentd/FolderGrant.h"
#include "Board/BoardNaming.h"
#include "Credentials/ConnectRuntime.h"
#include "Files/StartRepository.h"
#include "Placement/NewAgentLocation.h"
#include "Placement/NewAgentSheet.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformProfileSummary.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quenby {

class AppShell;
class Clock;
class KitBanner;
class KitButton;
class KitField;
class KitWrapText;
class LarkwellAccount;
class LaunchPicker;
class LaunchPlaces;
class PlatformModel;
class SheetFrame;
class SheetHead;
class ThisMacModel;
struct PlatformAgent;

// The sheet that starts a new agent: a profile, a name, a board and a place (this computer,
// another computer of the account, or the cloud) with a folder on a computer, then "Start
// agent". It creates and starts the agent through the platform, puts it into the platform
// model, remembers the place for the next sheet, closes through `done` and shows the new
// agent where it landed (its board focused on its card, else its page). A refusal's sentence
// shows in the sheet, which stays open with every choice kept.
//
// Every rule it follows is the model library's (NewAgentSheet, NewAgentLocation,
// BoardChoice, BoardNaming, StartRepository, ConnectNeed); the sheet holds only the person's
// choices (State), all of which can be forced from outside.
//
// Shown by its page in the sheet overlay (AgentsSheetHost, `top` points from the top, not
// centred). Cancel, the head's close button and Escape call `done` (an Escape with a list open
// closes that list first); Return starts the agent while "Start agent" is enabled. A launch
// runs on without the sheet: a late success still records the agent, remembers the place,
// calls `done` while the presenter lives and shows the agent.
class LaunchSheet final : public QWidget
{
    Q_OBJECT

public:
    // A place and folder to start with.
    struct Initial
    {
        NewAgentLocation::Choice location = NewAgentLocation::Choice::cloud();
        NewAgentLocation::FolderChoice folder = NewAgentLocation::FolderChoice::copy();

        friend bool operator==(const Initial &, const Initial &) = default;
    };

    struct Props
    {
        PlatformModel *model = nullptr;
        // None: a launched agent is only put into the model.
        AppShell *shell = nullptr;
        // None: this computer is not offered. Observed: its device, its folder grants and
        // whether the daemon is checking a folder; "Choose" and "Set up This Computer" go
        // through it.
        ThisMacModel *thisMac = nullptr;
        // Closes the sheet; called after a launch that gave an agent, and for Cancel.
        std::function<void()> done;
        // The board the sheet was opened from; the agent then goes onto it.
        std::optional<QString> board;
        // A profile to choose first.
        std::optional<QString> profile;
        std::optional<Initial> initial;
        // A repository to choose first, and the folder asked read-only from the start.
        std::optional<QString> repository;
        bool readOnly = false;

        // The account whose plan words the cloud's credits line; none shows no line.
        LarkwellAccount *account = nullptr;
        // This computer's name on its card when the account has no device record of it;
        // empty means the host name.
        QString thisMacName;
        // Shortens folder paths to "~"; empty means the person's home folder.
        QString home;
        // Null means the system clock.
        std::shared_ptr<Clock> clock;
        // Makes the connect sheet of a runtime the chosen profile still needs: `connected`
        // when it is connected, `close` when the sheet goes. Empty: the needs-connect banner
        // offers no button.
        std::function<QWidget *(
            ConnectRuntime runtime, std::function<void()> connected, std::function<void()> close, QWidget *parent)>
            connectSheet;
    };

    // What the sheet keeps while shown; forcible for renders and tests.
    struct State
    {
        // The chosen profile's id; empty means none.
        QString chosen;
        QString name;
        // The person typed in the name field: the name no longer follows the profile.
        bool nameEdited = false;
        std::optional<QString> boardChoice;
        bool working = false;
        std::optional<QString> failure;
        NewAgentLocation::Choice location = NewAgentLocation::Choice::cloud();
        NewAgentLocation::FolderChoice folder = NewAgentLocation::FolderChoice::copy();
        bool readOnly = false;
        std::optional<ConnectRuntime> connecting;
        std::optional<QString> repository;
        bool connectingGitHub = false;
        bool savingProfile = false;

        friend bool operator==(const State &, const State &) = default;
    };

    static constexpr qreal width = 580;
    static constexpr qreal listedWidth = 600;
    static constexpr int spacing = 14;
    static constexpr int sides = 18;
    static constexpr int ends = 16;
    // How far below the page's top its overlay hangs the sheet.
    static constexpr qreal top = 30;

    explicit LaunchSheet(Props props, QWidget *parent = nullptr);
    ~LaunchSheet() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] const State &state() const { return m_state; }
    void forceState(State state);

    // ---- Computed afresh on every read ------------------------------------------------------
    [[nodiscard]] NewAgentSheet::Mode mode() const;
    [[nodiscard]] QList<NewAgentLocation::Option> options() const;
    [[nodiscard]] QList<NewAgentSheet::Card> cards() const;
    [[nodiscard]] QList<NewAgentLocation::FolderOption> folders() const;
    [[nodiscard]] PlatformPlacement placement() const;
    [[nodiscard]] std::optional<PlatformProfileSummary> summary() const;
    [[nodiscard]] std::optional<BoardNaming::Suggestion> suggestion() const;
    // The chosen place can take an agent now.
    [[nodiscard]] bool usable() const;
    [[nodiscard]] StartRepository::Access repositoryAccess() const;
    // The runtime still to connect before the chosen profile can start at the chosen place.
    [[nodiscard]] std::optional<ConnectRuntime> needed() const;
    // "Start agent" is enabled.
    [[nodiscard]] bool canLaunch() const;
    // The line beside the footer's buttons.
    [[nodiscard]] QString placeNote() const;
    [[nodiscard]] std::optional<QString> thisDevice() const;
    // The name as it is sent: without spaces and tabs at either end; none when nothing is left.
    [[nodiscard]] static std::optional<QString> sentName(const QString &name);

    // ---- Operations ------------------------------------------------------------------------
    // Fills the choices from the inputs, the models and the remembered place.
    void setUp();
    // Starts the new agent; answers once the platform has and the sheet's state is written.
    // Does not check canLaunch() (the button does).
    QCoro::Task<void> launch();
    // Switches the chosen profile to the account's GitHub connection.
    QCoro::Task<void> useAccount();
    // Opens GitHub's connect page through the platform model.
    QCoro::Task<void> connectGitHub();
    // Has this computer's model ask for a folder and share it; a refusal shows in the sheet
    // only (the model's folder failure is taken from it).
    QCoro::Task<void> choose();

    // What the person does, as the controls do it.
    void chooseProfile(const QString &id);
    void chooseBoard(const std::optional<QString> &id);
    void chooseLocation(const NewAgentLocation::Choice &location);
    void chooseFolder(const NewAgentLocation::FolderChoice &folder);
    void setReadOnly(bool readOnly);
    void typeName(const QString &name);
    void chooseRepository(const std::optional<QString> &repository);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;

    [[nodiscard]] SheetFrame *frame() const { return m_frame; }
    [[nodiscard]] SheetHead *head() const { return m_head; }
    [[nodiscard]] LaunchPicker *profileField() const { return m_profile; }
    [[nodiscard]] KitField *nameField() const { return m_name; }
    // Null while no boards are offered.
    [[nodiscard]] LaunchPicker *boardField() const;
    [[nodiscard]] LaunchPlaces *places() const { return m_places; }
    // Null unless a repository can be chosen for the profile.
    [[nodiscard]] LaunchPicker *repositoryField() const;
    // The failure line; hidden while there is none.
    [[nodiscard]] KitWrapText *failureLine() const { return m_failure; }
    [[nodiscard]] KitBanner *repositoryBanner() const { return m_repositoryBanner; }
    [[nodiscard]] KitBanner *connectBanner() const { return m_connectBanner; }
    [[nodiscard]] KitWrapText *noteLine() const { return m_note; }
    // The line shown while the daemon checks a folder; hidden otherwise.
    [[nodiscard]] KitWrapText *askingLine() const { return m_asking; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *startButton() const { return m_start; }
    // The connect sheet while one is open.
    [[nodiscard]] QWidget *connectSheet() const { return m_connectSheet; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Request;
    static QCoro::Task<void> send(QPointer<LaunchSheet> self, QPointer<QObject> presenter,
        QPointer<PlatformModel> model, QPointer<AppShell> shell, Request request, std::function<void()> done);

    void build();
    void refresh();
    void replace();
    void dismiss();
    void pressStart();
    void setUpThisComputer();
    // The reactions to a changed profile and place.
    void profileChanged();
    void locationChanged();
    void refreshPickers(const NewAgentSheet::Mode &shown, const std::optional<PlatformProfileSummary> &profile);
    void refreshPlaces(const NewAgentSheet::Mode &shown, bool listed, const StartRepository::Access &access);
    void refreshBanners(const StartRepository::Access &access, const std::optional<PlatformProfileSummary> &profile);
    void refreshRepository(const StartRepository::Access &access);
    void refreshConnectSheet();
    void refreshFooter(const NewAgentSheet::Mode &shown);

    Props m_props;
    State m_state;
    SheetFrame *m_frame = nullptr;
    SheetHead *m_head = nullptr;
    QWidget *m_content = nullptr;
    LaunchPicker *m_profile = nullptr;
    KitField *m_name = nullptr;
    LaunchPicker *m_board = nullptr;
    LaunchPlaces *m_places = nullptr;
    LaunchPicker *m_repository = nullptr;
    KitBanner *m_repositoryBanner = nullptr;
    KitWrapText *m_failure = nullptr;
    KitBanner *m_connectBanner = nullptr;
    KitWrapText *m_note = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_start = nullptr;
    KitWrapText *m_asking = nullptr;
    QPointer<QWidget> m_connectSheet;
    // The GitHub connection as last seen, for the reaction to its change.
    std::optional<bool> m_githubConnected;
    bool m_setUp = false;
    // This computer's grants (their revision) and folder check as last drawn.
    std::pair<quint64, bool> m_thisMacShown;
    // The account's repositories were asked for once a repository could be chosen.
    bool m_reposAsked = false;
};

} // namespace quenby
