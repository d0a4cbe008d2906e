#include "Shell/Marketplace/Kit/FactsBox.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/LibraryLine.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {

FactsBox::FactsBox(const QList<Row> &rows, QWidget *parent)
    : FactsBox(rows, Form::list, parent)
{ }

FactsBox::FactsBox(const QList<Row> &rows, Form form, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
{
    if (m_form == Form::grid)
        buildGrid(rows);
    else
        buildList(rows);
}

void FactsBox::buildList(const QList<Row> &rows)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(padding, 0, padding, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(1, 1);
    for (int index = 0; index < rows.size(); ++index) {
        QLabel *label = KitText::label(rows[index].label, WorkspaceFont::font(12.5), &WorkspaceTheme::label);
        label->setFixedHeight(rowHeight);
        grid->addWidget(label, index, 0, Qt::AlignLeft | Qt::AlignVCenter);
        if (QWidget *value = rows[index].value)
            grid->addWidget(value, index, 1, Qt::AlignRight | Qt::AlignVCenter);
        m_labels.append(label);
    }
}

QFont FactsBox::gridLabelFont()
{
    return WorkspaceFont::font(12.5, QFont::Medium);
}

QFont FactsBox::gridValueFont()
{
    return WorkspaceFont::font(13.5);
}

void FactsBox::buildGrid(const QList<Row> &rows)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(gridColumnSpacing);
    grid->setVerticalSpacing(gridRowSpacing);
    grid->setColumnStretch(1, 1);
    const QFont labelFont = gridLabelFont();
    for (int index = 0; index < rows.size(); ++index) {
        QLabel *label = KitText::label(labelCase(rows[index].label), labelFont, &WorkspaceTheme::text3);
        // The label column is as wide as its widest label; the values take the rest.
        // (A horizontal alignment would let the grid widen the column past it.)
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        grid->addWidget(label, index, 0, Qt::AlignTop);
        m_labels.append(label);
        QWidget *value = rows[index].value;
        if (!value)
            continue;
        if (!value->testAttribute(Qt::WA_SetFont))
            value->setFont(gridValueFont());
        if (auto *words = qobject_cast<QLabel *>(value))
            words->setWordWrap(true);
        // A grid cell has no baseline alignment: the label moves down by the difference of the
        // two faces' ascents, so both first lines stand on one baseline.
        const qreal lift = QFontMetricsF(value->font()).ascent() - QFontMetricsF(labelFont).ascent();
        label->setContentsMargins(0, std::max(0, int(std::lround(lift))), 0, 0);
        // A value that may grow (a wrapping text) takes the rest of the row, the grid asking its
        // height for that width; one of fixed width sits at the leading edge. Without the
        // alignment, a fixed value would cap the column, and the grid would centre itself.
        const bool grows = value->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag;
        grid->addWidget(value, index, 1, grows ? Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    }
}

QWidget *FactsBox::gridText(const QString &value)
{
    QLabel *label = KitText::label(value, gridValueFont(), &WorkspaceTheme::ink);
    label->setWordWrap(true);
    return label;
}

QWidget *FactsBox::text(const QString &value)
{
    // A label right-aligned in a row too narrow for it would lose the value's beginning; the
    // line keeps the beginning and cuts the end with an ellipsis, the whole value in its tip.
    auto *line = new LibraryLine(
        { .text = value, .font = WorkspaceFont::font(13, QFont::Medium), .color = &WorkspaceTheme::ink });
    line->setToolTip(value);
    return line;
}

void FactsBox::paintEvent(QPaintEvent *)
{
    if (m_form == Form::grid)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    painter.setPen(QPen(WorkspaceTheme::line(), 1));
    for (int index = 1; index < m_labels.size(); ++index) {
        const qreal y = m_labels[index]->geometry().top() + 0.5;
        painter.drawLine(QPointF(padding, y), QPointF(width() - padding, y));
    }
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line());
}

} // namespace quenby
