/*
 * Keeps a long scrolling list cheap by giving widgets only to rows within reach of the viewport,
 * while the content widget is sized for all of them by arithmetic. New lines, resizes, shows and
 * scrolling end in place(), which works out the near index range, releases bound widgets outside
 * it and binds the rest. m_bound maps a row id to its widget and the line last given to it;
 * m_spare holds hidden file row widgets for reuse. After a change of lines, note or viewport,
 * resizeContent() runs before place(), which reads the content's width and the scroll position.
 */
#include "Shell/AgentFiles/FilesRowList.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitWrapText.h"

#include <QEvent>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// How far above and below the viewport rows keep their widgets, so a short scroll makes none.
int rowListReach(int viewport)
{
    return std::max(viewport / 2, 240);
}

// Before the first layout the viewport has no height yet: build as much as a tall pane shows.
constexpr int rowListFirstViewport = 900;

constexpr int rowListNotePadding = 10;

} // namespace

// Both callbacks are kept and called later from place(), on scrolls and resizes too, so whatever
// they capture must still be there then.
FilesRowList::FilesRowList(FileProps fileProps, PagingRow pagingRow, QWidget *parent)
    : QScrollArea(parent)
    , m_fileProps(std::move(fileProps))
    , m_pagingRow(std::move(pagingRow))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content is sized here, to the rows' known height, never to its children.
    setWidgetResizable(false);
    m_content = new QWidget;
    setWidget(m_content);
    KitScroll::showThrough(*this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
}

FilesRowList::~FilesRowList() = default;

void FilesRowList::setLines(QList<Line> lines, std::optional<QString> note)
{
    if (lines == m_lines && note == m_noteText)
        return;
    // The order matters: the content's height counts the note, so the note is settled before the
    // resize, and place() needs the new size.
    m_lines = std::move(lines);
    setNote(std::move(note));
    resizeContent();
    place();
}

int FilesRowList::contentHeight() const
{
    return rowHeight * int(m_lines.size()) + noteHeight(m_content->width()) + inset;
}

QWidget *FilesRowList::reveal(qsizetype index)
{
    if (index < 0 || index >= m_lines.size())
        return nullptr;
    // The point aimed at is the row's middle, with half a row as margin, so the whole row comes
    // into view. place() is called outright because no scroll signal comes when the row was
    // already in view.
    const int top = rowHeight * int(index);
    ensureVisible(0, top + rowHeight / 2, 0, rowHeight / 2);
    place();
    const auto found = m_bound.constFind(m_lines.at(index).row.id);
    return found == m_bound.cend() ? nullptr : found->widget;
}

QList<QWidget *> FilesRowList::built() const
{
    // A hash has no order of its own, so the widgets are sorted by the y that place() gave them
    // from their index.
    QList<std::pair<int, QWidget *>> placed;
    placed.reserve(m_bound.size());
    for (const Bound &bound : m_bound)
        placed.append({ bound.widget->y(), bound.widget });
    std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QWidget *> widgets;
    widgets.reserve(placed.size());
    for (const auto &[top, widget] : placed)
        widgets.append(widget);
    return widgets;
}

bool FilesRowList::viewportEvent(QEvent *event)
{
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        resizeContent();
        place();
    }
    return handled;
}

void FilesRowList::showEvent(QShowEvent *event)
{
    // From here isVisible() holds, so place() swaps the assumed first height for the real one.
    QScrollArea::showEvent(event);
    resizeContent();
    place();
}

void FilesRowList::setNote(std::optional<QString> note)
{
    if (note == m_noteText)
        return;
    m_noteText = std::move(note);
    delete m_note;
    m_note = nullptr;
    if (!m_noteText)
        return;
    auto *words = new KitWrapText({ .runs = { { *m_noteText, WorkspaceFont::font(11.5), std::nullopt } },
        .color = WorkspaceTheme::Token::text3 });
    KitIdentity::setIdentifier(*words, u"files-tree-note"_s);
    m_note = new QWidget(m_content);
    KitLayout::Column({ words }, 0, QMargins(rowListNotePadding, rowListNotePadding, rowListNotePadding, 0))
        .attachTo(m_note);
    // A child added to a parent already on screen stays hidden until it is shown. Its geometry
    // comes from the resizeContent() that follows in setLines().
    m_note->show();
}

int FilesRowList::noteHeight(int width) const
{
    if (!m_note)
        return 0;
    const int inner = std::max(width - 2 * inset, 0);
    return m_note->hasHeightForWidth() ? m_note->heightForWidth(inner) : m_note->sizeHint().height();
}

void FilesRowList::resizeContent()
{
    const int width = viewport()->width();
    m_content->resize(width, rowHeight * int(m_lines.size()) + noteHeight(width) + inset);
    if (m_note)
        m_note->setGeometry(inset, rowHeight * int(m_lines.size()), std::max(width - 2 * inset, 0), noteHeight(width));
}

void FilesRowList::place()
{
    const int viewportHeight = viewport()->height() > 0 && isVisible() ? viewport()->height() : rowListFirstViewport;
    const int reach = rowListReach(viewportHeight);
    const int top = verticalScrollBar()->value() - reach;
    const int bottom = verticalScrollBar()->value() + viewportHeight + reach;
    // With rows 28 high, a scroll value of 2800 and a viewport of 560, the reach is 280, so top is
    // 2520 and bottom 3640: first is 90 and last, which is exclusive, is 131. Near the start top
    // is negative and clamps to 0.
    const qsizetype first = std::clamp<qsizetype>(top / rowHeight, 0, m_lines.size());
    const qsizetype last = std::clamp<qsizetype>(bottom / rowHeight + 1, 0, m_lines.size());

    QSet<QString> near;
    near.reserve(last - first);
    for (qsizetype i = first; i < last; ++i)
        near.insert(m_lines.at(i).row.id);
    // Far rows are released before any near row is bound, so their widgets can be taken up again
    // in this same pass.
    for (auto it = m_bound.begin(); it != m_bound.end();) {
        if (near.contains(it.key())) {
            ++it;
            continue;
        }
        release(*it);
        it = m_bound.erase(it);
    }

    const int width = std::max(m_content->width() - 2 * inset, 0);
    for (qsizetype i = first; i < last; ++i) {
        const Line &line = m_lines.at(i);
        const bool paging = std::holds_alternative<FilesRow::Kind::More>(line.row.kind.value);
        auto found = m_bound.find(line.row.id);
        if (found != m_bound.end() && (found->paging != paging || (paging && found->line != line))) {
            // A paging row is made again for its new counts; a row that changed its nature too.
            release(*found);
            m_bound.erase(found);
            found = m_bound.end();
        }
        if (found == m_bound.end()) {
            Bound made { .widget = nullptr, .line = line, .paging = paging };
            if (paging) {
                made.widget = m_pagingRow(line.row, m_content);
            } else {
                FileTreeRow *row = takeRow();
                row->setProps(m_fileProps(line));
                ++m_bindings;
                made.widget = row;
            }
            found = m_bound.insert(line.row.id, made);
        } else if (found->line != line) {
            // Only a file row gets here: a paging entry whose line differs was released above, so
            // the cast holds.
            static_cast<FileTreeRow *>(found->widget)->setProps(m_fileProps(line));
            ++m_bindings;
            found->line = line;
        }
        // The place follows from the index alone, so a row that moved within the list keeps its
        // widget and is only shifted.
        const QRect frame(inset, rowHeight * int(i), width, rowHeight);
        if (found->widget->geometry() != frame)
            found->widget->setGeometry(frame);
        if (found->widget->isHidden())
            found->widget->show();
    }
}

void FilesRowList::release(Bound &bound)
{
    // Only file row widgets go back to the pool; a paging widget was built for one row's counts.
    // The entry stays in m_bound, and the caller must erase it.
    if (bound.paging) {
        bound.widget->hide();
        bound.widget->deleteLater();
        return;
    }
    auto *row = static_cast<FileTreeRow *>(bound.widget);
    row->hide();
    m_spare.append(row);
}

FileTreeRow *FilesRowList::takeRow()
{
    // A spare still carries the props of its last row, so the caller must set new ones before
    // showing it.
    if (!m_spare.isEmpty())
        return m_spare.takeLast();
    return new FileTreeRow({}, m_content);
}

} // namespace quenby
