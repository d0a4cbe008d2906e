/*
 * Runs a small icon button painted from two fades, one following the pointer over the square and
 * one the button being held down. Hover events arrive in event() and mouse clicks through
 * QAbstractButton; both ask hitButton(), so the band kept for the focus ring neither lights up nor
 * takes a click. A click runs the action current at that moment, since setProps() may swap it at
 * any time.
 */
#include "Shell/Kit/KitSidebarAdd.h"

#include "Shell/Kit/KitButtonStyle.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitHover.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QPainter>

namespace quenby {

KitSidebarAdd::KitSidebarAdd(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(std::make_unique<KitFade>(*this, SidebarPlusStyle::easeMs))
    , m_press(std::make_unique<KitFade>(*this, SidebarPlusStyle::easeMs))
{
    // Makes Qt send the hover events that event() turns into the hover fade.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitOutsetItem::reserve(*this, KitButtonStyle::ringBand);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may re-apply props (replacing this one) or delete the widget.
        if (const auto action = m_props.action)
            action();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { m_press->set(true); });
    connect(this, &QAbstractButton::released, this, [this] { m_press->set(false); });
    setProps(std::move(props));
}

// Defined here because the header only forward-declares KitFade, and destroying a unique_ptr needs
// the complete type.
KitSidebarAdd::~KitSidebarAdd() = default;

void KitSidebarAdd::setProps(Props props)
{
    m_props = std::move(props);
    setToolTip(m_props.help);
    setAccessibleName(m_props.help);
    update();
}

// The square plus the band on both sides: a band of 3 would give 22 + 2 * 3 = 28.
QSize KitSidebarAdd::sizeHint() const
{
    const int outer = side + 2 * KitOutsetItem::band(*this);
    return QSize(outer, outer);
}

bool KitSidebarAdd::hitButton(const QPoint &position) const
{
    return KitOutsetItem::body(*this).contains(position);
}

bool KitSidebarAdd::event(QEvent *event)
{
    if (const std::optional<bool> over
        = KitHover::over(*event, [this](const QPoint &position) { return hitButton(position); }))
        m_hover->set(*over);
    return QAbstractButton::event(event);
}

// The fade's target, not its value: it flips as soon as the pointer enters or leaves, while the
// colour is still changing.
bool KitSidebarAdd::hovering() const
{
    return m_hover->target();
}

void KitSidebarAdd::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(KitOutsetItem::body(*this));
    if (hasFocus())
        KitButtonStyle::paintRing(painter, box, SidebarPlusStyle::radius, KitButtonStyle::ringColor());
    const QColor content = SidebarPlusStyle::paint(painter, box, m_press->value(), m_hover->value());
    KitIcon::paint(painter, KitGlyph::plus, box, glyphSize, content);
}

} // namespace quenby
