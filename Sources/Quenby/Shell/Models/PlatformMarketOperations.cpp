#include "Shell/Models/PlatformMarketOperations.h"

#include "Library/Marketplace.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogServer.h"
#include "Platform/PlatformDocument.h"
#include "Platform/ProfileEndpoints.h"
#include "Profiles/ProfileDraft.h"
#include "Support/Failure.h"

#include <QFuture>
#include <QFutureInterface>
#include <QLoggingCategory>
#include <QPointer>

#include <QCoroFuture>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcPlatformMarket, "platform.market")

using MarketContext = PlatformModel::Context;

QString marketChainKey(const QString &id, ProfileLists::LibraryList list)
{
    return (list == ProfileLists::LibraryList::skills ? u"skills|"_s : u"mcps|"_s) + id;
}

bool marketUses(const PlatformDocument &profile, const QList<PlatformDocument> &all, const QString &id,
    ProfileLists::LibraryList list)
{
    const QList<ProfileLists::SoftwareRow> rows
        = ProfileLists::libraryRows(list, ProfileDraft::ancestors(profile, all), ProfileLists::library(profile, list));
    return std::any_of(rows.cbegin(), rows.cend(),
        [&id](const ProfileLists::SoftwareRow &row) { return row.entry == id && !row.dropped; });
}

QString marketGone()
{
    return PlatformModel::sentence(std::make_exception_ptr(CancelledError()));
}

// One change as it stands against the model now: the profiles whose use differs from the
// wanted set, each read afresh, edited and saved at the version read, in the model's order;
// the first failure stops the rest. The model is refreshed afterwards unless nothing had to
// change.
QCoro::Task<std::optional<QString>> marketApplyUse(
    MarketContext context, QString id, ProfileLists::LibraryList list, QSet<QString> wanted)
{
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    // The model is gone, or another person signed in: nothing more of this run is theirs.
    const auto left = [&self, &context, generation] { return !self || context.generation() != generation; };
    const QList<PlatformDocument> documents = context.model().profileDocuments();
    const QSet<QString> using_ = PlatformMarketOperations::profilesUsing(documents, id, list);
    QList<PlatformDocument> changed;
    for (const PlatformDocument &document : documents) {
        if (wanted.contains(document.id()) != using_.contains(document.id()))
            changed.append(document);
    }
    if (changed.isEmpty())
        co_return std::nullopt;

    std::optional<QString> failure;
    try {
        const CloudHTTPClient client = context.client();
        for (const PlatformDocument &document : std::as_const(changed)) {
            QCoro::Task<ProfileEndpoints::VersionedProfile> reading = ProfileEndpoints::profile(client, document.id());
            const ProfileEndpoints::VersionedProfile fresh = co_await std::move(reading);
            if (left())
                co_return marketGone();
            // The parents as the model knows them now; they are not read again.
            ProfileDraft draft(
                fresh.document, fresh.version, ProfileDraft::ancestors(fresh.document, self->profileDocuments()));
            if (wanted.contains(document.id()))
                ProfileLists::addLibrary(draft, list, id);
            else
                ProfileLists::removeLibrary(draft, list, id);
            // Saved even when the edit changed nothing: the read and the save are one step.
            QCoro::Task<qint64> saving = ProfileEndpoints::saveProfile(client, draft.document, fresh.version);
            co_await std::move(saving);
            if (left())
                co_return marketGone();
        }
    } catch (...) {
        failure = PlatformModel::sentence(std::current_exception());
        qCInfo(lcPlatformMarket) << "A change of the profiles that use an item stopped:" << *failure;
    }
    if (self)
        co_await self->refresh();
    co_return failure;
}

} // namespace

struct PlatformMarketOperations::Chain
{
    QString id;
    ProfileLists::LibraryList list = ProfileLists::LibraryList::skills;
    // The set the next run takes: the last one asked for while a run was under way.
    std::optional<QSet<QString>> next;
    // The answer of the chain's last run, for every caller.
    QFutureInterface<std::optional<QString>> answer;
};

namespace {

QCoro::Task<void> marketRunChain(MarketContext context, std::shared_ptr<PlatformMarketOperations::Chain> chain,
    QSet<QString> wanted, std::function<void()> ended)
{
    const QPointer<PlatformModel> self = context.weak();
    const quint64 generation = context.generation();
    std::optional<QString> result;
    for (;;) {
        QCoro::Task<std::optional<QString>> running = marketApplyUse(context, chain->id, chain->list, wanted);
        result = co_await std::move(running);
        // Another person's profiles are not this chain's to change.
        if (!self || context.generation() != generation || !chain->next)
            break;
        wanted = std::move(*chain->next);
        chain->next.reset();
    }
    if (self)
        ended();
    chain->answer.reportResult(result);
    chain->answer.reportFinished();
}

} // namespace

PlatformMarketOperations::PlatformMarketOperations(PlatformModel::Context context)
    : m_context(context)
{ }

PlatformMarketOperations::~PlatformMarketOperations() = default;

void PlatformMarketOperations::noteKey(const McpCatalogEntry &entry, const McpCatalogServer &server)
{
    QSet<QString> names = m_context.model().keyOptional();
    if (Marketplace::keyOptional(entry, server))
        names.insert(entry.name);
    else
        names.remove(entry.name);
    m_context.model().setKeyOptional(std::move(names));
}

QSet<QString> PlatformMarketOperations::profilesUsing(
    const QList<PlatformDocument> &profiles, const QString &id, ProfileLists::LibraryList list)
{
    QSet<QString> ids;
    for (const PlatformDocument &profile : profiles) {
        if (marketUses(profile, profiles, id, list))
            ids.insert(profile.id());
    }
    return ids;
}

bool PlatformMarketOperations::changing(const QString &id, ProfileLists::LibraryList list) const
{
    return m_chains.contains(marketChainKey(id, list));
}

void PlatformMarketOperations::forgetAccount()
{
    // Changes begun for the last person end on their own; the next person's start afresh.
    m_chains.clear();
}

QCoro::Task<std::optional<QString>> PlatformMarketOperations::setUse(
    QString id, ProfileLists::LibraryList list, QSet<QString> wanted)
{
    if (m_context.model().seeded())
        co_return std::nullopt;
    const QString key = marketChainKey(id, list);
    QFuture<std::optional<QString>> answer;
    if (const std::shared_ptr<Chain> running = m_chains.value(key)) {
        running->next = std::move(wanted);
        answer = running->answer.future();
    } else {
        auto chain = std::make_shared<Chain>();
        chain->id = id;
        chain->list = list;
        chain->answer.reportStarted();
        answer = chain->answer.future();
        m_chains.insert(key, chain);
        // Runs on its own: every caller, this one too, waits for the shared answer, so the
        // chain goes on when a caller stops waiting.
        const std::weak_ptr<Chain> held = chain;
        marketRunChain(m_context, chain, std::move(wanted), [this, key, held] {
            // A chain of an earlier person may end after a new one took the key.
            if (m_chains.value(key) == held.lock())
                m_chains.remove(key);
        });
    }
    std::optional<QString> result = co_await answer;
    co_return result;
}

// ---- PlatformModel's members of this area ------------------------------------------------

void PlatformModel::noteKey(const McpCatalogEntry &entry, const McpCatalogServer &server)
{
    area<PlatformMarketOperations>().noteKey(entry, server);
}

QSet<QString> PlatformModel::profilesUsing(const QString &id, ProfileLists::LibraryList list) const
{
    return PlatformMarketOperations::profilesUsing(m_profileDocuments, id, list);
}

QCoro::Task<std::optional<QString>> PlatformModel::setUse(
    QString id, ProfileLists::LibraryList list, QSet<QString> wanted)
{
    return area<PlatformMarketOperations>().setUse(std::move(id), list, std::move(wanted));
}

} // namespace quenby
