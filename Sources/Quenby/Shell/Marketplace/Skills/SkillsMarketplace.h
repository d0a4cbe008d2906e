#pragma once

#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
#include "Shell/Marketplace/Kit/MarketplacePage.h"
#include "Shell/Marketplace/Skills/SkillsExplore.h"
#include "Shell/Marketplace/Skills/SkillsMarketplaceItem.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/SkillSheet/AddSkillSheet.h"
#include "Shell/SkillSheet/SkillFolders.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace quenby {

class PlatformModel;

// The window's Skills page: the library head with its "My library" and "Explore" tabs, then
// the storefront (SkillsExplore), the account's skills (SkillsLibrary) or one skill's page
// (SkillItemPage) in their place, and over all of it the add-skill sheet. The page keeps
// navigation only (the tab, the open skill, the sheet's mode, the search Explore starts with);
// its children keep and show everything else.
//
// The tab chosen in the head is remembered for the life of the process; the crumb of the
// title bar follows the tab and the open skill's title. Requests other pages leave on the
// platform model (a library skill to show, a way of adding or Explore) are acted on once,
// when the page is shown or when they change while it is, and taken back at once. Main thread.
class SkillsMarketplace final : public MarketplacePage
{
    Q_OBJECT

public:
    using Item = SkillsMarketplaceItem;
    using Mode = AddSkillSheetMode;

    // The way of adding that is under way: one sheet per mode.
    struct AddingMode
    {
        Mode mode = Mode::write;
        [[nodiscard]] QString identity() const;
        bool operator==(const AddingMode &) const = default;
    };

    struct Services
    {
        // Handed to the storefront (its typing waits).
        SkillsExplore::Services explore;
        // The uploader's folder question; the system's dialog when empty.
        SkillFolders::Chooser chooser;
    };

    // The page's title and the noun of its add menu.
    static constexpr QLatin1String title { "Skills" };
    static constexpr QLatin1String noun { "skill" };
    // The category a seeded catalog skill opens with.
    static constexpr QLatin1String seededCategory { "Design" };

    explicit SkillsMarketplace(PlatformModel &platform, Services services = {}, QWidget *parent = nullptr);
    ~SkillsMarketplace() override;

    // The loader every child reads the catalog through: the one a render or check put in
    // place, else the platform's live catalog behind the marketplace store's cache.
    [[nodiscard]] static SkillCatalogLoader loader(PlatformModel &platform);
    // Reads the storefront into the marketplace store once, so the first visit of Explore
    // shows it at once; the answer itself is dropped.
    [[nodiscard]] static QCoro::Task<void> readAhead(PlatformModel &platform);
    // The catalog face of the add sheet's recommended and all modes. The face's mode
    // segments switch the sheet's mode only once their own click is over, because the switch
    // deletes the face.
    [[nodiscard]] static AddSkillSheet::BrowserFactory browserFactory();
    // The text "From GitHub" starts Explore's search with: the host and "/".
    [[nodiscard]] static QString githubSeed();

    // ---- Navigation ---------------------------------------------------------------------------
    [[nodiscard]] const std::optional<Item> &item() const { return m_item; }
    // The mode of the add sheet while it is up.
    [[nodiscard]] std::optional<Mode> adding() const;
    [[nodiscard]] const std::optional<QString> &searchSeed() const { return m_searchSeed; }
    // The name of the open skill, as its item gives it.
    [[nodiscard]] std::optional<QString> itemTitle() const override;

    void open(Item item);
    // One of the library's own ways: "upload" and every other id open the sheet (uploading,
    // else writing); "github" starts Explore's search with the GitHub address instead.
    void addOwn(const LibraryViews::OwnWay &way);
    // Shows the add sheet in `mode`; one sheet at a time.
    void startAdding(Mode mode);

    // The add sheet's layer while it is up.
    [[nodiscard]] QWidget *sheet() const { return m_sheet; }

private:
    [[nodiscard]] std::optional<QString> itemIdentity() const override;
    void closeItem() override;
    void placeLibraryItem(const QString &id) override;
    void serveOwn(const LibraryRequest &request) override;
    [[nodiscard]] qsizetype held() const override;
    [[nodiscard]] QWidget *makeContent() override;
    [[nodiscard]] QWidget *makeAddMenu() override;
    void publish(ShellCrumb crumb) override;
    [[nodiscard]] AddSkillSheet::Props sheetProps(Mode mode) const;

    Services m_services;
    std::optional<Item> m_item;
    std::optional<AddingMode> m_adding;
    std::optional<QString> m_searchSeed;
    QPointer<QWidget> m_sheet;
    quint64 m_sheetsShown = 0;
};

} // namespace quenby
