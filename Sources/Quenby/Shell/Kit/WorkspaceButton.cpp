/*
 * Turns a set of props into a clickable button that measures and paints itself. setProps stores
 * the props that everything else reads, then asks for a new layout and a repaint. The event
 * handlers record only whether the pointer is inside. On each paint, look() combines that with the
 * props and the button's enabled and down states into colours and an opacity, which paintEvent
 * draws with. The same insets serve the size hint and the label's rectangle, so they must change
 * together.
 */
#include "Shell/Kit/WorkspaceButton.h"

#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quenby {
namespace {

constexpr qreal workspaceButtonFontSize = 12;
constexpr qreal workspaceButtonInsetX = 12;
constexpr qreal workspaceButtonInsetY = 8;
constexpr qreal workspaceButtonRadius = 7;
constexpr qreal workspaceButtonDisabledOpacity = 0.4;
constexpr qreal workspaceButtonPressedOpacity = 0.7;

} // namespace

WorkspaceButton::WorkspaceButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    // Tab reaches the button but a click does not focus it, so clicking leaves the keyboard where
    // it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The action is looked up at the moment of the click, so one connection serves whatever later
    // setProps calls bring; an empty action does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
    setProps(std::move(props));
}

void WorkspaceButton::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.text);
    setFont(WorkspaceFont::font(workspaceButtonFontSize, QFont::Medium));
    // With a fixed size policy the hint is the size, so a new label needs the layout to ask again.
    updateGeometry();
    update();
}

QSize WorkspaceButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up so that a fractional width never elides the label: text 40.3 wide gives 64.3, so
    // 65, which leaves 41 for it.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_props.text) + 2 * workspaceButtonInsetX)),
        int(std::ceil(metrics.height() + 2 * workspaceButtonInsetY)));
}

QSize WorkspaceButton::minimumSizeHint() const
{
    return sizeHint();
}

bool WorkspaceButton::hovered() const
{
    // An unset look equals no KitLook value, so the pointer alone decides then.
    return m_props.look == KitLook::hover || m_hovered;
}

bool WorkspaceButton::pressedLook() const
{
    return m_props.look == KitLook::pressed || isDown();
}

WorkspaceButton::Look WorkspaceButton::look() const
{
    namespace Theme = WorkspaceTheme;
    Look result;
    if (m_props.prominent) {
        result = { Theme::accent(), QColor(Qt::transparent), Theme::sidebar() };
    } else {
        // The hovered face does not ask whether the button is enabled: a disabled button
        // under the pointer turns elevated too, dimmed like the rest of it.
        result = { hovered() ? Theme::elevated() : Theme::surface(), Theme::line(), Theme::text() };
    }
    // Disabled comes first, so a disabled button stays at its opacity when pressed.
    result.opacity = !isEnabled() ? workspaceButtonDisabledOpacity : pressedLook() ? workspaceButtonPressedOpacity : 1;
    return result;
}

bool WorkspaceButton::hitButton(const QPoint &position) const
{
    // The whole face answers, insets included, not only the label.
    return KitShape::roundedRect(QRectF(rect()), workspaceButtonRadius).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void WorkspaceButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void WorkspaceButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void WorkspaceButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void WorkspaceButton::paintEvent(QPaintEvent *)
{
    const Look look = this->look();
    const QRectF bounds(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so face, border, focus ring and label all dim.
    painter.setOpacity(look.opacity);
    painter.fillPath(KitShape::roundedRect(bounds, workspaceButtonRadius), look.fill);
    KitShape::strokeInside(painter, bounds, workspaceButtonRadius, look.border);
    if (hasFocus()) {
        // Keyboard focus shows as a ring just inside the edge, where the widget can draw.
        KitShape::strokeInside(
            painter, bounds.adjusted(1, 1, -1, -1), workspaceButtonRadius - 1, WorkspaceTheme::focus(), 2);
    }
    painter.setPen(look.label);
    painter.setFont(font());
    // Only the sides are inset; the label centres over the full height. A button laid out 80 wide
    // leaves it 56, and longer text ends in an ellipsis.
    const QRectF label = bounds.adjusted(workspaceButtonInsetX, 0, -workspaceButtonInsetX, 0);
    painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine,
        QFontMetricsF(font()).elidedText(m_props.text, Qt::ElideRight, label.width()));
}

} // namespace quenby
