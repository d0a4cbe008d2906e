#include "Shell/Library/CardRow.h"

#include "Shell/Kit/KitOutsetItem.h"

#include <QChildEvent>
#include <QEvent>
#include <QSet>

#include <algorithm>
#include <cmath>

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

CardRow::CardRow(Card card, int columns, QWidget *parent)
    : QWidget(parent)
    , m_build(std::move(card))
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
    const QSet<QString> kept(ids.cbegin(), ids.cend());
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        QWidget *card = it.value();
        it = m_cards.erase(it);
        forget(card);
        delete card;
    }
    m_ids.clear();
    QSet<QString> placed;
    placed.reserve(ids.size());
    for (const QString &id : ids) {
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
    m_rowsStale = true;
    updateGeometry();
    place();
}

QWidget *CardRow::take(const QString &id)
{
    QWidget *card = m_cards.take(id);
    if (!card)
        return nullptr;
    forget(card);
    m_ids.removeAll(id);
    m_rowsStale = true;
    updateGeometry();
    return card;
}

void CardRow::setColumns(int columns)
{
    columns = std::max(columns, 1);
    if (columns == m_columns)
        return;
    m_columns = columns;
    m_rowsStale = true;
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
    if (m_rowsStale)
        formRows();
}

void CardRow::formRows() const
{
    m_rowsStale = false;
    QList<QWidget *> shown;
    shown.reserve(m_ids.size());
    for (const QString &id : m_ids) {
        if (QWidget *card = m_cards.value(id))
            shown.append(card);
    }
    const qsizetype count = (shown.size() + m_columns - 1) / m_columns;
    // The row layouts stay (they are cheap and hold nothing but their items); their items are
    // made anew for the cards they now hold.
    m_rows.resize(size_t(count));
    for (qsizetype r = 0; r < count; ++r) {
        std::unique_ptr<EqualColumns> &row = m_rows[size_t(r)];
        const int start = int(r * m_columns);
        if (!row)
            row = std::make_unique<EqualColumns>(m_columns, spacing);
        while (QLayoutItem *old = row->takeAt(0))
            delete old;
        row->setColumns(m_columns);
        row->setMemory(m_memories.row(start));
        const qsizetype end = std::min<qsizetype>(start + m_columns, shown.size());
        for (qsizetype i = start; i < end; ++i)
            row->addItem(new Item(*this, shown.at(i)));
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
        // not shown, so nothing is remembered of them.
        QList<QLayoutItem *> items;
        for (const std::unique_ptr<EqualColumns> &row : m_rows) {
            for (int i = 0; i < row->count(); ++i)
                items.append(row->itemAt(i));
        }
        const int measured = EqualColumns::measuringWidth(EqualColumns::columnWidth(width, columns, spacing));
        for (qsizetype start = 0; start < items.size(); start += columns)
            height += EqualColumns::tallest(items.mid(start, columns), measured) + spacing;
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
    for (const std::unique_ptr<EqualColumns> &row : m_rows) {
        const int h = row->heightForWidth(w);
        row->setGeometry(QRect(0, y, w, h));
        y += h + spacing;
    }
}

CardRow::Heights &CardRow::heightsOf(const QWidget &card) const
{
    Heights &known = m_heights[&card];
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
    if (!known.hint)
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
    for (const std::unique_ptr<EqualColumns> &row : m_rows)
        row->invalidate();
}

void CardRow::checkLimits() const
{
    for (auto it = m_heights.cbegin(); it != m_heights.cend(); ++it) {
        const QWidget &card = *it.key();
        if (it->minimumLimit != card.minimumSize() || it->maximumLimit != card.maximumSize()) {
            for (const std::unique_ptr<EqualColumns> &row : m_rows)
                row->invalidate();
            return;
        }
    }
}

void CardRow::checkHints()
{
    for (auto it = m_heights.begin(); it != m_heights.end();) {
        if (it->hint && *it->hint != it.key()->sizeHint())
            it = m_heights.erase(it);
        else
            ++it;
    }
}

void CardRow::forget(QWidget *card)
{
    if (!card)
        return;
    card->removeEventFilter(this);
    m_idsByCard.remove(card);
    m_heights.remove(card);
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
        // A card asked for a new layout: the rows measure again what changed and the cards
        // take their new places.
        checkHints();
        for (const std::unique_ptr<EqualColumns> &row : m_rows)
            row->invalidate();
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
            m_heights.remove(m_cards.take(id));
            m_ids.removeAll(id);
            m_rowsStale = true;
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
        m_rowsStale = true;
    }
    place();
}

bool CardRow::eventFilter(QObject *watched, QEvent *event)
{
    // A card whose content changed asks for a new layout: its heights are measured anew.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange)
        remeasure(*static_cast<QWidget *>(watched));
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
