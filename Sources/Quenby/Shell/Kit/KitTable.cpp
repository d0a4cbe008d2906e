#include "Shell/Kit/KitTable.h"

#include "Shell/Kit/KitMenus.h"
#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitNarrowScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitTableRow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace quenby {
namespace {

QFont tableHeadFont()
{
    return WorkspaceFont::font(12.5, QFont::Medium);
}

// How far beyond the viewport, above and below, rows keep their widgets: a scroll of a few
// rows a frame then builds only the rows that come into reach.
int tableReach(int viewport)
{
    return std::max(viewport / 2, 240);
}

// The band a table that lies in a scroll area not laid out yet builds: about one window.
constexpr int tableFirstBand = 1200;

// How many rows a change builds at once, those beyond the viewport with those in it, rather
// than the rows beyond after its frame: a keystroke in a search brings a screen of new rows
// each time, and its frame costs the rows it shows.
constexpr qsizetype tableAtOnce = 8;

// How many rows of records gone from the list a table keeps aside: a few screens.
constexpr qsizetype tableAside = 96;

// One header label: the title in label case, on one line, shortened at its end when its
// slot is too narrow for it.
class TableHeadLabel final : public QWidget
{
public:
    explicit TableHeadLabel(QString title, Qt::Alignment alignment)
        : m_title(std::move(title))
        , m_alignment(alignment)
    {
        setFont(tableHeadFont());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(m_title);
    }

    QSize sizeHint() const override { return QSize(fontMetrics().horizontalAdvance(m_title), fontMetrics().height()); }
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

    [[nodiscard]] bool elided() const { return fontMetrics().horizontalAdvance(m_title) > width(); }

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
        m_layout = new KitColumnsLayout(widths, this);
        m_layout->setAlignments(alignments);
        m_layout->setPadding(QMargins(KitTable::cellPadding, 0, KitTable::cellPadding, 0));
        for (const KitTable::Column &column : columns)
            m_layout->addWidget(new TableHeadLabel(labelCase(column.title), column.alignment));
    }

    void setOutline(const QPainterPath &outline) { m_outline = outline; }

    void setFit(const KitColumnsLayout::Fit &fit)
    {
        m_layout->setFit(fit);
        for (int i = 0; i < m_layout->count(); ++i) {
            if (QWidget *label = m_layout->itemAt(i)->widget())
                label->setVisible(fit.shown.value(i, true));
        }
    }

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
    KitColumnsLayout *m_layout = nullptr;
    QPainterPath m_outline;
};

// The border lies over the rows, so a row's fill or rule never covers it. Over the header and
// under the bottom corners it is a layer of its own; down the rows' sides each row draws it
// (see KitTableRow::setBorderSides), so nothing lies over the rows' layer and what shows of it
// can be moved as pixels.
constexpr int tableCornerReach = KitTable::radius + 2;

class TableEdge final : public QWidget
{
public:
    explicit TableEdge(QWidget *body)
        : QWidget(body)
        , m_body(body)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        KitDecoration::hide(*this);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn in the body's coordinates, the whole outline held to the part asked for: every
        // piece draws the same pixels the one outline would there.
        const QRectF asked(event->rect().translated(pos()));
        painter.translate(-pos());
        painter.setClipRect(asked);
        KitShape::strokeInside(painter,
            KitShape::withinBand(QRectF(m_body->rect()), KitTable::radius, asked.top(), asked.bottom()),
            KitTable::radius, WorkspaceTheme::line());
    }

private:
    QWidget *m_body = nullptr;
};

// Where a table's rows wait while aside: hidden, in the table's window but outside the table,
// so what the table holds is what it shows. A widget taken out of its window costs a walk of
// the window's whole focus chain (Qt splits the chain widget by widget), one moved within the
// window does not: a keystroke that hides and shows a screen of rows pays that for none.
class TableAsideHolder final : public QWidget
{
public:
    TableAsideHolder(QWidget *window, std::function<void(QWidget *)> gone)
        : QWidget(window)
        , m_gone(std::move(gone))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    ~TableAsideHolder() override
    {
        // Before its rows go with it.
        if (m_gone)
            m_gone(this);
    }

    void forget() { m_gone = nullptr; }

private:
    std::function<void(QWidget *)> m_gone;
};

bool sameColumns(const QList<KitTable::Column> &a, const QList<KitTable::Column> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].title != b[i].title || a[i].width != b[i].width || a[i].alignment != b[i].alignment)
            return false;
    }
    return true;
}

} // namespace

// The surface and its rows, stacked without spacing and pulled in by a point at the bottom
// so the last row's rule falls outside and the border alone closes the table. Only the rows
// with widgets are children (of `rows`, the layer under the header); the others are their
// places in `tops`.
class KitTable::Body final : public QWidget
{
public:
    explicit Body(KitTable *table)
        : QWidget(nullptr)
        , table(table)
    {
        // A table grows and shrinks at its bottom: only what that uncovers, and the corners
        // that move with it, are painted again.
        setAttribute(Qt::WA_StaticContents);
    }

    KitTable *table = nullptr;
    TableHeader *header = nullptr;
    QWidget *rows = nullptr;
    QHash<QString, KitTableRow *> built;
    // Rows of records that left the list, hidden and kept a while, oldest first: a record
    // that comes back unchanged (a search taken back, a filter undone) shows its row again
    // without building it. Out of the table while aside, so what the table holds is what it
    // shows; owned here.
    QHash<QString, KitTableRow *> aside;
    QStringList asideOrder;

    ~Body() override { qDeleteAll(aside); }
    // The built row of each record by position, null where there is none.
    QList<KitTableRow *> at;
    // Where each record's row starts, and where the last one ends, in the body.
    QList<int> tops;
    // The border's pieces over the header and under the bottom corners.
    std::array<QWidget *, 2> edges {};

    void place()
    {
        const int w = width();
        const int h = height();
        const QPainterPath outline = KitShape::roundedRect(QRectF(0, 0, w, h), KitTable::radius);
        header->setGeometry(0, 0, w, KitTable::headerHeight);
        header->setOutline(outline);
        tops.resize(at.size() + 1);
        int y = KitTable::headerHeight;
        // The heights of the first few shapes, read once: a list of thousands looks each
        // shape up once rather than at every place.
        std::array<int, 4> shaped;
        shaped.fill(-1);
        for (qsizetype i = 0; i < at.size(); ++i) {
            tops[i] = y;
            if (const KitTableRow *row = at.at(i)) {
                y += row->heightAt(w);
                continue;
            }
            const int shape = table->m_shapes.value(i);
            if (shape < 0 || shape >= int(shaped.size())) {
                y += table->shapeHeight(shape, w);
                continue;
            }
            int &known = shaped[size_t(shape)];
            if (known < 0)
                known = table->shapeHeight(shape, w);
            y += known;
        }
        tops[at.size()] = y;
        // The body's height at this width is worked out: the layouts that ask next read it.
        table->keepHeight(w, y - 1);
        // Before anything else moves or marks the layer for painting, which would leave its
        // pixels nothing to move.
        shiftRows();
        const int head = std::min(KitTable::headerHeight, h);
        const int corners = std::max(head, h - tableCornerReach);
        for (qsizetype i = 0; i < at.size(); ++i) {
            KitTableRow *row = at.at(i);
            if (!row)
                continue;
            const int height = tops[i + 1] - tops[i];
            row->setGeometry(0, tops[i] - KitTable::headerHeight, w, height);
            row->setOutline(outline.translated(0, -tops[i]));
            row->setBorderSides(std::clamp(corners - tops[i], 0, height));
        }
        rows->setGeometry(0, KitTable::headerHeight, w, std::max(h - KitTable::headerHeight, 0));
        edges[0]->setGeometry(0, 0, w, head);
        edges[1]->setGeometry(0, corners, w, h - corners);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Of the pixels the body keeps, those of its corners moved with the edge they round,
        // and a wider body moves its whole right side.
        if (event->oldSize().width() != width()) {
            update();
        } else if (const int was = event->oldSize().height(); was != height()) {
            update(QRect(
                0, std::min(was, height()) - tableCornerReach, width(), std::abs(was - height()) + tableCornerReach));
        }
        place();
        table->reach(true);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The body is as tall as all its records: only the band asked for is filled.
        const QRect asked = event->rect();
        painter.fillPath(KitShape::roundedRect(KitShape::withinBand(QRectF(rect()), KitTable::radius, asked.top(),
                                                   asked.top() + asked.height()),
                             KitTable::radius),
            WorkspaceTheme::surface());
    }

private:
    // A row come or gone moves every row after it by its height, and a scroll of thousands of
    // rows paints them all again. When more of the built rows move by one distance than stay,
    // what shows of the layer moves by it as pixels, its rows with it, and only what that
    // uncovers is painted; the rows that were to stay then go back, painted as rows that
    // moved. Everything in the layer but its rows is the same all the way down (the surface;
    // the bottom corners lie over it, and Qt paints again what lies over what it moves), so
    // it may be taken as opaque for the move: Qt moves pixels only of a widget it is told
    // paints all of itself.
    void shiftRows()
    {
        if (!rows->isVisible())
            return;
        QHash<int, int> moves;
        int staying = 0;
        for (qsizetype i = 0; i < at.size(); ++i) {
            const KitTableRow *row = at.at(i);
            // A row of another height is painted again whatever moves it.
            if (!row || row->height() != tops[i + 1] - tops[i])
                continue;
            if (const int by = tops[i] - KitTable::headerHeight - row->y(); by != 0)
                ++moves[by];
            else
                ++staying;
        }
        int by = 0;
        int most = staying;
        for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                by = it.key();
            }
        }
        if (by == 0)
            return;
        rows->setAttribute(Qt::WA_OpaquePaintEvent);
        rows->scroll(0, by);
        rows->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
};

KitTable::KitTable(Props props, QWidget *parent)
    : QWidget(parent)
{
    // Its height follows the width (a narrow table adds the sideways scroll bar).
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_StaticContents);
    setProps(std::move(props));
}

KitTable::~KitTable()
{
    if (m_asideHolder) {
        // The rows aside go with the table; the holder's own, now.
        asideHolderGone(m_asideHolder);
        static_cast<TableAsideHolder *>(m_asideHolder.data())->forget();
        delete m_asideHolder.data();
    }
}

QWidget *KitTable::asideHolder()
{
    QWidget *home = window();
    if (home == this)
        return nullptr;
    if (m_asideHolder && m_asideHolder->parentWidget() == home)
        return m_asideHolder;
    if (m_asideHolder) {
        // Another window: the rows aside leave the old one, and its holder goes.
        QWidget *old = m_asideHolder;
        for (KitTableRow *row : std::as_const(m_body->aside)) {
            if (row->parentWidget() == old)
                row->setParent(nullptr);
        }
        static_cast<TableAsideHolder *>(old)->forget();
        delete old;
    }
    const QPointer<KitTable> table(this);
    m_asideHolder = new TableAsideHolder(home, [table](QWidget *holder) {
        if (table)
            table->asideHolderGone(holder);
    });
    return m_asideHolder;
}

void KitTable::asideHolderGone(QWidget *holder)
{
    if (!m_body)
        return;
    for (auto it = m_body->aside.begin(); it != m_body->aside.end();) {
        if (it.value()->parentWidget() != holder) {
            ++it;
            continue;
        }
        m_body->asideOrder.removeOne(it.key());
        it = m_body->aside.erase(it);
    }
}

void KitTable::park(KitTableRow *row)
{
    row->hide();
    row->setParent(asideHolder());
}

void KitTable::setProps(Props props)
{
    m_props = std::move(props);
    build(false);
}

void KitTable::update(Props props, const QSet<QString> &changed)
{
    if (!m_body || !sameColumns(m_props.columns, props.columns)) {
        setProps(std::move(props));
        return;
    }
    // The same records in the same order (shared, as a rule, so this compares pointers): the
    // places stand, and only the changed records may have changed shape.
    // A record listed twice takes the whole way: its other places would keep their old shape.
    const bool samePlaces = props.rows == m_props.rows && m_index.size() == m_props.rows.size();
    m_props = std::move(props);
    if (samePlaces) {
        for (const QString &id : changed) {
            if (const int at = m_index.value(id, -1); at >= 0)
                m_shapes[at] = m_props.shape ? m_props.shape(at) : 0;
        }
        forgetHeights();
    } else {
        index();
    }
    // A row stays when its record is still listed and unchanged, and its own looks too. The
    // others go once the rows that stay are in their places: a row hidden marks its place for
    // painting, which would keep the rows after it from moving as pixels.
    QList<KitTableRow *> gone;
    QList<KitTableRow *> leaving;
    // A record listed and changed has a row aside no longer.
    for (const QString &id : changed) {
        if (m_index.contains(id))
            dropAside(id);
    }
    for (auto it = m_body->built.begin(); it != m_body->built.end();) {
        const int at = m_index.value(it.key(), -1);
        KitTableRow *row = it.value();
        if (at < 0) {
            // Its record left the list: the row reads as it was last shown, as it will when
            // that record comes back unchanged.
            dropAside(it.key());
            m_body->aside.insert(it.key(), row);
            m_body->asideOrder.append(it.key());
            leaving.append(row);
            it = m_body->built.erase(it);
            continue;
        }
        const bool dim = m_props.dim && m_props.dim(at);
        const bool attention = m_props.attention && m_props.attention(at);
        if (changed.contains(it.key()) || row->props().dim != dim || row->props().attention != attention) {
            gone.append(row);
            it = m_body->built.erase(it);
            continue;
        }
        row->setSelected(m_props.selected && *m_props.selected == it.key());
        ++it;
    }
    m_body->at = QList<KitTableRow *>(m_props.rows.size(), nullptr);
    for (auto it = m_body->built.cbegin(); it != m_body->built.cend(); ++it)
        m_body->at[m_index.value(it.key())] = it.value();
    m_narrow->setMinWidth(minimumTableWidth());
    applyFit(width());
    // Only a table whose height changed asks its page for another layout.
    const int was = m_body->tops.isEmpty() ? -1 : m_body->tops.last();
    m_body->place();
    for (KitTableRow *row : std::as_const(gone))
        drop(row);
    for (KitTableRow *row : std::as_const(leaving))
        park(row);
    trimAside();
    reach(true);
    if (m_body->tops.last() != was) {
        // The layout holding the table answers in a pass of its own, and only then asks the
        // one above it. Told first, that one gives the holder its new height in the same
        // pass, before the holder places the table in it: the table neither shows a pass
        // late at its new height nor moves for a pass inside a holder not resized yet.
        if (QWidget *holder = parentWidget())
            holder->updateGeometry();
        updateGeometry();
    }
}

KitColumnsLayout::Widths KitTable::widths() const
{
    KitColumnsLayout::Widths found;
    found.reserve(m_props.columns.size());
    for (const Column &column : m_props.columns)
        found.append(column.width);
    return found;
}

KitColumnsLayout::Fit KitTable::fitAt(int) const
{
    KitColumnsLayout::Fit fit;
    const qsizetype count = m_props.columns.size();
    fit.shown = QList<bool>(count, true);
    fit.floors = QList<qreal>(count, 0);
    fit.wants = QList<qreal>(count, 0);
    return fit;
}

int KitTable::minimumTableWidth() const
{
    return KitColumnsLayout::minimum(widths());
}

void KitTable::index()
{
    m_index.clear();
    m_index.reserve(m_props.rows.size());
    m_shapes.resize(m_props.rows.size());
    forgetHeights();
    // Backwards, so the first place of an identity listed twice is the one its row takes.
    for (int i = int(m_props.rows.size()) - 1; i >= 0; --i) {
        m_index.insert(m_props.rows.at(i), i);
        m_shapes[i] = m_props.shape ? m_props.shape(i) : 0;
    }
}

void KitTable::build(bool)
{
    const KitColumnsLayout::Widths columnWidths = widths();
    QList<Qt::Alignment> alignments;
    for (const Column &column : m_props.columns)
        alignments.append(column.alignment);
    m_fit = fitAt(std::max(width(), minimumTableWidth()));
    m_shapeHeights.clear();
    m_shapeWidth = -1;

    auto *body = new Body(this);
    body->header = new TableHeader(m_props.columns, columnWidths, alignments, body);
    body->header->setFit(m_fit);
    body->rows = new QWidget(body);
    body->rows->setAttribute(Qt::WA_StaticContents);
    // Made last, so they lie over the header and the rows.
    for (QWidget *&edge : body->edges)
        edge = new TableEdge(body);

    // A page commonly answers a click by handing the table new props, from inside the
    // clicked row's own event handler: the old rows go once that handler has returned.
    if (m_narrow) {
        // The rows the old body kept aside go too, once whatever runs has returned.
        for (KitTableRow *row : std::as_const(m_body->aside))
            row->deleteLater();
        m_body->aside.clear();
        m_body->asideOrder.clear();
        m_narrow->hide();
        // Out of the table at once, so what the table holds is what it shows.
        m_narrow->setParent(nullptr);
        m_narrow->deleteLater();
    }
    m_body = body;
    index();
    body->at = QList<KitTableRow *>(m_props.rows.size(), nullptr);
    m_narrow = kitScrollsWhenNarrow(body, minimumTableWidth(), this);
    // What holds the body paints nothing of its own: as the table grows or shrinks at its
    // bottom, what lies above keeps its pixels.
    for (QWidget *holder : { static_cast<QWidget *>(m_narrow), static_cast<QWidget *>(m_narrow->scrollArea()),
             m_narrow->scrollArea()->viewport() })
        holder->setAttribute(Qt::WA_StaticContents);
    m_narrow->show();
    updateGeometry();
    if (isVisible() || width() > 0)
        resizeEvent(nullptr);
    else
        reach();
}

KitTableRow *KitTable::makeRow(int index, bool shown)
{
    const QString id = m_props.rows.at(index);
    KitTableRow::Props rowProps;
    rowProps.selected = m_props.selected && *m_props.selected == id;
    rowProps.dim = m_props.dim && m_props.dim(index);
    rowProps.attention = m_props.attention && m_props.attention(index);
    // The row asks the table for the action of the moment and the record's place then: a row
    // outlives the props it was built with when its record did not change.
    const QPointer<KitTable> table(this);
    rowProps.onSelect = [table, id] {
        if (table)
            table->run(id, &Props::onSelect);
    };
    rowProps.onOpen = [table, id] {
        if (table)
            table->run(id, &Props::onOpen);
    };
    rowProps.onMenu = [table, id](const QPoint &at) {
        if (table)
            table->showMenu(id, at);
    };
    QList<Qt::Alignment> alignments;
    for (const Column &column : m_props.columns)
        alignments.append(column.alignment);
    auto *row = new KitTableRow(widths(), alignments, std::move(rowProps), m_body->rows);
    for (int column = 0; column < m_props.columns.size(); ++column)
        row->addCell(m_props.cell ? m_props.cell(index, column) : nullptr);
    row->setFit(m_fit);
    if (m_props.trailing)
        row->setTrailing(m_props.trailing(index));
    if (shown) {
        // In its place before it shows: a row that showed where a new widget starts and then
        // moved would mark the header and that corner for painting as well as its own place.
        if (index + 1 < m_body->tops.size()) {
            const int top = m_body->tops.at(index) - headerHeight;
            row->setGeometry(0, top, m_body->width(), row->heightAt(m_body->width()));
        }
        row->show();
    }
    return row;
}

void KitTable::putAside(const QString &id, KitTableRow *row)
{
    dropAside(id);
    park(row);
    m_body->aside.insert(id, row);
    m_body->asideOrder.append(id);
}

void KitTable::trimAside()
{
    while (m_body->asideOrder.size() > tableAside)
        dropAside(m_body->asideOrder.first());
}

void KitTable::dropAside(const QString &id)
{
    KitTableRow *row = m_body->aside.take(id);
    if (!row)
        return;
    m_body->asideOrder.removeOne(id);
    drop(row);
}

KitTableRow *KitTable::takeAside(int index)
{
    const QString &id = m_props.rows.at(index);
    KitTableRow *row = m_body->aside.value(id);
    if (!row)
        return nullptr;
    const bool dim = m_props.dim && m_props.dim(index);
    const bool attention = m_props.attention && m_props.attention(index);
    if (row->props().dim != dim || row->props().attention != attention) {
        dropAside(id);
        return nullptr;
    }
    m_body->aside.remove(id);
    m_body->asideOrder.removeOne(id);
    row->setParent(m_body->rows);
    row->setFit(m_fit);
    row->setSelected(m_props.selected && *m_props.selected == id);
    // In its place before it shows, as a row just made.
    if (index + 1 < m_body->tops.size())
        row->setGeometry(0, m_body->tops.at(index) - headerHeight, m_body->width(), row->heightAt(m_body->width()));
    row->show();
    return row;
}

void KitTable::drop(KitTableRow *row)
{
    // It may be the row whose click brought this about: it goes once that has returned, and
    // leaves the table at once, so what the table holds is what it shows.
    if (!m_asideHolder || row->parentWidget() != m_asideHolder)
        park(row);
    row->deleteLater();
}

void KitTable::run(const QString &id, std::function<void(int)> Props::*action)
{
    // A copy: the action may hand the table new props, which must not pull it from under
    // itself.
    const std::function<void(int)> chosen = m_props.*action;
    const int at = m_index.value(id, -1);
    if (chosen && at >= 0)
        chosen(at);
}

void KitTable::setSelected(std::optional<QString> selected)
{
    m_props.selected = std::move(selected);
    for (auto it = m_body->built.cbegin(); it != m_body->built.cend(); ++it)
        it.value()->setSelected(m_props.selected && *m_props.selected == it.key());
}

int KitTable::shapeHeight(int shape, int width) const
{
    if (width != m_shapeWidth) {
        m_shapeHeights.clear();
        m_shapeWidth = width;
    }
    if (const auto found = m_shapeHeights.constFind(shape); found != m_shapeHeights.cend())
        return found.value();
    int height = -1;
    for (qsizetype i = 0; i < m_body->at.size() && height < 0; ++i) {
        if (m_body->at.at(i) && m_shapes.value(i) == shape)
            height = m_body->at.at(i)->heightAt(width);
    }
    if (height < 0) {
        // No row of the shape has widgets: one is built to be measured, and goes at once.
        const qsizetype first = m_shapes.indexOf(shape);
        if (first < 0)
            return 0;
        KitTableRow *probe = const_cast<KitTable *>(this)->makeRow(int(first), false);
        height = probe->heightAt(width);
        delete probe;
    }
    m_shapeHeights.insert(shape, height);
    return height;
}

int KitTable::heightOf(int index, int width) const
{
    if (KitTableRow *row = m_body->at.value(index))
        return row->heightAt(width);
    return shapeHeight(m_shapes.value(index), width);
}

void KitTable::forgetHeights() const
{
    m_cachedWidth = -1;
    m_heightsAt.fill({ -1, 0 });
}

void KitTable::keepHeight(int width, int height) const
{
    if (m_cachedWidth >= 0 && m_cachedWidth != width) {
        m_heightsAt[1] = m_heightsAt[0];
        m_heightsAt[0] = { m_cachedWidth, m_cachedHeight };
    }
    m_cachedWidth = width;
    m_cachedHeight = height;
}

int KitTable::bodyHeight(int width) const
{
    const int at = std::max(width, minimumTableWidth());
    if (at == m_cachedWidth)
        return m_cachedHeight;
    for (const auto &[known, height] : m_heightsAt) {
        if (known == at)
            return height;
    }
    // Built rows by their own height, the others by their shape's, counted: a list of
    // thousands reads each place's shape and measures only the rows that have widgets.
    int height = headerHeight;
    std::array<qsizetype, 4> few {};
    QHash<int, qsizetype> more;
    for (qsizetype i = 0; i < m_body->at.size(); ++i) {
        if (const KitTableRow *row = m_body->at.at(i)) {
            height += row->heightAt(at);
            continue;
        }
        const int shape = m_shapes.value(i);
        if (shape >= 0 && shape < int(few.size()))
            ++few[size_t(shape)];
        else
            ++more[shape];
    }
    for (size_t shape = 0; shape < few.size(); ++shape) {
        if (few[shape] > 0)
            height += int(few[shape]) * shapeHeight(int(shape), at);
    }
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        height += int(it.value()) * shapeHeight(it.key(), at);
    keepHeight(at, height - 1);
    return m_cachedHeight;
}

int KitTable::rowCount() const
{
    return int(m_props.rows.size());
}

KitTableRow *KitTable::row(int index) const
{
    return m_body->at.value(index);
}

int KitTable::builtRowCount() const
{
    return int(m_body->built.size());
}

QRect KitTable::rowRect(int index) const
{
    if (index < 0 || index + 1 >= m_body->tops.size())
        return {};
    const QPoint origin = m_body->mapTo(this, QPoint(0, 0));
    return QRect(origin.x(), origin.y() + m_body->tops.at(index), m_body->width(),
        m_body->tops.at(index + 1) - m_body->tops.at(index));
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

void KitTable::applyFit(int width)
{
    const KitColumnsLayout::Fit fit = fitAt(std::max(width, minimumTableWidth()));
    if (fit == m_fit)
        return;
    m_fit = fit;
    m_shapeHeights.clear();
    forgetHeights();
    m_body->header->setFit(m_fit);
    for (KitTableRow *row : std::as_const(m_body->built))
        row->setFit(m_fit);
}

void KitTable::resizeEvent(QResizeEvent *)
{
    applyFit(width());
    // The narrow scroll sizes the body to its viewport: exactly the body's height here.
    m_narrow->setGeometry(rect());
    reach(true);
}

void KitTable::moveEvent(QMoveEvent *)
{
    // Banners above the table come and go: what lies in the viewport moves with it.
    reach(true);
}

void KitTable::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchScroller();
    reach();
}

bool KitTable::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        watchScroller();
        reach();
    }
    return QWidget::event(event);
}

bool KitTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrollerViewport && event->type() == QEvent::Resize)
        reach();
    return QWidget::eventFilter(watched, event);
}

void KitTable::watchScroller()
{
    QAbstractScrollArea *found = nullptr;
    for (QWidget *up = parentWidget(); up && !found; up = up->parentWidget())
        found = qobject_cast<QAbstractScrollArea *>(up);
    if (found == m_scroller)
        return;
    if (m_scrollerViewport)
        m_scrollerViewport->removeEventFilter(this);
    m_scroller = found;
    m_scrollerViewport = found ? found->viewport() : nullptr;
    disconnect(m_scrolling);
    if (!found)
        return;
    m_scrollerViewport->installEventFilter(this);
    m_scrolling = connect(found->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { reach(); });
}

void KitTable::reach(bool inView)
{
    if (!m_body || m_reaching)
        return;
    watchScroller();
    // Standing alone every row is built; in a scroll area, the rows near its viewport.
    int top = 0;
    int bottom = std::numeric_limits<int>::max();
    // The viewport itself, in the body; the whole band where there is none.
    int seenTop = top;
    int seenBottom = bottom;
    if (m_scroller && m_scrollerViewport && m_scrollerViewport->isAncestorOf(m_body)) {
        const int seen = m_scrollerViewport->height();
        if (seen > 0) {
            const int origin = m_body->mapFrom(m_scrollerViewport, QPoint(0, 0)).y();
            top = origin - tableReach(seen);
            bottom = origin + seen + tableReach(seen);
            seenTop = origin;
            seenBottom = origin + seen;
        } else {
            bottom = tableFirstBand;
            seenBottom = bottom;
        }
    }
    m_reaching = true;
    if (m_body->tops.size() != m_body->at.size() + 1)
        m_body->place();
    const QList<int> &tops = m_body->tops;
    const qsizetype count = m_body->at.size();
    // The first row that ends below `y`, and the first that starts at or below it.
    const auto endsBelow = [&tops](int y) { return std::upper_bound(tops.cbegin() + 1, tops.cend(), y) - tops.cbegin() - 1; };
    const auto startsFrom = [&tops](int y) { return std::lower_bound(tops.cbegin(), tops.cend() - 1, y) - tops.cbegin(); };
    const qsizetype first = endsBelow(top);
    const qsizetype last = startsFrom(bottom);
    bool changed = false;
    for (auto it = m_body->built.begin(); it != m_body->built.end();) {
        const int at = m_index.value(it.key(), -1);
        if (at >= first && at < last) {
            ++it;
            continue;
        }
        if (at >= 0)
            m_body->at[at] = nullptr;
        // Still listed, far from view: aside, as it reads when it comes near again unchanged
        // (a scroll back, a sort changed back).
        putAside(it.key(), it.value());
        it = m_body->built.erase(it);
        changed = true;
    }
    // The places that need a row, and of them those beyond the viewport.
    const auto needs = [&](qsizetype i) { return !m_body->at.at(i) && m_index.value(m_props.rows.at(i)) == i; };
    qsizetype buildFirst = std::max<qsizetype>(first, 0);
    qsizetype buildLast = std::min(last, count);
    if (inView) {
        const qsizetype viewFirst = std::max(buildFirst, endsBelow(seenTop));
        const qsizetype viewLast = std::min(buildLast, startsFrom(seenBottom));
        qsizetype beyond = 0;
        qsizetype seenNeeded = 0;
        for (qsizetype i = buildFirst; i < buildLast; ++i) {
            if (!needs(i))
                continue;
            if (i < viewFirst || i >= viewLast)
                ++beyond;
            else
                ++seenNeeded;
        }
        // Once put off, the rows beyond wait for the loop to be idle, however few are left.
        const bool waiting = m_reachLater && m_reachLater->isActive();
        if (beyond > 0 && (waiting || beyond + seenNeeded > tableAtOnce)) {
            buildFirst = viewFirst;
            buildLast = std::max(viewFirst, viewLast);
            if (!m_reachLater) {
                m_reachLater = new QTimer(this);
                m_reachLater->setSingleShot(true);
                m_reachLater->setInterval(0);
                connect(m_reachLater, &QTimer::timeout, this, [this] { reach(); });
            }
            m_reachLater->start();
        }
    }
    for (qsizetype i = buildFirst; i < buildLast; ++i) {
        // A record listed twice has its row at its first place only.
        if (!needs(i))
            continue;
        KitTableRow *row = takeAside(int(i));
        if (!row)
            row = makeRow(int(i));
        m_body->at[i] = row;
        m_body->built.insert(m_props.rows.at(i), row);
        changed = true;
    }
    if (changed) {
        forgetHeights();
        const int before = m_body->tops.value(count);
        m_body->place();
        // A built row may be taller or shorter than its shape said.
        if (m_body->tops.value(count) != before)
            updateGeometry();
    }
    trimAside();
    m_reaching = false;
}

void KitTable::showMenu(const QString &id, const QPoint &globalPosition)
{
    const int row = m_index.value(id, -1);
    if (row < 0)
        return;
    if (m_openMenu)
        m_openMenu->close();
    const std::function<QMenu *(int, QWidget *)> build = m_props.menu;
    QMenu *menu = build ? build(row, this) : nullptr;
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_openMenu = menu;
    KitMenus::popup(*menu, globalPosition);
}

} // namespace quenby
