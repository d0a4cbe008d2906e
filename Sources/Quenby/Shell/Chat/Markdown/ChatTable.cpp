/*
 * Builds a table from parsed cells as a grid of non-wrapping ChatText widgets inside a scroll area
 * whose bars are hidden. New props are compared with the old ones, and a difference in the table
 * itself replaces the whole grid; cells are not edited in place. The builder and the grid's
 * painter share one row numbering: the header at 0, then a spacer and a row of cells for each body
 * row. Lookups, the baseline and the size hints read what the last rebuild left behind.
 */
#include "Shell/Chat/Markdown/ChatTable.h"

#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatMarkdownContext.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceTheme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>

#include <algorithm>

namespace quenby {

namespace {

constexpr qreal chatTableRadius = 10;

// A column past the end of the list counts as leading: with two known columns, column 2 leaves the
// switch and returns left.
Qt::Alignment chatTableAlignment(const QList<ChatMarkdown::Alignment> &columns, int column)
{
    switch (columns.value(column, ChatMarkdown::Alignment::leading)) {
    case ChatMarkdown::Alignment::center:
        return Qt::AlignHCenter;
    case ChatMarkdown::Alignment::trailing:
        return Qt::AlignRight;
    case ChatMarkdown::Alignment::leading:
        break;
    }
    return Qt::AlignLeft;
}

// The grid itself: cells in a grid layout with a 1-point row between body rows, painting the
// header's fill, the lines and the border under the cells' text.
class ChatTableGrid final : public QWidget
{
public:
    explicit ChatTableGrid(QWidget *parent)
        : QWidget(parent)
        , m_grid(new QGridLayout(this))
    {
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(0);
        // The layout holds the widget at its size hint, so the scroll area cannot squeeze or
        // stretch the grid.
        m_grid->setSizeConstraint(QLayout::SetFixedSize);
    }

    [[nodiscard]] QGridLayout &grid() { return *m_grid; }

    // Grid rows 1, 3, 5... are the lines before each body row.
    void setLines(int lines) { m_lines = lines; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const QPainterPath shape = KitShape::roundedRect(box, chatTableRadius);
        painter.save();
        painter.setClipPath(shape);
        const QRect header = m_grid->cellRect(0, 0);
        if (header.isValid())
            painter.fillRect(QRectF(0, 0, width(), header.bottom() + 1), WorkspaceTheme::surfaceHead());
        for (int line = 0; line < m_lines; ++line) {
            const QRect gap = m_grid->cellRect(1 + line * 2, 0);
            if (gap.isValid())
                painter.fillRect(QRectF(0, gap.top(), width(), 1), WorkspaceTheme::line());
        }
        painter.restore();
        KitShape::strokeInside(painter, box, chatTableRadius, WorkspaceTheme::line(), 1);
    }

private:
    QGridLayout *m_grid;
    int m_lines = 0;
};

} // namespace

ChatTable::ChatTable(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_scroll);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_props = std::move(props);
    // Called directly, because setProps() would find an empty table equal to the default props and
    // build no grid.
    rebuild();
}

ChatTable::~ChatTable() = default;

void ChatTable::setProps(Props props)
{
    const bool same = props.columns == m_props.columns && props.header == m_props.header && props.rows == m_props.rows
        && props.style == m_props.style;
    m_props = std::move(props);
    if (!same)
        rebuild();
}

void ChatTable::rebuild()
{
    // Tables are small and change only while a reply streams, so they are made afresh.
    auto *grid = new ChatTableGrid(nullptr);
    // The old cells are deleted with their grid further down, so the list drops its pointers to
    // them first.
    m_cells.clear();
    const ConversationStyle &style = m_props.style;
    // The callbacks hold the context weakly and do not keep it alive; once it is gone, clicking a
    // link does nothing.
    const auto openLink = [weak = std::weak_ptr<const ChatMarkdownContext>(m_props.context)](const QUrl &link) {
        if (const auto held = weak.lock())
            held->open(link);
    };
    const auto addRow = [&](const ChatMarkdown::Row &cells, int gridRow, bool header) {
        // With three columns, a row of two cells still makes three, the last one empty; a row of
        // four makes four.
        const int count = int(std::max(m_props.columns.size(), cells.size()));
        QList<ChatText *> made;
        for (int column = 0; column < count; ++column) {
            auto *cell = new ChatText({ .runs = ChatInline::text(cells.value(column), style.body - 1,
                                            header ? QFont::DemiBold : QFont::Normal, false),
                                          .color = WorkspaceTheme::Token::ink,
                                          .alignment = chatTableAlignment(m_props.columns, column),
                                          .wraps = false,
                                          .padding = QMargins(10, 6, 10, 6),
                                          .openLink = openLink },
                grid);
            grid->grid().addWidget(cell, gridRow, column);
            made.append(cell);
        }
        m_cells.append(made);
    };
    addRow(m_props.header, 0, true);
    for (int row = 0; row < m_props.rows.size(); ++row) {
        // Body row 0 takes grid rows 1 (spacer) and 2 (cells), body row 1 takes 3 and 4.
        grid->grid().addItem(new QSpacerItem(0, 1, QSizePolicy::Minimum, QSizePolicy::Fixed), 1 + row * 2, 0);
        addRow(m_props.rows.at(row), 2 + row * 2, false);
    }
    grid->setLines(int(m_props.rows.size()));
    // Lays the cells out now, since the grid's height is read below.
    grid->grid().activate();
    grid->adjustSize();

    // takeWidget() gives up ownership of the old grid, so it is deleted here along with its cells;
    // on the first build it returns null, which delete accepts.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(grid);
    KitScroll::showThrough(*m_scroll);
    m_grid = grid;
    m_scroll->setFixedHeight(grid->height());
    updateGeometry();
}

ChatText *ChatTable::cell(int row, int column) const
{
    return m_cells.value(row).value(column, nullptr);
}

int ChatTable::columnCount(int row) const
{
    return int(m_cells.value(row).size());
}

qreal ChatTable::firstBaseline() const
{
    if (ChatText *first = cell(0, 0))
        return first->y() + first->firstBaseline();
    return 0;
}

QSize ChatTable::sizeHint() const
{
    return m_grid ? m_grid->size() : QSize();
}

// A grid 300 wide asks for at least 40, one 25 wide for its own 25; the height is kept in full.
QSize ChatTable::minimumSizeHint() const
{
    // Narrower than the grid, the table scrolls sideways.
    return QSize(std::min(m_grid ? m_grid->width() : 0, 40), m_grid ? m_grid->height() : 0);
}

} // namespace quenby
