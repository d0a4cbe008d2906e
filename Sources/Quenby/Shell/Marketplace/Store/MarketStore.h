#pragma once

#include "Library/DirectorySkill.h"
#include "Library/MarketCache.h"

#include <QFuture>
#include <QFutureInterface>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>

namespace quenby {

class Clock;
struct CatalogSource;
struct SkillCatalogLoader;

// The one read-through cache of both marketplaces (connections and skills). A page asks for
// the answer under a key and hands over the read that would produce it; the store decides
// whether to read at all:
// - an answer kept for less than five minutes comes back at once and nothing is read;
// - an older one still comes back at once, and the read runs again in the background (one
//   re-read per key at a time); when it succeeds the answer is replaced and `generation`
//   rises, which tells observing pages to ask again;
// - with no answer the read runs once however many pages ask while it runs, and they all get
//   its answer or all get its failure;
// - failures are never kept.
//
// Keys starting with "d|" name one item and live in the detail cache (100 answers), every
// other key in the query cache (50 answers); see MarketKey. Each key carries answers of one
// type: a kept value of another type counts as no answer.
//
// The catalog and skill sources are put behind it with `catalog` and `skills`, so that every
// page, item page and read-ahead shares one set of answers.
//
// Main thread only. A read carries on when its askers stop waiting, and when the store has
// gone it still answers its waiters but keeps nothing.
class MarketStore final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint64 generation READ generation NOTIFY generationChanged)

public:
    // Null means the system clock.
    explicit MarketStore(std::shared_ptr<Clock> clock = nullptr, QObject *parent = nullptr);
    ~MarketStore() override;

    // The answer of type T under `key`, reading it with `read` (a callable returning a
    // QCoro::Task<T>) only when none is kept. Fails with the failure of the read it waited for.
    template<typename T, typename Read> [[nodiscard]] QCoro::Task<T> value(QString key, Read read)
    {
        ErasedRead erased = [read = std::move(read)]() { return erase<T>(read); };
        QCoro::Task<std::any> asking = ask(std::move(key), std::type_index(typeid(T)), std::move(erased));
        std::any answer = co_await std::move(asking);
        co_return std::any_cast<T>(std::move(answer));
    }

    // Stores a value the page composed itself, stamped with the clock's time.
    template<typename T> void keep(const QString &key, T value) { keepErased(key, std::any(std::move(value))); }

    // Whether an answer is kept, fresh or stale. Leaves the recency order alone.
    [[nodiscard]] bool holds(const QString &key) const;

    // The kept answer whatever its age; none when nothing or a value of another type is kept.
    // Starts no re-read and leaves the recency order alone.
    template<typename T> [[nodiscard]] std::optional<T> peek(const QString &key) const
    {
        const std::optional<std::any> kept = cacheFor(key).peek(key);
        if (!kept)
            return std::nullopt;
        if (const T *typed = std::any_cast<T>(&*kept))
            return *typed;
        return std::nullopt;
    }

    void remove(const QString &key);

    // How many background re-reads have succeeded, plus the raises of pages that kept what
    // they composed.
    [[nodiscard]] quint64 generation() const { return m_generation; }
    // Tells the observers to ask again: the storefronts raise it after keeping what they
    // composed.
    void raiseGeneration();

    // The source again with every read asked of this store, under keys made from the read's
    // name and its arguments as given (no trimming, no case folding): a page under
    // "q|mcp.page|search|cursor", the shelf under "q|mcp.shelf", a server under
    // "d|mcp.server|name|version", a package's commands under "d|mcp.bins|package|version",
    // a browsed page under "q|mcp.browse|search|category|cursor"; an absent part is empty.
    // `browse` is there only when the source has one. `bins` still never fails: an empty
    // list is kept like any answer. When the store has gone the reads go straight through.
    [[nodiscard]] CatalogSource catalog(CatalogSource source);
    // The loader again with its reads asked of this store: "q|skills.recommended",
    // "q|skills.search|query", "d|skills.lookup|repo|ref", "d|skills.files|repo|commit|path".
    // `add` is the given one, never cached.
    [[nodiscard]] SkillCatalogLoader skills(SkillCatalogLoader loader);

    // "About" facts of directory skills under "repo/skill", written by the skills storefront;
    // no age limit, no capacity.
    [[nodiscard]] QMap<QString, DirectorySkill> &about() { return m_about; }
    // The "about" keys the skills storefront has already asked for.
    [[nodiscard]] QSet<QString> &askedAbout() { return m_askedAbout; }
    // The kept records of the given skills that `about` knows, in the given order; the kept
    // record stands for the given one, which may be older.
    [[nodiscard]] QList<DirectorySkill> knownAbout(const QList<DirectorySkill> &skills) const;
    // Keeps each record in `about`, replacing an older one of the same skill; of two records
    // of one skill in the list the later stays.
    void learned(const QList<DirectorySkill> &skills);

Q_SIGNALS:
    void generationChanged();

private:
    using Cache = MarketCache<std::any>;
    using ErasedRead = std::function<QCoro::Task<std::any>()>;

    template<typename T, typename Read> static QCoro::Task<std::any> erase(Read read)
    {
        QCoro::Task<T> reading = read();
        T answer = co_await std::move(reading);
        co_return std::any(std::move(answer));
    }

    // A read started by an ask, shared by every asker of its key while it runs.
    struct Flight
    {
        quint64 number = 0;
        QFuture<std::any> answer;
    };

    [[nodiscard]] QCoro::Task<std::any> ask(QString key, std::type_index type, ErasedRead read);
    [[nodiscard]] QFuture<std::any> start(const QString &key, ErasedRead read);
    // Re-reads a stale answer in the background unless a re-read of the key runs already.
    void again(const QString &key, ErasedRead read);
    void keepErased(const QString &key, std::any value);

    static QCoro::Task<void> runRead(
        QPointer<MarketStore> store, QString key, quint64 number, ErasedRead read, QFutureInterface<std::any> promise);
    static QCoro::Task<void> runAgain(QPointer<MarketStore> store, QString key, ErasedRead read);

    [[nodiscard]] Cache &cacheFor(const QString &key);
    [[nodiscard]] const Cache &cacheFor(const QString &key) const;

    quint64 m_generation = 0;
    Cache m_queries;
    Cache m_details;
    QSet<QString> m_reading;
    QHash<QString, Flight> m_pending;
    quint64 m_flights = 0;
    QMap<QString, DirectorySkill> m_about;
    QSet<QString> m_askedAbout;
    std::shared_ptr<Clock> m_clock;
};

} // namespace quenby
