#pragma once

#include "Library/CatalogSkill.h"
#include "Library/DirectorySkill.h"
#include "Library/Marketplace.h"
#include "Library/SkillLookup.h"
#include "Shell/Marketplace/Kit/ExploreFrame.h"
#include "Shell/Marketplace/Skills/SkillsMarketplaceItem.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Support/Pause.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class CategoryPills;
class KitBanner;
class MarketStore;
class MarketplaceFilter;
class MarketplaceSearch;
class PlatformModel;
class SkillsExploreShelves;
class SkillsRepositoryView;
class SkillsResultsGrid;
class VerifiedToggle;

// The Explore tab of the Skills page: a search row with its filters and the category pills,
// then the repository a typed GitHub address names, the results of typed words or of a
// chosen category, or else the storefront (recommended, trending this week, one shelf per
// category).
//
// Everything read goes through the marketplace store: the storefront is read once into it
// and published step by step while nothing was kept, the question asked and each search's
// results are kept there, and a page made again shows all of it at once, however old,
// before anything is read. A load whose question the person has moved on from writes
// nothing; leaving the page or starting a newer load stops the one before. Main thread.
class SkillsExplore final : public QWidget
{
    Q_OBJECT

public:
    using Category = Marketplace::SkillCategory;
    using RunsCode = Marketplace::RunsCodeFilter;

    // The storefront as read and kept under `frontKey`.
    struct Front
    {
        QList<CatalogSkill> shelf;
        // At most `trendingCount`.
        QList<DirectorySkill> trending;
        // Only the categories whose search succeeded.
        QMap<Category, QList<DirectorySkill>> shelves;
        // Set only when the recommended shelf could not be read.
        std::optional<QString> failure;
        bool operator==(const Front &) const = default;
    };

    // What the person asked for, kept under `askedKey`.
    struct Asked
    {
        QString search;
        // A runtime key; nothing is narrowed by it, it is only shown and remembered.
        QString works = everyRuntime();
        RunsCode runsCode = RunsCode::any;
        bool verified = true;
        std::optional<Category> category;
        bool operator==(const Asked &) const = default;
    };

    // Opens a skill's page.
    using Open = std::function<void(const SkillsMarketplaceItem &item)>;
    // Takes one batch of "about" records.
    using AboutBatch = std::function<void(const QList<DirectorySkill> &records)>;

    static constexpr qsizetype trendingCount = 8;
    // Skills from the top of each category shelf whose descriptions are read.
    static constexpr qsizetype aboutPerShelf = 4;
    // Fewest characters of words that start a directory search.
    static constexpr qsizetype fewestLetters = 2;
    static constexpr std::chrono::milliseconds searchWait { 250 };
    static constexpr std::chrono::milliseconds lookupWait { 300 };

    [[nodiscard]] static QString everyRuntime();
    // The "Works with" choices, in order: value, then title.
    [[nodiscard]] static QList<std::pair<QString, QString>> runtimes();

    // ---- Keys --------------------------------------------------------------------------------

    [[nodiscard]] static const QString &frontKey();
    [[nodiscard]] static const QString &askedKey();
    [[nodiscard]] static const QString &trendingKey();
    // "q|skills.results|" + text + "|" + the category's raw value (nothing without one).
    [[nodiscard]] static QString resultsKey(const QString &text, std::optional<Category> category);
    // The store's keys of the loader's search and lookup (MarketStore::skills).
    [[nodiscard]] static QString searchKey(const QString &words);
    [[nodiscard]] static QString lookupKey(const QString &repo, const std::optional<QString> &ref);
    // Spaces and tabs taken off both ends; line breaks stay.
    [[nodiscard]] static QString trimmed(const QString &text);
    // A failed shelf read: the cloud failure's own sentence, else the storefront's.
    [[nodiscard]] static QString failureSentence(std::exception_ptr error);

    // ---- Reading -----------------------------------------------------------------------------

    // Reads the whole storefront, publishing it into the store step by step when the store
    // held no front at the start, and keeping it whole at the end. Never fails.
    [[nodiscard]] static QCoro::Task<Front> readFront(PlatformModel &platform, SkillCatalogLoader loader);
    // The storefront through the store; a front with a failure is dropped from the store once
    // had. None when the store's read failed. The Skills page's read-ahead calls this too.
    [[nodiscard]] static QCoro::Task<std::optional<Front>> front(PlatformModel &platform, SkillCatalogLoader loader);
    // Hands `each` the about records of the skills: those the store learned at once, then
    // each batch of names never asked for before, one batch at a time. A stop on `stop` ends
    // the read under way and asks nothing more.
    [[nodiscard]] static QCoro::Task<void> readAbout(
        PlatformModel &platform, QList<DirectorySkill> skills, AboutBatch each, std::stop_token stop = {});

    // The filter rule of the shelves and the results. `shelf` is the recommended shelf,
    // unfiltered: a skill on it counts as recommended, and so verified.
    [[nodiscard]] static bool passes(
        const CatalogSkill &skill, RunsCode runsCode, bool verified, const QList<CatalogSkill> &shelf);
    [[nodiscard]] static bool passes(
        const DirectorySkill &skill, RunsCode runsCode, bool verified, const QList<CatalogSkill> &shelf);
    // The skills at the folder, inside it, or whose folder's last name is it.
    [[nodiscard]] static QList<CatalogSkill> inFolder(const QList<CatalogSkill> &skills, const QString &folder);

    // ---- The view ----------------------------------------------------------------------------

    struct Services
    {
        // The typing waits; pauseFor when empty.
        Sleep sleep;
    };

    // What the page shows under the search block.
    enum class Content { repository, grid, storefront };

    SkillsExplore(PlatformModel &platform, SkillCatalogLoader loader, std::optional<QString> seed, Open open,
        Services services = {}, QWidget *parent = nullptr);
    ~SkillsExplore() override;

    [[nodiscard]] const QString &search() const { return m_asked.search; }
    [[nodiscard]] const Asked &asked() const { return m_asked; }
    [[nodiscard]] const Front &shownFront() const { return m_front; }
    [[nodiscard]] const QList<DirectorySkill> &results() const { return m_results; }
    [[nodiscard]] const std::optional<SkillLookup> &lookup() const { return m_lookup; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] bool allRecommended() const { return m_allRecommended; }
    [[nodiscard]] Content content() const;

    [[nodiscard]] bool passes(const CatalogSkill &skill) const;
    [[nodiscard]] bool passes(const DirectorySkill &skill) const;
    // Whether the library holds the directory skill: its name as id, from the same repository.
    [[nodiscard]] bool owned(const DirectorySkill &skill) const;
    // The grid's two lists, as drawn: the recommended skills matching the words (none with a
    // category), and the results they do not pin, both through the filter rule.
    [[nodiscard]] QList<CatalogSkill> catalogList() const;
    [[nodiscard]] QList<DirectorySkill> directoryList(const QList<CatalogSkill> &catalog) const;

    void setSearch(const QString &text);
    void setCategory(std::optional<Category> category);
    void setWorks(const QString &works);
    void setRunsCode(RunsCode runsCode);
    void setVerified(bool verified);
    void setAllRecommended(bool all);

    // Copies the parts of `front` that differ from what is shown.
    void take(const Front &front);
    // Keeps the current question under `askedKey`.
    void remember();

    [[nodiscard]] MarketplaceSearch *searchField() const { return m_searchField; }
    [[nodiscard]] CategoryPills *categoryPills() const { return m_pills; }
    [[nodiscard]] KitBanner *banner() const { return m_banner; }
    [[nodiscard]] SkillsExploreShelves *storefront() const { return m_shelves; }
    [[nodiscard]] SkillsResultsGrid *grid() const { return m_grid; }
    [[nodiscard]] SkillsRepositoryView *repository() const { return m_repository; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class Tasks;

    void restore(const std::optional<QString> &seed);
    void start();
    void stop();
    void followStore();
    void searchChanged();
    [[nodiscard]] QCoro::Task<void> loadResults(bool quietly, std::stop_token stop);
    [[nodiscard]] QCoro::Task<void> fillAbout(QList<DirectorySkill> skills, std::stop_token stop, QString search,
        std::optional<Category> category);
    // Whether the page still asks what a load was started for.
    [[nodiscard]] bool current(const QString &search, std::optional<Category> category) const;
    // Returns the number that clears it again.
    quint64 startLoading();
    void endLoading(quint64 by);
    void setLoading(bool loading);
    void setFailure(std::optional<QString> failure);
    void setResults(QList<DirectorySkill> results);
    void showFront();
    void showResults();
    void showMode();
    void showControls();
    void openItem(const SkillsMarketplaceItem &item) const;

    PlatformModel *m_platform;
    MarketStore *m_store;
    SkillCatalogLoader m_loader;
    Open m_open;
    Sleep m_sleep;

    Asked m_asked;
    Front m_front;
    QList<DirectorySkill> m_results;
    std::optional<SkillLookup> m_lookup;
    bool m_loading = false;
    std::optional<QString> m_failure;
    bool m_allRecommended = false;
    quint64 m_loadingBy = 0;
    quint64 m_loads = 0;

    std::unique_ptr<Tasks> m_tasks;

    std::unique_ptr<ExploreFrame> m_frame;
    MarketplaceSearch *m_searchField = nullptr;
    MarketplaceFilter *m_worksFilter = nullptr;
    MarketplaceFilter *m_runsFilter = nullptr;
    VerifiedToggle *m_verifiedToggle = nullptr;
    CategoryPills *m_pills = nullptr;
    KitBanner *m_banner = nullptr;
    SkillsExploreShelves *m_shelves = nullptr;
    SkillsResultsGrid *m_grid = nullptr;
    SkillsRepositoryView *m_repository = nullptr;
};

} // namespace quenby
