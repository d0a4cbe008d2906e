/*
 * Shows one item as a table row that places its own cells instead of using a layout. The
 * constructor builds the child widgets once; setItem() then puts another item's words, chips and
 * menu into them, while the caller's views stay. Both end in applyItem(), which hands on the menu
 * and calls placeCells(), as does each resize. Hover, selection, attention and the bottom rule are
 * painted by the row itself, beneath its children.
 */
#include "Shell/Library/LibraryRow.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Kit/RowContextMenu.h"
#include "Shell/Kit/RowMenuButton.h"
#include "Shell/Library/LibraryChips.h"
#include "Shell/Library/LibraryColumns.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

LibraryRow::LibraryRow(LibraryItem item, LibraryItemViews views, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_views(views)
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The closure reads m_item when it runs, so it gives the selection of the item last set.
    LibraryItemParts::markAccessible(*this, [this] { return m_item.selected; });
    KitIdentity::setIdentifier(*this, u"library-row"_s);

    m_name = new QWidget(this);
    auto *name = new QHBoxLayout(m_name);
    name->setContentsMargins(0, 0, 0, 0);
    name->setSpacing(11);
    name->addWidget(LibraryItemParts::tileFrame(m_views.tile), 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addStretch(1);
    // Also sets m_title, the text line within the returned widget; setItem() needs both.
    m_titleLine = LibraryItemParts::titleLine(m_item, m_title);
    lines->addWidget(m_titleLine);
    if (m_views.meta)
        lines->addWidget(m_views.meta);
    lines->addStretch(1);
    name->addLayout(lines, 1);

    m_chips = new LibraryChips({ m_item.chips }, this);
    // placeCells() sets the state's geometry in row coordinates, so it must be a direct child of
    // the row. The action sits in a cell with a layout, whose leading stretch pushes it to the
    // trailing edge.
    if (m_views.state)
        m_views.state->setParent(this);
    m_actionCell = new QWidget(this);
    auto *action = new QHBoxLayout(m_actionCell);
    action->setContentsMargins(0, 0, 0, 0);
    action->setSpacing(0);
    action->addStretch(1);
    if (m_views.action)
        action->addWidget(m_views.action, 0, Qt::AlignVCenter);
    // Made without actions; applyItem() gives it the item's menu.
    m_menu = new RowMenuButton({}, this);
    applyItem();
}

LibraryRow::~LibraryRow() = default;

void LibraryRow::setItem(LibraryItem item)
{
    m_item = std::move(item);
    // The title line takes the new words, font and tag in place, so a row shown again as
    // another item's makes nothing.
    LibraryItemParts::retitle(*m_titleLine, *m_title, m_item);
    m_chips->setProps({ m_item.chips });
    applyItem();
    // The name cell and the title line lay out again at once: left to their posted layout
    // requests, a row shown again this turn would draw the title at the previous one's width
    // (or not at all) until the next.
    m_name->layout()->activate();
    m_titleLine->layout()->activate();
}

// The button and the secondary click get the same actions and the same handler, so they must be
// updated together. The cells are placed again because the new chips may need another height.
void LibraryRow::applyItem()
{
    KitIdentity::setLabel(*this, m_item.title);
    m_menu->setProps(
        { m_item.menu, !m_item.menu.isEmpty(), LibraryItemParts::menuLabel(m_item.title), m_item.runMenu });
    RowContextMenu::attach(*this, m_item.menu, m_item.runMenu);
    placeCells();
    update();
}

void LibraryRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

void LibraryRow::setOutline(const QPainterPath &outline)
{
    m_outline = outline;
    update();
}

QSize LibraryRow::sizeHint() const
{
    return QSize(988, rowHeight);
}

QSize LibraryRow::minimumSizeHint() const
{
    return QSize(0, rowHeight);
}

// Columns come from the row's width alone, so rows of equal width line up. Each cell is one pixel
// shorter than the row, leaving the bottom line free for the rule: a 56-point row has 55-point
// cells, and chips 21 high start at (55 - 21) / 2 = 17.
void LibraryRow::placeCells()
{
    const QList<LibraryColumns::Span> cells = LibraryColumns::cells(width());
    const auto cell = [&](LibraryColumns::Cell which) {
        return QRect(qRound(cells[which].x), 0, qRound(cells[which].width), height() - 1);
    };
    m_name->setGeometry(cell(LibraryColumns::name));
    const QRect chips = cell(LibraryColumns::chips);
    const int chipsHeight = m_chips->sizeHint().height();
    m_chips->setGeometry(chips.x(), (chips.height() - chipsHeight) / 2, chips.width(), chipsHeight);
    if (m_views.state) {
        const QRect state = cell(LibraryColumns::state);
        // The state keeps its preferred size but is cut to the cell, so it cannot run into the
        // action. It sits at the cell's leading edge, centred in height.
        const QSize size = m_views.state->sizeHint().boundedTo(state.size());
        m_views.state->setGeometry(QRect(QPoint(state.x(), (state.height() - size.height()) / 2), size));
    }
    m_actionCell->setGeometry(cell(LibraryColumns::action));
    const QRect menu = cell(LibraryColumns::menu);
    // The button's size hint includes an outset band that should not affect centring. The band is
    // taken off, the bare square is centred, and the band is added back. For a hint of 34 with a
    // band of 3, the square is 28; in a cell 40 wide it starts 6 in, and the widget 3 in.
    const QMargins band = KitOutsetItem::margins(*m_menu);
    const QSize square = m_menu->sizeHint().shrunkBy(band);
    const QRect body(
        QPoint(menu.x() + (menu.width() - square.width()) / 2, (menu.height() - square.height()) / 2), square);
    m_menu->setGeometry(body.marginsAdded(band));
}

void LibraryRow::resizeEvent(QResizeEvent *)
{
    placeCells();
}

void LibraryRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An empty outline means no clipping; set as a clip path, it would hide everything painted
    // here.
    if (!m_outline.isEmpty())
        painter.setClipPath(m_outline);
    const QRectF box = rect();
    // Selection wins over hover, so a selected row looks the same under the pointer. The attention
    // bar and the rule come later to lie on top of the fill.
    if (m_item.selected)
        painter.fillRect(box, WorkspaceTheme::selection());
    else if (m_hovering)
        painter.fillRect(box, WorkspaceTheme::hover());
    if (m_item.attention)
        painter.fillRect(QRectF(0, 0, LibraryItemParts::attentionWidth, box.height()), WorkspaceTheme::warnDot());
    // The dashed rule between rows; the kit draws every rule as a solid hairline.
    painter.fillRect(QRectF(0, box.height() - 1, box.width(), 1), WorkspaceTheme::line());
}

void LibraryRow::enterEvent(QEnterEvent *)
{
    setHovering(true);
}

void LibraryRow::leaveEvent(QEvent *)
{
    setHovering(false);
}

void LibraryRow::mousePressEvent(QMouseEvent *event)
{
    // Assigned on every press, so pressing another button while the left one is held cancels the
    // click. Accepting the event keeps it from going on to the parent.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void LibraryRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs both press and release of the left button, with the release inside the row;
    // dragging out before letting go cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset before `open` runs, so the row's own state is settled by then and nothing here touches
    // it afterwards.
    m_pressed = false;
    // A copy: what it runs may give this row another item's description.
    if (const std::function<void()> open = m_item.open; click && open)
        open();
}

} // namespace quenby
