/*
 * Paints a capsule button entirely by hand, without child widgets. The widget is larger than its
 * capsule by a band on each side that leaves room for the focus ring, so sizing, hit testing and
 * painting all have to agree on the body that KitOutsetItem reports. Real pointer state and a
 * forced look are merged in pressedLook() and hoveredLook(); the merged hover drives the fade, and
 * a press takes precedence over it.
 */
#include "Shell/Sheets/UpgradeFlag.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/PlanUpgrade.h"
#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

UpgradeFlag::UpgradeFlag(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, hoverMs))
{
    setAttribute(Qt::WA_Hover);
    // Keyboard focus only: a click leaves no ring behind.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reserves the ring's band, which sizeHint() later adds to the capsule and the body leaves
    // out.
    KitOutsetItem::reserve(*this, KitButtonStyle::ringBand);
    setText(PlanUpgrade::title.toString());
    setFont(WorkspaceFont::font(fontSize, QFont::DemiBold));
    KitIdentity::set(*this, u"shell-upgrade"_s, PlanUpgrade::title.toString());
    setToolTip(PlanUpgrade::help.toString());
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may replace the props or delete the flag.
        if (const auto open = m_props.open)
            open();
    });
    // The wash depends on isDown(), so both ends of a press ask for a repaint; qOverload<> picks
    // the update() that takes no arguments.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    // Goes through the same path as a later change, so a forced hover look reaches the fade from
    // the start; the fade must already exist here.
    setProps(std::move(props));
}

UpgradeFlag::~UpgradeFlag() = default;

// The fade's target is worked out again because the new look may force or release hovering; a
// pointer still over the flag keeps it lit when a forced look is dropped.
void UpgradeFlag::setProps(Props props)
{
    m_props = std::move(props);
    m_hover->set(hoveredLook());
    update();
}

// The fade gets the merged look and not the bare flag, so a forced hover stays lit when the
// pointer leaves.
void UpgradeFlag::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover->set(hoveredLook());
    update();
}

bool UpgradeFlag::pressedLook() const
{
    return m_props.look == KitLook::pressed || isDown();
}

bool UpgradeFlag::hoveredLook() const
{
    return m_props.look == KitLook::hover || m_hovering;
}

QColor UpgradeFlag::pressedOverlay()
{
    // Black and white washes: the coral beneath carries the appearance.
    return KitColor::faded(QColor(Qt::black), 0.14);
}

QColor UpgradeFlag::hoverOverlay()
{
    return KitColor::faded(QColor(Qt::white), 0.16);
}

// Held wins over hovered, as in paintEvent(), but this reads the target state and ignores how far
// the fade has come.
QColor UpgradeFlag::overlay() const
{
    if (pressedLook())
        return pressedOverlay();
    return hoveredLook() ? hoverOverlay() : QColor(Qt::transparent);
}

// The width rounds up so the label is not squeezed: a label 47.3 wide with a band of 3 gives
// ceil(47.3 + 18) + 6 = 72, and the height is 22 + 6 = 28.
QSize UpgradeFlag::sizeHint() const
{
    const qreal label = QFontMetricsF(font()).horizontalAdvance(text());
    const int band = 2 * KitOutsetItem::band(*this);
    return QSize(int(std::ceil(label + 2 * sidePadding)) + band, int(height) + band);
}

// Tests the centre of the pixel, hence the half. The body's top-left pixel lies about 14.8 from
// the centre of the rounded end, whose radius is 11, so it misses. QAbstractButton asks this for
// presses and event() for hovering, which keeps the two in step.
bool UpgradeFlag::hitButton(const QPoint &position) const
{
    return KitShape::capsule(QRectF(KitOutsetItem::body(*this))).contains(QPointF(position) + QPointF(0.5, 0.5));
}

bool UpgradeFlag::event(QEvent *event)
{
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &position) { return isEnabled() && hitButton(position); }))
        setHovering(*over);
    return QAbstractButton::event(event);
}

// Disabling can happen under a still pointer, with no pointer event to end the hover, so it is
// dropped here. Enabling again does not restore it; that waits for event() to report the pointer.
void UpgradeFlag::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setHovering(false);
}

void UpgradeFlag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(KitOutsetItem::body(*this));
    const QPainterPath capsule = KitShape::capsule(body);
    painter.fillPath(capsule, WorkspaceTheme::coral());
    // Held, the shade shows at once; the pointer's light eases in and out.
    const QColor wash = pressedLook() ? pressedOverlay() : KitColor::faded(hoverOverlay(), m_hover->value());
    // At rest the wash is fully clear and the second fill is skipped.
    if (wash.alpha() > 0)
        painter.fillPath(capsule, wash);
    painter.setFont(font());
    painter.setPen(WorkspaceTheme::onGlow());
    painter.drawText(body, Qt::AlignCenter | Qt::TextSingleLine, text());
    // A forced focus look draws the ring without the flag holding the keyboard focus.
    if (hasFocus() || m_props.look == KitLook::focus)
        KitButtonStyle::paintRing(painter, body, body.height() / 2, KitButtonStyle::ringColor());
}

QVariantAnimation *UpgradeFlag::hoverFade() const
{
    return m_hover->running();
}

} // namespace quenby
