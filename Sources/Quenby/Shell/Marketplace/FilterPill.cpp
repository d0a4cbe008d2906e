/*
 * Draws a checkable button as a capsule whose look and size come from the props. setProps() is the
 * one way in: it copies title and state into the button base, then asks for a new layout and a
 * repaint. sizeHint() and paintEvent() measure with the same fonts and gaps, so they must change
 * together or the text will not fit the pill.
 */
#include "Shell/Marketplace/FilterPill.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitFigures.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

QFont filterPillCountFont()
{
    return WorkspaceFont::font(12);
}

} // namespace

FilterPill::FilterPill(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
{
    setCursor(Qt::PointingHandCursor);
    // Gives a repaint when the pointer enters or leaves, which the hover fill in paintEvent()
    // depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCheckable(true);
    KitAccessibility::toggleButton(*this);
    // A checkable button has already flipped itself when clicked arrives, so the flip is undone
    // before the action runs; the action may then call setProps() with a new state.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // On or off is the page's answer, not the click's.
        setChecked(m_props.on);
        if (m_props.action)
            m_props.action();
    });
    setProps(m_props);
}

void FilterPill::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.title);
    setChecked(m_props.on);
    setAccessibleName(m_props.count ? m_props.title + u' ' + countText() : m_props.title);
    // The title is heavier while on, so a mere change of state can alter the width.
    updateGeometry();
    update();
}

QFont FilterPill::titleFont() const
{
    return WorkspaceFont::font(13, m_props.on ? QFont::Medium : QFont::Normal);
}

QString FilterPill::countText() const
{
    // A count of 0 is still a count and is shown as "0"; only an absent one gives an empty text.
    return m_props.count ? QString::number(*m_props.count) : QString();
}

QSize FilterPill::sizeHint() const
{
    // With a title 40.3 wide and a count 14 wide this gives 26 + 40.3 + 6 + 14 = 86.3, rounded up
    // to 87 so nothing is cut.
    qreal width = 2 * sidePadding + QFontMetricsF(titleFont()).horizontalAdvance(m_props.title);
    if (m_props.count)
        width += countGap + KitFigures::width(filterPillCountFont(), countText());
    return QSize(int(std::ceil(width)), height);
}

QSize FilterPill::minimumSizeHint() const
{
    return sizeHint();
}

bool FilterPill::hitButton(const QPoint &pos) const
{
    // Clicks in the corners outside the rounded ends do not count.
    return KitShape::capsule(QRectF(rect())).contains(QPointF(pos));
}

void FilterPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (m_props.on) {
        painter.fillPath(KitShape::capsule(box), WorkspaceTheme::ink());
    } else {
        if (underMouse())
            painter.fillPath(KitShape::capsule(box), WorkspaceTheme::hover());
        KitShape::strokeInside(painter, box, box.height() / 2, WorkspaceTheme::line());
    }
    const QColor color = m_props.on ? WorkspaceTheme::textInverse() : WorkspaceTheme::ink();
    painter.setPen(color);
    const QFont title = titleFont();
    painter.setFont(title);
    const qreal titleWidth = QFontMetricsF(title).horizontalAdvance(m_props.title);
    // The extra 1 keeps rounding from clipping the last letter; the count is placed from
    // titleWidth without it.
    QRectF text(sidePadding, 0, titleWidth + 1, box.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_props.title);
    if (m_props.count) {
        // Digits of equal width, so a count that changes does not move the pill's edge.
        const QFont countFont = filterPillCountFont();
        painter.setFont(countFont);
        painter.setOpacity(0.7);
        const QFontMetricsF metrics(countFont);
        // Centres the line of digits and then goes down to its baseline: a font 15 high with an
        // ascent of 12 gives 7.5 + 12 = 19.5 in a pill 30 high.
        const qreal baseline = (box.height() - metrics.height()) / 2 + metrics.ascent();
        KitFigures::draw(painter, QPointF(sidePadding + titleWidth + countGap, baseline), countText());
    }
}

} // namespace quenby
