/*
 * Paints a static capsule with a title and a tag after it. sizeHint() and paintEvent() measure the
 * title with the same font and add the same paddings, so the tag ends at the right padding.
 */
#include "Shell/Marketplace/PublishSoon.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Library/SoonTag.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QFont publishSoonFont()
{
    return WorkspaceFont::font(13, QFont::Medium);
}

} // namespace

PublishSoon::PublishSoon(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*this, u"publish-soon"_s);
    // The tag is painted, not a child widget, so the label has to say "soon" in words.
    KitIdentity::setLabel(*this, title() + u", soon"_s);
}

QString PublishSoon::title()
{
    return u"Publish to Explore"_s;
}

QSize PublishSoon::sizeHint() const
{
    const qreal text = QFontMetricsF(publishSoonFont()).horizontalAdvance(title());
    // For a title 110.5 wide and a tag 40 wide this is 28 + 110.5 + 8 + 40 = 186.5, rounded up to
    // 187.
    return QSize(int(std::ceil(sidePadding * 2 + text + spacing + SoonTag::size().width())), height);
}

void PublishSoon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // A radius of half the height, 18 at 36 pixels, makes the ends full half circles.
    KitShape::strokeInside(painter, box, box.height() / 2, WorkspaceTheme::line());
    const qreal text = QFontMetricsF(publishSoonFont()).horizontalAdvance(title());
    painter.setFont(publishSoonFont());
    painter.setPen(WorkspaceTheme::label());
    // One spare pixel in width guards the last letter against rounding; the tag's place below
    // leaves it out.
    painter.drawText(QRectF(sidePadding, 0, text + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, title());
    QRectF tag(QPointF(sidePadding + text + spacing, 0), SoonTag::size());
    tag.moveTop((box.height() - tag.height()) / 2);
    SoonTag::paint(painter, tag);
}

} // namespace quenby
