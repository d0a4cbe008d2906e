#include "Shell/Marketplace/Connections/ConnectionsMarketplace.h"

#include "Library/LibraryViews.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Library/LibraryAddLabel.h"
#include "Shell/Library/LibraryHeader.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Library/LibraryPageFrame.h"
#include "Shell/Marketplace/Connections/AddConnectionSheet.h"
#include "Shell/Marketplace/Connections/ConnectionsLibrary.h"
#include "Shell/Marketplace/Kit/LibraryAddMenu.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Marketplace/Store/MarketplaceMemory.h"
#include "Shell/Models/PlatformModel.h"

#include <QBoxLayout>
#include <QMetaObject>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using ConnectionsSection = LibraryViews::Section;

// The tab a new page opens on: the seed's, else the one chosen last in this run, else the
// library when the person has connections.
Marketplace::Tab openingConnectionsTab(const PlatformModel &platform)
{
    if (const std::optional<Marketplace::Tab> seeded = MarketplaceSources::seed().tab)
        return *seeded;
    const QMap<QString, Marketplace::Tab> &remembered = MarketplaceMemory::tabs();
    const auto kept = remembered.constFind(QString(MarketplaceMemory::connections));
    return Marketplace::openingTab(
        platform.mcps().size(), kept == remembered.cend() ? std::nullopt : std::optional<Marketplace::Tab>(*kept));
}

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
    : QWidget(parent)
    , m_platform(&platform)
    , m_services(std::move(services))
{
    // The sidebar row that opens the page is "shell-connections"; one name for both would make
    // a search by identifier find either.
    KitIdentity::setIdentifier(*this, u"connections-page"_s);
    m_tab = openingConnectionsTab(platform);
    m_item = openingConnectionsItem();

    m_header = new LibraryHeader({ .title = QString(title) });
    m_body = LibraryPageFrame::frame(*this, m_header);

    // What the head and the crumb show: the count, the dot and the open connection's title.
    const auto redrawn = [this] { redraw(); };
    for (auto changed :
        { &PlatformModel::mcpsChanged, &PlatformModel::signInStatesChanged, &PlatformModel::signingInChanged,
            &PlatformModel::credentialsChanged, &PlatformModel::keysChanged, &PlatformModel::keyOptionalChanged })
        connect(m_platform, changed, this, redrawn);
    connect(&LibraryLayouts::shared(), &LibraryLayouts::changed, this, [this](LibraryViews::Section section) {
        if (section == ConnectionsSection::connections)
            redraw();
    });
    connect(m_platform, &PlatformModel::libraryFocusChanged, this, [this] {
        if (isVisible())
            serveFocus();
    });
    connect(m_platform, &PlatformModel::libraryRequestChanged, this, [this] {
        if (isVisible())
            serveRequest();
    });
    redraw();
}

ConnectionsMarketplace::~ConnectionsMarketplace() = default;

// ---- Sources -------------------------------------------------------------------------------------

CatalogSource ConnectionsMarketplace::catalogSource(PlatformModel &platform)
{
    if (const std::optional<CatalogSource> &set = MarketplaceSources::connections())
        return *set;
    return platform.market().catalog(CatalogSource::live(platform));
}

QCoro::Task<void> ConnectionsMarketplace::readAhead(PlatformModel &platform)
{
    // The source is made before the first suspension, while the model is surely there.
    QCoro::Task<std::optional<ConnectionsExplore::Front>> reading
        = ConnectionsExplore::front(platform, catalogSource(platform));
    co_await std::move(reading);
}

int ConnectionsMarketplace::keptShelves(PlatformModel &platform)
{
    const std::optional<ConnectionsExplore::Front> front
        = platform.market().peek<ConnectionsExplore::Front>(ConnectionsExplore::frontKey());
    return front ? int(front->shelves.size()) : 0;
}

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

std::optional<QString> ConnectionsMarketplace::itemTitle() const
{
    if (!m_item)
        return std::nullopt;
    if (m_item->fromCatalog)
        return m_item->fromCatalog->entry.displayTitle();
    const QString id = m_item->libraryId.value_or(QString());
    for (const PlatformMcp &mcp : m_platform->mcps()) {
        if (mcp.id == id)
            return mcp.title;
    }
    return id;
}

void ConnectionsMarketplace::chooseTab(Marketplace::Tab tab)
{
    MarketplaceMemory::tabs().insert(QString(MarketplaceMemory::connections), tab);
    m_tab = tab;
    m_item.reset();
    redraw();
}

void ConnectionsMarketplace::showTab(Marketplace::Tab tab)
{
    m_tab = tab;
    redraw();
}

void ConnectionsMarketplace::showExplore()
{
    showTab(Marketplace::Tab::explore);
}

void ConnectionsMarketplace::open(Item item)
{
    m_item = std::move(item);
    redraw();
}

void ConnectionsMarketplace::back()
{
    m_item.reset();
    redraw();
}

void ConnectionsMarketplace::openLibrary(const QString &id)
{
    m_tab = Marketplace::Tab::library;
    m_item = Item::library(id);
    redraw();
}

void ConnectionsMarketplace::startAdding()
{
    if (m_sheet)
        return;
    const QPointer<ConnectionsMarketplace> self(this);
    const quint64 showing = ++m_sheetsShown;
    // The sheet takes its own layer away before it answers. A save that ends after its sheet
    // was cancelled still answers, perhaps once another sheet is up (which stays) or once the
    // page has gone.
    m_sheet = AddConnectionSheet::present(*this, *m_platform, [self, showing](std::optional<QString> id) {
        if (!self)
            return;
        if (self->m_sheetsShown == showing)
            self->m_sheet.clear();
        self->doneAdding(id);
    });
}

void ConnectionsMarketplace::doneAdding(const std::optional<QString> &id)
{
    if (!id)
        return;
    m_tab = Marketplace::Tab::library;
    m_item = Item::library(*id);
    redraw();
}

// ---- Showing -------------------------------------------------------------------------------------

void ConnectionsMarketplace::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    publishCrumb();
    serveFocus();
    serveRequest();
    refreshOnShowing();
}

void ConnectionsMarketplace::serveFocus()
{
    const std::optional<QString> focus = m_platform->libraryFocus();
    if (!focus)
        return;
    m_tab = Marketplace::Tab::library;
    m_item = Item::library(*focus);
    m_platform->setLibraryFocus(std::nullopt);
    redraw();
}

void ConnectionsMarketplace::serveRequest()
{
    const std::optional<LibraryRequest> request = m_platform->libraryRequest();
    if (!request)
        return;
    // Taken back first, so whatever the request starts cannot see it again.
    m_platform->setLibraryRequest(std::nullopt);
    if (request->isExplore()) {
        m_item.reset();
        m_tab = Marketplace::Tab::explore;
        redraw();
        return;
    }
    startAdding();
}

void ConnectionsMarketplace::refreshOnShowing()
{
    QCoro::Task<void> refreshing
        = [](QPointer<ConnectionsMarketplace> self, QPointer<PlatformModel> platform) -> QCoro::Task<void> {
        if (!self || !platform)
            co_return;
        co_await platform->refresh();
        // The work ends with the page: nothing more is asked once it has gone.
        if (!self || !platform)
            co_return;
        co_await platform->loadOwnSettings();
        if (!self || !platform)
            co_return;
        co_await platform->readSignIns();
    }(QPointer<ConnectionsMarketplace>(this), QPointer<PlatformModel>(m_platform));
}

// ---- Drawing -------------------------------------------------------------------------------------

void ConnectionsMarketplace::redraw()
{
    drawHead();
    drawContent();
    if (isVisible())
        publishCrumb();
}

void ConnectionsMarketplace::publishCrumb()
{
    // The crumb only announces a real change, so this may run on every redraw.
    MarketplaceCrumb::shared().setConnections(Marketplace::crumb(QString(title), m_tab, itemTitle()));
}

void ConnectionsMarketplace::drawHead()
{
    LibraryPageFrame::drawHead(*this, *m_header,
        { .title = QString(title),
            .section = ConnectionsSection::connections,
            .tab = { [this] { return m_tab; }, [this](const Marketplace::Tab &tab) { chooseTab(tab); } },
            .open = m_item.has_value(),
            .empty = m_platform->mcps().isEmpty(),
            .count = int(m_platform->mcps().size()),
            .needsYou = m_platform->connectionsNeedYou(),
            .exploreSoon = false,
            .add = [this] { return makeAddMenu(); } },
        m_headKey, m_switch);
}

QWidget *ConnectionsMarketplace::makeAddMenu()
{
    // "From Explore" redraws the head, which deletes the menu it was chosen in: a choice is
    // acted on once the menu's own handling is over.
    const QPointer<ConnectionsMarketplace> self(this);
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

QString ConnectionsMarketplace::contentKey() const
{
    if (m_item)
        return u"item|"_s + identity(*m_item);
    if (m_tab == Marketplace::Tab::explore)
        return u"explore"_s;
    return u"library|"_s + QString::number(int(LibraryLayouts::shared().layout(ConnectionsSection::connections)));
}

void ConnectionsMarketplace::drawContent()
{
    const QString key = contentKey();
    if (key == m_contentKey && m_content)
        return;
    m_contentKey = key;
    LibraryPageFrame::replaceContent(*m_body, m_content, makeContent());
    ++m_contentsMade;
}

QWidget *ConnectionsMarketplace::makeContent()
{
    PlatformModel &platform = *m_platform;
    const QPointer<ConnectionsMarketplace> self(this);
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
        return new ConnectionsExplore(
            platform, catalogSource(platform),
            [self](const McpCatalogEntry &entry, const std::optional<QString> &category) {
                if (self)
                    self->open(Item::catalog(entry, category));
            },
            m_services.explore);
    }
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
