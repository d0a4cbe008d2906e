/*
 * Paints a rounded card and lays the content at its top, with margins around it that leave room
 * for the shadow. The layout, the fixed width and surface() all use the same margin constants, so
 * the content lies on the painted surface. Painting goes from shadow to fill to border, each
 * covering part of the one before.
 */
#include "Shell/Kit/SidePanelCard.h"

#include "Design/BlurredShadow.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quenby {
namespace {

constexpr qreal sidePanelRadius = 18;
constexpr qreal sidePanelShadowBlur = 14;
constexpr qreal sidePanelShadowDrop = 4;

} // namespace

SidePanelCard::SidePanelCard(Props props, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(leadingMargin, 0, trailingMargin, bottomMargin);
    column->setSpacing(0);
    // Null content is accepted and leaves an empty card.
    if (m_content)
        KitOutsetItem::add(*column, m_content, 0, Qt::AlignTop);
    // Takes the height left under the content, which therefore stays at the top when the card is
    // taller.
    column->addStretch(1);
    setProps(props);
}

SidePanelCard::~SidePanelCard() = default;

void SidePanelCard::setProps(Props props)
{
    m_props = props;
    // The width in the props is the surface's, without margins: 280 gives 280 + 4 + 12 = 296.
    setFixedWidth(int(std::ceil(m_props.width)) + leadingMargin + trailingMargin);
    update();
}

QRect SidePanelCard::surface() const
{
    return rect().adjusted(leadingMargin, 0, -trailingMargin, -bottomMargin);
}

void SidePanelCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(surface());
    const QPainterPath shape = KitShape::roundedRect(body, sidePanelRadius);
    // The shadow is shifted 4 down, so it shows mostly below the card, where the bottom margin
    // leaves 12 for it.
    m_shadow->paint(
        painter, shape, WorkspaceShadow::card.color.resolve(), sidePanelShadowBlur, QPointF(0, sidePanelShadowDrop));
    painter.fillPath(shape, WorkspaceTheme::surface());
    KitShape::strokeInside(painter, body, sidePanelRadius, WorkspaceTheme::line(), 1);
}

} // namespace quenby
