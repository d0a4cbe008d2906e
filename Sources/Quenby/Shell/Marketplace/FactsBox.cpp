/*
 * Lays labels and values out in a two-column grid and paints the box around them by hand. The
 * constructor keeps the labels in row order, and paintEvent() reads their laid-out positions to
 * place the hairlines, so the lines follow the layout.
 */
#include "Shell/Marketplace/FactsBox.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace quenby {

FactsBox::FactsBox(const QList<Row> &rows, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(padding, 0, padding, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(0);
    // The value column takes the spare width, which pushes the values to the trailing edge.
    grid->setColumnStretch(1, 1);
    for (int index = 0; index < rows.size(); ++index) {
        QLabel *label = KitText::label(rows[index].label, WorkspaceFont::font(12.5), &WorkspaceTheme::label);
        label->setFixedHeight(rowHeight);
        grid->addWidget(label, index, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // A row without a value keeps its label and its height.
        if (QWidget *value = rows[index].value)
            grid->addWidget(value, index, 1, Qt::AlignRight | Qt::AlignVCenter);
        m_labels.append(label);
    }
}

QWidget *FactsBox::text(const QString &value)
{
    QLabel *label = KitText::label(value, WorkspaceFont::font(13, QFont::Medium), &WorkspaceTheme::ink);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Ignored lets the layout make the label narrower than its text, so a long value cannot widen
    // the box; the tooltip still gives it whole.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(0);
    label->setToolTip(value);
    return label;
}

void FactsBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    painter.setPen(QPen(WorkspaceTheme::line(), 1));
    // Starts at 1 so that no line stands above the first row. The half pixel centres the 1-wide
    // pen on a pixel row: a label top of 36 gives 36.5, a sharp line.
    for (int index = 1; index < m_labels.size(); ++index) {
        const qreal y = m_labels[index]->geometry().top() + 0.5;
        painter.drawLine(QPointF(padding, y), QPointF(width() - padding, y));
    }
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line());
}

} // namespace quenby
