#pragma once

#include "Library/McpCatalogEndpoints.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogPage.h"
#include "Library/McpCatalogServer.h"

#include "Runtimes/NpmRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quenby {

class PlatformModel;

// The reads of the MCP server catalog as callable values, so that a view can be handed the
// live platform's reads, the marketplace store's cached copy of them (MarketStore::catalog)
// or canned answers, without knowing which. Copies share their operations.
//
// Every operation but `bins` may fail by throwing, with the cloud client's own failures
// (CloudFailure for refusals, the transport's and decoder's errors otherwise). Main thread.
struct CatalogSource
{
    // One page of a search: its entries, the cursor of the next page and the number of
    // matches; the catalog endpoints' own answer.
    using Slice = McpCatalogEndpoints::CatalogSlice;

    // Search text (passed on as given) and the cursor of the page before; no category.
    using Page = std::function<QCoro::Task<Slice>(QString search, std::optional<QString> cursor)>;
    // The recommended servers.
    using Shelf = std::function<QCoro::Task<QList<McpCatalogEntry>>()>;
    // The registry record of one version of a server.
    using Server = std::function<QCoro::Task<McpCatalogServer>(McpCatalogEntry entry)>;
    // The commands an npm package version installs. Never fails: every failure is the
    // empty list.
    using Bins = std::function<QCoro::Task<QStringList>(QString package, QString version)>;
    // A whole page with the category counts, narrowed to a category when one is given.
    using Browse = std::function<QCoro::Task<McpCatalogPage>(
        QString search, std::optional<QString> category, std::optional<QString> cursor)>;

    // Out of line, so that each user does not compile the copies of five function objects.
    CatalogSource();
    CatalogSource(Page page, Shelf shelf, Server server, Bins bins, Browse browse = {});
    CatalogSource(const CatalogSource &);
    CatalogSource(CatalogSource &&) noexcept;
    CatalogSource &operator=(const CatalogSource &);
    CatalogSource &operator=(CatalogSource &&) noexcept;
    ~CatalogSource();

    // How long the npm registry may take over one version's document before `bins` gives up.
    static constexpr std::chrono::milliseconds binsWait = std::chrono::seconds(6);
    // Entries asked for in one page or browse read, and in one look-up of the shelf's
    // fall-back.
    static constexpr qint64 pageLimit = 50;
    static constexpr qint64 lookUpLimit = 5;

    // The live catalog over the platform model's client: a fresh client for every read
    // (its failure, such as "sign_in_required", is the read's and nothing is sent), `shelf`
    // falling back to one look-up per recommended name when the recommended read fails, and
    // `bins` from the npm registry at `npmRegistry`. The model is held weakly: a read that
    // starts after it went away fails with CancelledError.
    [[nodiscard]] static CatalogSource live(PlatformModel &model, QUrl npmRegistry = Toolchain::npmRegistry());
    // The commands of an npm package version from the registry at `registry` (which ends in
    // "/"): one GET of the version's document, no header or token, within `limits`. A name
    // that is not an npm package name or a version that is not exact sends nothing; that and
    // every failure or answer but 200 give the empty list.
    [[nodiscard]] static Bins registryBins(
        QUrl registry, Toolchain::FetchLimits limits = Toolchain::FetchLimits { binsWait, binsWait });

    // Whether the source offers `browse`; a source may lack it.
    [[nodiscard]] bool browses() const;

    Page page;
    Shelf shelf;
    Server server;
    Bins bins;
    // Empty when the source has none.
    Browse browse;
};

} // namespace quenby
