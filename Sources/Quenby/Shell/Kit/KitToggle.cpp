/*
 * Runs and paints an on/off row whose state lives in a bound value; the button's own checked flag
 * is only a copy. A click reaches nextCheckState, which writes the binding, and refresh then
 * copies what the binding holds into the checked flag and the knob's travel. setProps ends in the
 * same refresh. Layout size, hit area and drawing all allow for the reserved band, so a change to
 * the ring affects all three.
 */
#include "Shell/Kit/KitToggle.h"

#include "Shell/Kit/KitAccessibility.h"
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

constexpr qreal toggleDisabledOpacity = 0.45;
constexpr qreal toggleRingGap = 3;
constexpr qreal toggleRingWidth = 2;
constexpr qreal toggleRingOpacity = 0.6;

} // namespace

// The travel takes its start from the argument before the body moves it away. setCheckable comes
// before setProps because QAbstractButton ignores setChecked while it is not checkable.
KitToggle::KitToggle(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_travel(*this, props.isOn.value())
{
    KitAccessibility::toggleButton(*this);
    KitOutsetItem::reserve(*this, ringBand);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setProps(std::move(props));
}

void KitToggle::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.label);
    if (!m_props.label.isEmpty())
        setAccessibleName(m_props.label);
    setEnabled(!m_props.disabled);
    updateGeometry();
    refresh();
}

void KitToggle::refresh()
{
    const bool on = m_props.isOn.value();
    if (isChecked() != on) {
        // Keeps setChecked from emitting toggled: this mirrors the owner's value and must not look
        // like a new change.
        const QSignalBlocker quiet(this);
        setChecked(on);
    }
    m_travel.moveTo(on);
    update();
}

void KitToggle::nextCheckState()
{
    m_props.isOn.write(!m_props.isOn.value());
    // Whatever the owner now holds, not what the click asked for: an owner may refuse.
    refresh();
}

void KitToggle::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

bool KitToggle::hitButton(const QPoint &position) const
{
    return KitOutsetItem::body(*this).contains(position);
}

QFont KitToggle::labelFont()
{
    return WorkspaceFont::font(12.5);
}

bool KitToggle::focusedLook() const
{
    return m_props.look == KitLook::focus || hasFocus();
}

// Centres the switch in the body, rounding down: in a body 21 high the offset is 1.5, so the track
// starts 1 below the top.
QRectF KitToggle::track() const
{
    const QRectF body(KitOutsetItem::body(*this));
    // On whole points, so the track's edges stay crisp beside a line of odd height.
    return QRectF(
        body.left(), body.top() + std::floor((body.height() - switchHeight) / 2.0), switchWidth, switchHeight);
}

QSize KitToggle::sizeHint() const
{
    QSize body(switchWidth, switchHeight);
    if (!m_props.label.isEmpty()) {
        const QFontMetricsF metrics(labelFont());
        const int textWidth = int(std::ceil(metrics.horizontalAdvance(m_props.label)));
        const int textHeight = int(std::ceil(metrics.height()));
        body = QSize(switchWidth + spacing + textWidth, std::max(switchHeight, textHeight));
    }
    const int band = KitOutsetItem::band(*this);
    // With a band of 4, a label 40.2 wide and 15 high gives 30 + 8 + 41 = 79 by 18, then 87 by 26.
    return body + QSize(2 * band, 2 * band);
}

QSize KitToggle::minimumSizeHint() const
{
    return sizeHint();
}

void KitToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF switchBox = track();
    if (focusedLook()) {
        QColor ring = WorkspaceTheme::focus();
        ring.setAlphaF(ring.alphaF() * toggleRingOpacity);
        // The stroke is centred on this path, so its outer edge lies 3 + 2 / 2 = 4 out, exactly
        // ringBand; a wider gap or stroke needs a wider band.
        const QRectF around = switchBox.adjusted(-toggleRingGap, -toggleRingGap, toggleRingGap, toggleRingGap);
        painter.strokePath(KitShape::capsule(around), QPen(ring, toggleRingWidth));
    }
    // Set after the ring is stroked, so only the switch and label are dimmed.
    if (!isEnabled())
        painter.setOpacity(toggleDisabledOpacity);
    KitSwitch::paint(painter, switchBox, m_travel.position());
    if (m_props.label.isEmpty())
        return;
    const QRectF body(KitOutsetItem::body(*this));
    painter.setFont(labelFont());
    painter.setPen(WorkspaceTheme::secondary());
    const QRectF text = body.adjusted(switchWidth + spacing, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_props.label);
}

} // namespace quenby
