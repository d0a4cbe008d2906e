#pragma once

#include "Library/CatalogSkill.h"
#include "Library/CatalogSkillFile.h"
#include "Library/DirectorySkill.h"
#include "Library/SkillCatalog.h"
#include "Library/SkillLookup.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/SkillSheet/AddSkillSheetMode.h"
#include "Support/Pause.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

namespace quenby {

class KeyedTask;
class PlatformModel;
struct PlatformSkill;

// Everything of the skill catalog browser but its drawing: the shelf of recommended skills
// (filtered here by the search text), the directory search and the repository lookup of the
// All tab, the row the person picked and the catalog skill behind it, its files, the ticks of
// a lookup and adding skills to the library.
//
// The loads follow the state as the browser shows it: once start() is called, the shelf
// loads once; on the All tab every change of the search text loads again (the first load at
// once, later ones after `searchWait` for words or `lookupWait` for an address, a newer
// change cancelling the waiting or running one, whose answer is then dropped); a chosen
// directory row is resolved into its catalog skill once; a chosen skill's files are read
// once. Adding runs to its end even when the browser goes: it writes into the browser only
// while the browser is there. `changed` fires after every change of the state. Main thread.
class SkillCatalogBrowserModel final : public QObject
{
    Q_OBJECT

public:
    using Mode = AddSkillSheetMode;
    using Done = std::function<void(std::optional<QString>)>;

    struct Seed
    {
        QString search;
        std::optional<QString> picked;
    };

    struct Props
    {
        // Its library judges the catalog skills; it is refreshed after adding.
        PlatformModel *platform = nullptr;
        SkillCatalogLoader loader;
        // Recommended or All; the sheet makes a new browser for each.
        Mode mode = Mode::recommended;
        // The number of recommended skills, kept by the sheet across its browsers.
        KitBinding<std::optional<qsizetype>> shelfCount;
        // Ends the sheet with the library id of the last skill added.
        Done done;
        Seed seed;
        // The debounce waits; empty is pauseFor.
        Sleep sleep;
    };

    // A result row: a catalog skill (the shelf, a lookup) or a directory entry (a search).
    struct Row
    {
        [[nodiscard]] static Row skill(CatalogSkill skill) { return { std::move(skill) }; }
        [[nodiscard]] static Row directory(DirectorySkill skill) { return { std::move(skill) }; }

        // The catalog id of a skill; "dir:" and the directory key of an entry.
        [[nodiscard]] QString id() const;
        [[nodiscard]] const CatalogSkill *catalogSkill() const { return std::get_if<CatalogSkill>(&value); }
        [[nodiscard]] const DirectorySkill *directorySkill() const { return std::get_if<DirectorySkill>(&value); }

        bool operator==(const Row &) const = default;

        std::variant<CatalogSkill, DirectorySkill> value;
    };

    struct State
    {
        QString search;
        QList<CatalogSkill> shelf;
        std::optional<QString> shelfFailure;
        QList<DirectorySkill> directory;
        std::optional<SkillLookup> lookup;
        std::optional<QString> allFailure;
        bool loading = false;
        std::optional<QString> picked;
        // By directory key (repo/skill).
        QMap<QString, CatalogSkill> resolved;
        QMap<QString, QString> resolveFailure;
        // By catalog id.
        QMap<QString, QList<CatalogSkillFile>> files;
        std::optional<QString> filesFailure;
        QSet<QString> ticked;
        QString shown;
        bool adding = false;
        std::optional<QString> addFailure;
        bool typed = false;
    };

    static constexpr std::chrono::milliseconds searchWait { 350 };
    static constexpr std::chrono::milliseconds lookupWait { 500 };

    // The file a newly chosen skill shows first.
    [[nodiscard]] static QString skillFile();
    // repo/skill: the key of an entry's resolved skill.
    [[nodiscard]] static QString directoryKey(const DirectorySkill &skill);

    explicit SkillCatalogBrowserModel(Props props, QObject *parent = nullptr);
    ~SkillCatalogBrowserModel() override;

    [[nodiscard]] const State &state() const { return m_state; }
    [[nodiscard]] Mode mode() const { return m_props.mode; }
    [[nodiscard]] std::optional<qsizetype> shelfCount() const { return m_props.shelfCount.value(); }
    // The library's skills; none without a platform model.
    [[nodiscard]] QList<PlatformSkill> library() const;

    // Derived from the state on every read.
    [[nodiscard]] SkillCatalog::Query query() const;
    [[nodiscard]] bool isLookup() const;
    [[nodiscard]] QList<Row> rows() const;
    [[nodiscard]] std::optional<Row> chosenRow() const;
    [[nodiscard]] std::optional<CatalogSkill> chosen() const;
    [[nodiscard]] QList<CatalogSkill> tickedSkills() const;
    [[nodiscard]] SkillCatalog::InLibrary inLibrary(const CatalogSkill &skill) const;
    [[nodiscard]] bool tickable(const CatalogSkill &skill) const;
    // The failure of the tab's list: the All tab's load, else the shelf's.
    [[nodiscard]] std::optional<QString> failure() const;
    // The explanatory line above the results, the count line and the line for no results.
    [[nodiscard]] std::optional<QString> leadLine() const;
    [[nodiscard]] std::optional<QString> countLine() const;
    [[nodiscard]] std::optional<QString> emptyLine() const;
    // The small trailing mark of a skill's row: "Added", else "runs code", else none.
    [[nodiscard]] std::optional<QString> kind(const CatalogSkill &skill) const;

    // What the views write.
    void setSearch(const QString &search);
    void pick(const QString &id);
    void setTicked(const QString &id, bool on);
    void show(const QString &path);

    // The browser came into view: the loads start. stop() is its going away: the keyed loads
    // are cancelled (an add runs on).
    void start();
    void stop();
    [[nodiscard]] bool started() const { return m_started; }

    // "Try again" of the results: the All tab's load without the wait, else the shelf.
    void retryResults();
    // "Try again" of the detail: the resolve of an unresolved directory row, else the files.
    void retryDetail();
    // The foot's add button: the ticked skills of a lookup, else the chosen one.
    void addChosen();
    // Adds the skills one after another, stopping at the first failure.
    void add(QList<CatalogSkill> skills);

signals:
    void changed();

private:
    QCoro::Task<void> loadShelf();
    QCoro::Task<void> loadAll(bool debounce, std::stop_token stop);
    QCoro::Task<void> loadWords(QString text, bool debounce, std::stop_token stop);
    QCoro::Task<void> loadAddress(SkillCatalog::Query::Address address, bool debounce, std::stop_token stop);
    QCoro::Task<void> resolveChosen();
    QCoro::Task<void> loadFiles();
    static QCoro::Task<void> addAll(QPointer<SkillCatalogBrowserModel> self, QPointer<PlatformModel> platform,
        SkillCatalogLoader loader, QList<CatalogSkill> skills);

    // Runs the triggers the new state calls for, then tells the views; a write made while
    // the triggers run (a load that answers at once) runs them again after.
    void settle();
    void runTriggers();
    [[nodiscard]] Sleep sleeper() const;

    Props m_props;
    State m_state;
    QPointer<PlatformModel> m_platform;
    bool m_started = false;
    bool m_settling = false;
    bool m_settleAgain = false;
    // Reads under way, so one key is never asked twice at once.
    QSet<QString> m_resolving;
    QSet<QString> m_reading;
    std::unique_ptr<KeyedTask> m_shelfTask;
    std::unique_ptr<KeyedTask> m_searchTask;
    std::unique_ptr<KeyedTask> m_resolveTask;
    std::unique_ptr<KeyedTask> m_filesTask;
};

} // namespace quenby
