#pragma once

#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogPick.h"
#include "Library/McpCatalogServer.h"
#include "Library/McpToolList.h"
#include "Shell/Marketplace/Connections/CatalogPackageLink.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Support/Pause.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace quenby {

class CatalogFieldRow;
class CatalogResultList;
class CatalogResultRow;
class CatalogSheetFoot;
class CatalogSheetHosts;
class CatalogSignInBox;
class CatalogToolLimits;
class KeyedTask;
class McpToolsList;
struct PlatformMcp;
class KitBanner;
class KitSegmented;
class MarketplaceSearch;
class PlatformModel;

// The large sheet in which a person finds a server in the platform's MCP catalog, sees what
// it needs and adds it as a connection: a toolbar with the two tabs (the recommended shelf,
// the whole catalog) and the search, the results on the left and the picked server's detail
// on the right, and a foot. Its own-server mode shows the form for a server the catalog does
// not list, made by `ownForm` anew each time the mode is entered.
//
// Every read goes through `source`. The search reads the catalog 0.25 s after the last
// keystroke (`sleep` is the wait, pauseFor when empty); answers that come back after what
// they were for has changed are dropped: a first page after a newer search, a further page
// after its search, tab or first page changed, a detail or command list after the pick moved
// on. `done` reports the end once: the new connection's id, or none when the person leaves.
// Main thread.
class ConnectionCatalogSheet final : public QWidget
{
    Q_OBJECT

public:
    enum class Tab { recommended, all };
    using Done = std::function<void(std::optional<QString>)>;
    // Makes the own-server form; the form reports through the callback it is given.
    using OwnForm = std::function<QWidget *(Done report)>;

    struct Props
    {
        PlatformModel *platform = nullptr;
        CatalogSource source;
        std::optional<QString> profileName;
        Done done;
        // Written into every new pick's values, over the pick's own.
        QMap<QString, QString> seedValues;
        Tab tab = Tab::recommended;
        QString search;
        // The result shown first, by registry name; none: the first result.
        std::optional<QString> selected;
        std::optional<McpCatalogPick> pick;
        std::optional<McpToolList> previewTools;
        Sleep sleep;
        CatalogPackageLink::Hosts hosts;
        OwnForm ownForm;
        // The time a tool listing's age is told against; none reads the clock.
        std::optional<QDateTime> now;
    };

    // What the sheet shows, all of it: the columns are drawn from it.
    struct State
    {
        Tab tab = Tab::recommended;
        QString search;
        QList<McpCatalogEntry> shelf;
        QList<McpCatalogEntry> all;
        std::optional<QString> cursor;
        std::optional<qint64> total;
        std::optional<qint64> catalogTotal;
        std::optional<McpCatalogServer> cantServer;
        std::optional<QString> loadFailure;
        std::optional<QString> selected;
        std::optional<McpCatalogPick> pick;
        std::optional<QString> pickFailure;
        QStringList bins;
        bool showsTools = false;
        QString newHost;
        bool own = false;
        bool working = false;
        std::optional<QString> failure;
        std::optional<McpToolList> previewTools;
        bool listingPreview = false;
    };

    static constexpr std::chrono::milliseconds searchDelay { 250 };
    static constexpr int resultsWidth = 380;
    static constexpr QSize minimumSheet { 860, 600 };
    static constexpr QSize idealSheet { 1080, 760 };

    explicit ConnectionCatalogSheet(Props props, QWidget *parent = nullptr);
    ~ConnectionCatalogSheet() override;

    [[nodiscard]] const State &state() const { return m_state; }
    // A list read (a first page or a further page) runs.
    [[nodiscard]] bool loading() const { return m_firstReads > 0 || m_pageRead; }

    // On the All tab the catalog's answer; on the Recommended tab the shelf filtered here.
    [[nodiscard]] QList<McpCatalogEntry> results() const;
    // The selected result, else the first; none for no results.
    [[nodiscard]] std::optional<McpCatalogEntry> chosen() const;
    // The registry names of the library's catalog connections.
    [[nodiscard]] QSet<QString> added() const;
    // "12 of 1,234 for “git”"; none for a blank search.
    [[nodiscard]] std::optional<QString> countLine() const;
    // The tag a result row shows.
    [[nodiscard]] QString tag(const McpCatalogEntry &entry) const;
    // The pick belongs to the chosen entry.
    [[nodiscard]] bool pickReady() const;
    [[nodiscard]] bool savesSecrets() const;
    [[nodiscard]] QString footLine() const;
    // The foot line, and whether Add saves secrets too.
    [[nodiscard]] QString footSentence() const;
    // The pick's first problem, shown above the foot.
    [[nodiscard]] std::optional<QString> footProblem() const;
    [[nodiscard]] QString addTitle() const;
    [[nodiscard]] bool canPressAdd() const;
    [[nodiscard]] bool canSignIn() const;
    [[nodiscard]] QString signInExplanation() const;
    [[nodiscard]] std::optional<CatalogPackageLink::Link> packageLink() const;

    // What a person does.
    void setTab(Tab tab);
    void setSearch(const QString &search);
    void select(const QString &name);
    // An arrow: true when handled.
    bool move(int delta);
    // Return on the results: true when it focused an input.
    bool focusFirstEmpty();
    void setOwn(bool own);
    void chooseWay(McpDraft::Kind way);
    void setBin(const QString &bin);
    // Edits of the pick that keep its detail standing: the rows, boxes and foot follow.
    void setValue(const QString &key, const QString &text);
    void setHosts(const QString &hosts);
    void setNewHost(const QString &text);
    void setInclude(const QString &text);
    void setExclude(const QString &text);
    void setShowsTools(bool shows);
    // Reads the tools of the remote pick, when it can send a preview.
    void listPreview();
    // Saves the pick as a connection with its secrets, then reports its id. The secrets leave
    // the fields at once, before the save is sent.
    void add();
    // The same with the connection's sign-in credential named, then the browser sign-in.
    void addAndSignIn();
    // Reads the shelf and the first page again, then the detail again.
    void retryLists();
    void retryDetail();
    // Reports the end; a second report, or one after the sheet closed, is ignored.
    void finish(std::optional<QString> id);

    // The inputs of the pick, by value key ("env:NAME"): Return focuses through it.
    [[nodiscard]] QHash<QString, QPointer<QWidget>> &inputs() { return m_inputs; }
    [[nodiscard]] const std::optional<QString> &focusedField() const { return m_focusedField; }
    [[nodiscard]] bool resultsFocused() const { return m_resultsFocused; }

    // Pieces, for tests.
    [[nodiscard]] QList<CatalogResultRow *> rows() const;
    [[nodiscard]] QWidget *detail() const { return m_detail; }
    [[nodiscard]] QScrollArea *resultsArea() const { return m_resultsArea; }
    [[nodiscard]] MarketplaceSearch *searchField() const { return m_search; }
    [[nodiscard]] QWidget *ownPane() const { return m_ownPane; }
    [[nodiscard]] CatalogSheetFoot *foot() const { return m_foot; }
    // Null while the detail shows none.
    [[nodiscard]] CatalogSignInBox *signInBox() const;
    [[nodiscard]] CatalogSheetHosts *hostsSection() const;
    [[nodiscard]] CatalogToolLimits *toolLimits() const;
    [[nodiscard]] McpToolsList *toolsList() const;
    [[nodiscard]] CatalogFieldRow *fieldRow(const QString &key) const;

    // The sentence for a failed catalog read.
    [[nodiscard]] static QString words(const std::exception_ptr &failure);

    // The list reads and the detail start when the sheet first shows; tests and renders may
    // start them before.
    void start();
    // The last row came into view: reads the next page when one is due.
    void rowShown(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> loadShelf();
    QCoro::Task<void> loadAll(bool debounce, std::stop_token stop);
    QCoro::Task<void> loadDetail(std::stop_token stop);
    QCoro::Task<void> loadMore();
    QCoro::Task<void> loadBins();
    QCoro::Task<void> retryListsTask();
    QCoro::Task<void> listPreviewTask();
    void startAdd(bool signIn);
    // Not tied to the sheet: it holds its own copies, and a closed sheet hears nothing.
    static QCoro::Task<void> runAdd(QPointer<ConnectionCatalogSheet> self, QPointer<PlatformModel> platform,
        PlatformMcp server, QList<McpDraft::SecretCredential> secrets, bool signIn);
    static QCoro::Task<void> runSignIn(QPointer<PlatformModel> platform, PlatformMcp server);
    void editPick(const std::function<void(McpCatalogPick &pick)> &edit);
    void pickEdited();
    void refreshPickPieces();
    QWidget *makeFieldRows(const McpCatalogPick &pick);
    QWidget *makeToolsPreview();
    [[nodiscard]] std::optional<QStringList> tickableTools() const;

    void searchChanged();
    void chosenMaybeChanged();
    void listChanged();
    void refresh();
    void refreshToolbar();
    void refreshResults();
    void refreshDetail();
    void refreshFoot();
    QWidget *makeToolbar();
    QWidget *makeResults();
    QWidget *makeFoot();
    QWidget *makeDetailFor(const McpCatalogEntry &entry);
    QWidget *makeHeader(const McpCatalogEntry &entry);
    QWidget *makePickDetail(const McpCatalogPick &pick);
    QWidget *makeCommand(const McpCatalogPick &pick);
    [[nodiscard]] QString detailKey() const;
    [[nodiscard]] QString tagWith(
        const McpCatalogEntry &entry, const QSet<QString> &library, const std::optional<McpCatalogEntry> &picked) const;

    Props m_props;
    State m_state;
    int m_firstReads = 0;
    bool m_pageRead = false;
    // Moves on with every change that makes a further page stale: search, tab, first page.
    quint64 m_listEpoch = 0;
    bool m_started = false;
    // An id was reported: nothing more is.
    bool m_finished = false;
    bool m_reportedNone = false;
    // Closed by its presenter: nothing more is reported.
    bool m_closed = false;
    std::optional<QString> m_focusedField;
    bool m_resultsFocused = false;
    QHash<QString, QPointer<QWidget>> m_inputs;
    std::unique_ptr<KeyedTask> m_allTask;
    std::unique_ptr<KeyedTask> m_detailTask;
    std::shared_ptr<bool> m_alive;

    QStackedLayout *m_modes = nullptr;
    QWidget *m_catalogPane = nullptr;
    QWidget *m_ownPane = nullptr;
    QPointer<QWidget> m_ownForm;
    KitSegmented *m_tabs = nullptr;
    MarketplaceSearch *m_search = nullptr;
    QScrollArea *m_resultsArea = nullptr;
    QLabel *m_recommendedLine = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_failureSlot = nullptr;
    KitBanner *m_failureBanner = nullptr;
    QLabel *m_empty = nullptr;
    CatalogResultList *m_list = nullptr;
    // What the rows' tags were last read from.
    QSet<QString> m_tagLibrary;
    std::optional<McpCatalogEntry> m_tagPicked;
    QWidget *m_spinner = nullptr;
    QStackedLayout *m_detailStack = nullptr;
    QLabel *m_placeholder = nullptr;
    QWidget *m_detail = nullptr;
    QString m_detailKey;
    CatalogSheetFoot *m_foot = nullptr;
    // The live pieces of the pick's detail, gone with it.
    QList<QPointer<CatalogFieldRow>> m_fieldRows;
    QPointer<CatalogSignInBox> m_signInBox;
    QPointer<CatalogSheetHosts> m_hosts;
    QPointer<QWidget> m_toolsPreview;
    QPointer<McpToolsList> m_toolsList;
    QPointer<CatalogToolLimits> m_toolLimits;
};

} // namespace quenby
