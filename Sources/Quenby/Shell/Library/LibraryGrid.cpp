#include "Shell/Library/LibraryGrid.h"

#include "Shell/Kit/KitOutsetItem.h"

#include <QEvent>
#include <QSet>

#include <cmath>

namespace quenby {

namespace {

struct GridArrangement
{
    int columns;
    int minimumWidth;
};

// Tried in order; the first whose natural width fits is shown, the last when none does.
constexpr GridArrangement gridArrangements[] = { { 4, 1040 }, { 3, 760 }, { 2, 0 } };

int cardHeightAt(QWidget &card, int width)
{
    KitOutsetItem item(&card);
    const int natural = item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
    return std::max(natural, item.minimumSize().height());
}

} // namespace

LibraryGrid::LibraryGrid(Card card, QWidget *parent)
    : QWidget(parent)
    , m_build(std::move(card))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int LibraryGrid::columnsFor(int width)
{
    for (const GridArrangement &arrangement : gridArrangements) {
        if (std::max(arrangement.minimumWidth, unofferedWidth) <= width)
            return arrangement.columns;
    }
    return gridArrangements[std::size(gridArrangements) - 1].columns;
}

qreal LibraryGrid::cardWidth(int width, int columns)
{
    return std::max<qreal>(0, (width - spacing * (columns - 1)) / qreal(columns));
}

void LibraryGrid::setItems(const QStringList &ids)
{
    const QSet<QString> kept(ids.cbegin(), ids.cend());
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        forget(it.value());
        delete it.value();
        it = m_cards.erase(it);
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
        }
    }
    updateGeometry();
    place();
}

QWidget *LibraryGrid::take(const QString &id)
{
    QWidget *card = m_cards.take(id);
    if (!card)
        return nullptr;
    forget(card);
    m_ids.removeAll(id);
    updateGeometry();
    return card;
}

QList<QRect> LibraryGrid::frames(int width, int *height) const
{
    const int columns = columnsFor(width);
    const qreal cardW = cardWidth(width, columns);
    QList<QRect> frames;
    int y = 0;
    int rowStart = 0;
    QList<QWidget *> shown;
    for (const QString &id : m_ids) {
        if (QWidget *card = m_cards.value(id))
            shown.append(card);
    }
    while (rowStart < shown.size()) {
        const int rowEnd = std::min<int>(rowStart + columns, int(shown.size()));
        int rowHeight = 0;
        for (int i = rowStart; i < rowEnd; ++i)
            rowHeight = std::max(rowHeight, heightOf(*shown[i], int(std::floor(cardW))));
        for (int i = rowStart; i < rowEnd; ++i) {
            const int left = int(std::round((i - rowStart) * (cardW + spacing)));
            const int right = int(std::round((i - rowStart) * (cardW + spacing) + cardW));
            frames.append(QRect(left, y, right - left, rowHeight));
        }
        y += rowHeight + spacing;
        rowStart = rowEnd;
    }
    if (height)
        *height = shown.isEmpty() ? 0 : y - spacing;
    return frames;
}

int LibraryGrid::heightOf(QWidget &card, int width) const
{
    Heights &known = m_heights[&card];
    // A card that sizes itself by its limits rather than by a layout tells of a change only
    // to the grid; its limits give it away.
    if (known.minimum != card.minimumSize() || known.maximum != card.maximumSize()) {
        known.minimum = card.minimumSize();
        known.maximum = card.maximumSize();
        known.byWidth.clear();
    }
    const auto found = known.byWidth.constFind(width);
    if (found != known.byWidth.cend())
        return *found;
    const int height = cardHeightAt(card, width);
    known.byWidth.insert(width, height);
    return height;
}

void LibraryGrid::forget(QWidget *card)
{
    if (!card)
        return;
    card->removeEventFilter(this);
    m_heights.remove(card);
}

bool LibraryGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A card whose content changed asks for a new layout: its heights are measured anew.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange)
        m_heights.remove(static_cast<QWidget *>(watched));
    return QWidget::eventFilter(watched, event);
}

void LibraryGrid::place()
{
    const QList<QRect> placed = frames(width());
    int i = 0;
    for (const QString &id : m_ids) {
        QWidget *card = m_cards.value(id);
        if (!card)
            continue;
        KitOutsetItem(card).setGeometry(placed[i++]);
    }
}

bool LibraryGrid::hasHeightForWidth() const
{
    return true;
}

int LibraryGrid::heightForWidth(int width) const
{
    int height = 0;
    (void)frames(width, &height);
    return height;
}

QSize LibraryGrid::sizeHint() const
{
    return QSize(unofferedWidth, heightForWidth(unofferedWidth));
}

QSize LibraryGrid::minimumSizeHint() const
{
    return QSize(0, 0);
}

void LibraryGrid::resizeEvent(QResizeEvent *)
{
    place();
}

} // namespace quenby
