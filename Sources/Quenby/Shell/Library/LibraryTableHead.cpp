/*
 * Draws a table's column labels in the cells LibraryColumns computes for the current width, with a
 * one-pixel rule beneath. The same padded list of four labels feeds both the widget's label and
 * the painting.
 */
#include "Shell/Library/LibraryTableHead.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Library/LibraryColumns.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPainter>

namespace quenby {

namespace {

constexpr int labelledCells = 4;

} // namespace

LibraryTableHead::LibraryTableHead(QStringList columns, QWidget *parent)
    : QWidget(parent)
    , m_columns(std::move(columns))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitIdentity::setLabel(*this, shownLabels().join(u", "));
}

QStringList LibraryTableHead::shownLabels() const
{
    QStringList labels;
    // value(i) yields an empty string past the end, so a short list still gives four entries and
    // paintEvent can index them all.
    for (int i = 0; i < labelledCells; ++i)
        labels.append(m_columns.value(i));
    return labels;
}

QSize LibraryTableHead::sizeHint() const
{
    return QSize(600, headHeight);
}

QSize LibraryTableHead::minimumSizeHint() const
{
    return QSize(0, headHeight);
}

void LibraryTableHead::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(WorkspaceFont::font(12.5));
    painter.setPen(WorkspaceTheme::text3());
    const QList<LibraryColumns::Span> cells = LibraryColumns::cells(width());
    const QStringList labels = shownLabels();
    for (int i = 0; i < labelledCells; ++i) {
        // The cell stops one pixel short of the bottom, where the rule goes: at height 36 the text
        // has 0 to 35.
        const QRectF cell(cells[i].x, 0, cells[i].width, height() - 1);
        const Qt::Alignment along = i == LibraryColumns::action ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawText(cell, along | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(labels[i], Qt::ElideRight, int(cells[i].width)));
    }
    painter.fillRect(QRectF(0, height() - 1, width(), 1), WorkspaceTheme::line());
}

} // namespace quenby
