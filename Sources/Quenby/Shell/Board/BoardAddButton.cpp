/*
 * Draws the floating add button entirely by itself and passes its clicks to the action it was
 * given. The constructor reserves a band around the body for the shadow, sizeHint() adds that band
 * to the size, and paintEvent() draws inside the body that is left. Measuring and painting share
 * the same constants and font, so a change to one must be made in the other.
 */
#include "Shell/Board/BoardAddButton.h"

#include "Board/BoardCanvasWords.h"
#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/SurfaceFloat.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal addButtonGlyph = 13;
constexpr qreal addButtonText = 13;

} // namespace

BoardAddButton::BoardAddButton(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitIdentity::set(*this, u"board-add-open"_s, BoardCanvasWords::add.toString());
    setToolTip(BoardCanvasWords::addTitle.toString());
    // This text is not what appears on screen: paintEvent() draws the word itself and never calls
    // the base class.
    setText(BoardCanvasWords::add.toString());
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    KitOutsetItem::reserve(*this, SurfaceFloat::band);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_props.action)
            m_props.action();
    });
}

// Defined here because the header only forward-declares BlurredShadow, and unique_ptr needs the
// complete type to delete it.
BoardAddButton::~BoardAddButton() = default;

QSize BoardAddButton::sizeHint() const
{
    const qreal words = QFontMetricsF(WorkspaceFont::font(addButtonText, QFont::Medium))
                            .horizontalAdvance(BoardCanvasWords::add.toString());
    const int band = 2 * SurfaceFloat::band;
    // Padding, glyph and gap take 2 * 14 + 13 + 6 = 47 points. A word 24.3 wide makes 71.3,
    // rounded up to 72 so that its end is not cut, with the band added on both sides.
    return { int(std::ceil(2 * padding + addButtonGlyph + spacing + words)) + band, buttonHeight + band };
}

void BoardAddButton::paintEvent(QPaintEvent *)
{
    const QRectF body = QRectF(KitOutsetItem::body(*this));
    QPainter painter(this);
    SurfaceFloat::paint(painter, *m_shadow, body, WorkspaceTheme::line());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = WorkspaceTheme::ink();
    KitIcon::paint(painter, KitGlyph::plus,
        QRectF(body.left() + padding, body.center().y() - addButtonGlyph / 2, addButtonGlyph, addButtonGlyph),
        addButtonGlyph, ink);
    painter.setFont(WorkspaceFont::font(addButtonText, QFont::Medium));
    painter.setPen(ink);
    // The word starts 14 + 13 + 6 = 33 points into the body.
    const qreal left = body.left() + padding + addButtonGlyph + spacing;
    painter.drawText(QRectF(left, body.top(), body.right() - left, body.height()), Qt::AlignLeft | Qt::AlignVCenter,
        BoardCanvasWords::add.toString());
}

} // namespace quenby
