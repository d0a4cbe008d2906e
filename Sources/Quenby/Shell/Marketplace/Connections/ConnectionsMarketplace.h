#pragma once

#include "Library/Marketplace.h"
#include "Shell/Marketplace/Connections/ConnectionItemPage.h"
#include "Shell/Marketplace/Connections/ConnectionsExplore.h"
#include "Shell/Marketplace/Store/CatalogSource.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QVBoxLayout;

namespace quenby {

class LibraryHeader;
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
class ConnectionsMarketplace final : public QWidget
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
    [[nodiscard]] Marketplace::Tab tab() const { return m_tab; }
    [[nodiscard]] const std::optional<Item> &item() const { return m_item; }
    [[nodiscard]] bool adding() const;
    // The name of the open item: the catalog server's title, the connection's title, or the
    // id of a connection the account does not hold (any more).
    [[nodiscard]] std::optional<QString> itemTitle() const;

    // The head's tab: closes any open item, also when the tab is the one shown, and is
    // remembered for the next visit.
    void chooseTab(Marketplace::Tab tab);
    // Every other way the tab changes; none of them is remembered.
    void showTab(Marketplace::Tab tab);
    void open(Item item);
    void back();
    void openLibrary(const QString &id);
    // Shows the own-server sheet; one sheet at a time.
    void startAdding();
    // What the sheet's answer does: the saved connection's id opens it on "My library"; none
    // leaves the tab and the item as they were.
    void doneAdding(const std::optional<QString> &id);

    // ---- The parts, for tests ---------------------------------------------------------------
    [[nodiscard]] LibraryHeader *header() const { return m_header; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    // The own-server sheet's layer while it is up.
    [[nodiscard]] QWidget *sheet() const { return m_sheet; }
    // How many times the content was made since the page was.
    [[nodiscard]] int contentsMade() const { return m_contentsMade; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showExplore();
    void serveFocus();
    void serveRequest();
    void refreshOnShowing();
    void redraw();
    void drawHead();
    void drawContent();
    void publishCrumb();
    [[nodiscard]] QString contentKey() const;
    [[nodiscard]] QWidget *makeContent();
    [[nodiscard]] QWidget *makeAddMenu();

    PlatformModel *m_platform;
    Services m_services;
    Marketplace::Tab m_tab = Marketplace::Tab::explore;
    std::optional<Item> m_item;
    QPointer<QWidget> m_sheet;
    quint64 m_sheetsShown = 0;

    LibraryHeader *m_header = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    QString m_contentKey;
    QString m_headKey;
    QPointer<QWidget> m_switch;
    int m_contentsMade = 0;
};

} // namespace quenby
