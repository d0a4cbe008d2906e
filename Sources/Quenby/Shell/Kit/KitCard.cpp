/*
 * Builds a card from a column of an optional head strip and the content, and paints it in two
 * passes: paintEvent lays the shadow, halo and surface beneath the children, and the edge overlay
 * calls paintEdge to draw the border and selection outline above them. Both passes take the body
 * from KitOutsetItem and the corner from cornerFor, so fill and border line up only while they
 * share these two. setProps repaints both widgets.
 */
#include "Shell/Kit/KitCard.h"

#include "Design/BlurredShadow.h"
#include "Shell/Kit/KitEdgeOverlay.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QPainter>

namespace quenby {
namespace {

constexpr qreal kitCardLeast = 16;
constexpr qreal kitCardHalo = 4;
constexpr int kitCardHeadSides = 12;
constexpr int kitCardHeadSpacing = 8;

// The strip is 40 points tall whatever its views would wrap to.
class KitCardHead final : public QWidget
{
public:
    using QWidget::QWidget;
    // QWidget would otherwise answer for its layout, and one wrapping head view would make the
    // column ask the strip for a height by width.
    bool hasHeightForWidth() const override { return false; }
};

} // namespace

KitCard::KitCard(Props props, const QList<QWidget *> &head, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitOutsetItem::reserve(*this, band);
    using namespace KitLayout;
    QBoxLayout *column = Column({}, 0, QMargins(band, band, band, band)).attachTo(this);
    if (!head.isEmpty()) {
        m_head = new KitCardHead(this);
        m_head->setObjectName(QStringLiteral("card-head"));
        m_head->setFixedHeight(int(headHeight));
        auto *strip = new QVBoxLayout(m_head);
        strip->setContentsMargins(0, 0, 0, 0);
        strip->setSpacing(0);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(kitCardHeadSides, 0, kitCardHeadSides, 0);
        row->setSpacing(kitCardHeadSpacing);
        for (QWidget *view : head)
            KitOutsetItem::add(*row, view, 0, Qt::AlignVCenter);
        row->addStretch(1);
        strip->addLayout(row, 1);
        // The rule joins the strip rather than the padded row, so it runs the full width of the
        // card.
        strip->addWidget(new KitRule({ .dashed = true }, m_head));
        column->addWidget(m_head);
    }
    if (m_content)
        KitOutsetItem::add(*column, m_content, 1);
    // The border and the selection outline lie over whatever the content paints near the edge.
    m_edge = new KitEdgeOverlay([this](QPainter &painter) { paintEdge(painter); }, this);
    // Comes after m_edge is created, because setProps calls into the overlay.
    setProps(props);
}

KitCard::KitCard(Props props, QWidget *content)
    : KitCard(props, {}, content, nullptr)
{ }

KitCard::~KitCard() = default;

qreal KitCard::cornerFor(qreal radius)
{
    return radius > kitCardLeast ? radius : kitCardLeast;
}

void KitCard::setProps(Props props)
{
    m_props = props;
    update();
    m_edge->update();
}

void KitCard::paintEdge(QPainter &painter) const
{
    const QRectF body(KitOutsetItem::body(*this));
    const qreal corner = cornerFor(m_props.radius);
    if (m_props.ringed)
        KitShape::strokeInside(painter, body, corner, WorkspaceTheme::coral(), 1.5);
    else
        KitShape::strokeInside(painter, body, corner, WorkspaceTheme::line(), 1);
    if (m_props.selected) {
        // Two points wide, centred on the outline 4 points outside the card.
        const qreal out = kitCardHalo + 1;
        KitShape::strokeInside(
            painter, body.adjusted(-out, -out, out, out), corner + out, WorkspaceTheme::outline(), 2);
    }
}

void KitCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(KitOutsetItem::body(*this));
    const qreal corner = cornerFor(m_props.radius);
    const QPainterPath shape = KitShape::roundedRect(body, corner);
    WorkspaceShadow::cast(painter, *m_shadow, WorkspaceShadow::card, shape);
    if (m_props.ringed) {
        const QRectF halo = body.adjusted(-kitCardHalo, -kitCardHalo, kitCardHalo, kitCardHalo);
        // The radius grows with the rectangle (16 becomes 20), which keeps the ring 4 points wide
        // around the corners too; taking the shape out leaves the body to the surface fill.
        QPainterPath ring = KitShape::roundedRect(halo, corner + kitCardHalo);
        painter.fillPath(ring.subtracted(shape), WorkspaceTheme::accentRing());
    }
    painter.fillPath(shape, WorkspaceTheme::surface());
}

} // namespace quenby
