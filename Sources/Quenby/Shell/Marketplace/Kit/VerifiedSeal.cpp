/*
 * Paints one seal symbol centred in a square widget whose side is the type size in the props,
 * rounded up to whole pixels.
 */
#include "Shell/Marketplace/Kit/VerifiedSeal.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/SymbolImage.h"

#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

QString VerifiedSeal::words()
{
    return u"Verified publisher"_s;
}

VerifiedSeal::VerifiedSeal(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::text(*this);
    KitIdentity::set(*this, u"verified-seal"_s, words());
    setToolTip(words());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(props);
}

void VerifiedSeal::setProps(Props props)
{
    m_props = props;
    // The size policy is fixed, so a layout takes the size from sizeHint() and has to be told when
    // a new type size changes it.
    updateGeometry();
    update();
}

QSize VerifiedSeal::sizeHint() const
{
    // Rounding up leaves room for a fractional size: 12.5 gives a 13-pixel side.
    const int side = int(std::ceil(m_props.size));
    return { side, side };
}

QSize VerifiedSeal::minimumSizeHint() const
{
    return sizeHint();
}

void VerifiedSeal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal side = m_props.size;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    SymbolImage::paint(painter, u"checkmark.seal.fill"_s, box, WorkspaceTheme::info());
}

} // namespace quenby
