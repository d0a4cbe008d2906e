/*
 * Draws an integer in a capsule that widens with its digits. One font helper and one text function
 * feed both the measuring and the drawing, so the size that layout reserves is the size that gets
 * painted. The static functions need no widget; the widget stores its props and passes its count
 * and rectangle to them.
 */
#include "Shell/Kit/KitCount.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitFigures.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

QFont countFont()
{
    return WorkspaceFont::mono(10.5, QFont::DemiBold);
}

// The width the text takes: digits in equal cells, any other character (the minus sign)
// at its own width.
qreal countTextWidth(const QString &text)
{
    return KitFigures::width(countFont(), text);
}

} // namespace

KitCount::KitCount(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void KitCount::setProps(Props props)
{
    m_props = props;
    setAccessibleName(text(m_props.count));
    // Another count can need another width, and the fixed size policy holds the widget to its
    // hint, so layouts must ask again.
    updateGeometry();
    update();
}

QString KitCount::text(qint64 count)
{
    // Plain decimal: QString::number never groups digits, whatever the locale.
    return QString::number(count);
}

qreal KitCount::digitCell()
{
    return KitFigures::cell(countFont());
}

QSizeF KitCount::size(qint64 count)
{
    // Text up to 8 points wide (18 - 2 × 5) leaves the bubble 18 by 18; text 14 wide makes it 24
    // by 18.
    return QSizeF(std::max(smallest, countTextWidth(text(count)) + 2 * sidePadding), smallest);
}

QSize KitCount::sizeHint() const
{
    const QSizeF bubble = size(m_props.count);
    // Rounded up, since a bubble 24.3 wide cut to 24 pixels would lose its edge.
    return QSize(int(std::ceil(bubble.width())), int(std::ceil(bubble.height())));
}

QSize KitCount::minimumSizeHint() const
{
    return sizeHint();
}

void KitCount::paint(QPainter &painter, qint64 count, const QRectF &box)
{
    const QString shown = text(count);
    const QSizeF bubbleSize = size(count);
    // Only the centre of `box` matters: a smaller box neither shrinks nor clips the bubble.
    const QRectF bubble(box.center() - QPointF(bubbleSize.width() / 2, bubbleSize.height() / 2), bubbleSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::capsule(bubble), WorkspaceTheme::coral());
    painter.setFont(countFont());
    painter.setPen(WorkspaceTheme::onGlow());
    const QFontMetricsF metrics(countFont());
    // Centred both ways, as a one-line label in the bubble would be.
    const qreal baseline = bubble.top() + (bubble.height() - metrics.height()) / 2 + metrics.ascent();
    KitFigures::draw(painter, QPointF(bubble.center().x() - countTextWidth(shown) / 2, baseline), shown);
    painter.restore();
}

void KitCount::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_props.count, QRectF(rect()));
}

} // namespace quenby
