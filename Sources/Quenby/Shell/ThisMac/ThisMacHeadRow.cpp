/*
 * Lays out and paints the column titles that stand over a table's rows. The constructor turns each
 * cell into a title widget, of fixed width or stretching, in one padded line above a rule; the
 * painting only lays the fill behind them. The title widgets are kept in order, and shownTitle()
 * reads them back by place.
 */
#include "Shell/ThisMac/ThisMacHeadRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Library/LibraryTable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quenby {
namespace {

// One title on one line in the tertiary colour, shortened at its end if its cell is too narrow.
class HeadRowTitle final : public QWidget
{
public:
    HeadRowTitle(QString title, Qt::Alignment alignment, QWidget *parent)
        : QWidget(parent)
        , m_title(std::move(title))
        , m_alignment(alignment)
    {
        setFont(WorkspaceFont::font(12.5, QFont::Medium));
        setAccessibleName(m_title);
    }

    [[nodiscard]] const QString &title() const { return m_title; }

    // The hint is the title's full width, while the least width is 0, so a layout may squeeze the
    // cell and paintEvent() then shortens the words.
    QSize sizeHint() const override { return QSize(fontMetrics().horizontalAdvance(m_title), fontMetrics().height()); }
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_title.isEmpty())
            return;
        QPainter painter(this);
        painter.setPen(WorkspaceTheme::text3());
        painter.drawText(
            rect(), int(m_alignment | Qt::AlignVCenter), fontMetrics().elidedText(m_title, Qt::ElideRight, width()));
    }

private:
    QString m_title;
    Qt::Alignment m_alignment;
};

} // namespace

ThisMacHeadRow::ThisMacHeadRow(const QList<Cell> &cells, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(padding, 0, padding, 0);
    line->setSpacing(gap);
    for (const Cell &cell : cells) {
        auto *title = new HeadRowTitle(labelCase(cell.title), cell.alignment, this);
        // A cell with a width keeps it at any row width; the cells without one share what is left
        // equally, each with stretch 1.
        if (cell.width) {
            title->setFixedWidth(*cell.width);
            line->addWidget(title, 0, Qt::AlignVCenter);
        } else {
            title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            line->addWidget(title, 1, Qt::AlignVCenter);
        }
        m_cells.append(title);
    }
    column->addLayout(line, 1);
    column->addWidget(new KitRule(this));
}

QString ThisMacHeadRow::shownTitle(int index) const
{
    // An index out of range gives null and so an empty title. The cast holds because the
    // constructor puts nothing but HeadRowTitle widgets in m_cells.
    const auto *title = static_cast<const HeadRowTitle *>(m_cells.value(index));
    return title ? title->title() : QString();
}

void ThisMacHeadRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the top of a library table the fill keeps inside the table's rounded corners.
    if (auto *table = qobject_cast<LibraryTable *>(parentWidget())) {
        // The table's rounded outline is moved into this row's coordinates: with the row at (0, 5)
        // in the table, the outline is drawn 5 higher. What falls outside the row is clipped.
        painter.fillPath(
            KitShape::roundedRect(QRectF(table->rect()), LibraryTable::radius).translated(-QPointF(pos())),
            WorkspaceTheme::surfaceHead());
        return;
    }
    painter.fillRect(rect(), WorkspaceTheme::surfaceHead());
}

QSize ThisMacHeadRow::sizeHint() const
{
    return { QWidget::sizeHint().width(), rowHeight };
}

} // namespace quenby
