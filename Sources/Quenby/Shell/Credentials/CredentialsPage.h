#pragma once

#include "Agentd/AgentdCredentialItem.h"
#include "Credentials/CredentialGroup.h"
#include "Credentials/CredentialInspector.h"
#include "Credentials/CredentialsFilter.h"
#include "Library/LibraryViews.h"
#include "Presentation/DeleteWords.h"
#include "Presentation/RowAction.h"
#include "Shell/Credentials/ConnectSheetHost.h"
#include "Shell/Credentials/CredentialHead.h"
#include "Shell/Credentials/CredentialValueSheet.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quenby {

class AgentsPanelSlot;
class AppShell;
class ConnectPanel;
class CredentialRowView;
class CredentialSidePanel;
class CredentialsPageModel;
class DefaultsStore;
class FilePicker;
class KitBanner;
class KitDeleteDialog;
class KitEmptyPage;
class KitNarrowScroll;
class KitPanel;
class LibraryGrid;
class LibraryPills;
class LibraryTools;
class PageHead;
class PlatformModel;
class SidePanelCard;
class ThisMacModel;
class UrlOpener;

// The window's Credentials page: the head with the layout switch and "Add credential", the
// notices (the last failure, the runtimes to connect, GitHub, the credentials saved on this
// computer before it was paired again), the search, kind and sort tools, the pills, and the
// credentials as a table or as cards; the add form in place of the list; the empty page.
//
// Rows and cards are kept by line id: a change of the models sets new values on the rows it
// touches and leaves the others alone. The page's sheets and dialogs lie over it. A sheet's or
// form's answer is acted on only when it comes from the one the page shows now: an answer of
// one cancelled or replaced meanwhile must not close a form opened since, with what was typed
// there; a late success still selects its new credential when no form is open.
class CredentialsPage final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *platform = nullptr;
        ThisMacModel *thisMac = nullptr;
        AppShell *shell = nullptr;
        // Null takes the shared one.
        CredentialsPageModel *page = nullptr;
        // Presents a runtime's connect sheet over the page; none offers nothing.
        ConnectSheetHost::Presenter connectSheet;
        std::shared_ptr<FilePicker> files;
        std::shared_ptr<UrlOpener> opener;
        // Where "credentialsLayout" is kept; null takes the library's store, else memory.
        std::shared_ptr<DefaultsStore> defaults;
        // The add form and the value sheets; empty members make the real ones.
        std::function<QWidget *(bool onThisMac, std::function<void(std::optional<QString>)> done)> addForm;
        std::function<QWidget *(CredentialValueSheet::Form form, CredentialValueSheet::Props props)> valueSheet;
    };

    static constexpr QMargins listMargins { 32, 18, 32, 24 };
    static constexpr int spacing = 14;
    // The table's least width: narrower, it keeps this width and scrolls sideways.
    static constexpr int tableMinWidth = CredentialHead::minimumTableWidth();
    static constexpr int gitHubSpacing = 40;
    static constexpr int sidePanelWidth = 340;
    static constexpr char layoutKey[] = "credentialsLayout";

    explicit CredentialsPage(Props props, QWidget *parent = nullptr);
    ~CredentialsPage() override;

    // The line whose row draws its menu open (still pictures only).
    [[nodiscard]] static std::optional<QString> &renderMenu();

    // ---- Computed afresh --------------------------------------------------------------------
    [[nodiscard]] QList<CredentialGroup> groups() const;
    [[nodiscard]] QList<CredentialGroup> filtered() const;
    [[nodiscard]] QStringList unused() const;
    [[nodiscard]] std::optional<QList<AgentdCredentialItem>> mac() const;
    [[nodiscard]] QList<PlatformCredential> credentials() const;
    [[nodiscard]] std::optional<CredentialLine> chosen() const;
    [[nodiscard]] LibraryViews::Layout viewLayout() const;
    void setViewLayout(LibraryViews::Layout layout);
    [[nodiscard]] QList<RowAction> menuActions(const CredentialLine &line) const;
    [[nodiscard]] DeleteWords deleteWords() const;

    // ---- The person's choices -----------------------------------------------------------------
    void setSearch(const QString &search);
    void setPill(CredentialsFilter::Pill pill);
    void setKind(CredentialsFilter::Kind kind);
    void setSort(CredentialsFilter::Sort sort);
    void run(const RowAction &action, const CredentialLine &line);
    void act(CredentialInspector::Action action, const CredentialLine &line);
    void delete_(const CredentialLine &line);
    void add();
    void confirmDelete();
    void cancelDelete();
    void connectRuntime(ConnectRuntime runtime);
    void adopt();
    void connectGitHub();
    void disconnectGitHub();

    // ---- State, for tests ---------------------------------------------------------------------
    [[nodiscard]] bool replacing() const { return m_replacing; }
    [[nodiscard]] bool savingAgain() const { return m_savingAgain; }
    [[nodiscard]] const std::optional<PlatformCredential> &deletingEntry() const { return m_deletingEntry; }
    [[nodiscard]] const std::optional<QString> &deletingValue() const { return m_deletingValue; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] const std::optional<ConnectRuntime> &connecting() const { return m_connecting; }

    // ---- The parts, for tests -------------------------------------------------------------------
    [[nodiscard]] PageHead *head() const { return m_head; }
    [[nodiscard]] KitBanner *failureBanner() const { return m_failureBanner; }
    [[nodiscard]] ConnectPanel *connectPanel() const { return m_connectPanel; }
    [[nodiscard]] KitPanel *gitHubPanel() const { return m_gitHubPanel; }
    [[nodiscard]] KitBanner *adoptBanner() const { return m_adoptBanner; }
    [[nodiscard]] LibraryTools *tools() const { return m_tools; }
    [[nodiscard]] LibraryPills *pills() const { return m_pills; }
    [[nodiscard]] QLabel *nothingLine() const { return m_nothing; }
    [[nodiscard]] QWidget *table() const { return m_table; }
    [[nodiscard]] QWidget *cards() const { return m_cards; }
    [[nodiscard]] KitEmptyPage *emptyPage() const { return m_empty; }
    [[nodiscard]] QWidget *addForm() const { return m_addForm; }
    [[nodiscard]] QWidget *valueSheet() const { return m_valueSheet; }
    [[nodiscard]] QWidget *connectSheet() const { return m_connectSheet; }
    [[nodiscard]] KitDeleteDialog *deleteDialog() const;
    [[nodiscard]] CredentialSidePanel *sidePanel() const { return m_sidePanel; }
    [[nodiscard]] SidePanelCard *sideCard() const { return m_sideCard; }
    // The place beside the list that the side panel moves into and out of.
    [[nodiscard]] AgentsPanelSlot *sideSlot() const { return m_sideSlot; }
    [[nodiscard]] CredentialRowView *row(const QString &id) const { return m_rows.value(id); }
    // The table's rows in their order, by line id.
    [[nodiscard]] QStringList rowOrder() const { return m_rowOrder; }
    [[nodiscard]] QWidget *card(const QString &id) const;
    // Rows and cards made since the page was: a redraw that changes nothing makes none.
    [[nodiscard]] int itemsMade() const { return m_itemsMade; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct CardFace;

    [[nodiscard]] CredentialsPageModel &model() const { return *m_page; }
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] CredentialInspector inspector(const CredentialLine &line) const;
    [[nodiscard]] std::optional<CredentialLine> lineOf(const QString &id) const;
    void redraw();
    void drawHead();
    void drawNotices(const QList<CredentialGroup> &groups);
    void drawBody(const QList<CredentialGroup> &groups);
    void drawTable(const QList<CredentialGroup> &shown);
    void drawCards(const QList<CredentialGroup> &shown);
    void drawSidePanel();
    void drawSheets();
    void drawDialog();
    void crumb();
    // A row or card clicked: selects its line, which opens it in the side panel (a second
    // click keeps it there; another line's click shows that line instead).
    void select(const QString &id);
    [[nodiscard]] QWidget *statusCell(const CredentialLine &line);
    [[nodiscard]] QWidget *makeCard(const QString &id);
    void addDone(quint64 serial, std::optional<QString> id);
    void sheetDone(quint64 serial);
    QCoro::Task<void> appearing(quint64 visit);
    QCoro::Task<void> storeFailure(QCoro::Task<std::optional<QString>> operation);
    QCoro::Task<void> copy(PlatformCredential credential);

    Props m_props;
    CredentialsPageModel *m_page = nullptr;
    std::shared_ptr<DefaultsStore> m_defaults;

    bool m_replacing = false;
    bool m_savingAgain = false;
    std::optional<PlatformCredential> m_deletingEntry;
    std::optional<QString> m_deletingValue;
    std::optional<QString> m_failure;
    QString m_search;
    CredentialsFilter::Pill m_pill = CredentialsFilter::Pill::all;
    CredentialsFilter::Kind m_kind = CredentialsFilter::Kind::any;
    CredentialsFilter::Sort m_sort = CredentialsFilter::Sort::name;
    std::optional<ConnectRuntime> m_connecting;

    PageHead *m_head = nullptr;
    QString m_headKey;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    CredentialSidePanel *m_sidePanel = nullptr;
    SidePanelCard *m_sideCard = nullptr;
    AgentsPanelSlot *m_sideSlot = nullptr;
    QVBoxLayout *m_column = nullptr;
    KitBanner *m_failureBanner = nullptr;
    ConnectPanel *m_connectPanel = nullptr;
    KitPanel *m_gitHubPanel = nullptr;
    QString m_gitHubKey;
    KitBanner *m_adoptBanner = nullptr;
    LibraryTools *m_tools = nullptr;
    LibraryPills *m_pills = nullptr;
    QLabel *m_nothing = nullptr;
    KitNarrowScroll *m_tableScroll = nullptr;
    QWidget *m_table = nullptr;
    QVBoxLayout *m_tableColumn = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardsColumn = nullptr;
    KitEmptyPage *m_empty = nullptr;

    QHash<QString, CredentialRowView *> m_rows;
    QHash<QString, CredentialStatus> m_rowStatus;
    QStringList m_rowOrder;
    QHash<int, QWidget *> m_sectionHeads;
    QHash<int, QLabel *> m_cardTitles;
    QHash<int, LibraryGrid *> m_grids;
    QHash<QString, std::shared_ptr<CardFace>> m_cardFaces;
    int m_itemsMade = 0;

    QPointer<QWidget> m_addForm;
    quint64 m_addSerial = 0;
    QPointer<QWidget> m_valueSheetHost;
    QPointer<QWidget> m_valueSheet;
    quint64 m_sheetSerial = 0;
    std::optional<CredentialValueSheet::Form> m_sheetForm;
    QPointer<QWidget> m_connectSheet;
    QPointer<QWidget> m_deleteDialog;
    QString m_dialogKey;
    quint64 m_visit = 0;
    bool m_shown = false;
};

} // namespace quenby
