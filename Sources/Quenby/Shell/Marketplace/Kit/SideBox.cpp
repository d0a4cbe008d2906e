/*
 * Stacks given widgets in a padded column and paints a rounded, outlined surface behind them. The
 * constructor passes its list through addWidget(), so pieces added later get the same alignment
 * rule.
 */
#include "Shell/Marketplace/Kit/SideBox.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quenby {

SideBox::SideBox(const QList<QWidget *> &content, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(spacing);
    for (QWidget *piece : content)
        addWidget(piece);
}

void SideBox::addWidget(QWidget *piece)
{
    // Pieces that stretch (a wide button, a wrapping line) take the width; the rest sit at the
    // leading edge.
    const QSizePolicy::Policy horizontal = piece->sizePolicy().horizontalPolicy();
    const bool grows = horizontal & QSizePolicy::ExpandFlag || piece->hasHeightForWidth();
    // An empty alignment lets the piece fill the column's width, while AlignLeft holds it to its
    // own width. The choice is made once, so set a piece's size policy before adding it.
    m_column->addWidget(piece, 0, grows ? Qt::Alignment() : Qt::AlignLeft);
}

void SideBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line());
}

} // namespace quenby
