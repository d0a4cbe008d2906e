/*
 * Draws a check box chip over a flag that the page owns. A click writes the flipped flag through
 * the binding, then refresh() reads it back and brings the button's checked state in line with it.
 * Painting goes by isChecked(), so a flag changed elsewhere shows after refresh() or setProps().
 */
#include "Shell/Marketplace/Kit/VerifiedToggle.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

VerifiedToggle::VerifiedToggle(Props props, QWidget *parent)
    : QAbstractButton(parent)
    , m_props(std::move(props))
{
    // Before the first text change, which would make Qt's own interface for the button.
    KitAccessibility::toggleButton(*this);
    setText(u"Verified publishers"_s);
    setFont(WorkspaceFont::font(13));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Qt flips a checkable button itself before it emits clicked. The handler below therefore
    // flips the binding's value, not isChecked(), which is already the new state by then.
    setCheckable(true);
    KitIdentity::setIdentifier(*this, u"verified-toggle"_s);
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_props.on.write(!m_props.on.value());
        // The flag is the page's: the box shows what the page now holds.
        refresh();
    });
    refresh();
}

void VerifiedToggle::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

void VerifiedToggle::refresh()
{
    // After a click that the page accepted, the two already agree and a repaint is enough. If the
    // binding kept its old value, say false, Qt's own flip to checked is undone here.
    const bool on = m_props.on.value();
    if (isChecked() != on)
        setChecked(on);
    update();
}

QRectF VerifiedToggle::boxFrame() const
{
    // The box is centred in the chip's height: (38 - 16) / 2 puts its top at 11.
    return QRectF(sidePadding, (chipHeight - boxSize) / 2.0, boxSize, boxSize);
}

QSize VerifiedToggle::sizeHint() const
{
    const qreal words = QFontMetricsF(font()).horizontalAdvance(text());
    // The fixed parts add up to 2 * 12 + 16 + 8 = 48, so words 120.4 wide give a chip of 169
    // pixels.
    return QSize(int(std::ceil(2 * sidePadding + boxSize + spacing + words)), chipHeight);
}

QSize VerifiedToggle::minimumSizeHint() const
{
    return sizeHint();
}

void VerifiedToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const QRectF chip(rect());
    painter.fillPath(KitShape::roundedRect(chip, radius), WorkspaceTheme::surface());
    // The chip and its box share this edge colour; keyboard focus replaces it on the chip alone.
    const QColor edge = on ? WorkspaceTheme::outline() : WorkspaceTheme::lineStrong();
    KitShape::strokeInside(painter, chip, radius, hasFocus() ? WorkspaceTheme::focus() : edge);

    const QRectF box = boxFrame();
    painter.fillPath(KitShape::roundedRect(box, boxRadius), on ? WorkspaceTheme::outline() : WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, boxRadius, edge);
    if (on)
        KitIcon::paint(painter, KitGlyph::check, box, checkSize, WorkspaceTheme::textInverse());

    painter.setFont(font());
    painter.setPen(WorkspaceTheme::ink());
    // Starts the words at 12 + 16 + 8 = 36, the same sum that sizeHint() reserves before them.
    const qreal x = box.right() + spacing;
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace quenby
