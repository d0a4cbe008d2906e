/*
 * Draws a small cross and runs the press callback from its props when clicked. Each paint and
 * click reads m_props afresh, so setProps can swap the callback, label or hit area on a live
 * button.
 */
#include "Dictation/OverlayCloseButton.h"

#include "Design/Palette.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

OverlayCloseButton::OverlayCloseButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.press)
            m_props.press();
    });
    KitIdentity::set(*this, m_props.identifier, m_props.label);
}

void OverlayCloseButton::setProps(Props props)
{
    // Compared before the move, because m_props holds the old appearance only until then.
    const bool look = props.appearance != m_props.appearance;
    m_props = std::move(props);
    KitIdentity::set(*this, m_props.identifier, m_props.label);
    if (look)
        update();
}

bool OverlayCloseButton::hitButton(const QPoint &pos) const
{
    const QRectF box(rect());
    if (m_props.hitArea == HitArea::square)
        return box.contains(QPointF(pos));
    QPainterPath circle;
    circle.addEllipse(box);
    // Half a pixel is added to test the pixel's centre: (9, 0) becomes (9.5, 0.5), inside the
    // radius-9 circle, while the corner (0, 0) stays outside.
    return circle.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void OverlayCloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor ink = Palette::creamColor.resolve(m_props.appearance);
    if (isDown())
        ink.setAlphaF(0.6f);
    const QRectF box(QPointF(0, 0), QSizeF(symbolSide, symbolSide));
    // Moves the symbol's centre (5, 5) onto the button's centre (9, 9), a shift of (4, 4).
    SymbolImage::paint(painter, u"xmark"_s, box.translated(QRectF(rect()).center() - box.center()), ink);
}

} // namespace quenby
