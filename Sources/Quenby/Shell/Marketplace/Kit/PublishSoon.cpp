/*
 * Draws a fixed-size pill that announces publishing as coming later: a dashed outline, a paper
 * plane, the title and a "soon" tag. The widget has no child widgets, so sizeHint and paintEvent
 * each add up the same row of parts. A change to a part, its font or a gap must be made in both,
 * or the row no longer fits the pill.
 */
#include "Shell/Marketplace/Kit/PublishSoon.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Library/SoonTag.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QFont publishSoonFont()
{
    return WorkspaceFont::font(13);
}

// The plane is sized by the 12-point text it stands for.
qreal publishSoonPlane()
{
    return QFontMetricsF(WorkspaceFont::font(12)).height();
}

} // namespace

PublishSoon::PublishSoon(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*this, u"publish-soon"_s);
    // The drawn title and tag are not child widgets, so the label puts both into words: "Publish
    // yours, coming later".
    KitIdentity::setLabel(*this, label());
    setToolTip(toolTipText());
}

QString PublishSoon::title()
{
    return u"Publish yours"_s;
}

QString PublishSoon::toolTipText()
{
    return u"Coming later"_s;
}

QString PublishSoon::label()
{
    return title() + u", coming later"_s;
}

QSize PublishSoon::sizeHint() const
{
    const qreal text = QFontMetricsF(publishSoonFont()).horizontalAdvance(title());
    const qreal content = publishSoonPlane() + spacing + text + spacing + SoonTag::size().width();
    // Rounded up, since text widths are fractional: a sum of 150.2 gives 151, where truncating
    // would leave the row short of space.
    return QSize(int(std::ceil(sidePadding * 2 + content)), pillHeight);
}

void PublishSoon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::lineStrong(), 1, { 3, 2 });
    const qreal mid = box.height() / 2;
    const qreal plane = publishSoonPlane();
    SymbolImage::paint(painter, u"paperplane"_s, QRectF(sidePadding, mid - plane / 2, plane, plane),
        WorkspaceTheme::text3());
    const qreal textLeft = sidePadding + plane + spacing;
    const qreal text = QFontMetricsF(publishSoonFont()).horizontalAdvance(title());
    painter.setFont(publishSoonFont());
    painter.setPen(WorkspaceTheme::text3());
    // The extra unit of width keeps a rounding difference from clipping the last letter.
    painter.drawText(QRectF(textLeft, 0, text + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, title());
    QRectF tag(QPointF(textLeft + text + spacing, 0), SoonTag::size());
    // The tag has its own height, so it is centred on the same middle line as the plane.
    tag.moveTop(mid - tag.height() / 2);
    SoonTag::paint(painter, tag);
}

} // namespace quenby
