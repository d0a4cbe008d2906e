#pragma once

#include "Library/Marketplace.h"
#include "Shell/Marketplace/Connections/ConnectionItemPage.h"
#include "Shell/Marketplace/Connections/ConnectionsExplore.h"
#include "Shell/Marketplace/Kit/MarketplacePage.h"
#include "Shell/Marketplace/Store/CatalogSource.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace quenby {

class PlatformModel;

// The window's Connections page: the library head with its "My library" and "Explore" tabs,
// then the storefront (ConnectionsExplore), the person's connections (ConnectionsLibrary) or
// one server's page (ConnectionItemPage) in their place, and over all of it the sheet that
// adds a server of one's own. The page keeps navigation only (the tab, the open item, whether
// the sheet is up); its children keep and show everything else.
//
// The tab chosen in the head is remembered for the life of the process; the crumb of the
// title bar follows the tab and the open item's title. Requests other pages leave on the
// platform model (a connection to show, the add sheet or Explore) are acted on once, when the
// page is shown or when they change while it is, and taken back at once. Main thread.
class ConnectionsMarketplace final : public MarketplacePage
{
    Q_OBJECT

public:
    // What the page has open: a catalog server with the category it was opened from, or one
    // of the person's connections by id.
    using Item = ConnectionItemPage::Item;

    struct Services
    {
        // Handed to the storefront (its typing wait).
        ConnectionsExplore::Services explore;
    };

    // The page's title and the noun of its add menu.
    static constexpr QLatin1String title { "Connections" };
    static constexpr QLatin1String noun { "connection" };
    // The category a seeded catalog server opens with.
    static constexpr QLatin1String seededCategory { "Productivity" };

    explicit ConnectionsMarketplace(PlatformModel &platform, Services services = {}, QWidget *parent = nullptr);
    ~ConnectionsMarketplace() override;

    // The source every child reads the catalog through: the one a render or check put in
    // place, else the platform's live catalog behind the marketplace store's cache.
    [[nodiscard]] static CatalogSource catalogSource(PlatformModel &platform);
    // Reads the storefront into the marketplace store once, so the first visit of Explore
    // shows it at once; the answer itself is dropped.
    [[nodiscard]] static QCoro::Task<void> readAhead(PlatformModel &platform);
    // How many category shelves of the storefront the platform's marketplace store keeps; 0
    // while it keeps no storefront.
    [[nodiscard]] static int keptShelves(PlatformModel &platform);
    // "c:" and the catalog name, or "l:" and the connection id: a new identity is a new page.
    [[nodiscard]] static QString identity(const Item &item);

    // ---- Navigation ---------------------------------------------------------------------------
    [[nodiscard]] const std::optional<Item> &item() const { return m_item; }
    [[nodiscard]] bool adding() const;
    // The name of the open item: the catalog server's title, the connection's title, or the
    // id of a connection the account does not hold (any more).
    [[nodiscard]] std::optional<QString> itemTitle() const override;

    void open(Item item);
    // Shows the own-server sheet; one sheet at a time.
    void startAdding();

    // The own-server sheet's layer while it is up.
    [[nodiscard]] QWidget *sheet() const { return m_sheet; }

private:
    void showExplore();
    [[nodiscard]] std::optional<QString> itemIdentity() const override;
    void closeItem() override;
    void placeLibraryItem(const QString &id) override;
    void serveOwn(const LibraryRequest &request) override;
    [[nodiscard]] qsizetype held() const override;
    [[nodiscard]] bool needsYou() const override;
    [[nodiscard]] QWidget *makeContent() override;
    [[nodiscard]] QWidget *makeAddMenu() override;
    void publish(ShellCrumb crumb) override;

    Services m_services;
    std::optional<Item> m_item;
    QPointer<QWidget> m_sheet;
    quint64 m_sheetsShown = 0;
};

} // namespace quenby
