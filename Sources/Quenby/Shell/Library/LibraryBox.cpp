/*
 * Stacks a title and the given widgets in a padded column, left-aligned at their own widths, and
 * paints a rounded, outlined surface behind them.
 */
#include "Shell/Library/LibraryBox.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quenby {

LibraryBox::LibraryBox(Props props, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(10);
    m_title = KitText::label(props.title, WorkspaceFont::font(14, QFont::DemiBold), &WorkspaceTheme::ink);
    column->addWidget(m_title, 0, Qt::AlignLeft);
    for (QWidget *piece : std::as_const(props.content)) {
        // Null entries are skipped and add no spacing, so the other pieces close up.
        if (piece)
            KitOutsetItem::add(*column, piece, 0, Qt::AlignLeft);
    }
}

void LibraryBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // The fill comes first so that the outline, drawn inside the same edge, stays visible on top
    // of it.
    painter.fillPath(KitShape::roundedRect(box, cornerRadius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, cornerRadius, WorkspaceTheme::line());
}

} // namespace quenby
