#pragma once

#include "Library/LibraryViews.h"
#include "Shell/Library/LibraryTable.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace quenby {

class AddYourOwnRow;
class LibraryCardWindow;
class LibraryRow;

// The items of a marketplace "My library" tab (connections, skills): the items taken from the
// catalog, then the "Your own" group (its heading, the person's own items and the add-your-own
// row), as cards in two grids or as rows of one table. Views are kept by item id: an item's
// view is made only while it is in view (or near it), or again when the page marks it
// changed, and a draw that changes nothing touches nothing.
//
// The pieces live in the page's items column and go with it; make a new one whenever the
// page makes its column again.
class MarketLibraryItems final
{
public:
    struct Props
    {
        LibraryViews::Section section = LibraryViews::Section::connections;
        LibraryViews::Layout layout = LibraryViews::Layout::cards;
        QString ownTitle;
        // Under the heading of the table's own group; cards show the title alone.
        QString ownNote;
        // Makes the view of one item, a card or a table row (a LibraryRow).
        std::function<QWidget *(const QString &id, bool card)> make;
        // Shows a table row or card made for item `from` as the view of item `to`; false when
        // it cannot.
        LibraryTable::RowReuse reuse;
        // What an item's card shows as far as its size goes (CardRow::Measure); none measures
        // a card again whenever it changes.
        std::function<QString(const QString &id)> measure;
        std::function<void(const LibraryViews::OwnWay &)> own;
    };

    MarketLibraryItems(Props props, QVBoxLayout &items);
    MarketLibraryItems(const MarketLibraryItems &) = delete;
    MarketLibraryItems &operator=(const MarketLibraryItems &) = delete;

    // Shows `catalog`, then the own group when `ownGroup` holds; the views of the ids in
    // `changed` (and of ids no longer given) are let go first.
    // Each id is given once, in both lists together. `searched`: the items changed by a
    // keystroke in the search field, not by a card.
    void draw(const QStringList &catalog, const QStringList &own, bool ownGroup, const QSet<QString> &changed,
        bool searched = false);

    [[nodiscard]] LibraryTable *table() const { return m_table; }
    [[nodiscard]] LibraryCardWindow *grid() const { return m_grid; }
    [[nodiscard]] LibraryCardWindow *ownGrid() const { return m_ownGrid; }
    [[nodiscard]] AddYourOwnRow *ownRow() const { return m_ownRow; }
    // The row of an item, while it is made (in view, or near it).
    [[nodiscard]] LibraryRow *row(const QString &id) const;
    // The card of an item in either grid; null when it has none.
    [[nodiscard]] QWidget *card(const QString &id) const;

private:
    void drawCards(const QStringList &catalog, const QStringList &own, bool ownGroup, bool searched);
    void drawTable(const QStringList &catalog, const QStringList &own, bool ownGroup);
    [[nodiscard]] AddYourOwnRow *makeOwnRow(bool boxed) const;

    Props m_props;
    QVBoxLayout &m_items;
    LibraryTable *m_table = nullptr;
    QWidget *m_ownGroupHead = nullptr;
    LibraryCardWindow *m_grid = nullptr;
    QWidget *m_ownShelf = nullptr;
    LibraryCardWindow *m_ownGrid = nullptr;
    AddYourOwnRow *m_ownRow = nullptr;
    QStringList m_tableOrder;
};

} // namespace quenby
