#pragma once

#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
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

class QVBoxLayout;

namespace quenby {

class LibraryHeader;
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
class SkillsMarketplace final : public QWidget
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
    [[nodiscard]] Marketplace::Tab tab() const { return m_tab; }
    [[nodiscard]] const std::optional<Item> &item() const { return m_item; }
    // The mode of the add sheet while it is up.
    [[nodiscard]] std::optional<Mode> adding() const;
    [[nodiscard]] const std::optional<QString> &searchSeed() const { return m_searchSeed; }
    // The name of the open skill, as its item gives it.
    [[nodiscard]] std::optional<QString> itemTitle() const;

    // The head's tab: closes any open item, also when the tab is the one shown, and is
    // remembered for the next visit.
    void chooseTab(Marketplace::Tab tab);
    // Every other way the tab changes; none of them is remembered.
    void showTab(Marketplace::Tab tab);
    void open(Item item);
    void back();
    void openLibrary(const QString &id);
    // One of the library's own ways: "upload" and every other id open the sheet (uploading,
    // else writing); "github" starts Explore's search with the GitHub address instead.
    void addOwn(const LibraryViews::OwnWay &way);
    // Shows the add sheet in `mode`; one sheet at a time.
    void startAdding(Mode mode);
    // What the sheet's answer does: a saved skill's id opens it on "My library"; none leaves
    // the tab and the item as they were.
    void doneAdding(const std::optional<QString> &id);

    // ---- The parts, for tests ---------------------------------------------------------------
    [[nodiscard]] LibraryHeader *header() const { return m_header; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    // The add sheet's layer while it is up.
    [[nodiscard]] QWidget *sheet() const { return m_sheet; }
    // How many times the content was made since the page was.
    [[nodiscard]] int contentsMade() const { return m_contentsMade; }

protected:
    void showEvent(QShowEvent *event) override;

private:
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
    [[nodiscard]] AddSkillSheet::Props sheetProps(Mode mode) const;

    PlatformModel *m_platform;
    Services m_services;
    Marketplace::Tab m_tab = Marketplace::Tab::explore;
    std::optional<Item> m_item;
    std::optional<AddingMode> m_adding;
    std::optional<QString> m_searchSeed;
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
