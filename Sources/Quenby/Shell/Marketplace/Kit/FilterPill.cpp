/*
 * Draws and measures a pill button whose on state is decided by its owner, not by the click. New
 * state enters through setProps, which copies the title, the on state and the spoken name into the
 * button base, then asks for a new layout and a repaint. Measuring and painting both go through
 * the same font and count helpers, so a change to a face or a count format has to stay in those
 * helpers for the text to keep fitting.
 */
#include "Shell/Marketplace/Kit/FilterPill.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitFigures.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Marketplace/Kit/PillFace.h"
#include "Library/Marketplace.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {

FilterPill::FilterPill(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A checkable button flips its own checked state before it emits clicked, which is why the
    // handler below puts it back to m_props.on before it runs the action.
    setCheckable(true);
    KitAccessibility::toggleButton(*this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // On or off is the page's answer, not the click's.
        setChecked(m_props.on);
        // A copy runs: the action may give the pill new props, which would free the running one.
        if (const std::function<void()> action = m_props.action)
            action();
    });
    // The constructor goes through the setter too, so the text, checked state and accessible name
    // are filled in one place.
    setProps(m_props);
}

void FilterPill::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.title);
    setChecked(m_props.on);
    // The test is whether a count is present, not whether it is above zero: a title "Drafts" with
    // a count of 0 reads "Drafts 0", and without a count just "Drafts".
    setAccessibleName(m_props.count ? m_props.title + u' ' + countText() : m_props.title);
    updateGeometry();
    update();
}

QFont FilterPill::titleFont() const
{
    const QFont::Weight chosen = m_props.look == Look::storefront ? QFont::DemiBold : QFont::Medium;
    return WorkspaceFont::font(13, m_props.on ? chosen : QFont::Normal);
}

QFont FilterPill::countFont() const
{
    return m_props.look == Look::storefront ? WorkspaceFont::mono(10.5) : WorkspaceFont::font(12);
}

QString FilterPill::countText() const
{
    if (!m_props.count)
        return {};
    return m_props.look == Look::storefront ? Marketplace::count(*m_props.count) : QString::number(*m_props.count);
}

// Has to measure the way paintEvent draws: plain metrics for the storefront's mono face,
// KitFigures for the library's equal digits.
qreal FilterPill::countWidth() const
{
    if (m_props.look == Look::storefront)
        return QFontMetricsF(countFont()).horizontalAdvance(countText());
    return KitFigures::width(countFont(), countText());
}

QSize FilterPill::sizeHint() const
{
    // Rounded up so that no fraction of a pixel is lost: a 40.2 wide title with a 14 wide count
    // gives 26 + 40.2 + 6 + 14 = 86.2, so 87.
    qreal width = 2 * sidePadding + QFontMetricsF(titleFont()).horizontalAdvance(m_props.title);
    if (m_props.count)
        width += countGap + countWidth();
    return QSize(int(std::ceil(width)), height);
}

QSize FilterPill::minimumSizeHint() const
{
    return sizeHint();
}

bool FilterPill::hitButton(const QPoint &pos) const
{
    // Presses in the corners of the rectangle, outside the rounded ends, do not count.
    return KitShape::capsule(QRectF(rect())).contains(QPointF(pos));
}

void FilterPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    PillFace { m_props.on }.paint(painter, box);
    const QColor color = m_props.on ? WorkspaceTheme::textInverse() : WorkspaceTheme::ink();
    painter.setPen(color);
    const QFont title = titleFont();
    painter.setFont(title);
    const qreal titleWidth = QFontMetricsF(title).horizontalAdvance(m_props.title);
    // One spare pixel keeps rounding from clipping the last letter; the count is placed from
    // titleWidth alone, so it does not shift.
    QRectF text(sidePadding, 0, titleWidth + 1, box.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_props.title);
    if (m_props.count) {
        const QFont count = countFont();
        painter.setFont(count);
        // Set after the title is drawn, so only the count is faded.
        painter.setOpacity(0.7);
        const QFontMetricsF metrics(count);
        // Text drawn at a point sits on its baseline, so centring needs the ascent: in a box 30
        // high, metrics 16 high with an ascent of 12 give 7 + 12 = 19.
        const qreal baseline = (box.height() - metrics.height()) / 2 + metrics.ascent();
        const QPointF origin(sidePadding + titleWidth + countGap, baseline);
        // Digits of equal width, so a count that changes does not move the pill's edge; the
        // mono face has them already.
        if (m_props.look == Look::storefront)
            painter.drawText(origin, countText());
        else
            KitFigures::draw(painter, origin, countText());
    }
}

} // namespace quenby
