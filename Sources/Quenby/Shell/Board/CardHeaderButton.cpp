/*
 * Draws a round glyph button and eases its hover look through a KitFade. Pointer events reach
 * event(), which sets where the fade is heading; paintEvent() then hands the fade's present value
 * to the static paint(), which works from its arguments and the theme alone.
 */
#include "Shell/Board/CardHeaderButton.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"

#include <QEvent>
#include <QPainter>

namespace quenby {
namespace {

constexpr int cardHeaderHoverMs = 120;

QColor cardHeaderBlend(const QColor &from, const QColor &to, qreal share)
{
    // Moves each channel, alpha included, along a straight line: share 0 gives from, share 1 gives
    // to, and 0.25 between 0.2 and 0.6 gives 0.3.
    const auto mix = [share](float a, float b) { return a + (b - a) * float(share); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
        mix(from.alphaF(), to.alphaF()));
}

} // namespace

CardHeaderButton::CardHeaderButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
    , m_hover(std::make_unique<KitFade>(*this, cardHeaderHoverMs))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    KitIdentity::setLabel(*this, m_props.help);
    setToolTip(m_props.help);
    // The action is looked up in m_props at the moment of the click, so setProps() can replace it
    // without connecting again. An empty action makes the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
}

// Defined here because the header only declares KitFade, and a unique_ptr needs the whole type to
// delete it.
CardHeaderButton::~CardHeaderButton() = default;

void CardHeaderButton::setProps(Props props)
{
    m_props = std::move(props);
    KitIdentity::setLabel(*this, m_props.help);
    setToolTip(m_props.help);
    update();
}

bool CardHeaderButton::hovering() const
{
    return m_hover->target();
}

void CardHeaderButton::setHovering(bool hovering)
{
    m_hover->set(hovering);
    update();
}

QSize CardHeaderButton::sizeHint() const
{
    return { side, side };
}

void CardHeaderButton::paint(QPainter &painter, const QRectF &box, KitGlyph glyph, qreal hover)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hover > 0) {
        QColor wash = WorkspaceTheme::hover();
        // Scales the theme's own alpha instead of replacing it: an alpha of 0.1 at hover 0.5
        // becomes 0.05.
        wash.setAlphaF(wash.alphaF() * float(hover));
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(box);
    }
    KitIcon::paint(
        painter, glyph, box, glyphSize, cardHeaderBlend(WorkspaceTheme::secondary(), WorkspaceTheme::ink(), hover));
    painter.restore();
}

bool CardHeaderButton::event(QEvent *event)
{
    // The test accepts every point, so the whole widget counts as hovered; an event that yields no
    // value leaves the fade alone.
    if (const std::optional<bool> over = KitHover::over(*event, [](const QPoint &) { return true; }))
        m_hover->set(*over);
    return QAbstractButton::event(event);
}

void CardHeaderButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Centres the fixed frame in whatever size the layout gave: a width of 40 puts its left edge
    // at 7.
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    paint(painter, box, m_props.glyph, m_hover->value());
}

} // namespace quenby
