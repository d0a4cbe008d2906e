#pragma once

#include "Library/CatalogSkill.h"
#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
#include "Library/PlatformSkill.h"
#include "Presentation/RowAction.h"
#include "Shell/Kit/KeyedTask.h"
#include "Shell/Marketplace/Kit/MarketLibraryPage.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

struct LibraryItem;
class PlatformModel;

// The Skills page's "My library" tab: the account's skills as table rows or cards, searched,
// narrowed by the four filter pills and sorted; the skills taken from a GitHub repository
// first, then the "Your own" group ending in the add-your-own row; or the empty page. Each
// time it is shown it asks the catalog, one repository at a time, whether a repository skill
// has a newer commit, and offers to update those in one step.
//
// Rows and cards are kept by skill id and made again only when their words changed. Updates
// and removals outlive a redraw and the view itself: they run to their end and write
// `working`, `updates` and `failure` only while the view is still there.
class SkillsLibrary final : public MarketLibraryPage
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *platform = nullptr;
        // The page's catalog loader: repository lookups and adding a catalog skill.
        SkillCatalogLoader loader;
        LibraryViews::Layout layout = LibraryViews::Layout::cards;
        std::function<void(const QString &id)> open;
        std::function<void()> explore;
        // Starts adding one's own skill the given way.
        std::function<void(const LibraryViews::OwnWay &way)> own;
    };

    // What one draw works out: both groups in order, the pill counts (by filter) and whether
    // the own group shows.
    struct Listing
    {
        QList<PlatformSkill> catalog;
        QList<PlatformSkill> mine;
        std::array<int, 4> counts {};
        bool ownGroup = false;
    };

    explicit SkillsLibrary(Props props, QWidget *parent = nullptr);
    ~SkillsLibrary() override;

    // The row menu of a skill, in display order.
    [[nodiscard]] static QList<RowAction> menu(bool update);

    // ---- The person's choices -------------------------------------------------------------
    [[nodiscard]] Marketplace::SkillFilter filter() const { return m_filter; }
    void setFilter(Marketplace::SkillFilter filter);

    // ---- View state -----------------------------------------------------------------------
    // The skills with a newer catalog version, by library skill id.
    [[nodiscard]] const QHash<QString, CatalogSkill> &updates() const { return m_updates; }
    [[nodiscard]] const std::optional<PlatformSkill> &removing() const { return m_removing; }
    // Whether the update check that started when the tab showed is still running.
    [[nodiscard]] bool checking() const { return m_checking; }

    // ---- Computed afresh ------------------------------------------------------------------
    [[nodiscard]] bool matches(const PlatformSkill &skill) const;
    [[nodiscard]] int count(Marketplace::SkillFilter filter) const;
    [[nodiscard]] QList<PlatformSkill> ordered(const QList<PlatformSkill> &skills) const;
    [[nodiscard]] Listing listing() const;

    // ---- Operations -----------------------------------------------------------------------
    // A row-menu choice: open, "Used by…", update or remove (asks first). Update is ignored
    // while that skill's update runs.
    void run(const RowAction &action, const PlatformSkill &skill);
    // The update check; stops quietly once `stop` is asked.
    [[nodiscard]] QCoro::Task<void> loadUpdates(std::stop_token stop = {});
    [[nodiscard]] QCoro::Task<void> runUpdate(PlatformSkill skill);
    void cancelRemove() override;
    void confirmRemove() override;

    // ---- The parts, for tests -------------------------------------------------------------
    // The Update button of a skill's row or card, null without one.
    [[nodiscard]] QWidget *updateButton(const QString &id) const;
    // How many rows and cards were made since the view was; a redraw that changes nothing
    // makes none.
    [[nodiscard]] int itemsMade() const { return m_itemsMade; }
    // How many rows were shown again for other skills.
    [[nodiscard]] int itemsReused() const { return m_itemsReused; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void forgetItems() override;

private:
    struct Look;
    struct Sorted;

    void redraw() override;
    // One redraw at the next turn of the event loop, however often asked before it.
    void redrawSoon();
    void drawList();
    void drawItems();
    // Whether the skill at `n` of the model's list passes the search and the chosen pill.
    [[nodiscard]] bool passes(const Sorted &sorted, qsizetype n, const QString &query) const;
    void drawOverlays();
    [[nodiscard]] Look lookOf(const PlatformSkill &skill) const;
    [[nodiscard]] const Sorted &sorted() const;
    [[nodiscard]] const PlatformSkill *skill(const QString &id) const;
    // The names of the profiles that use each skill, worked out again once the profiles
    // changed.
    [[nodiscard]] const QHash<QString, QStringList> &usedBy() const;
    [[nodiscard]] QWidget *makeView(const QString &id, bool card);
    // Shows the row made for `from` as the row of `to`, when its views are of the kinds `to`
    // shows.
    [[nodiscard]] bool reuseRow(QWidget *view, const QString &from, const QString &to);
    [[nodiscard]] std::shared_ptr<Look> lookFor(const QString &id);
    [[nodiscard]] LibraryItem itemOf(const QString &id, const Look &look);
    // What a card of the skill shows, as far as its size goes; empty for a skill not listed.
    [[nodiscard]] QString measureOf(const QString &id);
    [[nodiscard]] std::function<void()> updateOf(const QString &id);
    [[nodiscard]] QWidget *makeAction(const QString &id, const Look &look);
    [[nodiscard]] static QWidget *makeMeta(const Look &look);
    void startUpdate(const PlatformSkill &skill);

    Props m_props;
    Marketplace::SkillFilter m_filter = Marketplace::SkillFilter::all;
    QHash<QString, CatalogSkill> m_updates;
    std::optional<PlatformSkill> m_removing;
    // The skills whose update runs now; the menu's Update of one of them is ignored.
    QSet<QString> m_updating;
    bool m_checking = false;
    mutable std::optional<QHash<QString, QStringList>> m_usedBy;
    // Counts changes of what the skills' facts read: the updates found and the profiles.
    int m_factsVersion = 0;
    mutable std::unique_ptr<Sorted> m_sorted;
    // Where each skill id first stands in the model's list, for the list it was made from.
    mutable QHash<QString, qsizetype> m_index;
    mutable const PlatformSkill *m_indexed = nullptr;
    mutable qsizetype m_indexedSize = -1;

    KeyedTask m_check;
    QHash<QString, std::shared_ptr<Look>> m_looks;
    QHash<QString, QPointer<QWidget>> m_actions;
    int m_itemsMade = 0;
    int m_itemsReused = 0;
    bool m_drawing = false;
    bool m_redrawSoon = false;
};

} // namespace quenby
