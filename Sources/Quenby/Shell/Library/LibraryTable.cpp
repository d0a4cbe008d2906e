#include "Shell/Library/LibraryTable.h"

#include "Shell/Kit/KitEdgeOverlay.h"

#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitViewport.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryTableHead.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace quenby {

LibraryTable::LibraryTable(QStringList columns, const QList<QWidget *> &content, QWidget *parent)
    : QWidget(parent)
    , m_spare(*this)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (!columns.isEmpty())
        m_head = new LibraryTableHead(std::move(columns), this);
    for (QWidget *piece : content) {
        piece->setParent(this);
        m_places.append({ QString(), piece, nullptr });
    }
    m_content = content;
    // The border lies over the rows, so a row's fill or rule never covers it.
    m_border = new KitEdgeOverlay(
        [this](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            KitShape::strokeInside(painter, QRectF(rect()), LibraryTable::radius, WorkspaceTheme::line());
        },
        this);
}

LibraryTable::~LibraryTable()
{
    KitViewport::unwatch(*this, m_watched);
}

void LibraryTable::setContent(const QList<QWidget *> &content)
{
    QList<Slot> places;
    places.reserve(content.size());
    for (QWidget *piece : content)
        places.append({ QString(), piece });
    setSlots(places, {}, 0);
}

void LibraryTable::setSlots(const QList<Slot> &places, RowMaker make, int rowHeight, RowReuse reuse)
{
    if (!reuse)
        m_spare.clear();
    m_reuse = std::move(reuse);
    QSet<QWidget *> kept;
    QList<Place> next;
    next.reserve(places.size());
    QSet<QWidget *> rowsKept;
    for (const Slot &slot : places) {
        if (slot.piece) {
            kept.insert(slot.piece);
            next.append({ QString(), slot.piece, nullptr });
            continue;
        }
        QWidget *row = m_rows.isEmpty() ? nullptr : m_rows.value(slot.key);
        if (row)
            rowsKept.insert(row);
        next.append({ slot.key, nullptr, row });
    }
    for (const Place &place : std::as_const(m_places)) {
        if (place.piece && !kept.contains(place.piece)) {
            place.piece->hide();
            place.piece->deleteLater();
        }
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (rowsKept.contains(it.value())) {
            ++it;
            continue;
        }
        setAside(it.key(), it.value());
        it = m_rows.erase(it);
    }
    m_places = std::move(next);
    m_heightWidth = -1;
    m_make = std::move(make);
    m_rowHeight = rowHeight;
    for (const Place &place : std::as_const(m_places)) {
        if (place.piece && place.piece->parentWidget() != this) {
            place.piece->setParent(this);
            place.piece->show();
        }
    }
    m_border->raise();
    place();
    updateGeometry();
}

void LibraryTable::remake(const QString &key)
{
    QWidget *row = m_rows.take(key);
    if (!row)
        return;
    for (Place &place : m_places) {
        if (place.row == row)
            place.row = nullptr;
    }
    m_heightWidth = -1;
    letGo(row);
}

void LibraryTable::refill()
{
    place();
}

void LibraryTable::setAside(const QString &key, QWidget *row)
{
    m_content.removeAll(row);
    if (!m_reuse || !m_spare.keep(key, row))
        letGo(row);
}

QWidget *LibraryTable::rowFor(const QString &key)
{
    // A row the page cannot show as this key's (a view of another kind) waits for another.
    if (QWidget *spare = m_spare.take(key, m_reuse))
        return spare;
    QWidget *row = m_make(key);
    if (row) {
        ++m_rowsMade;
        row->setParent(this);
    }
    return row;
}

void LibraryTable::letGo(QWidget *row)
{
    // Later: the change may come from a click on this very row's button, still running.
    row->hide();
    row->deleteLater();
    m_content.removeAll(row);
}

int LibraryTable::contentHeight(QWidget &piece, int width) const
{
    const int wanted = piece.hasHeightForWidth() ? piece.heightForWidth(width) : piece.sizeHint().height();
    // A piece of fixed height (a head row) keeps it whatever its layout would ask.
    return std::clamp(wanted, piece.minimumHeight(), std::max(piece.minimumHeight(), piece.maximumHeight()));
}

int LibraryTable::estimate(int width) const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    // Rows of one kind are alike: one made tells what the others will take.
    for (QWidget *row : m_rows)
        return contentHeight(*row, width);
    return LibraryRow::rowHeight;
}

int LibraryTable::placeHeight(const Place &place, int width, int estimate) const
{
    if (QWidget *shown = place.piece ? place.piece : place.row)
        return contentHeight(*shown, width);
    return estimate;
}

bool LibraryTable::hasHeightForWidth() const
{
    return true;
}

int LibraryTable::heightForWidth(int width) const
{
    if (width == m_heightWidth)
        return m_height;
    int height = m_head ? LibraryTableHead::headHeight : 0;
    const int unmade = estimate(width);
    for (const Place &place : m_places)
        height += placeHeight(place, width, unmade);
    // The last row's rule lies one point below the box and is cut away with it.
    m_heightWidth = width;
    m_height = m_places.isEmpty() ? height : height - 1;
    return m_height;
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

void LibraryTable::place()
{
    // Making a row may lay its parent out again, which asks for a placing of its own.
    if (m_placing)
        return;
    m_placing = true;
    const int w = width();
    const int top = m_head ? LibraryTableHead::headHeight : 0;
    if (m_head)
        m_head->setGeometry(0, 0, w, LibraryTableHead::headHeight);

    if (m_make) {
        // The rows in view (and a view beyond it either way) are made; those far off let go.
        const KitViewport::Reach reach(KitViewport::shownArea(*this), std::exchange(m_aheadNow, false));
        bool aheadWanted = false;
        int unmade = estimate(w);
        bool madeAny = false;
        int y = top;
        for (Place &place : m_places) {
            const int h = placeHeight(place, w, unmade);
            if (!place.piece && !place.row && reach.makes(y, h)) {
                if (QWidget *row = rowFor(place.key)) {
                    m_rows.insert(place.key, row);
                    place.row = row;
                    madeAny = true;
                    unmade = estimate(w);
                }
            } else if (!place.piece && !place.row && reach.later(y, h)) {
                aheadWanted = true;
            } else if (place.row && !reach.keeps(y, h)) {
                m_rows.remove(place.key);
                setAside(place.key, place.row);
                place.row = nullptr;
            }
            y += placeHeight(place, w, unmade);
        }
        if (madeAny)
            m_border->raise();
        if (aheadWanted && !m_aheadQueued) {
            m_aheadQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_aheadQueued = false;
                m_aheadNow = true;
                place();
            });
        }
    }

    m_content.clear();
    for (const Place &place : std::as_const(m_places)) {
        if (QWidget *shown = place.piece ? place.piece : place.row)
            m_content.append(shown);
    }
    const QPainterPath outline = KitShape::roundedRect(rect(), radius);
    const int unmade = estimate(w);
    int y = top;
    for (const Place &place : std::as_const(m_places)) {
        const int h = placeHeight(place, w, unmade);
        if (QWidget *shown = place.piece ? place.piece : place.row) {
            shown->setGeometry(0, y, w, h);
            if (auto *row = qobject_cast<LibraryRow *>(shown))
                row->setOutline(outline.translated(0, -y));
            if (!place.piece && shown->isHidden())
                shown->show();
        }
        y += h;
    }
    // What the walk just summed is the height at this width.
    m_heightWidth = w;
    m_height = m_places.isEmpty() ? y : y - 1;
    m_placing = false;
}

bool LibraryTable::eventFilter(QObject *watched, QEvent *event)
{
    if (m_make && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible()) {
        const int before = heightForWidth(width());
        place();
        if (heightForWidth(width()) != before)
            updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

bool LibraryTable::event(QEvent *event)
{
    // Moved by its parent's layout: other rows may lie in view now.
    if (event->type() == QEvent::Move && m_make)
        place();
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
    if (m_make) {
        KitViewport::watchAncestors(*this, m_watched);
        place();
    }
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
