/*
 * Draws and runs a square icon button whose chevron is a right-pointing glyph flipped over. Clicks
 * and hover share one test, hitButton(), which leaves out the band kept round the square for the
 * focus ring. Painting reads the enabled, pressed and hover state afresh each time, so a change of
 * state needs only a repaint.
 */
#include "Shell/AgentWeb/AgentWebBackButton.h"

#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIconButtonStyle.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

// The kit icon button's own fade, so Back eases like Forward and Reload beside it.
constexpr int backHoverMs = 120;

} // namespace

AgentWebBackButton::AgentWebBackButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, backHoverMs))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitOutsetItem::reserve(*this, KitButtonStyle::ringBand);
    // The action is looked up at the click, so setProps() can replace it without connecting again;
    // an empty one is skipped.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    setProps(std::move(props));
}

AgentWebBackButton::~AgentWebBackButton() = default;

void AgentWebBackButton::setProps(Props props)
{
    m_props = std::move(props);
    setToolTip(m_props.label);
    setAccessibleName(m_props.label);
    update();
}

bool AgentWebBackButton::hovering() const
{
    return m_hover->target();
}

QSize AgentWebBackButton::sizeHint() const
{
    const int length = int(std::ceil(side)) + 2 * KitOutsetItem::band(*this);
    return QSize(length, length);
}

bool AgentWebBackButton::hitButton(const QPoint &position) const
{
    return KitOutsetItem::body(*this).contains(position);
}

bool AgentWebBackButton::event(QEvent *event)
{
    // An event that says nothing about hovering gives no value and leaves the fade's target as it
    // was.
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &position) { return hitButton(position); }))
        m_hover->set(*over);
    return QAbstractButton::event(event);
}

void AgentWebBackButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void AgentWebBackButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(KitOutsetItem::body(*this));
    const KitIconButtonStyle look { side, WorkspaceTheme::Token::secondary };
    const KitIconButtonStyle::Face face { .enabled = isEnabled(), .pressed = isDown(), .hovering = hovering() };
    const QColor label = look.paint(painter, box, face, m_hover->value());
    painter.save();
    // Mirrored left to right about the square's centre.
    painter.translate(box.center().x() * 2, 0);
    // With the translation before it, this sends x to twice the centre less x: about a centre of
    // 16, a point at 10 lands on 22.
    painter.scale(-1, 1);
    KitIcon::paint(painter, KitGlyph::chevronRight, box, glyphSize, label);
    painter.restore();
    // restore() brings back the opacity in force at save(), so it is set to full here for the
    // ring.
    painter.setOpacity(1);
    if (hasFocus())
        KitButtonStyle::paintRing(painter, box, KitIconButtonStyle::radius, KitButtonStyle::ringColor());
}

} // namespace quenby
