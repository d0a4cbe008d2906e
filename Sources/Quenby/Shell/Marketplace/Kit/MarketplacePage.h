#pragma once

#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace quenby {

class LibraryHeader;
class PlatformModel;
struct LibraryRequest;
struct ShellCrumb;

// What both storefront pages do alike: the library head with its "My library" and "Explore"
// tabs over one content, made again only when what it shows changes. The tab chosen in the
// head is remembered for the life of the process; the crumb of the title bar follows the tab
// and the open item's title. Requests other pages leave on the platform model (a library item
// to show, a way of adding or Explore) are acted on once, when the page is shown or when they
// change while it is, and taken back at once.
//
// A page keeps its own open item and its sheets, and says through the hooks what it holds and
// what its content and add menu are. Main thread.
class MarketplacePage : public QWidget
{
    Q_OBJECT

public:
    // What tells one page from the other.
    struct Kind
    {
        // The page's identifier; the sidebar row that opens it has another.
        QString identifier;
        // The head's title and the crumb's first part.
        QString title;
        LibraryViews::Section section = LibraryViews::Section::connections;
        // The name the chosen tab is remembered under (MarketplaceMemory::tabs).
        QString memory;
        // Whether showing the page reads the sign-ins of its items too.
        bool readsSignIns = false;
    };

    ~MarketplacePage() override;

    [[nodiscard]] Marketplace::Tab tab() const { return m_tab; }
    // The name of the open item; none when nothing is open.
    [[nodiscard]] virtual std::optional<QString> itemTitle() const = 0;

    // The head's tab: closes any open item, also when the tab is the one shown, and is
    // remembered for the next visit.
    void chooseTab(Marketplace::Tab tab);
    // Every other way the tab changes; none of them is remembered.
    void showTab(Marketplace::Tab tab);
    void back();
    // Opens the library's item `id` on "My library".
    void openLibrary(const QString &id);
    // What the add sheet's answer does: a saved item's id opens it on "My library"; none
    // leaves the tab and the item as they were.
    void doneAdding(const std::optional<QString> &id);

    // ---- The parts, for tests ---------------------------------------------------------------
    [[nodiscard]] LibraryHeader *header() const { return m_header; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    // How many times the content was made since the page was.
    [[nodiscard]] int contentsMade() const { return m_contentsMade; }

protected:
    // The page draws itself first once its own constructor has set its tab and item (redraw).
    MarketplacePage(PlatformModel &platform, Kind kind, QWidget *parent);

    // The tab a new page opens on: the seed's, else the one chosen last in this run, else the
    // library when it holds `held` items.
    [[nodiscard]] static Marketplace::Tab openingTab(const QString &memory, qsizetype held);

    void showEvent(QShowEvent *event) override;
    void redraw();
    // The next redraw makes the content again, even when it would show the same.
    void forgetContent() { m_contentKey.clear(); }
    [[nodiscard]] PlatformModel &platform() const { return *m_platform; }

    // ---- The hooks ---------------------------------------------------------------------------
    // Who the open item is (a new identity is a new content); none when nothing is open.
    [[nodiscard]] virtual std::optional<QString> itemIdentity() const = 0;
    virtual void closeItem() = 0;
    // Opens the library's item `id`, drawing nothing yet.
    virtual void placeLibraryItem(const QString &id) = 0;
    // A request for one of the own ways of adding.
    virtual void serveOwn(const LibraryRequest &request) = 0;
    // How many items the library holds, and whether one of them needs the person.
    [[nodiscard]] virtual qsizetype held() const = 0;
    [[nodiscard]] virtual bool needsYou() const { return false; }
    [[nodiscard]] virtual QWidget *makeAddMenu() = 0;
    // The item's page, the storefront or the library, as the tab and item say.
    [[nodiscard]] virtual QWidget *makeContent() = 0;
    virtual void publish(ShellCrumb crumb) = 0;

    Marketplace::Tab m_tab = Marketplace::Tab::explore;

private:
    void serveFocus();
    void serveRequest();
    void refreshOnShowing();
    void drawHead();
    void drawContent();
    void publishCrumb();
    [[nodiscard]] QString contentKey() const;

    PlatformModel *m_platform;
    Kind m_kind;
    LibraryHeader *m_header = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    QString m_contentKey;
    QString m_headKey;
    QPointer<QWidget> m_switch;
    int m_contentsMade = 0;
};

} // namespace quenby
