#include "Shell/Library/CardRow.h"

#include "Shell/Kit/KitOutsetItem.h"

#include <QChildEvent>
#include <QEvent>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenby {

// A card as its row sees it: laid out through its outset item, its heights and minimum read
// from what the card row measured of it.
class CardRow::Item final : public QLayoutItem
{
public:
    Item(const CardRow &row, QWidget *card)
        : m_row(row)
        , m_outset(card)
    { }

    [[nodiscard]] QSize sizeHint() const override { return m_outset.sizeHint(); }
    [[nodiscard]] QSize minimumSize() const override { return m_row.minimumOf(m_outset); }
    [[nodiscard]] QSize maximumSize() const override { return m_outset.maximumSize(); }
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return m_outset.expandingDirections(); }
    [[nodiscard]] bool isEmpty() const override { return m_outset.isEmpty(); }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return m_row.heightOf(m_outset, width); }
    void setGeometry(const QRect &rect) override { m_outset.setGeometry(rect); }
    [[nodiscard]] QRect geometry() const override { return m_outset.geometry(); }
    [[nodiscard]] QWidget *widget() const override { return m_outset.widget(); }

private:
    const CardRow &m_row;
    KitOutsetItem m_outset;
};

CardRow::CardRow(Card card, int columns, QWidget *parent, Measure measure)
    : QWidget(parent)
    , m_build(std::move(card))
    , m_measure(std::move(measure))
    , m_columns(std::max(columns, 1))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CardRow::~CardRow()
{
    // The rows' items point at cards that are deleted with this widget after the rows go;
    // nothing may reach a card through them from here on.
    for (QWidget *card : std::as_const(m_cards))
        card->removeEventFilter(this);
}

void CardRow::setItems(const QStringList &ids)
{
    // The items up to the first difference keep their cards in their rows: a page appended
    // below forms only the last row again and builds only the new cards.
    qsizetype same = 0;
    while (same < ids.size() && same < m_ids.size() && ids[same] == m_ids[same])
        ++same;
    // The same items again: a refresh that changes nothing costs next to nothing.
    if (same == ids.size() && same == m_ids.size() && !rowsStale())
        return;
    qsizetype shownBefore = 0;
    for (qsizetype index = 0; index < same; ++index) {
        if (m_cards.contains(m_ids[index]))
            ++shownBefore;
    }
    const QSet<QString> kept(ids.cbegin() + same, ids.cend());
    for (qsizetype index = same; index < m_ids.size(); ++index) {
        const QString &id = m_ids[index];
        if (kept.contains(id))
            continue;
        QWidget *card = m_cards.take(id);
        forget(card);
        delete card;
    }
    m_ids = ids.first(same);
    QSet<QString> placed(m_ids.cbegin(), m_ids.cend());
    placed.reserve(ids.size());
    for (qsizetype index = same; index < ids.size(); ++index) {
        const QString &id = ids[index];
        // Identities name one card each: a repeated one is shown once. A set keeps this
        // linear, so a long list typed into a search stays quick.
        if (placed.contains(id))
            continue;
        placed.insert(id);
        m_ids.append(id);
        if (!m_cards.contains(id)) {
            QWidget *card = m_build ? m_build(id) : nullptr;
            if (!card)
                continue;
            card->setParent(this);
            card->show();
            card->installEventFilter(this);
            m_cards.insert(id, card);
            m_idsByCard.insert(card, id);
        }
    }
    markStale(shownBefore / m_columns);
    updateGeometry();
    place();
}

QWidget *CardRow::take(const QString &id)
{
    QWidget *card = m_cards.take(id);
    if (!card)
        return nullptr;
    markStale(rowOf(*card));
    forget(card);
    m_ids.removeAll(id);
    updateGeometry();
    return card;
}

bool CardRow::rename(const QString &from, const QString &to)
{
    if (m_cards.contains(to))
        return false;
    QWidget *card = m_cards.take(from);
    if (!card)
        return false;
    keepHeights(*card);
    m_cards.insert(to, card);
    m_idsByCard.insert(card, to);
    const qsizetype at = m_ids.indexOf(from);
    if (at >= 0)
        m_ids[at] = to;
    remeasure(*card);
    return true;
}

void CardRow::setColumns(int columns)
{
    columns = std::max(columns, 1);
    if (columns == m_columns)
        return;
    m_columns = columns;
    markStale(0);
    updateGeometry();
    place();
}

QList<const EqualColumns *> CardRow::rows() const
{
    ensureRows();
    QList<const EqualColumns *> rows;
    rows.reserve(qsizetype(m_rows.size()));
    for (const std::unique_ptr<EqualColumns> &row : m_rows)
        rows.append(row.get());
    return rows;
}

void CardRow::ensureRows() const
{
    if (rowsStale())
        formRows();
}

bool CardRow::rowsStale() const
{
    return m_staleFrom != std::numeric_limits<qsizetype>::max();
}

void CardRow::markStale(qsizetype fromRow) const
{
    m_staleFrom = std::min(m_staleFrom, std::max<qsizetype>(fromRow, 0));
}

qsizetype CardRow::rowOf(const QWidget &card) const
{
    return m_rowOf.value(&card, std::numeric_limits<qsizetype>::max());
}

qsizetype CardRow::shownCount() const
{
    return m_rows.empty() ? 0 : qsizetype(m_rows.size() - 1) * m_columns + m_rows.back()->count();
}

void CardRow::forgetArrangedFrom(qsizetype card) const
{
    for (auto it = m_arranged.begin(); it != m_arranged.end(); ++it) {
        const auto columns = qsizetype(it.key() & 0xffffffffU);
        it->resize(std::min(it->size(), card / columns));
    }
}

void CardRow::touchRow(qsizetype row) const
{
    if (row < 0 || row >= qsizetype(m_rows.size()))
        return;
    forgetArrangedFrom(row * m_columns);
    m_rows[size_t(row)]->invalidate();
    m_placed[size_t(row)].reset();
}

void CardRow::formRows() const
{
    const qsizetype from = std::min<qsizetype>(m_staleFrom, qsizetype(m_rows.size()));
    // The rows' first cards move when the columns change: another arrangement starts over.
    forgetArrangedFrom(from * m_columns);
    m_staleFrom = std::numeric_limits<qsizetype>::max();
    QList<QWidget *> shown;
    shown.reserve(m_ids.size());
    for (const QString &id : m_ids) {
        if (QWidget *card = m_cards.value(id))
            shown.append(card);
    }
    const qsizetype count = (shown.size() + m_columns - 1) / m_columns;
    // Rows above `from` hold the cards they held and keep their items, heights and places.
    // The row layouts below stay too (they are cheap and hold nothing but their items);
    // their items are made anew for the cards they now hold.
    for (qsizetype r = from; r < qsizetype(m_rows.size()); ++r) {
        EqualColumns &row = *m_rows[size_t(r)];
        for (int i = 0; i < row.count(); ++i)
            m_rowOf.remove(row.itemAt(i)->widget());
    }
    m_rows.resize(size_t(count));
    m_placed.resize(size_t(count));
    for (qsizetype r = from; r < count; ++r) {
        std::unique_ptr<EqualColumns> &row = m_rows[size_t(r)];
        const int start = int(r * m_columns);
        if (!row)
            row = std::make_unique<EqualColumns>(m_columns, spacing);
        while (QLayoutItem *old = row->takeAt(0))
            delete old;
        row->setColumns(m_columns);
        row->setMemory(m_memories.row(start));
        const qsizetype end = std::min<qsizetype>(start + m_columns, shown.size());
        for (qsizetype i = start; i < end; ++i) {
            row->addItem(new Item(*this, shown.at(i)));
            m_rowOf.insert(shown.at(i), r);
        }
        m_placed[size_t(r)].reset();
    }
}

int CardRow::heightFor(int width, int columns) const
{
    ensureRows();
    checkLimits();
    columns = std::max(columns, 1);
    int height = 0;
    if (columns == m_columns) {
        for (const std::unique_ptr<EqualColumns> &row : m_rows)
            height += row->heightForWidth(width) + spacing;
    } else {
        // Another arrangement asked about: the same rule over the same cards, in rows that are
        // not shown, so nothing is remembered of them but the rows' heights here, kept until
        // their cards change.
        const quint64 key = (quint64(quint32(width)) << 32) | quint32(columns);
        if (!m_arranged.contains(key) && m_arranged.size() >= arrangementsKept)
            m_arranged.clear();
        QList<int> &groups = m_arranged[key];
        const qsizetype cards = shownCount();
        const int measured = EqualColumns::measuringWidth(EqualColumns::columnWidth(width, columns, spacing));
        QList<QLayoutItem *> group;
        for (qsizetype start = groups.size() * columns; start < cards; start += columns) {
            group.clear();
            for (qsizetype i = start; i < std::min<qsizetype>(start + columns, cards); ++i)
                group.append(m_rows[size_t(i / m_columns)]->itemAt(int(i % m_columns)));
            groups.append(EqualColumns::tallest(group, measured));
        }
        for (const int tallest : std::as_const(groups))
            height += tallest + spacing;
    }
    return height > 0 ? height - spacing : 0;
}

void CardRow::place()
{
    // A row never given a size has no real width yet: measuring at Qt's first guess would
    // remember heights for a width nobody offered.
    if (!testAttribute(Qt::WA_Resized))
        return;
    ensureRows();
    checkLimits();
    const int w = width();
    int y = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        EqualColumns &row = *m_rows[r];
        const int h = row.heightForWidth(w);
        const QRect frame(0, y, w, h);
        // A row whose cards and frame are as they were has its cards where they belong.
        if (m_placed[r] != frame) {
            row.setGeometry(frame);
            m_placed[r] = frame;
        }
        y += h + spacing;
    }
}

CardRow::Heights &CardRow::heightsOf(const QWidget &card) const
{
    auto found = m_heights.find(&card);
    if (found == m_heights.end()) {
        // A card new to these heights takes what was measured of another showing the same.
        const QString measure = measureOf(card);
        Heights kept = measure.isEmpty() ? Heights() : m_kept.take(measure);
        kept.measure = measure;
        found = m_heights.insert(&card, std::move(kept));
    }
    Heights &known = *found;
    // A card that sizes itself by its limits rather than by a layout tells of a change only
    // to its row; its limits give it away.
    if (known.minimumLimit != card.minimumSize() || known.maximumLimit != card.maximumSize()) {
        known.minimumLimit = card.minimumSize();
        known.maximumLimit = card.maximumSize();
        known.minimum.reset();
        known.byWidth.clear();
    }
    return known;
}

int CardRow::heightOf(const QLayoutItem &outset, int width) const
{
    Heights &known = heightsOf(*outset.widget());
    const auto found = known.byWidth.constFind(width);
    if (found != known.byWidth.cend())
        return *found;
    const int height = EqualColumns::naturalHeight(outset, width);
    // A card with a layout of its own tells of a change by asking itself for a new layout,
    // which the filter hears; only the others are watched by their hint.
    if (!known.hint && !outset.widget()->layout())
        known.hint = outset.widget()->sizeHint();
    known.byWidth.insert(width, height);
    return height;
}

QSize CardRow::minimumOf(const QLayoutItem &outset) const
{
    Heights &known = heightsOf(*outset.widget());
    if (!known.minimum)
        known.minimum = outset.minimumSize();
    return *known.minimum;
}

void CardRow::remeasure(const QWidget &card) const
{
    m_heights.remove(&card);
    touchRow(rowOf(card));
}

void CardRow::recheck(const QWidget &card) const
{
    const auto found = m_heights.constFind(&card);
    if (found != m_heights.cend() && !found->measure.isEmpty() && found->measure == measureOf(card)) {
        // Its parts are placed again at the size it has; the row's heights hold.
        return;
    }
    remeasure(card);
}

QString CardRow::measureOf(const QWidget &card) const
{
    if (!m_measure)
        return {};
    const auto id = m_idsByCard.constFind(&card);
    return id == m_idsByCard.cend() ? QString() : m_measure(*id);
}

void CardRow::keepHeights(const QWidget &card) const
{
    const auto found = m_heights.constFind(&card);
    if (found == m_heights.cend() || found->measure.isEmpty() || found->byWidth.isEmpty())
        return;
    // Bounded: a long scroll keeps the last few screens' worth, not every item it passed.
    if (m_kept.size() >= measuresKept && !m_kept.contains(found->measure))
        m_kept.erase(m_kept.begin());
    m_kept.insert(found->measure, *found);
}

void CardRow::checkLimits() const
{
    for (auto it = m_heights.cbegin(); it != m_heights.cend(); ++it) {
        const QWidget &card = *it.key();
        if (it->minimumLimit != card.minimumSize() || it->maximumLimit != card.maximumSize())
            touchRow(rowOf(card));
    }
}

void CardRow::checkHints()
{
    for (auto it = m_heights.begin(); it != m_heights.end();) {
        if (it->hint && *it->hint != it.key()->sizeHint()) {
            touchRow(rowOf(*it.key()));
            it = m_heights.erase(it);
        } else {
            ++it;
        }
    }
}

void CardRow::forget(QWidget *card)
{
    if (!card)
        return;
    keepHeights(*card);
    card->removeEventFilter(this);
    m_idsByCard.remove(card);
    m_heights.remove(card);
    m_rowOf.remove(card);
}

int CardRow::columnsAt(int) const
{
    return m_columns;
}

bool CardRow::hasHeightForWidth() const
{
    return true;
}

int CardRow::heightForWidth(int width) const
{
    return heightFor(width, columnsAt(width));
}

QSize CardRow::sizeHint() const
{
    ensureRows();
    checkLimits();
    const qreal column = EqualColumns::columnWidth(EqualColumns::unproposedWidth, m_columns, spacing);
    const int width = spacing * (m_columns - 1) + int(std::round(column * m_columns));
    int height = 0;
    for (const std::unique_ptr<EqualColumns> &row : m_rows)
        height += row->sizeHint().height() + spacing;
    return QSize(width, height > 0 ? height - spacing : 0);
}

QSize CardRow::minimumSizeHint() const
{
    return QSize(0, 0);
}

bool CardRow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A card asked for a new layout: the rows of the cards that changed measure again and
        // the cards take their new places.
        checkHints();
        updateGeometry();
        place();
        break;
    case QEvent::ChildRemoved: {
        // A card deleted or moved away by someone else leaves its row before anything reaches
        // it there.
        const QObject *child = static_cast<QChildEvent *>(event)->child();
        const auto found = m_idsByCard.constFind(child);
        if (found != m_idsByCard.cend()) {
            const QString id = *found;
            m_idsByCard.erase(found);
            QWidget *card = m_cards.take(id);
            markStale(m_rowOf.value(card, std::numeric_limits<qsizetype>::max()));
            m_heights.remove(card);
            m_rowOf.remove(card);
            m_ids.removeAll(id);
            updateGeometry();
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void CardRow::resizeEvent(QResizeEvent *)
{
    const int wanted = columnsAt(width());
    if (wanted != m_columns) {
        m_columns = wanted;
        markStale(0);
    }
    place();
}

bool CardRow::eventFilter(QObject *watched, QEvent *event)
{
    // A card whose content changed asks for a new layout: its heights are measured anew,
    // unless it shows what they were measured with. Another font or style changes every card.
    if (event->type() == QEvent::LayoutRequest) {
        recheck(*static_cast<QWidget *>(watched));
    } else if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_kept.clear();
        remeasure(*static_cast<QWidget *>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
