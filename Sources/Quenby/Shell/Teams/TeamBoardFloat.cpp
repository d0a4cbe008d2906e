/*
 * Wraps one child in a padded row and paints the floating look behind it, with room for the shadow
 * on all four sides. The widget is larger than the visible body by the band on each side;
 * placeBody and bodySize convert between the two, so callers reckon with the body alone.
 */
#include "Shell/Teams/TeamBoardFloat.h"

#include "Design/BlurredShadow.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Board/Canvas/SurfaceFloat.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quenby {

TeamBoardFloat::TeamBoardFloat(QWidget *content, QMargins padding, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_shadow(std::make_unique<BlurredShadow>())
{
    KitOutsetItem::reserve(*this, SurfaceFloat::band);
    auto *row = new QHBoxLayout(this);
    const int band = SurfaceFloat::band;
    row->setContentsMargins(padding + QMargins(band, band, band, band));
    row->setSpacing(0);
    row->addWidget(content);
}

TeamBoardFloat::~TeamBoardFloat() = default;

void TeamBoardFloat::placeBody(QPoint topLeft, int width)
{
    // A body 200 wide makes a widget of 200 + 2 * band, moved up and left by one band so the
    // body's corner lands on topLeft. A negative width keeps the natural one.
    QSize whole = sizeHint();
    const int band = SurfaceFloat::band;
    if (width >= 0)
        whole.setWidth(width + 2 * band);
    setGeometry(QRect(topLeft - QPoint(band, band), whole));
}

QSize TeamBoardFloat::bodySize() const
{
    return sizeHint().shrunkBy(
        QMargins(SurfaceFloat::band, SurfaceFloat::band, SurfaceFloat::band, SurfaceFloat::band));
}

void TeamBoardFloat::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SurfaceFloat::paint(painter, *m_shadow, KitOutsetItem::body(*this), WorkspaceTheme::line());
}

} // namespace quenby
