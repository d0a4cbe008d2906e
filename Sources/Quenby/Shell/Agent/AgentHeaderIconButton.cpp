#include "AgentHeaderIconButton.h"

#include "Shell/Agent/AgentPageHeaderRules.h"
#include "Shell/Agent/PlainToolTip.h"
#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIconButtonStyle.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/SymbolImage.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

constexpr int headerIconHoverMs = 120;

} // namespace

AgentHeaderIconButton::AgentHeaderIconButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, headerIconHoverMs))
    , m_appear(std::make_unique<KitFade>(*this, appearMs))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitOutsetItem::reserve(*this, KitButtonStyle::ringBand);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action's owner may hand this button new props while the action runs.
        const std::function<void()> action = m_props.action;
        if (action)
            action();
    });
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    setProps(std::move(props));
}

AgentHeaderIconButton::~AgentHeaderIconButton() = default;

void AgentHeaderIconButton::setProps(Props props)
{
    m_props = std::move(props);
    // The back title names an agent or a board as the platform gave it.
    setToolTip(PlainToolTip::of(m_props.label));
    setAccessibleName(m_props.label);
    update();
}

QSize AgentHeaderIconButton::sizeHint() const
{
    const int length = int(std::ceil(side)) + 2 * KitOutsetItem::band(*this);
    return QSize(length, length);
}

bool AgentHeaderIconButton::hitButton(const QPoint &position) const
{
    return KitOutsetItem::body(*this).contains(position);
}

bool AgentHeaderIconButton::event(QEvent *event)
{
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &position) { return hitButton(position); }))
        m_hover->set(*over);
    if (event->type() == QEvent::EnabledChange)
        update();
    return QAbstractButton::event(event);
}

qreal AgentHeaderIconButton::appear() const
{
    return m_props.fadesIn ? m_appear->value() : 1.0;
}

void AgentHeaderIconButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    if (m_props.fadesIn)
        m_appear->set(true);
}

void AgentHeaderIconButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // Off show the fade stands at its target at once, so the next showing starts from clear.
    m_appear->set(false);
}

void AgentHeaderIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(KitOutsetItem::body(*this));
    const KitIconButtonStyle style { side, WorkspaceTheme::Token::secondary };
    const QColor label = style.paint(painter, box,
        { .enabled = isEnabled(), .pressed = isDown(), .hovering = m_hover->target() }, m_hover->value());
    // The style sets the face's opacity; the coming into view scales the mark over it (a
    // button that just appeared is not under the pointer, so it has no fill to fade).
    if (m_props.fadesIn)
        painter.setOpacity(painter.opacity() * m_appear->value());
    switch (m_props.mark) {
    case Props::Mark::back: {
        // The chevron turned about its centre to point left.
        painter.save();
        painter.translate(box.center());
        painter.scale(-1, 1);
        painter.translate(-box.center());
        KitIcon::paint(painter, KitGlyph::chevronRight, box, backSize, label);
        painter.restore();
        break;
    }
    case Props::Mark::widen:
    case Props::Mark::narrow:
        paintMark(painter, AgentPageHeaderRules::fullSizeSymbol(m_props.mark == Props::Mark::narrow), box, arrowsSize,
            label);
        break;
    }
    painter.setOpacity(1);
    if (hasFocus())
        KitButtonStyle::paintRing(painter, box, KitIconButtonStyle::radius, KitButtonStyle::ringColor());
}

void AgentHeaderIconButton::paintMark(
    QPainter &painter, const QString &symbol, const QRectF &box, qreal size, const QColor &color)
{
    const QRectF mark(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    SymbolImage::paint(painter, symbol, mark, color);
}

} // namespace quenby
