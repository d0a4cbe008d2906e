#pragma once

#include "Library/Marketplace.h"
#include "Library/McpCatalogEntry.h"
#include "Shell/Marketplace/Kit/ExploreFrame.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Support/Pause.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class ExploreResultsGrid;
class ExploreShelves;
class KitBanner;
class MarketStore;
class PlatformModel;
class CategoryPills;
class MarketplaceFilter;
class MarketplaceSearch;
class VerifiedToggle;

// The Explore tab of the Connections page: a search row with its filters, the category
// pills, and either the storefront (the recommended shelf and one shelf per category) or,
// while a search is typed or a category is chosen, the results of that search.
//
// What it shows comes from the marketplace store: the storefront is read once into it (in
// two stages, so the recommended shelf shows before the eight category shelves land), the
// question asked and each search's results are kept there, and a page made again shows all
// of it at once, however old, before anything is read. Filters and the sort work on what was
// read and never read anything. Main thread.
class ConnectionsExplore final : public QWidget
{
    Q_OBJECT

public:
    using Category = Marketplace::ConnectionCategory;

    // One category's shelf: the entries as read and the catalog's count for the category.
    struct Shelf
    {
        QList<McpCatalogEntry> entries;
        std::optional<qint64> total;
        bool operator==(const Shelf &) const = default;
    };

    // The storefront as read and kept under `frontKey`.
    struct Front
    {
        // The recommended servers, in the catalog's order.
        QList<McpCatalogEntry> shelf;
        // Servers in the whole catalog, from its first page.
        std::optional<qint64> total;
        // Servers per category, when the first page was browsed and listed them.
        std::optional<QMap<Category, qint64>> serverCounts;
        // One shelf per category whose read succeeded.
        QMap<Category, Shelf> shelves;
        // Set only when the recommended shelf could not be read: the sentence shown instead.
        std::optional<QString> failure;
        bool operator==(const Front &) const = default;
    };

    // The order of the results; each raw value is its label.
    enum class Sort { popular, newest, name };
    static constexpr std::array<Sort, 3> allSorts { Sort::popular, Sort::newest, Sort::name };
    [[nodiscard]] static QString raw(Sort sort);
    [[nodiscard]] static std::optional<Sort> sortFromRaw(const QString &raw);

    // What the person asked for, kept under `askedKey` so that a page made again restores it.
    struct Asked
    {
        QString search;
        Marketplace::Runs runs = Marketplace::Runs::anywhere;
        Marketplace::SignInFilter signIn = Marketplace::SignInFilter::any;
        bool verified = true;
        std::optional<Category> category;
        Sort sort = Sort::popular;
        bool operator==(const Asked &) const = default;
    };

    // A search's results so far, kept under its results key.
    struct Results
    {
        QList<McpCatalogEntry> entries;
        std::optional<QString> cursor;
        std::optional<qint64> total;
        bool operator==(const Results &) const = default;
    };

    // Opens a server's page with the title of the shelf or category it was opened from.
    using Open = std::function<void(const McpCatalogEntry &entry, const std::optional<QString> &category)>;

    // The wait before a typed search that the store does not hold is read.
    static constexpr std::chrono::milliseconds typingWait { 250 };

    // ---- The storefront's reads, keys and order ---------------------------------------------

    [[nodiscard]] static QString frontKey();
    [[nodiscard]] static QString askedKey();
    // "q|mcp.results|" + text + "|" + the category's title (nothing without one), unescaped.
    // The caller trims the text (`trimmed`); the filters and the sort are not part of it.
    [[nodiscard]] static QString resultsKey(const QString &text, std::optional<Category> category);
    // Spaces and tabs taken off both ends; line breaks stay.
    [[nodiscard]] static QString trimmed(const QString &text);
    // The sentence of a failed catalog read: the cloud failure's own, else the registry's.
    [[nodiscard]] static QString failureSentence(std::exception_ptr error);

    // Reads the front through `source`, publishing into the platform's store as it goes:
    // the recommended shelf and counts first (kept, with a raise of the store's generation,
    // when the store held no front), then the eight category shelves read at once, then the
    // whole front (kept, generation raised). Never fails.
    [[nodiscard]] static QCoro::Task<Front> readFront(PlatformModel &platform, CatalogSource source);
    // The front through the store (read with `readFront` when it holds none); a front with a
    // failure is dropped from the store once it is had, so the next opening reads again.
    // None when the store's read failed.
    [[nodiscard]] static QCoro::Task<std::optional<Front>> front(PlatformModel &platform, CatalogSource source);

    // The entries that pass the runs, sign-in and verified filters, in order.
    [[nodiscard]] static QList<McpCatalogEntry> filtered(const QList<McpCatalogEntry> &entries, Marketplace::Runs runs,
        Marketplace::SignInFilter signIn, bool verifiedOnly);
    // A stable sort: popular keeps the order, newest puts later dates first and undated last,
    // name orders display titles by the locale's collation, case-insensitive.
    [[nodiscard]] static QList<McpCatalogEntry> sorted(QList<McpCatalogEntry> entries, Sort sort);

    // ---- The view ----------------------------------------------------------------------------

    struct Services
    {
        // The wait of a typed search; pauseFor when empty.
        Sleep sleep;
    };

    ConnectionsExplore(
        PlatformModel &platform, CatalogSource source, Open open, Services services = {}, QWidget *parent = nullptr);
    ~ConnectionsExplore() override;

    // The state, for the page and for checks.
    [[nodiscard]] const QString &search() const { return m_asked.search; }
    [[nodiscard]] const Asked &asked() const { return m_asked; }
    [[nodiscard]] const QList<McpCatalogEntry> &shelf() const { return m_front.shelf; }
    [[nodiscard]] const Front &shownFront() const { return m_front; }
    [[nodiscard]] const QList<McpCatalogEntry> &results() const { return m_results.entries; }
    [[nodiscard]] const std::optional<QString> &cursor() const { return m_results.cursor; }
    [[nodiscard]] const std::optional<qint64> &resultsTotal() const { return m_results.total; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] bool allRecommended() const { return m_allRecommended; }
    // A search is typed or a category chosen: the results show instead of the storefront.
    [[nodiscard]] bool searching() const;
    // The results as shown: filtered, then sorted.
    [[nodiscard]] QList<McpCatalogEntry> shownResults() const;
    // The search field's prompt.
    [[nodiscard]] QString prompt() const;

    // What the person does, as the controls do it.
    void setSearch(const QString &text);
    void setCategory(std::optional<Category> category);
    void setRuns(Marketplace::Runs runs);
    void setSignIn(Marketplace::SignInFilter signIn);
    void setVerified(bool verified);
    void setSort(Sort sort);
    void setAllRecommended(bool all);
    // "Show more": reads and appends the next page.
    void loadMore();

    // Copies the parts of `front` that differ from what is shown.
    void take(const Front &front);
    // Keeps the current question under `askedKey`.
    void remember();

    [[nodiscard]] MarketplaceSearch *searchField() const { return m_searchField; }
    [[nodiscard]] CategoryPills *categoryPills() const { return m_pills; }
    [[nodiscard]] KitBanner *banner() const { return m_banner; }
    [[nodiscard]] ExploreShelves *shelves() const { return m_shelves; }
    [[nodiscard]] ExploreResultsGrid *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class Tasks;

    void restore();
    void start();
    void stop();
    void followStore();
    // Restarts the search task when the question's key changed.
    void searchChanged();
    [[nodiscard]] QCoro::Task<void> loadResults(bool quietly, std::stop_token stop);
    [[nodiscard]] QCoro::Task<CatalogSource::Slice> resultsPage(QString text, std::optional<QString> cursor) const;
    [[nodiscard]] bool current(const QString &text, std::optional<Category> category) const;
    void keepResults(const QString &text, std::optional<Category> category);
    void setLoading(bool loading);
    void setFailure(std::optional<QString> failure);
    // Draws what changed.
    void showFront();
    void showResults();
    void showMode();
    void showControls();
    [[nodiscard]] bool owned(const McpCatalogEntry &entry) const;

    PlatformModel *m_platform;
    MarketStore *m_store;
    CatalogSource m_source;
    Open m_open;
    Sleep m_sleep;

    Asked m_asked;
    Front m_front;
    Results m_results;
    bool m_loading = false;
    std::optional<QString> m_failure;
    bool m_allRecommended = false;
    // The read that set the spinner last.
    quint64 m_loadingBy = 0;
    quint64 m_reads = 0;

    std::unique_ptr<Tasks> m_tasks;

    std::unique_ptr<ExploreFrame> m_frame;
    MarketplaceSearch *m_searchField = nullptr;
    MarketplaceFilter *m_runsFilter = nullptr;
    MarketplaceFilter *m_signInFilter = nullptr;
    VerifiedToggle *m_verifiedToggle = nullptr;
    CategoryPills *m_pills = nullptr;
    KitBanner *m_banner = nullptr;
    ExploreShelves *m_shelves = nullptr;
    ExploreResultsGrid *m_grid = nullptr;
};

} // namespace quenby
