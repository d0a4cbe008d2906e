#include "Shell/Library/LibraryGrid.h"

#include "Shell/Kit/KitOutsetItem.h"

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
        delete it.value();
        it = m_cards.erase(it);
    }
    m_ids.clear();
    for (const QString &id : ids) {
        // Identities name one card each: a repeated one is shown once.
        if (m_ids.contains(id))
            continue;
        m_ids.append(id);
        if (!m_cards.contains(id)) {
            QWidget *card = m_build ? m_build(id) : nullptr;
            if (!card)
                continue;
            card->setParent(this);
            card->show();
            m_cards.insert(id, card);
        }
    }
    updateGeometry();
    place();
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
            rowHeight = std::max(rowHeight, cardHeightAt(*shown[i], int(std::floor(cardW))));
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
