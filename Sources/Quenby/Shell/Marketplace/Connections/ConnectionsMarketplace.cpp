/*
 * Keeps the Connections page's navigation state, an optional open item over a current tab, and
 * builds the content that fits it. The views it makes get callbacks that change this state through
 * `open`, `back`, `openLibrary` or `showTab`. They hold the page through a QPointer, so a callback
 * that runs after the page is destroyed does nothing. Catalog reads for the views and for the
 * read-ahead get their source from `catalogSource`. Adding a connection runs beside this in a
 * sheet, whose answer may arrive late.
 */
#include "Shell/Marketplace/Connections/ConnectionsMarketplace.h"

#include "Library/LibraryViews.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Library/LibraryAddLabel.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Connections/AddConnectionSheet.h"
#include "Shell/Marketplace/Connections/ConnectionsLibrary.h"
#include "Shell/Marketplace/Kit/LibraryAddMenu.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Marketplace/Store/MarketplaceMemory.h"
#include "Shell/Models/PlatformModel.h"

#include <QMetaObject>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using ConnectionsSection = LibraryViews::Section;

// The item the page opens on, taken from the seed. A catalog seed wins when both are set; with
// neither, the result is empty and the page opens on a tab.
std::optional<ConnectionsMarketplace::Item> openingConnectionsItem()
{
    const MarketplaceSources::Seed &seed = MarketplaceSources::seed();
    if (seed.catalogConnection)
        return ConnectionsMarketplace::Item::catalog(
            *seed.catalogConnection, QString(ConnectionsMarketplace::seededCategory));
    if (seed.connection)
        return ConnectionsMarketplace::Item::library(*seed.connection);
    return std::nullopt;
}

} // namespace

ConnectionsMarketplace::ConnectionsMarketplace(PlatformModel &platform, Services services, QWidget *parent)
    // The sidebar row that opens the page is "shell-connections"; one name for both would make
    // a search by identifier find either.
    : MarketplacePage(platform,
        { .identifier = u"connections-page"_s,
            .title = QString(title),
            .section = ConnectionsSection::connections,
            .memory = QString(MarketplaceMemory::connections),
            .readsSignIns = true },
        parent)
    , m_services(std::move(services))
{
    m_tab = openingTab(QString(MarketplaceMemory::connections), platform.mcps().size());
    m_item = openingConnectionsItem();

    // What the head and the crumb show: the count, the dot and the open connection's title.
    const auto redrawn = [this] { redraw(); };
    // One list can hold these signals because they share a signature. `this` is the context
    // object, so Qt drops the connections when the page is destroyed, even if the model lives on.
    for (auto changed :
        { &PlatformModel::mcpsChanged, &PlatformModel::signInStatesChanged, &PlatformModel::signingInChanged,
            &PlatformModel::credentialsChanged, &PlatformModel::keysChanged, &PlatformModel::keyOptionalChanged })
        connect(&platform, changed, this, redrawn);
    // Drawn last, once the tab and the item are set, so the first draw already shows a seeded
    // item.
    redraw();
}

ConnectionsMarketplace::~ConnectionsMarketplace() = default;

// ---- Sources -------------------------------------------------------------------------------------

CatalogSource ConnectionsMarketplace::catalogSource(PlatformModel &platform)
{
    // A source that was set is returned as it is, without the market store around it; otherwise
    // the live source is wrapped by the store.
    if (const std::optional<CatalogSource> &set = MarketplaceSources::connections())
        return *set;
    return platform.market().catalog(CatalogSource::live(platform));
}

QCoro::Task<void> ConnectionsMarketplace::readAhead(PlatformModel &platform)
{
    // The source is made before the first suspension, while the model is surely there.
    QCoro::Task<std::optional<ConnectionsExplore::Front>> reading
        = ConnectionsExplore::front(platform, catalogSource(platform));
    // The front that was read is dropped here, so a caller learns only that the reading has ended.
    co_await std::move(reading);
}

// Only peeks at what the store holds under the front's key. Zero means either that no front is
// kept or that the kept one has no shelves.
int ConnectionsMarketplace::keptShelves(PlatformModel &platform)
{
    const std::optional<ConnectionsExplore::Front> front
        = platform.market().peek<ConnectionsExplore::Front>(ConnectionsExplore::frontKey());
    return front ? int(front->shelves.size()) : 0;
}

// The prefix keeps catalog names and library ids from colliding: an entry named "notes" gives
// "c:notes", a library connection with id "notes" gives "l:notes".
QString ConnectionsMarketplace::identity(const Item &item)
{
    if (item.fromCatalog)
        return u"c:"_s + item.fromCatalog->entry.name;
    return u"l:"_s + item.libraryId.value_or(QString());
}

// ---- Navigation ----------------------------------------------------------------------------------

bool ConnectionsMarketplace::adding() const
{
    return !m_sheet.isNull();
}

// A catalog item carries its own entry, so its title needs no look-up. A library item holds only
// an id, and its title is searched for among the platform's connections on each call, so a changed
// title shows at the next draw.
std::optional<QString> ConnectionsMarketplace::itemTitle() const
{
    if (!m_item)
        return std::nullopt;
    if (m_item->fromCatalog)
        return m_item->fromCatalog->entry.displayTitle();
    const QString id = m_item->libraryId.value_or(QString());
    for (const PlatformMcp &mcp : platform().mcps()) {
        if (mcp.id == id)
            return mcp.title;
    }
    // An id that isn't among the connections, such as one just removed, stands in as the title.
    return id;
}

void ConnectionsMarketplace::showExplore()
{
    showTab(Marketplace::Tab::explore);
}

// Leaves the tab alone, so closing the item leads back to the tab it was opened from.
void ConnectionsMarketplace::open(Item item)
{
    m_item = std::move(item);
    redraw();
}

// Changes state only; unlike `open`, it leaves the redraw to its caller.
void ConnectionsMarketplace::closeItem()
{
    m_item.reset();
}

// Sets the tab too, so that closing the item lands in the library even if the page was on Explore.
// Does not redraw.
void ConnectionsMarketplace::placeLibraryItem(const QString &id)
{
    m_tab = Marketplace::Tab::library;
    m_item = Item::library(id);
}

std::optional<QString> ConnectionsMarketplace::itemIdentity() const
{
    return m_item ? std::optional(identity(*m_item)) : std::nullopt;
}

// One sheet at a time: a second request while one is up is ignored. Each sheet remembers its
// number. If sheet 1 is cancelled and sheet 2 opens, a late answer from sheet 1 finds the counter
// at 2, so `m_sheet` keeps pointing at sheet 2.
void ConnectionsMarketplace::startAdding()
{
    if (m_sheet)
        return;
    const QPointer<ConnectionsMarketplace> self(this);
    const quint64 showing = ++m_sheetsShown;
    // The sheet takes its own layer away before it answers. A save that ends after its sheet
    // was cancelled still answers, perhaps once another sheet is up (which stays) or once the
    // page has gone.
    m_sheet = AddConnectionSheet::present(*this, platform(), [self, showing](std::optional<QString> id) {
        if (!self)
            return;
        if (self->m_sheetsShown == showing)
            self->m_sheet.clear();
        // Runs for an older sheet's answer as well, so a connection saved after its sheet was
        // cancelled is still handled.
        self->doneAdding(id);
    });
}

void ConnectionsMarketplace::serveOwn(const LibraryRequest &)
{
    // Every own way opens the one sheet, which asks for the way itself.
    startAdding();
}

// ---- Drawing -------------------------------------------------------------------------------------

void ConnectionsMarketplace::publish(ShellCrumb crumb)
{
    MarketplaceCrumb::shared().setConnections(std::move(crumb));
}

qsizetype ConnectionsMarketplace::held() const
{
    return platform().mcps().size();
}

bool ConnectionsMarketplace::needsYou() const
{
    return platform().connectionsNeedYou();
}

QWidget *ConnectionsMarketplace::makeAddMenu()
{
    // "From Explore" redraws the head, which deletes the menu it was chosen in: a choice is
    // acted on once the menu's own handling is over.
    const QPointer<ConnectionsMarketplace> self(this);
    // Both choices capture this helper by value, because they run after `makeAddMenu` has
    // returned. The page is checked again inside the queued call, since it may be destroyed while
    // the call waits.
    const auto later = [self](void (ConnectionsMarketplace::*act)()) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, act] {
                if (self)
                    (self.data()->*act)();
            },
            Qt::QueuedConnection);
    };
    return LibraryAddMenu::make({ .section = ConnectionsSection::connections,
        .noun = QString(noun),
        .explore = [later] { later(&ConnectionsMarketplace::showExplore); },
        // Every own way opens the one sheet, which asks for the way itself.
        .own = [later](const LibraryViews::OwnWay &) { later(&ConnectionsMarketplace::startAdding); } });
}

// The widget is made without a parent, so the caller has to place it and take ownership.
QWidget *ConnectionsMarketplace::makeContent()
{
    PlatformModel &platform = this->platform();
    const QPointer<ConnectionsMarketplace> self(this);
    // The open item is tested before the tab. With the library tab current and an item set, the
    // item's page is made; once `closeItem` has cleared the item, the same tab gives the list
    // again.
    if (m_item) {
        return new ConnectionItemPage({ .platform = &platform,
            .source = catalogSource(platform),
            .item = *m_item,
            .tab = m_tab,
            .back =
                [self] {
                    if (self)
                        self->back();
                },
            .openLibrary =
                [self](const QString &id) {
                    if (self)
                        self->openLibrary(id);
                } });
    }
    if (m_tab == Marketplace::Tab::explore) {
        // The category goes into the item along with the entry, so the item's page is told where
        // in Explore it was chosen.
        return new ConnectionsExplore(
            platform, catalogSource(platform),
            [self](const McpCatalogEntry &entry, const std::optional<QString> &category) {
                if (self)
                    self->open(Item::catalog(entry, category));
            },
            m_services.explore);
    }
    // What remains is the library tab. Its layout is passed as a plain value, read from the shared
    // layouts at this moment.
    return new ConnectionsLibrary({ .platform = &platform,
        .source = catalogSource(platform),
        .layout = LibraryLayouts::shared().layout(ConnectionsSection::connections),
        .open =
            [self](const QString &id) {
                if (self)
                    self->open(Item::library(id));
            },
        .explore =
            [self] {
                if (self)
                    self->showTab(Marketplace::Tab::explore);
            },
        .add =
            [self] {
                if (self)
                    self->startAdding();
            } });
}

} // namespace quenby
