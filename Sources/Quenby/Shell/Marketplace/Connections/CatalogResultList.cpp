/*
 * Keeps a column of result rows in step with a list of entries, reusing rows by name and moving
 * only those that have to move. setEntries() compares the new names with the current order, keeps
 * the matching start, and rebuilds the rest from old and new rows. Positions are worked out by
 * place(), which starts at the lowest index passed to unsettle() and relies on the tops and
 * heights above it. Height changes inside a row arrive through the event filter, which forgets the
 * cached height and posts a layout request that leads back to place(). Order, index, heights and
 * tops describe the same positions and have to change together.
 */
#include "Shell/Marketplace/Connections/CatalogResultList.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Marketplace/Connections/CatalogResultRow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CatalogResultList::CatalogResultList(Tag tag, Press press, QWidget *parent)
    : QWidget(parent)
    , m_tag(std::move(tag))
    , m_press(std::move(press))
{
    KitIdentity::setIdentifier(*this, u"catalog-rows"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

CatalogResultList::~CatalogResultList()
{
    // The rows are deleted with this widget after the maps go; nothing may reach them here.
    for (CatalogResultRow *row : std::as_const(m_order))
        row->removeEventFilter(this);
}

CatalogResultRow *CatalogResultList::make(const McpCatalogEntry &entry)
{
    // The press captures the name by value. Rows are matched by name, so a row given a newer entry
    // keeps the right name in its press.
    auto *row = new CatalogResultRow({ .entry = entry,
                                         .selected = m_selected == entry.name,
                                         .tag = m_tag ? m_tag(entry) : QString(),
                                         .press =
                                             [this, name = entry.name] {
                                                 if (m_press)
                                                     m_press(name);
                                             } },
        this);
    row->installEventFilter(this);
    row->show();
    return row;
}

// Does not touch m_rows or m_order; the caller removes the row from both. The filter and the index
// entry go first, so a late event from the row cannot reach a position that now belongs to
// another.
void CatalogResultList::drop(CatalogResultRow *row)
{
    row->removeEventFilter(this);
    m_index.remove(row);
    // A row may be dropped from inside its own press: it goes once that has returned.
    row->hide();
    row->setParent(nullptr);
    row->deleteLater();
}

void CatalogResultList::setEntries(const QList<McpCatalogEntry> &entries)
{
    // Compares the shared buffer, not the contents. m_entries holds a reference to that buffer, so
    // it can't be freed and reused or changed in place meanwhile, and the same pointer and size
    // mean the same list. An equal list in another buffer goes through the full comparison.
    if (entries.constData() == m_entries.constData() && entries.size() == m_entries.size())
        return;
    m_entries = entries;

    QList<const McpCatalogEntry *> wanted;
    wanted.reserve(entries.size());
    QSet<QString> names;
    names.reserve(entries.size());
    for (const McpCatalogEntry &entry : entries) {
        // The first entry of a name wins and later ones are skipped, because m_rows holds one row
        // per name.
        if (names.contains(entry.name))
            continue;
        names.insert(entry.name);
        wanted.append(&entry);
    }

    // Rows up to the first difference in order keep their places; of those only a row whose
    // entry changed is redrawn.
    qsizetype same = 0;
    // With rows A B C D and new entries A C D E, this stops at 1: A stays, B is dropped, C and D
    // are taken back from m_rows and E is made.
    while (same < wanted.size() && same < m_order.size() && m_order[same]->props().entry.name == wanted[same]->name) {
        CatalogResultRow *row = m_order[same];
        if (!(row->props().entry == *wanted[same])) {
            CatalogResultRow::Props props = row->props();
            props.entry = *wanted[same];
            props.tag = m_tag ? m_tag(props.entry) : QString();
            row->setProps(std::move(props));
        }
        ++same;
    }

    for (qsizetype index = same; index < m_order.size(); ++index) {
        CatalogResultRow *row = m_order[index];
        if (!names.contains(row->props().entry.name)) {
            m_rows.remove(row->props().entry.name);
            drop(row);
        }
    }
    // Cuts the tail off the order only. Rows that are still wanted remain in m_rows, where the
    // next loop finds them.
    m_order.resize(same);
    for (qsizetype index = same; index < wanted.size(); ++index) {
        const McpCatalogEntry &entry = *wanted[index];
        CatalogResultRow *row = m_rows.value(entry.name);
        if (!row) {
            row = make(entry);
            m_rows.insert(entry.name, row);
        } else if (!(row->props().entry == entry)) {
            CatalogResultRow::Props props = row->props();
            props.entry = entry;
            props.tag = m_tag ? m_tag(entry) : QString();
            row->setProps(std::move(props));
        }
        // Overwrites the old position of a reused row, which eventFilter() needs to clear the
        // right cached height.
        m_index.insert(row, index);
        m_order.append(row);
    }
    m_heights.resize(m_order.size());
    m_tops.resize(m_order.size());
    // These positions may now hold other rows, so their old heights mean nothing. Rows before the
    // first difference keep theirs until they ask for a new layout.
    for (qsizetype index = same; index < m_order.size(); ++index)
        m_heights[index].reset();
    // Needed even when rows were only removed from the end: place() then has no row to move but
    // still works out the shorter total height.
    unsettle(same);
    if (place())
        updateGeometry();
}

void CatalogResultList::retagAll()
{
    QStringList names;
    names.reserve(m_order.size());
    for (const CatalogResultRow *row : std::as_const(m_order))
        names.append(row->props().entry.name);
    retag(names);
}

// Names without a row are skipped, and a row whose tag comes out the same is not redrawn.
void CatalogResultList::retag(const QStringList &names)
{
    for (const QString &name : names) {
        CatalogResultRow *row = m_rows.value(name);
        if (!row)
            continue;
        const QString tag = m_tag ? m_tag(row->props().entry) : QString();
        if (tag == row->props().tag)
            continue;
        CatalogResultRow::Props props = row->props();
        props.tag = tag;
        row->setProps(std::move(props));
    }
}

// The name is remembered even when no row carries it, and make() reads it, so a row that appears
// later starts out selected. Only the row left and the row entered are redrawn.
void CatalogResultList::setSelected(const std::optional<QString> &name)
{
    if (name == m_selected)
        return;
    const std::optional<QString> left = std::exchange(m_selected, name);
    for (const std::optional<QString> &touched : { left, m_selected }) {
        CatalogResultRow *row = touched ? m_rows.value(*touched) : nullptr;
        if (!row)
            continue;
        CatalogResultRow::Props props = row->props();
        props.selected = m_selected == touched;
        row->setProps(std::move(props));
    }
}

void CatalogResultList::unsettle(qsizetype index)
{
    // Keeps the lowest index: after calls with 5 and 2, one pass from 2 covers both.
    m_unsettled = std::min(m_unsettled, std::max<qsizetype>(index, 0));
}

// Measures a row only when its cached height is empty, and fills the cache despite being const.
int CatalogResultList::heightOf(qsizetype index) const
{
    std::optional<int> &known = m_heights[index];
    if (!known)
        known = m_order[index]->sizeHint().height();
    return *known;
}

// Returns whether the total height changed, which tells callers if the parent layout needs to hear
// of it. Heights of 40, 60 and 40 give tops of 0, 40 + spacing and 100 + 2 * spacing, and a total
// of 140 + 2 * spacing.
bool CatalogResultList::place()
{
    const int before = m_height;
    const qsizetype from = std::min(m_unsettled, m_order.size());
    m_unsettled = settled;
    int y = from > 0 ? m_tops[from - 1] + heightOf(from - 1) + spacing : 0;
    // Never given a size, the rows are only measured: placing them at Qt's first guess of a
    // width would lay out every row twice.
    const bool sized = testAttribute(Qt::WA_Resized);
    for (qsizetype index = from; index < m_order.size(); ++index) {
        const int height = heightOf(index);
        m_tops[index] = y;
        if (sized)
            m_order[index]->setGeometry(0, y, width(), height);
        y += height + spacing;
    }
    // The loop adds a gap after the last row as well, so one is taken off; an empty list has none
    // to take off.
    m_height = m_order.isEmpty() ? 0 : y - spacing;
    // Nothing was placed, so the next pass has to start from the first row again.
    if (!sized)
        m_unsettled = 0;
    return m_height != before;
}

QSize CatalogResultList::sizeHint() const
{
    // The height is the one place() last worked out, which is why callers run place() before
    // updateGeometry().
    return QSize(CatalogResultRow::tileSize * 10, m_height);
}

QSize CatalogResultList::minimumSizeHint() const
{
    return QSize(0, m_height);
}

bool CatalogResultList::event(QEvent *event)
{
    // A row whose height changed moves the rows below it; the others stay where they are.
    if (event->type() == QEvent::LayoutRequest && place())
        updateGeometry();
    return QWidget::event(event);
}

void CatalogResultList::resizeEvent(QResizeEvent *)
{
    // Each row is as wide as the list, so all are placed again. Cached heights are kept, as they
    // come from the rows' size hints.
    unsettle(0);
    if (place())
        updateGeometry();
}

bool CatalogResultList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        const auto found = m_index.constFind(watched);
        if (found != m_index.cend()) {
            const qsizetype index = *found;
            // Clearing the cache makes heightOf() measure afresh. A row going from 40 to 60
            // unsettles its own index and those below; one that stays at 40 ends here.
            const std::optional<int> was = std::exchange(m_heights[index], std::nullopt);
            // A row whose words changed but not its height is laid out by its own layout.
            if (was != heightOf(index)) {
                unsettle(index);
                // Posted rather than placed at once, so the row finishes handling its own event
                // first, and changes in several rows can share one pass.
                QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
