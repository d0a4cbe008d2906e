/*
 * Draws one record of a table, turns the mouse and menu events that fall on it into the callbacks
 * in its props, and gives assistive tools the whole row as a single list item. Cells go into a
 * columns layout in column order, so a cell's index there is also its place in the fit. The
 * trailing view stays out of that layout and is placed by hand; one hit test keeps presses, double
 * clicks and mouse menus over it from the callbacks. A click is carried from press to release by
 * one flag.
 */
#include "Shell/Kit/KitTableRow.h"

#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The 12 at the sides equals KitTable::cellPadding, the space given there for cells and header
// labels alike; the two have to change together.
const QMargins tableCellPadding(12, 10, 12, 10);

// A row reads as one element: what its cells say, selected when it is.
class TableRowAccessible final : public QAccessibleWidget
{
public:
    explicit TableRowAccessible(KitTableRow *row)
        : QAccessibleWidget(row, QAccessible::ListItem)
    { }

    QString text(QAccessible::Text kind) const override
    {
        // Only the name is put together from the cells; every other kind of text stays as Qt gives
        // it.
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        QStringList said;
        const auto *row = static_cast<const KitTableRow *>(widget());
        for (int i = 0; i < row->columns().count(); ++i) {
            // Asks isHidden rather than isVisible, so the cells of a row that is itself not on
            // screen still count.
            QWidget *cell = row->columns().itemAt(i)->widget();
            // A column the table left out says nothing.
            if (!cell || cell->isHidden())
                continue;
            // A name set on the cell wins over the text of a label, and a cell with neither adds
            // no empty entry.
            QString words = cell->accessibleName();
            if (words.isEmpty())
                if (const auto *label = qobject_cast<const QLabel *>(cell))
                    words = label->text();
            if (!words.isEmpty())
                said.append(words);
        }
        return said.join(u", "_s);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<const KitTableRow *>(widget())->props().selected;
        return state;
    }

    // Reporting no children keeps a reader from going through the cells again after the row's name
    // has said them.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

QAccessibleInterface *tableRowFactory(const QString &className, QObject *object)
{
    // The class name must carry its namespace, as the meta-object spells it. This check is also
    // what makes the static_cast below valid; null leaves the object to Qt's other factories.
    if (className != u"quenby::KitTableRow"_s || !object || !object->isWidgetType())
        return nullptr;
    return new TableRowAccessible(static_cast<KitTableRow *>(object));
}

void installTableRowFactory()
{
    // Every row's constructor comes here, but the static's initialiser runs once, so the factory
    // is installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(tableRowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

KitTableRow::KitTableRow(
    const KitColumnsLayout::Widths &widths, const QList<Qt::Alignment> &alignments, Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    installTableRowFactory();
    m_columns = new KitColumnsLayout(widths, this);
    m_columns->setAlignments(alignments);
    m_columns->setPadding(tableCellPadding);
    // The defaults for the text the page puts in the cells; a cell may set its own.
    setFont(WorkspaceFont::font(13));
    // Copied, so that the token holds its own value and does not reach back into the row.
    const bool dim = m_props.dim;
    const KitText::Token text = [dim] { return dim ? WorkspaceTheme::text3() : WorkspaceTheme::ink(); };
    KitText::follow(*this, QPalette::WindowText, text);
    KitText::follow(*this, QPalette::Text, text);
}

void KitTableRow::setSelected(bool selected)
{
    if (m_props.selected == selected)
        return;
    m_props.selected = selected;
    update();
    QAccessible::State changed;
    // The event names which state changed, not its new value: the bit is set on deselecting too,
    // and the value itself is read from state().
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void KitTableRow::addCell(QWidget *cell)
{
    // An empty widget takes the place of a missing cell. Without it, a null for column 1 of 3
    // would put the cell of column 2 at index 1, under the wrong label and fit.
    if (!cell)
        cell = new QWidget;
    m_columns->addWidget(cell);
}

void KitTableRow::setFit(const KitColumnsLayout::Fit &fit)
{
    // The cells stand as the fit last given left them: a row shown again reads no cell.
    if (fit == m_columns->fit())
        return;
    m_columns->setFit(fit);
    for (int i = 0; i < m_columns->count(); ++i) {
        QWidget *cell = m_columns->itemAt(i)->widget();
        // A column past the end of the fit's list counts as shown. An unset property reads as
        // false, so a new cell counts as not left out: shown, it is skipped; left out, it is
        // marked and hidden.
        const bool shown = fit.shown.value(i, true);
        // Only a cell the fit hid is shown again: a cell may be hidden by its own maker.
        if (!cell || shown == !cell->property("kitColumnLeftOut").toBool())
            continue;
        cell->setProperty("kitColumnLeftOut", !shown);
        cell->setVisible(shown);
    }
}

void KitTableRow::setTrailing(QWidget *trailing)
{
    m_trailing = trailing;
    if (!m_trailing)
        return;
    m_trailing->setParent(this);
    // Raised above the cells already in the row, then shown, since setParent leaves a widget
    // hidden.
    m_trailing->raise();
    m_trailing->show();
    placeTrailing();
}

int KitTableRow::heightAt(int width) const
{
    // The trailing view has no say in the height; it is centred in whatever the cells need.
    return m_columns->rowHeight(width);
}

void KitTableRow::setOutline(const QPainterPath &outline)
{
    m_outline = outline;
}

void KitTableRow::setBorderSides(int length)
{
    if (length == m_borderSides)
        return;
    // Only the part below the shorter of the two lengths can look different: going from 40 to 25
    // repaints from 25 down.
    const int from = std::min(length, m_borderSides);
    m_borderSides = length;
    update(QRect(0, from, width(), height() - from));
}

void KitTableRow::placeTrailing()
{
    if (!m_trailing)
        return;
    // In a row 600 wide and 44 high, a view of 24 by 24 lies at x = 600 - 6 - 24 = 570 and y = 10.
    const QSize hint = m_trailing->sizeHint().expandedTo(m_trailing->minimumSizeHint());
    m_trailing->setGeometry(
        QRect(QPoint(width() - trailingInset - hint.width(), (height() - hint.height()) / 2), hint));
}

void KitTableRow::resizeEvent(QResizeEvent *)
{
    placeTrailing();
}

void KitTableRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_props.selected) {
        painter.save();
        // An empty outline means no clipping, and the fill takes the whole row. The save and
        // restore keep the clip off the bar and the rules painted next.
        if (!m_outline.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipPath(m_outline);
        }
        painter.fillRect(rect(), WorkspaceTheme::selected());
        painter.restore();
    }
    if (m_props.attention)
        painter.fillRect(QRect(0, 0, attentionWidth, height()), WorkspaceTheme::warnDot());
    painter.fillRect(QRect(0, height() - 1, width(), 1), WorkspaceTheme::line());
    // The border's straight sides, a point wide along the table's edges: what its stroke
    // covers there, drawn as the stroke would be.
    if (const int sides = std::min(m_borderSides, height()); sides > 0) {
        painter.fillRect(QRect(0, 0, 1, sides), WorkspaceTheme::line());
        painter.fillRect(QRect(width() - 1, 0, 1, sides), WorkspaceTheme::line());
    }
}

bool KitTableRow::onTrailing(const QPoint &position) const
{
    return m_trailing && m_trailing->isVisible() && m_trailing->geometry().contains(position);
}

void KitTableRow::mousePressEvent(QMouseEvent *event)
{
    // A press the trailing view lets through (a plain label, say) still belongs to it.
    m_pressed = event->button() == Qt::LeftButton && !onTrailing(event->position().toPoint());
    event->accept();
}

void KitTableRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs both ends: a left press off the trailing view and a left release inside the
    // row, also off that view. Dragging out of the row before letting go selects nothing.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && !onTrailing(event->position().toPoint());
    // The flag is cleared before the callback runs, so whatever onSelect sets off finds no press
    // still pending.
    m_pressed = false;
    event->accept();
    if (clicked && m_props.onSelect)
        m_props.onSelect();
}

void KitTableRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this in place of the second press. As m_pressed is not set here, the release that
    // follows does not select a second time.
    event->accept();
    if (event->button() != Qt::LeftButton || onTrailing(event->position().toPoint()))
        return;
    if (m_props.onOpen)
        m_props.onOpen();
}

void KitTableRow::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // Only a menu asked for with the mouse is held back over the trailing view; one asked for by
    // keyboard belongs to the row wherever its position falls.
    if (event->reason() == QContextMenuEvent::Mouse && onTrailing(event->pos()))
        return;
    if (m_props.onMenu)
        m_props.onMenu(event->globalPos());
}

} // namespace quenby
