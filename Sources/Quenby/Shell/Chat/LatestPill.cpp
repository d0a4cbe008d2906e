/*
 * Shows a kit button on a capsule that this widget paints itself, shadow included. The constructor
 * builds the button once, with a fixed action that forwards to m_props.action, and setProps only
 * replaces its words and look. paintEvent takes the capsule's shape from the button's current
 * frame, so the two stay aligned after a new layout.
 */
#include "Shell/Chat/LatestPill.h"

#include "Design/AdaptiveColor.h"
#include "Design/BlurredShadow.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The pill's own shadow: black at 12 %, blur 6, 2 points down, in both appearances.
constexpr AdaptiveColor latestPillShadow = AdaptiveColor::fixed(0x000000, 0.12f);
constexpr qreal latestPillBlur = 6;
constexpr QPointF latestPillDrop { 0, 2 };

} // namespace

LatestPill::LatestPill(Props props, QWidget *parent)
    : QWidget(parent)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    m_button = new KitButton({ .glyph = KitGlyph::chevronDown,
                                 .style = KitButton::Style::outline,
                                 .size = KitButton::Size::sm,
                                 .action =
                                     [this] {
                                         // Read at the moment of the press, so an action set later
                                         // by setProps takes effect without rewiring the button;
                                         // an empty one does nothing.
                                         if (m_props.action)
                                             m_props.action();
                                     } },
        this);
    using namespace KitLayout;
    // 8 / 2 = 4 points above and 8 on the other sides, as the shadow falls 2 points downwards.
    Row({ m_button }, 0, QMargins(shadowRoom, shadowRoom / 2, shadowRoom, shadowRoom)).attachTo(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(std::move(props));
}

// Defined here, where BlurredShadow is a complete type, which the unique_ptr needs to delete it.
LatestPill::~LatestPill() = default;

void LatestPill::setProps(Props props)
{
    m_props = std::move(props);
    // Starts from the button's current props to keep the glyph, style, size and action given in
    // the constructor.
    KitButton::Props button = m_button->props();
    button.title = m_props.words;
    button.look = m_props.look;
    m_button->setProps(std::move(button));
    KitIdentity::set(*m_button, u"chat-latest"_s, m_props.words);
    updateGeometry();
    update();
}

QRect LatestPill::capsule() const
{
    return KitOutsetItem::frame(*m_button);
}

void LatestPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = KitShape::capsule(QRectF(capsule()));
    m_shadow->paint(
        painter, shape, latestPillShadow.resolve(WorkspaceTheme::appearance()), latestPillBlur, latestPillDrop);
    painter.fillPath(shape, WorkspaceTheme::surface());
}

} // namespace quenby
