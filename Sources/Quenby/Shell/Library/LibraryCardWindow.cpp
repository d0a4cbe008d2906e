#include "Shell/Library/LibraryCardWindow.h"

#include "Shell/Kit/KitViewport.h"
#include "Shell/Library/LibraryGrid.h"

#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace quenby {

namespace {

bool cardWindowTakesTab(const QWidget &widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) != 0 && widget.isEnabled() && !widget.isHidden();
}

// Whether the person is at `card`: the pointer over it, or the focus in it.
bool cardWindowAtHand(const QWidget &card)
{
    const QWidget *focus = QApplication::focusWidget();
    return card.underMouse() || (focus && (focus == &card || card.isAncestorOf(focus)));
}

} // namespace

LibraryCardWindow::LibraryCardWindow(
    CardRow::Card card, int rowHeight, CardReuse reuse, CardRow::Measure measure, QWidget *parent)
    : QWidget(parent)
    , m_build(std::move(card))
    , m_reuse(std::move(reuse))
    , m_measure(std::move(measure))
    , m_spare(*this)
    , m_rowHeight(rowHeight)
    , m_columns(LibraryGrid::columnsFor(0))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

LibraryCardWindow::~LibraryCardWindow()
{
    KitViewport::unwatch(*this, m_watched);
    qDeleteAll(m_loose);
}

void LibraryCardWindow::setItems(const QStringList &ids, Change change, Repeats repeats)
{
    QStringList unique;
    if (repeats == Repeats::none) {
        unique = ids;
    } else {
        unique.reserve(ids.size());
        QSet<QString> seen;
        seen.reserve(ids.size());
        for (const QString &id : ids) {
            // Identities name one card each: a repeated one is shown once.
            if (!seen.contains(id)) {
                seen.insert(id);
                unique.append(id);
            }
        }
    }
    // The same items again: a refresh that changes nothing costs next to nothing.
    if (unique == m_ids && !m_dirty)
        return;
    m_ids = std::move(unique);
    m_dirty = false;
    regroup(m_columns, change == Change::search);
    place();
    letGoLoose();
    updateGeometry();
}

QWidget *LibraryCardWindow::card(const QString &id) const
{
    for (const auto &[index, row] : m_made) {
        if (QWidget *found = row->card(id))
            return found;
    }
    return nullptr;
}

void LibraryCardWindow::remake(const QString &id)
{
    for (const auto &[index, row] : m_made) {
        QWidget *card = row->take(id);
        if (!card)
            continue;
        // Later: the change may come from a click on this very card's button, still running.
        card->hide();
        card->deleteLater();
        m_dirty = true;
        return;
    }
}

QList<const CardRow *> LibraryCardWindow::rowsMade() const
{
    QList<const CardRow *> made;
    for (const auto &[index, row] : m_made)
        made.append(row);
    return made;
}

qsizetype LibraryCardWindow::rowCount() const
{
    return (m_ids.size() + m_columns - 1) / m_columns;
}

QStringList LibraryCardWindow::slice(qsizetype row) const
{
    return m_ids.mid(row * m_columns, m_columns);
}

void LibraryCardWindow::regroup(int columns, bool inPlace)
{
    const int before = m_columns;
    m_columns = columns;
    const qsizetype count = rowCount();
    // Showing a card for another item where it stands spares hiding it, moving it to another
    // parent and showing it again with all its parts, which is most of what a keystroke costs.
    // Only the card the person is at (under the pointer, or holding the focus) keeps its item
    // and moves with it.
    QSet<QString> pinned;
    if (inPlace && m_reuse) {
        for (const auto &[r, row] : m_made) {
            for (const QString &id : row->items()) {
                if (const QWidget *card = row->card(id); card && cardWindowAtHand(*card))
                    pinned.insert(id);
            }
        }
    }
    // First every card that leaves its row comes out, so the row it moves to finds it.
    for (const auto &[r, row] : m_made) {
        const QStringList next = r < count ? slice(r) : QStringList();
        const QStringList shown = row->items();
        QStringList arriving;
        if (inPlace && m_reuse) {
            for (const QString &id : next) {
                if (!pinned.contains(id) && !shown.contains(id))
                    arriving.append(id);
            }
        }
        for (const QString &id : shown) {
            if (next.contains(id))
                continue;
            if (!arriving.isEmpty() && !pinned.contains(id) && reshowInPlace(*row, id, arriving))
                continue;
            // Out of its row, so the row may go while the card waits for its new one.
            if (QWidget *card = row->take(id)) {
                card->hide();
                card->setParent(this);
                m_loose.insert(id, card);
            }
        }
    }
    while (!m_made.empty() && m_made.rbegin()->first >= count)
        letGoRow(m_made.rbegin()->first);
    m_rows.resize(size_t(count), nullptr);
    for (const auto &[r, row] : m_made) {
        if (columns != before)
            row->setColumns(columns);
        row->setItems(slice(r));
    }
}

bool LibraryCardWindow::reshowInPlace(CardRow &row, const QString &from, QStringList &arriving)
{
    QWidget *card = row.card(from);
    if (!card)
        return false;
    for (qsizetype i = 0; i < arriving.size(); ++i) {
        // A card the page cannot show as this item's (one of another shape) tries the next.
        if (m_reuse(card, from, arriving.at(i))) {
            row.rename(from, arriving.at(i));
            arriving.removeAt(i);
            ++m_reshown;
            m_orderWanted = true;
            return true;
        }
    }
    return false;
}

QWidget *LibraryCardWindow::build(const QString &id)
{
    if (QWidget *moved = m_loose.take(id))
        return moved;
    m_orderWanted = true;
    // A card the page cannot show as this item's (one of another shape) waits for another.
    if (QWidget *spare = m_spare.take(id, m_reuse))
        return spare;
    QWidget *card = m_build ? m_build(id) : nullptr;
    if (card)
        ++m_cardsBuilt;
    return card;
}

void LibraryCardWindow::makeRow(qsizetype row)
{
    auto *made = new CardRow([this](const QString &id) { return build(id); }, m_columns, this, m_measure);
    m_rows[size_t(row)] = made;
    m_made.emplace(row, made);
    made->setItems(slice(row));
    made->show();
}

void LibraryCardWindow::letGoRow(qsizetype row)
{
    CardRow *made = std::exchange(m_rows[size_t(row)], nullptr);
    m_made.erase(row);
    for (const QString &id : QStringList(made->items())) {
        if (QWidget *card = made->take(id))
            setAside(id, card);
    }
    // Later: a click on one of its cards may still be running.
    made->hide();
    made->deleteLater();
}

void LibraryCardWindow::letGoLoose()
{
    for (auto it = m_loose.cbegin(); it != m_loose.cend(); ++it)
        setAside(it.key(), it.value());
    m_loose.clear();
}

void LibraryCardWindow::setAside(const QString &id, QWidget *card)
{
    if (m_reuse && m_spare.keep(id, card))
        return;
    // Later: a click on this very card may still be running.
    card->hide();
    card->deleteLater();
}

int LibraryCardWindow::estimate(int width) const
{
    // Rows of cards of one kind are alike: one made tells what the others will take.
    for (const auto &[index, row] : m_made) {
        if (!row->items().isEmpty())
            return row->heightFor(width, m_columns);
    }
    return m_rowHeight;
}

int LibraryCardWindow::rowHeight(qsizetype row, int width, int estimate) const
{
    const CardRow *made = m_rows[size_t(row)];
    return made ? made->heightFor(width, m_columns) : estimate;
}

int LibraryCardWindow::heightAt(int width) const
{
    const int columns = LibraryGrid::columnsFor(width);
    if (columns != m_columns) {
        const qsizetype rows = (m_ids.size() + columns - 1) / columns;
        return rows > 0 ? int(rows) * (estimate(width) + CardRow::spacing) - CardRow::spacing : 0;
    }
    // Rows not made count alike: only the made ones are asked.
    int height = int(m_rows.size() - m_made.size()) * (estimate(width) + CardRow::spacing);
    for (const auto &[index, row] : m_made)
        height += row->heightFor(width, m_columns) + CardRow::spacing;
    return height > 0 ? height - CardRow::spacing : 0;
}

bool LibraryCardWindow::hasHeightForWidth() const
{
    return true;
}

int LibraryCardWindow::heightForWidth(int width) const
{
    return heightAt(width);
}

QSize LibraryCardWindow::sizeHint() const
{
    return QSize(LibraryGrid::unofferedWidth, heightAt(LibraryGrid::unofferedWidth));
}

QSize LibraryCardWindow::minimumSizeHint() const
{
    return QSize(0, 0);
}

void LibraryCardWindow::place()
{
    // Making a card may lay its row out again, which asks for a placing of its own; and a
    // window never given a size has no real width to measure its cards at.
    if (m_placing || !testAttribute(Qt::WA_Resized))
        return;
    m_placing = true;
    const int w = width();
    const int wanted = LibraryGrid::columnsFor(w);
    if (wanted != m_columns)
        regroup(wanted);
    const KitViewport::Reach reach(KitViewport::shownArea(*this), std::exchange(m_aheadNow, false));
    int unmade = estimate(w);
    bool aheadWanted = false;
    bool madeAny = false;
    int y = 0;
    for (qsizetype r = 0; r < qsizetype(m_rows.size()); ++r) {
        int h = rowHeight(r, w, unmade);
        if (!m_rows[size_t(r)] && reach.makes(y, h)) {
            makeRow(r);
            madeAny = true;
            unmade = estimate(w);
            h = rowHeight(r, w, unmade);
        } else if (!m_rows[size_t(r)] && reach.later(y, h)) {
            aheadWanted = true;
        } else if (m_rows[size_t(r)] && !reach.keeps(y, h)) {
            letGoRow(r);
            h = unmade;
        }
        if (CardRow *row = m_rows[size_t(r)]) {
            const QRect frame(0, y, w, h);
            if (row->geometry() != frame)
                row->setGeometry(frame);
        }
        y += h + CardRow::spacing;
    }
    letGoLoose();
    if (std::exchange(m_orderWanted, false) || madeAny)
        orderFocus();
    if (aheadWanted && !m_aheadQueued) {
        m_aheadQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_aheadQueued = false;
            m_aheadNow = true;
            place();
        });
    }
    m_placing = false;
    // Rows made measure their own height, which the guess for them may have missed.
    if (std::max(y - CardRow::spacing, 0) != height())
        updateGeometry();
}

QList<QWidget *> LibraryCardWindow::focusOrder() const
{
    QList<QWidget *> order;
    for (const auto &[index, row] : m_made) {
        for (const QString &id : row->items()) {
            QWidget *card = row->card(id);
            if (!card)
                continue;
            QList<QWidget *> parts;
            if (cardWindowTakesTab(*card))
                parts.append(card);
            for (QWidget *part : card->findChildren<QWidget *>()) {
                if (cardWindowTakesTab(*part))
                    parts.append(part);
            }
            // A card's parts in reading order: its ••• button at the top before the foot's.
            const auto at = [card](const QWidget *part) {
                const QPoint spot = part == card ? QPoint() : part->mapTo(card, QPoint());
                return std::pair(spot.y(), spot.x());
            };
            std::stable_sort(parts.begin(), parts.end(), [&](const QWidget *a, const QWidget *b) { return at(a) < at(b); });
            order.append(parts);
        }
    }
    return order;
}

void LibraryCardWindow::orderFocus()
{
    const QList<QWidget *> order = focusOrder();
    if (order.isEmpty())
        return;
    // The cards' parts go where the window stands in the chain: after the last widget before
    // it that takes Tab, whichever row was made first.
    QWidget *before = nullptr;
    for (QWidget *each = previousInFocusChain(); each && each != this; each = each->previousInFocusChain()) {
        if (isAncestorOf(each) || each->window() != window())
            continue;
        if (cardWindowTakesTab(*each)) {
            before = each;
            break;
        }
    }
    QWidget *previous = before;
    for (QWidget *part : order) {
        if (previous)
            QWidget::setTabOrder(previous, part);
        previous = part;
    }
}

bool LibraryCardWindow::event(QEvent *event)
{
    // Moved by its parent's layout: other rows may lie in view now.
    if (event->type() == QEvent::Move)
        place();
    // A row whose cards changed height asks its parent again: the window is that parent.
    if (event->type() == QEvent::LayoutRequest) {
        place();
        updateGeometry();
    }
    return QWidget::event(event);
}

bool LibraryCardWindow::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void LibraryCardWindow::resizeEvent(QResizeEvent *)
{
    place();
}

void LibraryCardWindow::showEvent(QShowEvent *)
{
    KitViewport::watchAncestors(*this, m_watched);
    place();
}

} // namespace quenby
