#include "Shell/Kit/KitTable.h"

#include "Shell/Kit/KitEdgeOverlay.h"

#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitNarrowScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitTableRow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace quenby {
namespace {

// One header label: the title in label case, on one line, shortened at its end when its
// slot is too narrow.
class TableHeadLabel final : public QWidget
{
public:
    explicit TableHeadLabel(QString title, Qt::Alignment alignment)
        : m_title(std::move(title))
        , m_alignment(alignment)
    {
        setFont(WorkspaceFont::font(12.5, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(m_title);
    }

    QSize sizeHint() const override { return QSize(fontMetrics().horizontalAdvance(m_title), fontMetrics().height()); }
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(WorkspaceTheme::text3());
        const QString shown = fontMetrics().elidedText(m_title, Qt::ElideRight, width());
        painter.drawText(rect(), int(m_alignment | Qt::AlignVCenter), shown);
    }

private:
    QString m_title;
    Qt::Alignment m_alignment;
};

// The header: labels in the columns on the head fill, a strong line along its bottom.
class TableHeader final : public QWidget
{
public:
    TableHeader(const QList<KitTable::Column> &columns, const KitColumnsLayout::Widths &widths,
        const QList<Qt::Alignment> &alignments, QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new KitColumnsLayout(widths, this);
        layout->setAlignments(alignments);
        layout->setPadding(QMargins(12, 0, 12, 0));
        for (const KitTable::Column &column : columns)
            layout->addWidget(new TableHeadLabel(labelCase(column.title), column.alignment));
    }

    void setOutline(const QPainterPath &outline) { m_outline = outline; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_outline.isEmpty())
            painter.setClipPath(m_outline);
        painter.fillRect(rect(), WorkspaceTheme::surfaceHead());
        painter.restore();
        painter.fillRect(QRect(0, height() - 1, width(), 1), WorkspaceTheme::lineStrong());
    }

private:
    QPainterPath m_outline;
};

} // namespace

// The surface and its rows, stacked without spacing and pulled in by a point at the bottom
// so the last row's rule falls outside and the border alone closes the table.
class KitTable::Body final : public QWidget
{
public:
    explicit Body(QWidget *parent)
        : QWidget(parent)
    { }

    TableHeader *header = nullptr;
    QList<KitTableRow *> rows;
    QWidget *border = nullptr;

    [[nodiscard]] int heightAt(int width) const
    {
        int height = KitTable::headerHeight;
        for (const KitTableRow *row : rows)
            height += row->heightAt(width);
        return height - 1;
    }

    void place()
    {
        const int w = width();
        const QPainterPath outline = KitShape::roundedRect(QRectF(0, 0, w, height()), KitTable::radius);
        header->setGeometry(0, 0, w, KitTable::headerHeight);
        header->setOutline(outline);
        int y = KitTable::headerHeight;
        for (KitTableRow *row : rows) {
            const int h = row->heightAt(w);
            row->setGeometry(0, y, w, h);
            row->setOutline(outline.translated(0, -y));
            y += h;
        }
        border->setGeometry(rect());
        border->raise();
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitShape::roundedRect(QRectF(rect()), KitTable::radius), WorkspaceTheme::surface());
    }
};

KitTable::KitTable(Props props, QWidget *parent)
    : QWidget(parent)
{
    // Its height follows the width (a narrow table adds the sideways scroll bar).
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setProps(std::move(props));
}

KitTable::~KitTable() = default;

void KitTable::setProps(Props props)
{
    m_props = std::move(props);
    build();
}

KitColumnsLayout::Widths KitTable::widths() const
{
    KitColumnsLayout::Widths found;
    found.reserve(m_props.columns.size());
    for (const Column &column : m_props.columns)
        found.append(column.width);
    return found;
}

int KitTable::minimumTableWidth() const
{
    return KitColumnsLayout::minimum(widths());
}

void KitTable::build()
{
    const KitColumnsLayout::Widths columnWidths = widths();
    QList<Qt::Alignment> alignments;
    for (const Column &column : m_props.columns)
        alignments.append(column.alignment);

    auto *body = new Body(nullptr);
    body->header = new TableHeader(m_props.columns, columnWidths, alignments, body);
    body->rows.reserve(m_props.rows.size());
    for (int index = 0; index < m_props.rows.size(); ++index) {
        // Each row keeps its own copy of the page's actions: an action that hands the table
        // new props must not pull its own code out from under itself.
        KitTableRow::Props rowProps;
        rowProps.selected = m_props.selected && *m_props.selected == m_props.rows.at(index);
        rowProps.dim = m_props.dim && m_props.dim(index);
        rowProps.attention = m_props.attention && m_props.attention(index);
        if (m_props.onSelect)
            rowProps.onSelect = [onSelect = m_props.onSelect, index] { onSelect(index); };
        if (m_props.onOpen)
            rowProps.onOpen = [onOpen = m_props.onOpen, index] { onOpen(index); };
        if (m_props.menu)
            rowProps.onMenu = [this, index](const QPoint &at) { showMenu(index, at); };
        auto *row = new KitTableRow(columnWidths, alignments, std::move(rowProps), body);
        for (int column = 0; column < m_props.columns.size(); ++column)
            row->addCell(m_props.cell ? m_props.cell(index, column) : nullptr);
        if (m_props.trailing)
            row->setTrailing(m_props.trailing(index));
        body->rows.append(row);
    }
    // The border lies over the rows, so a row's fill or rule never covers it.
    body->border = new KitEdgeOverlay(
        [body](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            KitShape::strokeInside(painter, QRectF(body->rect()), KitTable::radius, WorkspaceTheme::line());
        },
        body);

    // A page commonly answers a click by handing the table new props, from inside the
    // clicked row's own event handler: the old rows go once that handler has returned.
    if (m_narrow) {
        m_narrow->hide();
        m_narrow->deleteLater();
    }
    m_body = body;
    m_narrow = kitScrollsWhenNarrow(body, minimumTableWidth(), this);
    m_narrow->show();
    updateGeometry();
    if (isVisible() || width() > 0)
        resizeEvent(nullptr);
}

void KitTable::setSelected(std::optional<QString> selected)
{
    m_props.selected = std::move(selected);
    for (int index = 0; index < m_body->rows.size(); ++index)
        m_body->rows.at(index)->setSelected(m_props.selected && *m_props.selected == m_props.rows.at(index));
}

int KitTable::bodyHeight(int width) const
{
    return m_body->heightAt(std::max(width, minimumTableWidth()));
}

int KitTable::rowCount() const
{
    return int(m_body->rows.size());
}

KitTableRow *KitTable::row(int index) const
{
    return m_body->rows.value(index);
}

QWidget *KitTable::header() const
{
    return m_body->header;
}

bool KitTable::scrolls() const
{
    return m_narrow->scrolls();
}

QScrollArea *KitTable::scrollArea() const
{
    return m_narrow->scrollArea();
}

QSize KitTable::sizeHint() const
{
    const int width = minimumTableWidth();
    return QSize(width, bodyHeight(width));
}

QSize KitTable::minimumSizeHint() const
{
    return QSize(0, heightForWidth(0));
}

int KitTable::heightForWidth(int width) const
{
    const int bar
        = width < minimumTableWidth() ? m_narrow->scrollArea()->horizontalScrollBar()->sizeHint().height() : 0;
    return bodyHeight(width) + bar;
}

void KitTable::resizeEvent(QResizeEvent *)
{
    // The narrow scroll sizes the body to its viewport: exactly the body's height here.
    m_narrow->setGeometry(rect());
}

void KitTable::showMenu(int row, const QPoint &globalPosition)
{
    if (m_openMenu)
        m_openMenu->close();
    const std::function<QMenu *(int, QWidget *)> build = m_props.menu;
    QMenu *menu = build ? build(row, this) : nullptr;
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_openMenu = menu;
    menu->popup(globalPosition);
}

} // namespace quenby
