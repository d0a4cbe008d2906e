#pragma once

#include "Library/LibraryViews.h"
#include "Library/Marketplace.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Marketplace/Kit/MarketLibraryItems.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace quenby {

class AddYourOwnRow;
class KitBanner;
class KitDeleteDialog;
class LibraryCardWindow;
class LibraryRow;
class LibraryTable;
class LibraryTools;

// What the "My library" tabs of both storefronts (connections, skills) build alike: the tab's
// one content (its empty page or its list), the list's search, sort, pills, failure banner and
// items, and the question asked before a removal. Each tab keeps its own filter, items, their
// looks, its words and the work it runs.
class MarketLibraryPage : public QWidget
{
    Q_OBJECT

public:
    ~MarketLibraryPage() override;

    virtual void cancelRemove() = 0;
    virtual void confirmRemove() = 0;

    // ---- The person's choices -------------------------------------------------------------
    [[nodiscard]] const QString &text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] LibraryViews::Sort sort() const { return m_sort; }
    void setSort(LibraryViews::Sort sort);

    // ---- View state -----------------------------------------------------------------------
    // The item whose update runs now.
    [[nodiscard]] const std::optional<QString> &working() const { return m_working; }
    // What the banner says: the sentence of the last work that failed.
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    // Whether work started here (an update, a removal, a new sign-in) is still running.
    [[nodiscard]] bool busy() const { return m_running > 0; }

    // ---- The parts, for tests -------------------------------------------------------------
    [[nodiscard]] QWidget *emptyPage() const;
    [[nodiscard]] LibraryTools *tools() const { return m_tools; }
    [[nodiscard]] LibraryPills *pills() const { return m_pills; }
    [[nodiscard]] KitBanner *banner() const { return m_banner; }
    [[nodiscard]] LibraryTable *table() const;
    [[nodiscard]] LibraryCardWindow *grid() const;
    [[nodiscard]] LibraryCardWindow *ownGrid() const;
    [[nodiscard]] AddYourOwnRow *ownRow() const;
    [[nodiscard]] LibraryRow *row(const QString &id) const;
    // The card of an item in either grid; null when it has none.
    [[nodiscard]] QWidget *card(const QString &id) const;
    [[nodiscard]] KitDeleteDialog *deleteDialog() const;

protected:
    enum class Kind { none, empty, list };

    // What the list of a tab shows in its own words.
    struct List
    {
        QString sortLabel;
        QString prompt;
        // The tab's filter, as the pills' values.
        KitBinding<QVariant> pill;
        QString bannerIdentifier;
        // The items column; its section is the tab's.
        MarketLibraryItems::Props items;
    };

    // `identifier` names the tab for tests and checks; `section` is the tab's kind of items.
    MarketLibraryPage(const QString &identifier, LibraryViews::Section section, QWidget *parent);

    // Draws the tab again from what it holds now.
    virtual void redraw() = 0;
    // Whether the redraw under way is for a keystroke in the search field.
    [[nodiscard]] bool searching() const { return m_searching; }
    // The filter becomes `chosen`; a choice made other than by a click on a pill shows on the
    // pills too.
    template<typename Filter> void chooseFilter(Filter &filter, Filter chosen)
    {
        if (chosen == filter)
            return;
        filter = chosen;
        if (m_pills)
            m_pills->refresh();
        redraw();
    }

    // Shows `content` as the tab's one content; the list's parts go with the old one, and the
    // tab lets go of what it kept of them (forgetItems).
    void setContent(QWidget *content, Kind kind);
    // Shows the list: the search and sort menu, the pills, the failure banner (hidden) and the
    // items column.
    void makeList(List list);
    // The banner shows `failure`, or hides without one.
    void drawBanner(const std::optional<QString> &failure);
    // The pills, by filter in the order given, with their counts; drawn again only when a count
    // changed.
    template<typename Filter, size_t N>
    void drawPills(const std::array<int, 4> &counts, const std::array<Filter, N> &filters)
    {
        if (counts == m_countsShown)
            return;
        m_countsShown = counts;
        QList<LibraryPills::Item> pills;
        for (const Filter filter : filters)
            pills.append({ QVariant::fromValue(filter), Marketplace::raw(filter), counts[size_t(filter)] });
        setPills(std::move(pills));
    }
    // The question before removing the item named `name`, asked while there is one; none
    // takes the question away.
    void drawRemoval(const std::optional<QString> &name, const QString &noun, const QString &message,
        const QString &verb);
    // Lays the removal question over the whole tab.
    void coverRemoval();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The items of the list shown; null while there is none.
    [[nodiscard]] MarketLibraryItems *list() const { return m_list.get(); }
    // Lets go of what the tab kept of the views of its items.
    virtual void forgetItems() = 0;

    // The view state, written by the work the tab runs while the tab is still there.
    std::optional<QString> m_working;
    std::optional<QString> m_failure;
    int m_running = 0;

private:
    void setPills(QList<LibraryPills::Item> pills);

    LibraryViews::Section m_section;
    QString m_text;
    LibraryViews::Sort m_sort;
    bool m_searching = false;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    Kind m_kind = Kind::none;
    LibraryTools *m_tools = nullptr;
    LibraryPills *m_pills = nullptr;
    QVBoxLayout *m_items = nullptr;
    KitBanner *m_banner = nullptr;
    std::unique_ptr<MarketLibraryItems> m_list;
    std::array<int, 4> m_countsShown { -1, -1, -1, -1 };
    QPointer<QWidget> m_deleteDialog;
};

} // namespace quenby
