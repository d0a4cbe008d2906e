/*
 * Lays cards out in equal columns, each row starting below the tallest card of the row above.
 * Setting cards, a resize and a layout request lead to place(), which asks frames() for the
 * rectangles and either sets them or animates towards them. heightForWidth() runs the same
 * frames(), so the height reported to a layout follows the rules the cards are placed by. Card
 * heights are kept per card and width, and the event filter drops a card's entry when its layout
 * changes.
 */
#include "Shell/NeedsYou/NeedsYouGrid.h"

#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitSpring.h"

#include <QEvent>
#include <QPropertyAnimation>

#include <algorithm>

namespace quenby {
namespace {

// The ask list's own spring: a little slower than the kit's, as whole cards move.
constexpr KitSpring::Spring needsYouSpring { 0.35, 0.9 };

qreal needsYouSpringAt(qreal share)
{
    // Ends exactly on the target, whatever the spring formula gives at its settle time.
    if (share >= 1)
        return 1;
    // The animation hands in a share of its duration, while the spring wants seconds. place() must
    // therefore use the same settleMs as duration, or the spring runs at the wrong speed.
    return KitSpring::progress(share * KitSpring::settleMs(needsYouSpring) / 1000.0, needsYouSpring);
}

QEasingCurve needsYouSpringCurve()
{
    QEasingCurve curve;
    curve.setCustomType(needsYouSpringAt);
    return curve;
}

} // namespace

NeedsYouGrid::NeedsYouGrid(int band, QWidget *parent)
    : QWidget(parent)
    , m_band(band)
{
    KitOutsetItem::reserve(*this, band);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

NeedsYouGrid::~NeedsYouGrid() = default;

int NeedsYouGrid::columnsFor(int width)
{
    // n columns need n * 380 + (n - 1) * 18, so one extra spacing on the width makes the division
    // exact: 778 gives 796 / 398 = 2 columns, 777 still gives 1. A width of zero gives 1 too, so
    // callers can divide and step by the result.
    return std::max(1, (width + spacing) / (narrowest + spacing));
}

int NeedsYouGrid::columnWidth(int width, int columns)
{
    // At 1040 with 2 columns this is (1040 - 18) / 2 = 511. At 700 a single column would take 700
    // and is held to 560; at 300 it stays 300, below `narrowest`.
    const int share = (width - spacing * (columns - 1)) / std::max(columns, 1);
    return std::clamp(share, 0, widest);
}

void NeedsYouGrid::setCards(const QList<QWidget *> &cards)
{
    // Compared before m_cards is replaced below.
    const bool reordered = cards != m_cards;
    QList<QWidget *> arrived;
    for (QWidget *card : cards) {
        // setParent() hides a widget, which is why the arrivals are shown further down.
        if (card->parentWidget() != this) {
            card->setParent(this);
            arrived.append(card);
        }
    }
    // Cards that left are still touched here, so the caller may delete them only after this call.
    for (QWidget *gone : std::as_const(m_cards)) {
        if (!cards.contains(gone)) {
            gone->removeEventFilter(this);
            m_heights.remove(gone);
        }
    }
    m_cards = cards;
    // New cards start at their place; the ones already shown move there.
    for (QWidget *card : std::as_const(arrived)) {
        card->show();
        card->installEventFilter(this);
    }
    updateGeometry();
    // A list made up wholly of new cards has nothing to slide, so it is placed at once.
    place(reordered && arrived.size() < cards.size());
    for (QWidget *card : std::as_const(arrived))
        card->raise();
}

QList<QRect> NeedsYouGrid::frames(int width, int *height) const
{
    const int columns = columnsFor(width);
    const int column = columnWidth(width, columns);
    QList<QRect> found;
    found.reserve(m_cards.size());
    int top = 0;
    int total = 0;
    for (qsizetype start = 0; start < m_cards.size(); start += columns) {
        int tallest = 0;
        for (qsizetype index = start; index < std::min<qsizetype>(start + columns, m_cards.size()); ++index) {
            QWidget *card = m_cards.at(index);
            // Cards are measured with their bands and framed without them: with a band of 20, a
            // column of 511 is measured at 551, and an outer height of 240 leaves 200.
            const int inner = std::max(0, heightOf(*card, column + 2 * m_band) - 2 * m_band);
            found.append(QRect(int(index - start) * (column + spacing), top, column, inner));
            tallest = std::max(tallest, inner);
        }
        // The total leaves out the spacing after the last row, and stays 0 without cards.
        total = top + tallest;
        top += tallest + spacing;
    }
    if (height)
        *height = total;
    return found;
}

int NeedsYouGrid::heightOf(QWidget &card, int width) const
{
    QHash<int, int> &known = m_heights[&card];
    if (const auto found = known.constFind(width); found != known.cend())
        return *found;
    const int height = card.hasHeightForWidth() ? card.heightForWidth(width) : card.sizeHint().height();
    known.insert(width, height);
    return height;
}

bool NeedsYouGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A card's content came or went (a question, the map): measure it again, and let the
    // page know the grid's own height may have changed with it.
    if (event->type() == QEvent::LayoutRequest) {
        m_heights.remove(static_cast<QWidget *>(watched));
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

bool NeedsYouGrid::hasHeightForWidth() const
{
    return true;
}

int NeedsYouGrid::heightForWidth(int width) const
{
    int height = 0;
    (void)frames(std::max(0, width - 2 * m_band), &height);
    return height + 2 * m_band;
}

QSize NeedsYouGrid::sizeHint() const
{
    const int width = widest + 2 * m_band;
    return { width, heightForWidth(width) };
}

QSize NeedsYouGrid::minimumSizeHint() const
{
    return { 0, 0 };
}

void NeedsYouGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(false);
}

bool NeedsYouGrid::event(QEvent *event)
{
    // A card whose question came or went takes another height: the rows settle again.
    if (event->type() == QEvent::LayoutRequest)
        place(false);
    return QWidget::event(event);
}

void NeedsYouGrid::place(bool moving)
{
    const QRect body = KitOutsetItem::body(*this);
    const QList<QRect> placed = frames(body.width());
    const bool animate = moving && KitMotion::allowed() && isVisible();
    for (qsizetype index = 0; index < m_cards.size(); ++index) {
        QWidget *card = m_cards.at(index);
        // From a frame in body coordinates to the card's outer geometry in the grid.
        const QRect target = placed.at(index).translated(body.topLeft()).adjusted(-m_band, -m_band, m_band, m_band);
        // The animation lives as a child of its card and is reused. It is stopped first, as a
        // running one would overwrite a geometry set here on its next step.
        auto *running = card->findChild<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        if (running)
            running->stop();
        if (!animate || card->geometry() == target || card->geometry().isEmpty()) {
            card->setGeometry(target);
            continue;
        }
        if (!running)
            running = new QPropertyAnimation(card, "geometry", card);
        // Starts from where the card is now, so a move interrupted halfway goes on from there
        // without a jump.
        running->setStartValue(card->geometry());
        running->setEndValue(target);
        running->setDuration(KitSpring::settleMs(needsYouSpring));
        running->setEasingCurve(needsYouSpringCurve());
        running->start();
    }
}

} // namespace quenby
