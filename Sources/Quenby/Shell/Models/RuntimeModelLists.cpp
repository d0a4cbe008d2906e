/*
 * Holds the answers in memory and decides when a request goes out. A load ends at once for a seed,
 * a closed guard or a missing client; otherwise it waits for ModelEndpoints and files the answer
 * through store() or m_providers, signalling only real changes. The object may be destroyed during
 * a wait, so each load keeps a QPointer to it and checks that before touching a member again.
 * Runtime lists and provider lists share one map and are told apart by key.
 */
#include "Shell/Models/RuntimeModelLists.h"

#include "Cloud/CloudHTTPClient.h"
#include "Profiles/ModelEndpoints.h"
#include "Shell/Models/PlatformModel.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

#include <exception>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

Q_LOGGING_CATEGORY(modelListsLog, "models")

const QString &openCodeRuntime()
{
    static const QString id = u"opencode"_s;
    return id;
}

// The slot holds a pointer, not the object, so that resetForTests() can destroy the instance and
// shared() can build another.
std::unique_ptr<RuntimeModelLists> &sharedSlot()
{
    static std::unique_ptr<RuntimeModelLists> slot;
    return slot;
}

// The client of a platform model that may reach the network; none for no model, a sample
// model, or one that cannot make a client (nothing configured, nobody signed in).
std::optional<CloudHTTPClient> listsClient(PlatformModel *platform)
{
    if (!platform || platform->seeded())
        return std::nullopt;
    try {
        return platform->client();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

RuntimeModelLists::RuntimeModelLists(QObject *parent)
    : QObject(parent)
{ }

RuntimeModelLists::~RuntimeModelLists() = default;

RuntimeModelLists &RuntimeModelLists::shared()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    std::unique_ptr<RuntimeModelLists> &slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<RuntimeModelLists>();
    return *slot;
}

void RuntimeModelLists::resetForTests()
{
    // References taken from shared() end here; a load still waiting finds its QPointer null and
    // stores nothing.
    sharedSlot().reset();
    seed().clear();
    seedChecking().clear();
    seedProviders().reset();
}

QMap<QString, RuntimeModels> &RuntimeModelLists::seed()
{
    static QMap<QString, RuntimeModels> seeded;
    return seeded;
}

QSet<QString> &RuntimeModelLists::seedChecking()
{
    static QSet<QString> seeded;
    return seeded;
}

std::optional<ModelProviders> &RuntimeModelLists::seedProviders()
{
    static std::optional<ModelProviders> seeded;
    return seeded;
}

QString RuntimeModelLists::providerKey(const QString &provider, bool all)
{
    // Provider x gives "opencode@x" or "opencode@x+all", so its short and full lists are cached
    // apart and neither meets the plain "opencode" entry.
    return u"opencode@"_s + provider + (all ? u"+all"_s : QString());
}

std::optional<RuntimeModels> RuntimeModelLists::list(const QString &key) const
{
    if (const auto seeded = seed().constFind(key); seeded != seed().cend())
        return *seeded;
    if (const auto read = m_lists.constFind(key); read != m_lists.cend())
        return *read;
    return std::nullopt;
}

std::optional<ModelProviders> RuntimeModelLists::providerList() const
{
    return seedProviders() ? seedProviders() : m_providers;
}

bool RuntimeModelLists::isChecking(const QString &runtime) const
{
    return seedChecking().contains(runtime) || m_checking.contains(runtime);
}

void RuntimeModelLists::store(const QString &key, RuntimeModels models)
{
    // A re-check that brings back the same list ends here, and no view is told of a change.
    if (const auto known = m_lists.constFind(key); known != m_lists.cend() && *known == models)
        return;
    m_lists.insert(key, std::move(models));
    Q_EMIT listsChanged();
}

void RuntimeModelLists::setChecking(const QString &runtime, bool on)
{
    if (m_checking.contains(runtime) == on)
        return;
    if (on)
        m_checking.insert(runtime);
    else
        m_checking.remove(runtime);
    Q_EMIT checkingChanged();
}

void RuntimeModelLists::setLoadingProvider(const QString &key, bool on)
{
    if (m_loadingProvider.contains(key) == on)
        return;
    if (on)
        m_loadingProvider.insert(key);
    else
        m_loadingProvider.remove(key);
    Q_EMIT loadingProviderChanged();
}

QCoro::Task<void> RuntimeModelLists::load(QString runtime, PlatformModel *platform, bool refresh)
{
    if (seed().contains(runtime))
        co_return;
    // The coroutine keeps its own client, so `platform` is not touched after the first wait.
    const std::optional<CloudHTTPClient> client = listsClient(platform);
    if (!client)
        co_return;
    QPointer<RuntimeModelLists> self(this);

    // A first call with `refresh` sends two requests, the plain read and then the re-check; a
    // later one without it sends none. The id goes in before the wait, so an overlapping call
    // skips this block.
    if (!m_asked.contains(runtime)) {
        m_asked.insert(runtime);
        std::optional<RuntimeModels> plain;
        try {
            plain = co_await ModelEndpoints::runtimeModels(*client, runtime, false, std::nullopt, false);
        } catch (...) {
            qCDebug(modelListsLog) << "model list read failed";
        }
        if (!self)
            co_return;
        // A failed read takes the id out again, so the next load asks anew.
        if (plain)
            store(runtime, std::move(*plain));
        else
            m_asked.remove(runtime);
    }

    // A re-check needs a stored list: a call that comes while the first read is still out finds
    // none and ends here, even with `refresh`.
    if (!refresh || m_checking.contains(runtime) || !m_lists.contains(runtime))
        co_return;
    setChecking(runtime, true);
    std::optional<RuntimeModels> checked;
    try {
        checked = co_await ModelEndpoints::runtimeModels(*client, runtime, true, std::nullopt, false);
    } catch (...) {
        qCDebug(modelListsLog) << "model list re-check failed";
    }
    if (!self)
        co_return;
    // Stored before the mark is lifted, so a listener of checkingChanged() already finds the new
    // list; a failed re-check keeps the old one.
    if (checked)
        store(runtime, std::move(*checked));
    setChecking(runtime, false);
}

QCoro::Task<void> RuntimeModelLists::loadProviders(PlatformModel *platform, bool force)
{
    if (seedProviders())
        co_return;
    const std::optional<CloudHTTPClient> client = listsClient(platform);
    if (!client)
        co_return;
    if (!force && m_providersRead)
        co_return;
    QPointer<RuntimeModelLists> self(this);
    std::optional<ModelProviders> read;
    try {
        read = co_await ModelEndpoints::modelProviders(*client, openCodeRuntime());
    } catch (...) {
        qCDebug(modelListsLog) << "provider list read failed";
    }
    if (!self)
        co_return;
    if (read && read != m_providers) {
        m_providers = std::move(read);
        Q_EMIT providersChanged();
    }
    // Set after a failed read too, so from then on only a forced call asks again. Without a client
    // the method ended earlier and the flag stays false.
    if (!m_providersRead) {
        m_providersRead = true;
        Q_EMIT providersReadChanged();
    }
}

QCoro::Task<void> RuntimeModelLists::loadProvider(QString provider, bool all, PlatformModel *platform)
{
    const QString key = providerKey(provider, all);
    // A failed read leaves no entry in m_lists, so the key can be asked for again once its loading
    // mark is gone.
    if (seed().contains(key) || m_lists.contains(key) || m_loadingProvider.contains(key))
        co_return;
    const std::optional<CloudHTTPClient> client = listsClient(platform);
    if (!client)
        co_return;
    QPointer<RuntimeModelLists> self(this);
    setLoadingProvider(key, true);
    std::optional<RuntimeModels> read;
    try {
        read = co_await ModelEndpoints::runtimeModels(*client, openCodeRuntime(), false, provider, all);
    } catch (...) {
        qCDebug(modelListsLog) << "provider models read failed";
    }
    if (!self)
        co_return;
    if (read)
        store(key, std::move(*read));
    setLoadingProvider(key, false);
}

} // namespace quenby
