/*
 * Runs a round button that shows the `more` glyph and calls the action in its props when clicked.
 * While the props say it is on, it keeps the pressed fill and ink dots wherever the pointer is;
 * otherwise hover events drive a fade that sets the strength of the hover fill. The circle fills
 * the body square inside the band reserved for the focus ring.
 */
#include "Shell/Kit/KitKebab.h"

#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/PlainTooltip.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QHoverEvent>
#include <QPainter>

namespace quenby {
namespace {

constexpr int kebabHoverMs = 120;

} // namespace

KitKebab::KitKebab(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, kebabHoverMs))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitOutsetItem::reserve(*this, KitButtonStyle::ringBand);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may re-apply props (replacing this one) or delete the widget.
        if (const auto action = m_props.action)
            action();
    });
    setProps(std::move(props));
}

KitKebab::~KitKebab() = default;

void KitKebab::setProps(Props props)
{
    m_props = std::move(props);
    // A tooltip in the props wins over the label, which otherwise serves as the tooltip too. The
    // accessible name is the label in both cases.
    setToolTip(m_props.tooltip ? PlainTooltip::of(*m_props.tooltip) : m_props.label);
    setAccessibleName(m_props.label);
    update();
}

// Gives the colour for the current state without easing, so hover counts in full at once.
// paintEvent() takes the same hover colour at the fade's present strength instead.
QColor KitKebab::background() const
{
    if (m_props.on)
        return WorkspaceTheme::pressed();
    if (hovering())
        return WorkspaceTheme::hover();
    return QColor(Qt::transparent);
}

// Hover leaves the dots as they are; only `on` turns them to ink.
QColor KitKebab::dots() const
{
    return m_props.on ? WorkspaceTheme::ink() : WorkspaceTheme::secondary();
}

QSize KitKebab::sizeHint() const
{
    const int outer = side + 2 * KitOutsetItem::band(*this);
    return QSize(outer, outer);
}

bool KitKebab::hitButton(const QPoint &position) const
{
    // The whole square, though the circle is what shows.
    return KitOutsetItem::body(*this).contains(position);
}

bool KitKebab::event(QEvent *event)
{
    // Hover uses the same test as clicks, so the corners of the square outside the circle light
    // the button too.
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &position) { return hitButton(position); }))
        m_hover->set(*over);
    return QAbstractButton::event(event);
}

bool KitKebab::hovering() const
{
    return m_hover->target();
}

void KitKebab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(KitOutsetItem::body(*this));
    const QColor fill
        = m_props.on ? WorkspaceTheme::pressed() : KitColor::faded(WorkspaceTheme::hover(), m_hover->value());
    // With a clear fill there is no circle to draw, and the dots stand alone.
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(box);
    }
    KitIcon::paint(painter, KitGlyph::more, box, glyphSize, dots());
    // Half the height as corner radius makes the ring a circle around the fill.
    if (hasFocus())
        KitButtonStyle::paintRing(painter, box, box.height() / 2, KitButtonStyle::ringColor());
}

} // namespace quenby
