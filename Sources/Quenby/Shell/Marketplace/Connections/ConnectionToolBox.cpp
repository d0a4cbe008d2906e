/*
 * Stacks tool rows edge to edge in one column and paints the rounded surface and hairline behind
 * them; the column adds no margins or spacing, so each row brings its own.
 */
#include "Shell/Marketplace/Connections/ConnectionToolBox.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quenby {

ConnectionToolBox::ConnectionToolBox(QWidget *parent)
    : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

void ConnectionToolBox::addRow(QWidget *row)
{
    m_column->addWidget(row);
    // Only rows are counted, so a footer leaves rowCount() as it was.
    ++m_rows;
}

void ConnectionToolBox::addFooter(QWidget *footer)
{
    auto *holder = new QWidget;
    auto *row = new QVBoxLayout(holder);
    // The same insets as a ConnectionToolRow, so the footer starts at the rows' left edge.
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(footer, 0, Qt::AlignLeft);
    m_column->addWidget(holder);
}

void ConnectionToolBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line());
}

} // namespace quenby
