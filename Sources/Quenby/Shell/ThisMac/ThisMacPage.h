#pragma once

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
// moc reads "linux", one of the device kinds, as the compiler's old platform macro.
#ifndef Q_MOC_RUN
#include "Platform/Devices.h"
#endif
#include "Presentation/DeleteWords.h"
#include "Shell/ThisMac/ThisMacDeviceRow.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QMessageBox;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace quenby {

class AppShell;
class Clock;
class KitBanner;
class KitDeleteDialog;
class KitEmptyPanel;
class LarkwellAccount;
class LibraryMeta;
class PageHead;
class PlatformModel;
class FolderConfirmView;
class ThisMacDevicesTable;
class ThisMacCommandsSection;
class ThisMacDisconnectDialog;
class ThisMacFoldersSection;
class ThisMacModel;
class ThisMacReadyBoxes;
class ThisMacStatePanel;

// The window's page of this computer as a host of agents. Under the "Devices" head it shows,
// before set-up, the invitation to set it up (with the account's other computers when there
// are any); afterwards the account's computers with this one first, this computer's head, the
// state panel with the next action and, once it is attached to the account, what it offers
// (agents here, runtimes, disk) and the notice that local agents sleep with it. Over the page
// lie its dialogs: disconnecting this computer, removing another, confirming a moved folder,
// and the two questions the model asks (a folder refused, another account's agents here).
//
// Everything shown is read from the models; every change goes through the model. The page
// keeps only its dialogs' and popovers' state, follows each change of the models and draws
// again only the parts whose words changed (the devices table only the rows that changed).
// While shown it counts as one of the model's watchers.
class ThisMacPage final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ThisMacModel *model = nullptr;
        PlatformModel *platform = nullptr;
        AppShell *shell = nullptr;
        // The signed-in account, for "Connect to …"; none names no one.
        LarkwellAccount *account = nullptr;
        // Null means the system clock ("Last seen …", "Checked …").
        std::shared_ptr<Clock> clock;
    };

    enum class Body { invitation, main };

    explicit ThisMacPage(Props props, QWidget *parent = nullptr);
    ~ThisMacPage() override;

    // The phases in which this computer is attached to the account.
    [[nodiscard]] static bool attached(ThisMacStatus::Phase phase);
    // The removal question for another computer of the account.
    [[nodiscard]] static DeleteWords removalWords(const PlatformDevice &device);
    // The state cell of another computer: "Online", "Never connected" or "Last seen " and how
    // long ago.
    [[nodiscard]] static QString seen(bool online, const std::optional<QDateTime> &lastSeen, const QDateTime &now);
    // The items of this computer's row menu in `phase`.
    [[nodiscard]] static QList<RowAction> headerMenu(ThisMacStatus::Phase phase);

    // ---- Page state ---------------------------------------------------------------------
    [[nodiscard]] bool removeFiles() const { return m_removeFiles; }
    [[nodiscard]] const std::optional<FolderGrant> &confirmingFolder() const { return m_confirmingFolder; }
    // A folder row asks to confirm `grant` (the folders section's confirm).
    void confirmFolder(std::optional<FolderGrant> grant);
    [[nodiscard]] bool explaining() const { return m_explaining; }
    [[nodiscard]] bool choosingAgent() const { return m_choosingAgent; }
    [[nodiscard]] const std::optional<PlatformDevice> &removingMac() const { return m_removingMac; }
    // Whether the page counts as a watcher now.
    [[nodiscard]] bool watching() const { return m_watching; }

    // A row's menu item was chosen (this computer's or another's, by the row's id).
    void choose(const QString &row, const RowAction &action);

    // ---- The parts, for tests -------------------------------------------------------------
    [[nodiscard]] Body body() const { return m_body; }
    [[nodiscard]] PageHead *head() const { return m_head; }
    [[nodiscard]] KitEmptyPanel *emptyPanel() const { return m_empty; }
    [[nodiscard]] QLabel *invitationFailure() const { return m_inviteFailure; }
    // The devices table of the body shown; null when it shows none.
    [[nodiscard]] ThisMacDevicesTable *devicesTable() const;
    [[nodiscard]] LibraryMeta *checkedLabel() const;
    [[nodiscard]] QLabel *introduction() const { return m_intro; }
    // The state panel, ready boxes and away banner while they show, else null.
    [[nodiscard]] ThisMacStatePanel *statePanel() const;
    [[nodiscard]] ThisMacReadyBoxes *readyBoxes() const;
    [[nodiscard]] KitBanner *awayBanner() const;
    // The folders and host-command sections while they show, else null.
    [[nodiscard]] ThisMacFoldersSection *foldersSection() const;
    [[nodiscard]] ThisMacCommandsSection *commandsSection() const;
    [[nodiscard]] ThisMacDisconnectDialog *disconnectDialog() const;
    [[nodiscard]] KitDeleteDialog *removalDialog() const;
    [[nodiscard]] QWidget *folderSheet() const { return m_folderSheet.data(); }
    // The folder confirmation inside the sheet, while it shows.
    [[nodiscard]] FolderConfirmView *folderConfirmView() const;
    [[nodiscard]] QMessageBox *folderAlert() const;
    [[nodiscard]] QMessageBox *replaceAlert() const;
    // How many times the parts were drawn again since the page was made.
    [[nodiscard]] int redraws() const { return m_redraws; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void drawInvitation();
    void drawMain();
    void drawHead();
    void drawOverlays();
    void placeOverlays();
    void buildInvitation();
    void buildMain();
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] std::optional<QString> email() const;
    [[nodiscard]] QList<ThisMacDeviceRow::Look> looks(bool invitation) const;
    [[nodiscard]] QList<PlatformDevice> otherMacs() const;

    // What the devices table is worked out from. The lists are kept shared with the models',
    // so telling an unchanged reading from a new one costs nothing however long they are.
    struct TableInputs
    {
        bool invitation = false;
        QList<PlatformDevice> devices;
        std::optional<QString> device;
        QString macName;
        QString macOS;
        std::optional<QString> chip;
        QList<PlatformAgent> agents;
        QString badge;
        ThisMacStatus::BadgeTone tone = ThisMacStatus::BadgeTone::soft;
        ThisMacStatus::Phase phase = ThisMacStatus::Phase::unsupported;
        bool working = false;
        // "Last seen …" is worked out again at least once a minute of the page's clock.
        qint64 minute = 0;

        friend bool operator==(const TableInputs &, const TableInputs &) = default;
    };

    [[nodiscard]] TableInputs tableInputs(bool invitation) const;
    // Hands `table` its rows unless the inputs read as they did last time.
    void drawTable(ThisMacDevicesTable &table, bool invitation);

    Props m_props;
    std::shared_ptr<Clock> m_clock;
    std::optional<TableInputs> m_drawnTable;

    bool m_removeFiles = false;
    std::optional<FolderGrant> m_confirmingFolder;
    bool m_explaining = false;
    bool m_choosingAgent = false;
    std::optional<PlatformDevice> m_removingMac;
    bool m_watching = false;

    Body m_body = Body::invitation;
    bool m_bodyChosen = false;
    PageHead *m_head = nullptr;
    QStackedLayout *m_stack = nullptr;

    // The invitation.
    QWidget *m_invitation = nullptr;
    QVBoxLayout *m_inviteColumn = nullptr;
    KitEmptyPanel *m_empty = nullptr;
    QLabel *m_inviteFailure = nullptr;
    ThisMacDevicesTable *m_others = nullptr;

    // The main layout.
    QScrollArea *m_scroll = nullptr;
    ThisMacDevicesTable *m_devices = nullptr;
    QWidget *m_headRow = nullptr;
    LibraryMeta *m_checked = nullptr;
    QLabel *m_intro = nullptr;
    ThisMacStatePanel *m_panel = nullptr;
    ThisMacReadyBoxes *m_ready = nullptr;
    KitBanner *m_away = nullptr;
    QWidget *m_sections = nullptr;
    ThisMacFoldersSection *m_folders = nullptr;
    ThisMacCommandsSection *m_commands = nullptr;

    QPointer<ThisMacDisconnectDialog> m_disconnect;
    QPointer<KitDeleteDialog> m_removal;
    QPointer<QWidget> m_folderSheet;
    QPointer<QMessageBox> m_folderAlert;
    QPointer<QMessageBox> m_replaceAlert;
    int m_redraws = 0;
};

} // namespace quenby
