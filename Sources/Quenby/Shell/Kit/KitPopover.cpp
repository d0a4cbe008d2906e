/*
 * Lays content inside a widget that is larger than the visible card by the shadow band on each
 * side, then paints shadow, fill and border within that space. setProps turns the card's own
 * measurements into widget margins and widths, and paintEvent takes the card's frame back from
 * KitOutsetItem.
 */
#include "Shell/Kit/KitPopover.h"

#include "Design/BlurredShadow.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quenby {

KitPopover::KitPopover(Props props, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitOutsetItem::reserve(*this, band);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    if (m_content)
        KitOutsetItem::add(*column, m_content);
    // Comes after the column is made, because setProps writes to layout().
    setProps(props);
}

KitPopover::~KitPopover() = default;

void KitPopover::setProps(Props props)
{
    m_props = props;
    const int inner = int(std::round(m_props.padding));
    // With a padding of 12 each margin is 26 + 12 = 38.
    layout()->setContentsMargins(band + inner, band + inner, band + inner, band + inner);
    if (m_props.width) {
        // The given width is the card's alone: 300 makes a widget 352 wide.
        setFixedWidth(int(std::round(*m_props.width)) + 2 * band);
    } else {
        // A fixed width pins both the minimum and the maximum, so both are released when the width
        // goes away.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    setSizePolicy(m_props.width ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Preferred);
    updateGeometry();
    update();
}

void KitPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(KitOutsetItem::body(*this));
    const QPainterPath shape = KitShape::roundedRect(body, radius);
    WorkspaceShadow::cast(painter, *m_shadow, m_props.dialog ? WorkspaceShadow::dialog : WorkspaceShadow::pop, shape);
    painter.fillPath(shape, WorkspaceTheme::overlay());
    KitShape::strokeInside(painter, body, radius, WorkspaceTheme::line(), 1);
}

} // namespace quenby
