#include "Shell/Marketplace/Kit/MarketLibraryItems.h"

#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryCardWindow.h"
#include "Shell/Library/LibraryGroup.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryShelfTitle.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Marketplace/Kit/AddYourOwnRow.h"

#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

MarketLibraryItems::MarketLibraryItems(Props props, QVBoxLayout &items)
    : m_props(std::move(props))
    , m_items(items)
{ }

QWidget *MarketLibraryItems::card(const QString &id) const
{
    for (LibraryCardWindow *grid : { m_grid, m_ownGrid }) {
        if (QWidget *card = grid ? grid->card(id) : nullptr)
            return card;
    }
    return nullptr;
}

AddYourOwnRow *MarketLibraryItems::makeOwnRow(bool boxed) const
{
    return new AddYourOwnRow({ .section = m_props.section, .boxed = boxed, .own = [own = m_props.own](const LibraryViews::OwnWay &way) {
                                  if (own)
                                      own(way);
                              } });
}

void MarketLibraryItems::draw(
    const QStringList &catalog, const QStringList &own, bool ownGroup, const QSet<QString> &changed, bool searched)
{
    if (m_props.layout == LibraryViews::Layout::cards) {
        if (m_grid) {
            for (const QString &id : changed) {
                m_grid->remake(id);
                m_ownGrid->remake(id);
            }
        }
        drawCards(catalog, own, ownGroup, searched);
        return;
    }
    if (m_table) {
        for (const QString &id : changed)
            m_table->remake(id);
    }
    drawTable(catalog, own, ownGroup);
    // The same order: the rows let go are made again where they show.
    if (m_table && !changed.isEmpty())
        m_table->refill();
}

void MarketLibraryItems::drawCards(const QStringList &catalog, const QStringList &own, bool ownGroup, bool searched)
{
    if (!m_grid) {
        const auto make = [make = m_props.make](const QString &id) { return make(id, true); };
        // Cards are made only for the rows in view: a library of thousands builds a screen's
        // worth, and a search moves the cards it keeps instead of building them again.
        m_grid = new LibraryCardWindow(make, LibraryCard::describedHeight, m_props.reuse, m_props.measure);
        m_ownShelf = new LibraryShelfTitle(m_props.ownTitle);
        m_ownGrid = new LibraryCardWindow(make, LibraryCard::describedHeight, m_props.reuse, m_props.measure);
        m_ownRow = makeOwnRow(true);
        m_items.addWidget(m_grid);
        m_items.addWidget(m_ownShelf);
        m_items.addWidget(m_ownGrid);
        m_items.addWidget(m_ownRow);
    }
    const auto change = searched ? LibraryCardWindow::Change::search : LibraryCardWindow::Change::any;
    // The pages give each item once.
    m_grid->setItems(catalog, change, LibraryCardWindow::Repeats::none);
    m_ownGrid->setItems(own, change, LibraryCardWindow::Repeats::none);
    m_grid->setVisible(!catalog.isEmpty());
    m_ownShelf->setVisible(ownGroup);
    m_ownGrid->setVisible(ownGroup && !own.isEmpty());
    m_ownRow->setVisible(ownGroup);
}

void MarketLibraryItems::drawTable(const QStringList &catalog, const QStringList &own, bool ownGroup)
{
    // The line break stands for the own group's heading, which no id can be.
    const QStringList order = catalog + QStringList { ownGroup ? u"\n"_s : QString() } + own;
    if (m_table && order == m_tableOrder)
        return;
    // Rows are made by the table, and only those in view: a search of thousands of items
    // makes none but the few that come into view.
    QList<LibraryTable::Slot> places;
    places.reserve(order.size() + 2);
    for (const QString &id : catalog)
        places.append({ id, nullptr });
    if (ownGroup) {
        if (!m_ownGroupHead)
            m_ownGroupHead = new LibraryGroup(m_props.ownTitle, m_props.ownNote);
        if (!m_ownRow)
            m_ownRow = makeOwnRow(false);
        places.append({ QString(), m_ownGroupHead });
        for (const QString &id : own)
            places.append({ id, nullptr });
        places.append({ QString(), m_ownRow });
    }
    const LibraryTable::RowMaker make = [make = m_props.make](const QString &id) { return make(id, false); };
    if (!m_table) {
        m_table = new LibraryTable({}, {});
        m_items.addWidget(m_table);
    }
    m_table->setSlots(places, make, LibraryRow::rowHeight, m_props.reuse);
    if (!ownGroup) {
        // The table deleted the pieces it was not given.
        m_ownGroupHead = nullptr;
        m_ownRow = nullptr;
    }
    for (const LibraryTable::Slot &slot : std::as_const(places)) {
        if (slot.piece)
            slot.piece->show();
    }
    m_table->setVisible(!places.isEmpty());
    m_tableOrder = order;
}

LibraryRow *MarketLibraryItems::row(const QString &id) const
{
    return m_table ? qobject_cast<LibraryRow *>(m_table->made(id)) : nullptr;
}

} // namespace quenby
