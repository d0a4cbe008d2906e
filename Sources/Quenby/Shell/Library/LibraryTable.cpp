#include "Shell/Library/LibraryTable.h"

#include "Shell/Kit/KitEdgeOverlay.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryTableHead.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

namespace quenby {

LibraryTable::LibraryTable(QStringList columns, const QList<QWidget *> &content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (!columns.isEmpty())
        m_head = new LibraryTableHead(std::move(columns), this);
    for (QWidget *piece : m_content)
        piece->setParent(this);
    // The border lies over the rows, so a row's fill or rule never covers it.
    m_border = new KitEdgeOverlay(
        [this](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            KitShape::strokeInside(painter, QRectF(rect()), LibraryTable::radius, WorkspaceTheme::line());
        },
        this);
}

int LibraryTable::contentHeight(QWidget &piece, int width) const
{
    return piece.hasHeightForWidth() ? piece.heightForWidth(width) : piece.sizeHint().height();
}

bool LibraryTable::hasHeightForWidth() const
{
    return true;
}

int LibraryTable::heightForWidth(int width) const
{
    int height = m_head ? LibraryTableHead::headHeight : 0;
    for (QWidget *piece : m_content)
        height += contentHeight(*piece, width);
    // The last row's rule lies one point below the box and is cut away with it.
    return m_content.isEmpty() ? height : height - 1;
}

QSize LibraryTable::sizeHint() const
{
    return QSize(988, heightForWidth(988));
}

QSize LibraryTable::minimumSizeHint() const
{
    return QSize(0, heightForWidth(0));
}

void LibraryTable::place()
{
    const int w = width();
    int y = 0;
    if (m_head) {
        m_head->setGeometry(0, 0, w, LibraryTableHead::headHeight);
        y = LibraryTableHead::headHeight;
    }
    const QPainterPath outline = KitShape::roundedRect(rect(), radius);
    for (QWidget *piece : m_content) {
        const int h = contentHeight(*piece, w);
        piece->setGeometry(0, y, w, h);
        if (auto *row = qobject_cast<LibraryRow *>(piece))
            row->setOutline(outline.translated(0, -y));
        y += h;
    }
}

void LibraryTable::resizeEvent(QResizeEvent *)
{
    place();
}

void LibraryTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(rect(), radius), WorkspaceTheme::surface());
}

} // namespace quenby
