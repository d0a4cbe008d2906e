#include "Shell/Marketplace/Store/CatalogSource.h"

#include "Library/McpCatalog.h"
#include "Library/McpDraft.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/Failure.h"

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using WeakPlatform = QPointer<PlatformModel>;

// A fresh client, or the failure that keeps the read from being sent. Called before the first
// suspension of every live read, so the model is never touched once the read is under way.
CloudHTTPClient liveCatalogClient(const WeakPlatform &model)
{
    if (!model)
        throw CancelledError();
    return model->client();
}

QCoro::Task<CatalogSource::Slice> liveCatalogPage(WeakPlatform model, QString search, std::optional<QString> cursor)
{
    const CloudHTTPClient client = liveCatalogClient(model);
    co_return co_await McpCatalogEndpoints::catalog(client, search, cursor, CatalogSource::pageLimit);
}

QCoro::Task<McpCatalogPage> liveCatalogBrowse(
    WeakPlatform model, QString search, std::optional<QString> category, std::optional<QString> cursor)
{
    const CloudHTTPClient client = liveCatalogClient(model);
    co_return co_await McpCatalogEndpoints::catalogPage(client, search, cursor, CatalogSource::pageLimit, category);
}

QCoro::Task<McpCatalogServer> liveCatalogServer(WeakPlatform model, McpCatalogEntry entry)
{
    const CloudHTTPClient client = liveCatalogClient(model);
    co_return co_await McpCatalogEndpoints::catalogServer(client, entry.name, entry.version);
}

// One recommended name looked up by search: the page's entry of exactly that name, appended
// to `found` when this look-up finishes, so the list holds the finds in finishing order.
QCoro::Task<void> lookUpRecommended(CloudHTTPClient client, QString name, std::shared_ptr<QList<McpCatalogEntry>> found)
{
    try {
        const CatalogSource::Slice slice
            = co_await McpCatalogEndpoints::catalog(client, name, std::nullopt, CatalogSource::lookUpLimit);
        for (const McpCatalogEntry &entry : slice.entries) {
            if (entry.name == name) {
                found->append(entry);
                break;
            }
        }
    } catch (...) {
        // A look-up that fails finds nothing; the shelf shows what the others found.
    }
}

QCoro::Task<QList<McpCatalogEntry>> liveCatalogShelf(WeakPlatform model)
{
    const CloudHTTPClient client = liveCatalogClient(model);
    try {
        co_return co_await McpCatalogEndpoints::catalogRecommended(client);
    } catch (...) {
        // The shelf is put together from single look-ups below.
    }
    auto found = std::make_shared<QList<McpCatalogEntry>>();
    // Tasks start at once, so every look-up is in flight before the first is awaited.
    std::vector<QCoro::Task<void>> lookUps;
    for (const QString &name : McpCatalog::recommended())
        lookUps.push_back(lookUpRecommended(client, name, found));
    for (QCoro::Task<void> &lookUp : lookUps)
        co_await std::move(lookUp);
    co_return *found;
}

QCoro::Task<QStringList> registryBinsRead(
    QUrl registry, Toolchain::FetchLimits limits, QString package, QString version)
{
    // Escaping keeps "." and ".." as they are, and a path segment of either walks the address
    // to another document: only names and versions that can name nothing else are sent.
    if (!Toolchain::isPackageName(package) || !McpDraft::isExactVersion(version))
        co_return QStringList();
    if (!registry.isValid() || !registry.path().endsWith(u'/'))
        co_return QStringList();
    // A scoped name keeps its "@" and its "/" becomes %2F, so it stays one segment.
    const QString target = registry.toString(QUrl::FullyEncoded)
        + QString::fromLatin1(QUrl::toPercentEncoding(package, "@")) + u'/'
        + QString::fromLatin1(QUrl::toPercentEncoding(version, "+"));
    const QUrl location(target, QUrl::StrictMode);
    if (!location.isValid())
        co_return QStringList();

    QByteArray body;
    try {
        body = co_await Toolchain::networkFetch(location, limits, Toolchain::DocumentForm::asServed);
    } catch (...) {
        co_return QStringList();
    }
    co_return McpCatalog::npmBins(body, package);
}

} // namespace

CatalogSource::CatalogSource() = default;

CatalogSource::CatalogSource(Page page, Shelf shelf, Server server, Bins bins, Browse browse)
    : page(std::move(page))
    , shelf(std::move(shelf))
    , server(std::move(server))
    , bins(std::move(bins))
    , browse(std::move(browse))
{ }

CatalogSource::CatalogSource(const CatalogSource &) = default;
CatalogSource::CatalogSource(CatalogSource &&) noexcept = default;
CatalogSource &CatalogSource::operator=(const CatalogSource &) = default;
CatalogSource &CatalogSource::operator=(CatalogSource &&) noexcept = default;
CatalogSource::~CatalogSource() = default;

CatalogSource CatalogSource::live(PlatformModel &model, QUrl npmRegistry)
{
    const WeakPlatform weak(&model);
    return CatalogSource(
        [weak](QString search, std::optional<QString> cursor) {
            return liveCatalogPage(weak, std::move(search), std::move(cursor));
        },
        [weak] { return liveCatalogShelf(weak); },
        [weak](McpCatalogEntry entry) { return liveCatalogServer(weak, std::move(entry)); },
        registryBins(std::move(npmRegistry)),
        [weak](QString search, std::optional<QString> category, std::optional<QString> cursor) {
            return liveCatalogBrowse(weak, std::move(search), std::move(category), std::move(cursor));
        });
}

CatalogSource::Bins CatalogSource::registryBins(QUrl registry, Toolchain::FetchLimits limits)
{
    return [registry = std::move(registry), limits](QString package, QString version) {
        return registryBinsRead(registry, limits, std::move(package), std::move(version));
    };
}

bool CatalogSource::browses() const
{
    return bool(browse);
}

} // namespace quenby
