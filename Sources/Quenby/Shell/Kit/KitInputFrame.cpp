/*
 * Draws a rounded input frame around a row that the caller fills. The props choose the colours,
 * and a change of focus runs an animation that moves m_focus between 0 and 1, repainting at each
 * step with a blend of the unfocused and focused colours. The leading glyph is not a widget: a
 * spacer keeps its place in the row, and painting reads the spacer's geometry. Margins, fixed
 * height and painted body all build on the same ring band, so they have to change together.
 */
#include "Shell/Kit/KitInputFrame.h"

#include "Shell/Kit/KitColor.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>
#include <QVariantAnimation>

#include <cmath>

namespace quenby {
namespace {

// The room the leading glyph is painted in. A spacer counts as empty to a box layout, which
// then puts no spacing beside it; this one counts as an item, 8 points from the next.
class InputFrameGlyphSlot final : public QSpacerItem
{
public:
    explicit InputFrameGlyphSlot(int side)
        : QSpacerItem(side, side, QSizePolicy::Fixed, QSizePolicy::Fixed)
    { }
    [[nodiscard]] bool isEmpty() const override { return false; }
};

} // namespace

KitInputFrame::KitInputFrame(Props props, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_focusEase(new QVariantAnimation(this))
{
    KitOutsetItem::reserve(*this, ringBand);
    // The band is part of the margins because the layout fills the whole widget, while the visible
    // frame starts only inside the band.
    m_row->setContentsMargins(ringBand + sidePadding, ringBand, ringBand + sidePadding, ringBand);
    m_row->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_focusEase->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_focusEase, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_focus = value.toReal();
        update();
    });
    m_focus = props.focused ? 1 : 0;
    // The content's text colours, followed from the tokens in the appearance in force.
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        KitText::follow(*this, role, [this] { return colors(m_props).text; });
    KitText::follow(*this, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    setProps(props);
}

void KitInputFrame::setProps(Props props)
{
    // Must be read before m_props is overwritten, or the two would always match.
    const bool focusMoved = props.focused != m_props.focused;
    m_props = props;
    // The band counts above and below: a height of 36 makes the widget 44 tall.
    setFixedHeight(int(std::ceil(m_props.height)) + 2 * ringBand);
    setFont(contentFont(m_props.height));
    KitText::restyle(*this);
    const qreal target = m_props.focused ? 1 : 0;
    const int duration = KitMotion::duration(focusEaseMs);
    m_focusEase->stop();
    if (focusMoved && duration > 0 && isVisible()) {
        m_focusEase->setDuration(duration);
        // Starts from where the last ease stopped. If focus is lost at 0.6, the ring fades from
        // 0.6 instead of jumping to 1 first.
        m_focusEase->setStartValue(m_focus);
        m_focusEase->setEndValue(target);
        m_focusEase->start();
    } else {
        // Also taken when only other props change: an ease under way then ends at its target at
        // once.
        m_focus = target;
    }
    update();
}

void KitInputFrame::setLeadingGlyph(std::optional<KitGlyph> glyph, qreal size, QColor (*color)())
{
    if (m_glyph) {
        // removeItem() takes the spacer out of the row without deleting it, so it is deleted here
        // before the pointer is dropped.
        m_row->removeItem(m_glyph->slot);
        delete m_glyph->slot;
        m_glyph.reset();
    }
    if (glyph) {
        const int side = int(std::ceil(size));
        auto *slot = new InputFrameGlyphSlot(side);
        // Index 0 puts the glyph ahead of content already in the row. The layout now owns the
        // spacer; m_glyph only refers to it.
        m_row->insertItem(0, slot);
        m_glyph = Glyph { *glyph, size, color ? color : &WorkspaceTheme::text3, slot };
    }
    m_row->invalidate();
    update();
}

std::optional<KitGlyph> KitInputFrame::leadingGlyph() const
{
    return m_glyph ? std::optional(m_glyph->glyph) : std::nullopt;
}

QRectF KitInputFrame::leadingGlyphBox() const
{
    if (!m_glyph)
        return {};
    const QRectF slot(m_glyph->slot->geometry());
    // The slot's side was rounded up, so the glyph is centred in it: 14.5 points in a slot of 15
    // start 0.25 in.
    const QPointF centre = slot.center();
    return QRectF(centre.x() - m_glyph->size / 2, centre.y() - m_glyph->size / 2, m_glyph->size, m_glyph->size);
}

KitInputFrame::Colors KitInputFrame::colors(const Props &props)
{
    namespace Theme = WorkspaceTheme;
    if (props.disabled)
        return { Theme::disabledBG(), Theme::line(), QColor(Qt::transparent), Theme::textOff() };
    const QColor border = props.error ? Theme::bad() : props.focused ? Theme::lineStrong() : Theme::line();
    return { Theme::surface(), border, props.focused ? Theme::accentRing() : QColor(Qt::transparent), Theme::ink() };
}

// Only focus differs between the two ends, so a frame in error keeps its error outline throughout
// while the ring alone fades. A disabled frame has equal ends and shows no change. The text colour
// does not depend on focus and is not blended.
KitInputFrame::Colors KitInputFrame::shownColors() const
{
    Props unfocused = m_props;
    unfocused.focused = false;
    Props focused = m_props;
    focused.focused = true;
    const Colors from = colors(unfocused);
    const Colors to = colors(focused);
    return { KitColor::mix(from.fill, to.fill, m_focus), KitColor::mix(from.border, to.border, m_focus),
        KitColor::mix(from.ring, to.ring, m_focus), colors(m_props).text };
}

QFont KitInputFrame::contentFont(qreal height)
{
    return WorkspaceFont::font(height < 36 ? 12.5 : 13.5);
}

void KitInputFrame::paint(QPainter &painter, const QRectF &box, const Props &props)
{
    paint(painter, box, colors(props));
}

void KitInputFrame::paint(QPainter &painter, const QRectF &box, const Colors &colors)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(box, radius), colors.fill);
    KitShape::strokeInside(painter, box, radius, colors.border, 1);
    // The line 2 points out, with the corners grown alike, stroked across it.
    const qreal outer = ringOutset + ringWidth / 2;
    // The box grows by 2 + 3 / 2 = 3.5 points and the radius to 13.5. A 3-point stroke inside that
    // edge covers 0.5 to 3.5 points out, which fits the 4-point band.
    KitShape::strokeInside(painter, box.adjusted(-outer, -outer, outer, outer), radius + outer, colors.ring, ringWidth);
    painter.restore();
}

void KitInputFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The frame goes first, since its fill would cover the glyph.
    paint(painter, QRectF(KitOutsetItem::body(*this)), shownColors());
    if (m_glyph)
        KitIcon::paint(painter, m_glyph->glyph, QRectF(m_glyph->slot->geometry()), m_glyph->size, m_glyph->color());
}

} // namespace quenby
