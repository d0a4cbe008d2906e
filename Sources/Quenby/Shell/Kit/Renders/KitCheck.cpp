/*
 * Sizes and paints a checkbox whose truth is the page's binding; the button's own checked flag is
 * a copy of it. A click reaches nextCheckState, which writes the opposite value and then lets
 * refresh copy back whatever the binding holds. Measuring, hit testing and painting all work from
 * the body inside the reserved ring band, so a change to the band or the box size moves them
 * together.
 */
#include "Shell/Kit/Renders/KitCheck.h"

#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

constexpr qreal checkBoxRadius = 7;
constexpr qreal checkTickSize = 12;
constexpr qreal checkDisabledOpacity = 0.45;
constexpr qreal checkRingGap = 3;
constexpr qreal checkRingWidth = 2;
constexpr qreal checkRingOpacity = 0.6;
// Shared by labelSize() and paintEvent, so the label wraps at the same words when measured and
// when drawn.
constexpr int checkTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

} // namespace

KitCheck::KitCheck(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    KitAccessibility::toggleButton(*this);
    KitOutsetItem::reserve(*this, ringBand);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(WorkspaceFont::font(13));
    setProps(std::move(props));
}

void KitCheck::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.label);
    setEnabled(!m_props.disabled);
    refresh();
    updateGeometry();
}

void KitCheck::refresh()
{
    const bool on = m_props.isOn.value();
    if (isChecked() != on) {
        // Blocked so that copying the bound value emits no toggled signal, which listeners would
        // take for a person's change.
        const QSignalBlocker quiet(this);
        setChecked(on);
    }
    update();
}

// Replaces the base class's flip of the checked flag, which would get out of step with the binding
// when the owner refuses a change.
void KitCheck::nextCheckState()
{
    m_props.isOn.write(!m_props.isOn.value());
    // Whatever the owner now holds: an owner may refuse the change.
    refresh();
}

void KitCheck::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

bool KitCheck::focusedLook() const
{
    return m_props.look == KitLook::focus || hasFocus();
}

QSizeF KitCheck::labelSize(qreal bodyWidth) const
{
    if (m_props.label.isEmpty())
        return {};
    // Kept at 1 or more: a body 20 points wide would leave 20 - 16 - 8 = -4 for the words.
    const qreal room = std::max<qreal>(1, bodyWidth - boxSize - spacing);
    // The huge height leaves wrapping bounded by the width alone.
    return QFontMetricsF(font()).boundingRect(QRectF(0, 0, room, 1e6), checkTextFlags, m_props.label).size();
}

QRectF KitCheck::box() const
{
    // In a body 27 points high the offset is (27 - 16) / 2 = 5.5, floored to 5.
    const QRectF body(KitOutsetItem::body(*this));
    // On whole points, so the box's edges stay crisp beside a line of odd height.
    return QRectF(body.left(), body.top() + std::floor((body.height() - boxSize) / 2), boxSize, boxSize);
}

QSize KitCheck::sizeHint() const
{
    const int band = KitOutsetItem::band(*this);
    qreal width = boxSize;
    if (!m_props.label.isEmpty())
        width += spacing + QFontMetricsF(font()).horizontalAdvance(m_props.label);
    // A label 100.3 points wide gives 16 + 8 + 100.3 = 124.3, rounded up to 125; a band of 4 on
    // both sides makes 133.
    const int total = int(std::ceil(width)) + 2 * band;
    return QSize(total, heightForWidth(total));
}

QSize KitCheck::minimumSizeHint() const
{
    const int band = KitOutsetItem::band(*this);
    const int width = int(boxSize + spacing) + 40 + 2 * band;
    // Room for 40 points of label, or less when the whole row is narrower than that. The height
    // covers the box alone; the wrapped height comes from heightForWidth().
    return QSize(std::min(width, sizeHint().width()), int(boxSize) + 2 * band);
}

int KitCheck::heightForWidth(int width) const
{
    const int band = KitOutsetItem::band(*this);
    // An empty label measures as a default QSizeF, whose height is -1, so the box's height wins.
    const qreal body = std::max(boxSize, labelSize(width - 2 * band).height());
    return int(std::ceil(body)) + 2 * band;
}

bool KitCheck::hitButton(const QPoint &position) const
{
    // The whole row, box, gap and words, but not the band kept for the focus ring.
    return KitOutsetItem::body(*this).contains(position);
}

void KitCheck::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = box();
    // Painted before the opacity drops, so a disabled check given the focus look keeps its ring at
    // full ring strength.
    if (focusedLook()) {
        QColor ring = WorkspaceTheme::focus();
        ring.setAlphaF(ring.alphaF() * checkRingOpacity);
        const QRectF around = square.adjusted(-checkRingGap, -checkRingGap, checkRingGap, checkRingGap);
        painter.strokePath(KitShape::roundedRect(around, checkBoxRadius + checkRingGap), QPen(ring, checkRingWidth));
    }
    if (!isEnabled())
        painter.setOpacity(checkDisabledOpacity);
    const bool on = m_props.isOn.value();
    painter.fillPath(
        KitShape::roundedRect(square, checkBoxRadius), on ? WorkspaceTheme::outline() : WorkspaceTheme::surface());
    KitShape::strokeInside(painter, square, checkBoxRadius, WorkspaceTheme::outline(), 1);
    if (on)
        KitIcon::paint(painter, KitGlyph::check, square, checkTickSize, WorkspaceTheme::textInverse());
    if (m_props.label.isEmpty())
        return;
    const QRectF body(KitOutsetItem::body(*this));
    painter.setPen(WorkspaceTheme::ink());
    painter.setFont(font());
    painter.drawText(body.adjusted(boxSize + spacing, 0, 0, 0), checkTextFlags, m_props.label);
}

} // namespace quenby
