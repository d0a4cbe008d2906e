#include "Shell/Library/LibraryTable.h"

#include "Shell/Kit/KitEdgeOverlay.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryTableHead.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QPainter>
#include <QSet>

#include <algorithm>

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

void LibraryTable::setContent(const QList<QWidget *> &content)
{
    const QSet<QWidget *> kept(content.cbegin(), content.cend());
    for (QWidget *piece : std::as_const(m_content)) {
        if (!kept.contains(piece)) {
            piece->hide();
            piece->deleteLater();
        }
    }
    m_content = content;
    for (QWidget *piece : std::as_const(m_content)) {
        if (piece->parentWidget() != this) {
            piece->setParent(this);
            piece->show();
        }
    }
    m_border->raise();
    place();
    updateGeometry();
}

int LibraryTable::contentHeight(QWidget &piece, int width) const
{
    const int wanted = piece.hasHeightForWidth() ? piece.heightForWidth(width) : piece.sizeHint().height();
    // A piece of fixed height (a head row) keeps it whatever its layout would ask.
    return std::clamp(wanted, piece.minimumHeight(), std::max(piece.minimumHeight(), piece.maximumHeight()));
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
    // A layout holds a fixed-height piece to its size hint: once the table shows at a width
    // of its own, the hint is its height at that width, so rows that wrap in a narrow table
    // are not cut. Until then a widget's width is only Qt's first guess.
    m_hintWidth = isVisible() && width() > 0 ? width() : 988;
    return QSize(988, heightForWidth(m_hintWidth));
}

QSize LibraryTable::minimumSizeHint() const
{
    // Not the height at no width: rows that wrap would ask for a word on every line, and a
    // layout holds the table to at least that.
    return QSize(0, sizeHint().height());
}

void LibraryTable::fitCells()
{
    // One width for every row's state and action cells, wide enough for the widest words.
    qreal state = 0;
    qreal action = 0;
    for (QWidget *piece : std::as_const(m_content)) {
        if (const auto *row = qobject_cast<LibraryRow *>(piece)) {
            const LibraryColumns::Fixed wanted = row->wants();
            state = std::max(state, wanted.state);
            action = std::max(action, wanted.action);
        }
    }
    const LibraryColumns::Fixed fixed = LibraryColumns::fitting(state, action);
    if (m_head)
        m_head->setFixedCells(fixed);
    for (QWidget *piece : std::as_const(m_content)) {
        if (auto *row = qobject_cast<LibraryRow *>(piece))
            row->setFixedCells(fixed);
    }
}

void LibraryTable::place()
{
    fitCells();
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

bool LibraryTable::event(QEvent *event)
{
    // A piece whose height changed asks its parent again: the table is that parent.
    if (event->type() == QEvent::LayoutRequest) {
        place();
        updateGeometry();
    }
    return QWidget::event(event);
}

void LibraryTable::resizeEvent(QResizeEvent *)
{
    place();
    followWidth();
}

void LibraryTable::showEvent(QShowEvent *)
{
    followWidth();
}

void LibraryTable::followWidth()
{
    if (isVisible() && m_hintWidth != width())
        updateGeometry();
}

void LibraryTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(rect(), radius), WorkspaceTheme::surface());
}

} // namespace quenby
