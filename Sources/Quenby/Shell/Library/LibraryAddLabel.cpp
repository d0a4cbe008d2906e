/*
 * Draws a button as one row of plus icon, title and chevron over a face supplied by KitButtonFace.
 * sizeHint sums the same paddings, icon sizes and gaps that paintEvent steps through with x, so a
 * change to one must be made in the other.
 */
#include "Shell/Library/LibraryAddLabel.h"

#include "Shell/Kit/KitButtonFace.h"
#include "Shell/Kit/KitIcon.h"
#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

constexpr qreal addPlus = 15;
constexpr qreal addChevron = 11;
constexpr qreal addPadX = 15;
constexpr int addHeight = 32;

} // namespace

LibraryAddLabel::LibraryAddLabel(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(props.title);
    setFont(WorkspaceFont::font(13.5, QFont::Medium));
    // Has Qt repaint when the pointer enters or leaves, which the underMouse check in paintEvent
    // relies on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LibraryAddLabel::sizeHint() const
{
    const qreal title = QFontMetricsF(font()).horizontalAdvance(text());
    // Everything but the title takes 70 points, so a title 60.4 wide gives 130.4, rounded up to
    // 131 to leave it room.
    return { int(std::ceil(addPadX + addPlus + spacing + title + spacing + addChevron + addPadX)), addHeight };
}

QSize LibraryAddLabel::minimumSizeHint() const
{
    return sizeHint();
}

void LibraryAddLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitButtonFace face;
    face.style = KitButton::Style::glow;
    face.size = KitButton::Size::md;
    face.enabled = isEnabled();
    face.focused = hasFocus();
    face.hovering = underMouse();
    const KitButtonFace::Drawing drawing = face.drawing();
    face.paint(painter, QRectF(rect()), drawing);
    const QColor ink = drawing.colors.text;
    const qreal mid = height() / 2.0;
    qreal x = addPadX;
    KitIcon::paint(painter, KitGlyph::plus, QRectF(x, mid - addPlus / 2, addPlus, addPlus), ink);
    x += addPlus + spacing;
    const qreal title = QFontMetricsF(font()).horizontalAdvance(text());
    painter.setPen(ink);
    painter.setFont(font());
    // The extra point is slack for the text rectangle only; x moves on by the bare title width.
    painter.drawText(QRectF(x, 0, title + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    x += title + spacing;
    KitIcon::paint(painter, KitGlyph::chevronDown, QRectF(x, mid - addChevron / 2, addChevron, addChevron), ink);
}

} // namespace quenby
