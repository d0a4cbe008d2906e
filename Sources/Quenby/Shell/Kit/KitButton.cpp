#include "Shell/Kit/KitButton.h"

#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quenby {
namespace {

struct KitButtonMetrics
{
    qreal font;
    qreal padding;
    int height;
};

KitButtonMetrics kitButtonMetrics(KitButton::Size size)
{
    switch (size) {
    case KitButton::Size::sm:
        return { 12.5, 12, 28 };
    case KitButton::Size::md:
        break;
    }
    return { 13.5, 15, 32 };
}

QColor kitButtonWithOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

QPainterPath kitButtonCapsule(const QRectF &rect)
{
    QPainterPath path;
    const qreal radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

KitButton::KitButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
    setProps(std::move(props));
}

void KitButton::setProps(Props props)
{
    m_props = std::move(props);
    setText(m_props.title);
    setFont(WorkspaceFont::font(kitButtonMetrics(m_props.size).font, QFont::Medium));
    setSizePolicy(m_props.wide ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

QSize KitButton::sizeHint() const
{
    const KitButtonMetrics metrics = kitButtonMetrics(m_props.size);
    const qreal title = QFontMetricsF(font()).horizontalAdvance(m_props.title);
    return QSize(int(std::ceil(title + 2 * metrics.padding)), metrics.height);
}

QSize KitButton::minimumSizeHint() const
{
    return sizeHint();
}

bool KitButton::pressedLook() const
{
    return m_props.look == KitLook::pressed || isDown();
}

bool KitButton::hoveredLook() const
{
    return m_props.look == KitLook::hover || (underMouse() && !isDown());
}

bool KitButton::focusedLook() const
{
    return m_props.look == KitLook::focus || hasFocus();
}

KitButton::Colors KitButton::colors() const
{
    namespace Theme = WorkspaceTheme;
    if (!isEnabled())
        return { Theme::disabledBG(), Theme::line(), Theme::textOff() };
    const bool pressed = pressedLook();
    const bool hovered = hoveredLook();
    const auto pick = [pressed, hovered](QColor rest, QColor hover, QColor press) {
        return pressed ? press : hovered ? hover : rest;
    };
    switch (m_props.style) {
    case Style::glow:
        return { pick(Theme::outline(), Theme::inkHover(), Theme::inkPressed()), QColor(Qt::transparent),
            Theme::textInverse() };
    case Style::ink: {
        const QColor fill = pick(Theme::outline(), Theme::inkHover(), Theme::inkPressed());
        return { fill, fill, Theme::textInverse() };
    }
    case Style::outline:
        return { pick(Theme::surface(), Theme::hover(), Theme::pressed()), Theme::line(), Theme::ink() };
    case Style::ghost:
        return { pick(QColor(Qt::transparent), Theme::hover(), Theme::pressed()), QColor(Qt::transparent),
            Theme::secondary() };
    case Style::danger:
        return { pick(Theme::badBG(), kitButtonWithOpacity(Theme::bad(), 0.12),
                     kitButtonWithOpacity(Theme::bad(), 0.22)),
            Theme::badLine(), Theme::bad() };
    case Style::destructive:
        return { pick(Theme::bad(), kitButtonWithOpacity(Theme::bad(), 0.9), kitButtonWithOpacity(Theme::bad(), 0.8)),
            Theme::bad(), Theme::textInverse() };
    }
    return { Theme::surface(), Theme::line(), Theme::ink() };
}

bool KitButton::hitButton(const QPoint &position) const
{
    return kitButtonCapsule(QRectF(rect())).contains(QPointF(position));
}

void KitButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colors colors = this->colors();
    const QRectF bounds(rect());

    if (pressedLook() && isEnabled()) {
        // The press shrinks the face a little about its centre.
        painter.translate(bounds.center());
        painter.scale(0.97, 0.97);
        painter.translate(-bounds.center());
    }
    const QPainterPath capsule = kitButtonCapsule(bounds);
    // The translucent hover and press fills of a danger button lie over its resting fill, not
    // over whatever is behind the button.
    if (m_props.style == Style::danger && isEnabled())
        painter.fillPath(capsule, WorkspaceTheme::badBG());
    painter.fillPath(capsule, colors.fill);
    if (colors.border.alpha() > 0) {
        QPen pen(colors.border, 1);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(kitButtonCapsule(bounds.adjusted(0.5, 0.5, -0.5, -0.5)), pen);
    }
    // A widget draws inside its own bounds, so the focus ring sits just inside the edge rather
    // than 3 points outside it.
    if (focusedLook()) {
        QColor ring = WorkspaceTheme::focus();
        ring.setAlphaF(ring.alphaF() * 0.6);
        painter.strokePath(kitButtonCapsule(bounds.adjusted(1.5, 1.5, -1.5, -1.5)), QPen(ring, 2));
    }
    painter.setClipPath(capsule);
    painter.setPen(colors.text);
    painter.setFont(font());
    const qreal padding = kitButtonMetrics(m_props.size).padding;
    const QRectF textRect = bounds.adjusted(padding, 0, -padding, 0);
    const QString title = QFontMetricsF(font()).elidedText(m_props.title, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, title);
}

} // namespace quenby
