#include "Shell/ThisMac/StatBox.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quenby {

StatBox::StatBox(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    // The content gets the full width, so its own left alignment puts it at the top left.
    layout->addWidget(content, 0, Qt::AlignTop);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void StatBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line());
}

} // namespace quenby
