#include "ToolchainCatalog.h"

#include "Pods/CloudLog.h"
#include "Runtimes/Toolchain.h"
#include "Runtimes/ToolchainInstall.h"
#include "Support/Clock.h"
#include "Support/PosixError.h"

#include <QLoggingCategory>

#include <cstring>

namespace quenby {
namespace {

// The operations take the catalog by value: the frame then owns everything it reads after a
// suspension, whatever becomes of the caller's catalog meanwhile.

QCoro::Task<QString> catalogLatest(ToolchainCatalog catalog)
{
    co_return co_await Toolchain::latest(catalog.adapter(), catalog.fetch(), catalog.registry());
}

QCoro::Task<Toolchain::Manifest> catalogInstall(ToolchainCatalog catalog, QString version, std::stop_token stop)
{
    co_return co_await Toolchain::install(catalog.adapter(), version, catalog.folderRoot(), catalog.environment(),
        catalog.locations(), ToolchainCatalog::installTimeout, std::move(stop), catalog.clock());
}

QCoro::Task<Toolchain::Manifest> catalogUpdate(ToolchainCatalog catalog, std::stop_token stop)
{
    const AgentAdapter &adapter = catalog.adapter();
    const QString &root = catalog.folderRoot();
    const QString newest = co_await Toolchain::latest(adapter, catalog.fetch(), catalog.registry());

    // Both the launcher and the record have to agree: a launcher without its manifest is
    // installed again so the record is rebuilt from what the program says.
    if (Toolchain::current(adapter, root) == newest) {
        if (std::optional<Toolchain::Manifest> stored = Toolchain::manifest(adapter, root);
            stored && stored->version == newest)
            co_return *stored;
    }

    const Toolchain::Manifest installed = co_await Toolchain::install(adapter, newest, root, catalog.environment(),
        catalog.locations(), ToolchainCatalog::installTimeout, std::move(stop), catalog.clock());

    // The new version is in use by now; an old folder that will not go costs only space, and
    // the next update tries it again.
    try {
        Toolchain::prune(adapter, root, ToolchainCatalog::keptAfterUpdate);
    } catch (const PosixError &error) {
        qCWarning(CloudLog::cloud, "toolchain %s prune after update failed: %s", qUtf8Printable(adapter.id),
            std::strerror(error.errorNumber()));
    }
    co_return installed;
}

} // namespace

ToolchainCatalog::ToolchainCatalog(AgentAdapter adapter, QString folderRoot, QMap<QString, QString> environment,
    QStringList locations, Toolchain::Fetch fetch, std::shared_ptr<Clock> clock, QUrl registry)
    : m_adapter(std::move(adapter))
    , m_folderRoot(std::move(folderRoot))
    , m_environment(std::move(environment))
    , m_locations(std::move(locations))
    , m_fetch(std::move(fetch))
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_registry(std::move(registry))
{ }

QList<ToolchainCatalog::Version> ToolchainCatalog::versions() const
{
    const std::optional<QString> inUse = Toolchain::current(m_adapter, m_folderRoot);
    QList<Version> result;
    for (const QString &version : Toolchain::installed(m_adapter, m_folderRoot))
        result.append(Version { version, version == inUse });
    return result;
}

std::optional<Toolchain::Manifest> ToolchainCatalog::pinned() const
{
    return Toolchain::manifest(m_adapter, m_folderRoot);
}

QCoro::Task<QString> ToolchainCatalog::latest() const
{
    return catalogLatest(*this);
}

QCoro::Task<Toolchain::Manifest> ToolchainCatalog::update(std::stop_token stop) const
{
    return catalogUpdate(*this, std::move(stop));
}

QCoro::Task<Toolchain::Manifest> ToolchainCatalog::install(QString version, std::stop_token stop) const
{
    return catalogInstall(*this, std::move(version), std::move(stop));
}

Toolchain::Manifest ToolchainCatalog::use(const QString &version) const
{
    return Toolchain::use(m_adapter, version, m_folderRoot, m_clock);
}

} // namespace quenby
