/*
 * Fills the catalog sheet by calling the functions in its catalog source and writing the answers
 * into m_state. Each coroutine tests after an await that the sheet still exists and, where the
 * choice may have moved on, that the answer still fits it. loadDetail ends by awaiting loadBins,
 * since the bins belong to the pick it has just made. Two counters tie the list reads together:
 * m_firstReads counts first-page reads under way, and m_listEpoch goes up when a first page
 * replaces the list, so that loadMore can tell its own page is out of date.
 */
#include "Shell/Marketplace/Connections/ConnectionCatalogSheet.h"
#include "Shell/Marketplace/Connections/CatalogSheetPieces.h"

#include "Cloud/CloudFailure.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/McpCatalog.h"
#include "Library/McpSignIn.h"
#include "Library/McpToolEndpoints.h"
#include "Library/McpToolWords.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformCredential.h"
#include "Presentation/LabelCase.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KeyedTask.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Marketplace/Connections/CatalogFieldRow.h"
#include "Shell/Marketplace/Connections/CatalogFixedInputs.h"
#include "Shell/Marketplace/Connections/CatalogResultList.h"
#include "Shell/Marketplace/Connections/CatalogResultRow.h"
#include "Shell/Marketplace/Connections/CatalogSheetFacts.h"
#include "Shell/Marketplace/Connections/CatalogSheetFoot.h"
#include "Shell/Marketplace/Connections/CatalogSheetHosts.h"
#include "Shell/Marketplace/Connections/CatalogSheetWords.h"
#include "Shell/Marketplace/Connections/CatalogSignInBox.h"
#include "Shell/Marketplace/Connections/CatalogToolLimits.h"
#include "Shell/Marketplace/Connections/ConnectionTile.h"
#include "Shell/Marketplace/Connections/McpToolsList.h"
#include "Shell/Marketplace/Kit/FactLink.h"
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"
#include "Shell/Models/PlatformModel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// The sheet's reads of the catalog: the shelf, every entry, the next page, an entry's
// detail, the runners' bins and the preview of a server's tools.

QCoro::Task<void> ConnectionCatalogSheet::listPreviewTask()
{
    // The sheet can be destroyed while this coroutine is suspended. The QPointer turns null then,
    // and testing it after the co_await keeps m_state and refresh() from being reached through a
    // dead this.
    QPointer<ConnectionCatalogSheet> self(this);
    if (!m_state.pick)
        co_return;
    const std::optional<McpToolPreview> request = m_state.pick->toolPreview();
    // Renders and samples never reach the network.
    if (!request || !m_props.platform || m_props.platform->seeded())
        co_return;
    // Getting the client can throw. That happens before the spinner is turned on, so leaving here
    // has nothing to undo.
    std::optional<CloudHTTPClient> client;
    try {
        client = m_props.platform->client();
    } catch (...) {
        co_return;
    }
    // Copied now, because m_state.pick can be replaced while the request runs; the answer is
    // matched against this copy.
    const McpCatalogEntry entry = m_state.pick->entry();
    m_state.listingPreview = true;
    refresh();
    std::optional<McpToolList> answer;
    try {
        answer = co_await McpToolEndpoints::previewTools(*client, request->url, request->transport, request->headers);
    } catch (...) {
        // No list: the list offers its button again.
        answer.reset();
    }
    if (!self)
        co_return;
    // An answer for a server the person has left is dropped; the spinner goes either way.
    if (m_state.pick && m_state.pick->entry() == entry)
        m_state.previewTools = answer;
    m_state.listingPreview = false;
    refresh();
}

QCoro::Task<void> ConnectionCatalogSheet::loadShelf()
{
    QPointer<ConnectionCatalogSheet> self(this);
    // The function is copied out of the props. A lambda coroutine reads its captures from the
    // function object, so the object has to live in this frame until the await is over.
    const CatalogSource::Shelf read = m_props.source.shelf;
    std::optional<QList<McpCatalogEntry>> answer;
    std::optional<QString> failed;
    try {
        // An unset reader becomes a CloudFailure, so it takes the same path as a failed read and
        // gets its text from words().
        if (!read)
            throw CloudFailure(u"unavailable"_s, std::nullopt);
        answer = co_await read();
    } catch (...) {
        failed = words(std::current_exception());
    }
    if (!self)
        co_return;
    if (answer) {
        m_state.shelf = *answer;
        m_state.loadFailure.reset();
    } else {
        m_state.loadFailure = failed;
    }
    listChanged();

    // With an empty search nothing more is needed here: the first page that loadAll() reads is
    // then of the whole catalog and sets catalogTotal itself.
    if (m_state.catalogTotal || m_state.search.isEmpty())
        co_return;
    // Opened with a search: the first page is of that search, so one more read learns the
    // size of the whole catalog for the All tab.
    const CatalogSource::Page page = m_props.source.page;
    std::optional<qint64> size;
    try {
        if (page) {
            const CatalogSource::Slice slice = co_await page(QString(), std::nullopt);
            size = slice.total;
        }
    } catch (...) {
        size.reset();
    }
    if (!self)
        co_return;
    m_state.catalogTotal = size;
    refresh();
}

QCoro::Task<void> ConnectionCatalogSheet::loadAll(bool debounce, std::stop_token stop)
{
    QPointer<ConnectionCatalogSheet> self(this);
    // The search is taken once, before the wait, so the delay and the request are about the same
    // text. An empty search skips the delay and is read at once.
    const QString search = m_state.search;
    if (debounce && !search.isEmpty()) {
        const Sleep sleep = m_props.sleep ? m_props.sleep : Sleep(&pauseFor);
        bool slept = true;
        try {
            co_await sleep(searchDelay, stop);
        } catch (...) {
            slept = false;
        }
        if (!self || !slept)
            co_return;
    }
    if (stop.stop_requested())
        co_return;
    // A count and not a flag: a stopped read may still be waiting when the next one starts, and
    // the first to return must not end the loading state of the other. Each path below that finds
    // the sheet alive gives its count back.
    ++m_firstReads;
    refresh();

    // Spaces around the search do not count: " git " asks for "git", and a search of spaces alone
    // becomes the whole catalog, whose total is then kept in catalogTotal.
    const QString trimmed = search.trimmed();
    const CatalogSource::Page page = m_props.source.page;
    std::optional<CatalogSource::Slice> slice;
    std::optional<QString> failed;
    try {
        if (!page)
            throw CloudFailure(u"unavailable"_s, std::nullopt);
        slice = co_await page(trimmed, std::nullopt);
    } catch (...) {
        failed = words(std::current_exception());
    }
    if (!self)
        co_return;
    --m_firstReads;
    // Tested after the count is lowered, since a stopped read has to give it back too. Both its
    // entries and its error are dropped.
    if (stop.stop_requested()) {
        refresh();
        co_return;
    }
    if (slice) {
        m_state.all = slice->entries;
        m_state.cursor = slice->cursor;
        m_state.total = slice->total;
        m_state.loadFailure.reset();
        if (trimmed.isEmpty())
            m_state.catalogTotal = slice->total;
        // Tells a loadMore() that is still waiting that its list has been replaced. A failed first
        // page leaves the entries, the cursor and this number as they were.
        ++m_listEpoch;
    } else {
        m_state.loadFailure = failed;
    }
    listChanged();
}

QCoro::Task<void> ConnectionCatalogSheet::loadMore()
{
    if (!m_state.cursor || loading())
        co_return;
    QPointer<ConnectionCatalogSheet> self(this);
    m_pageRead = true;
    refresh();
    // If this is 4 and a new first page makes it 5 during the read, the page that comes back is
    // thrown away.
    const quint64 epoch = m_listEpoch;
    const QString search = m_state.search.trimmed();
    const QString cursor = *m_state.cursor;
    const CatalogSource::Page page = m_props.source.page;
    std::optional<CatalogSource::Slice> slice;
    try {
        if (page)
            slice = co_await page(search, cursor);
    } catch (...) {
        // Silent: the cursor stays, so the next look at the last row asks again.
    }
    if (!self)
        co_return;
    m_pageRead = false;
    // A page of another search, tab or first page would mix two lists.
    if (!slice || epoch != m_listEpoch) {
        refresh();
        co_return;
    }
    // Entries are joined by name, as a page may repeat some already listed: with a, b and c
    // listed, a page of c and d adds just d.
    QSet<QString> listed;
    for (const McpCatalogEntry &entry : std::as_const(m_state.all))
        listed.insert(entry.name);
    for (const McpCatalogEntry &entry : std::as_const(slice->entries)) {
        if (!listed.contains(entry.name))
            m_state.all.append(entry);
    }
    // The cursor moves on even when the page brought no new entry; an empty one ends the paging.
    m_state.cursor = slice->cursor;
    listChanged();
}

QCoro::Task<void> ConnectionCatalogSheet::loadDetail(std::stop_token stop)
{
    QPointer<ConnectionCatalogSheet> self(this);
    const std::optional<McpCatalogEntry> entry = chosen();
    if (!entry) {
        m_state.pick.reset();
        m_state.pickFailure.reset();
        refresh();
        co_return;
    }
    const CatalogSource::Server read = m_props.source.server;
    if (!entry->addable()) {
        m_state.pick.reset();
        m_state.pickFailure.reset();
        m_state.cantServer.reset();
        refresh();
        std::optional<McpCatalogServer> answer;
        try {
            if (read)
                answer = co_await read(*entry);
        } catch (...) {
            // No sentence for this read: the reason stands without the record.
        }
        if (!self || stop.stop_requested())
            co_return;
        // The choice is asked for again, because it can have changed during the read. Entries are
        // compared by name here.
        const std::optional<McpCatalogEntry> now = chosen();
        if (now && now->name == entry->name) {
            m_state.cantServer = answer;
            refresh();
        }
        co_return;
    }
    // Choosing the same entry again keeps its pick, and with it the values already typed in.
    if (m_state.pick && m_state.pick->entry() == *entry)
        co_return;

    m_state.pick.reset();
    m_state.pickFailure.reset();
    m_state.bins.clear();
    m_state.showsTools = false;
    m_state.previewTools.reset();
    refresh();
    std::optional<McpCatalogServer> answer;
    std::optional<QString> failed;
    try {
        if (!read)
            throw CloudFailure(u"unavailable"_s, std::nullopt);
        answer = co_await read(*entry);
    } catch (...) {
        failed = words(std::current_exception());
    }
    if (!self || stop.stop_requested())
        co_return;
    const std::optional<McpCatalogEntry> now = chosen();
    if (!now || now->name != entry->name)
        co_return;
    if (!answer) {
        m_state.pickFailure = failed;
        refresh();
        co_return;
    }
    // The ids are collected after the read, so those the platform gained meanwhile are included.
    QSet<QString> taken;
    QStringList credentialIds;
    if (m_props.platform) {
        for (const PlatformMcp &mcp : m_props.platform->mcps())
            taken.insert(mcp.id);
        for (const PlatformCredential &credential : m_props.platform->credentials())
            credentialIds.append(credential.id);
    }
    McpCatalogPick made(*entry, *answer, taken, credentialIds);
    // Seeds go in last, so a seed replaces a value the pick already has under the same key.
    for (auto seed = m_props.seedValues.cbegin(); seed != m_props.seedValues.cend(); ++seed)
        made.values.insert(seed.key(), seed.value());
    m_state.pick = std::move(made);
    refresh();
    co_await loadBins();
}

QCoro::Task<void> ConnectionCatalogSheet::loadBins()
{
    QPointer<ConnectionCatalogSheet> self(this);
    if (!m_state.pick) {
        m_state.bins.clear();
        refresh();
        co_return;
    }
    // A copy to compare with after the await: the bins are taken over just when the pick is still
    // of this entry and still set to npm.
    const McpCatalogPick noted = *m_state.pick;
    const std::optional<McpCatalogServer::Package> package
        = noted.way == McpDraft::Kind::npm ? noted.server().package(McpDraft::Kind::npm) : std::nullopt;
    // A name or version that could steer the registry address elsewhere is never read.
    if (!package || !CatalogPackageLink::usable(McpDraft::Kind::npm, package->identifier, package->version)) {
        m_state.bins.clear();
        refresh();
        co_return;
    }
    const CatalogSource::Bins read = m_props.source.bins;
    QStringList answer;
    try {
        if (read)
            answer = co_await read(package->identifier, package->version);
    } catch (...) {
        answer.clear();
    }
    if (!self || !m_state.pick || !(m_state.pick->entry() == noted.entry()))
        co_return;
    if (m_state.pick->way != McpDraft::Kind::npm)
        co_return;
    m_state.bins = answer;
    // A bin the package does not have gives way to the first it has: with "serve" and "cli" read
    // and "main" noted, the pick moves to "serve". An empty answer, as after a failed read, leaves
    // the bin alone.
    if (!answer.isEmpty() && !answer.contains(noted.bin))
        m_state.pick->bin = answer.constFirst();
    refresh();
}

QCoro::Task<void> ConnectionCatalogSheet::retryListsTask()
{
    QPointer<ConnectionCatalogSheet> self(this);
    co_await loadShelf();
    if (!self)
        co_return;
    // Under the search's own task, so a newer search still overtakes the retry.
    m_allTask->stop();
    m_allTask->run(m_state.search, [this](std::stop_token stop) { return loadAll(false, std::move(stop)); });
}

} // namespace quenby
