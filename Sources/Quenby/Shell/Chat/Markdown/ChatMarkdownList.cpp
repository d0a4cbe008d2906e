/*
 * Lays each list item out as a row of a fixed gap and a nested column of blocks, and paints the
 * item's marker into that gap. New props are measured first, because the gap of every row comes
 * from the widest marker; rows are then reused by position, added when short and dropped from the
 * end when over. The items, the gaps and the column's rows stay parallel, so one index means the
 * same item in all of them and in the props.
 */
#include "Shell/Chat/Markdown/ChatMarkdownList.h"

#include "Shell/Chat/Markdown/ChatMarkdownBlocks.h"
#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int chatListMarkerGap = 7;

} // namespace

ChatMarkdownList::ChatMarkdownList(Props props, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    setProps(std::move(props));
}

ChatMarkdownList::~ChatMarkdownList() = default;

QString ChatMarkdownList::bullet(int depth)
{
    if (depth <= 0)
        return u"\u2022"_s;
    if (depth == 1)
        return u"\u25E6"_s;
    return u"\u25AA"_s;
}

int ChatMarkdownList::digits(const ChatMarkdown::List &list)
{
    int most = 0;
    for (const ChatMarkdown::ListItem &item : list.items) {
        if (item.number)
            most = std::max(most, int(QString::number(*item.number).size()));
    }
    return most > 0 ? most : 1;
}

QString ChatMarkdownList::marker(qsizetype index) const
{
    if (!m_props.list.ordered)
        return bullet(m_props.depth);
    // An ordered list needs an index within its items; an unordered one returned above without
    // looking at it.
    const ChatMarkdown::ListItem &item = m_props.list.items.at(index);
    // An ordered item that carries no number is drawn as "1.".
    return QString::number(item.number.value_or(1)) + u'.';
}

qreal ChatMarkdownList::markerWidth() const
{
    return m_markerWidth;
}

void ChatMarkdownList::measureMarkers()
{
    const qreal body = m_props.style.body;
    const QFontMetricsF metrics(WorkspaceFont::font(body));
    // This is only the least width; the loop below widens it to any marker that measures wider.
    // With items 9 and 10 at a body of 16 it is 16 × 0.62 × 3 = 29.76, which setProps turns into
    // an indent of 30 + 7 = 37.
    qreal widest = m_props.list.ordered ? body * 0.62 * (digits(m_props.list) + 1) : body * 0.6;
    for (qsizetype i = 0; i < m_props.list.items.size(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(marker(i)));
    m_markerWidth = widest;
}

void ChatMarkdownList::setProps(Props props)
{
    m_props = std::move(props);
    measureMarkers();
    m_column->setSpacing(int(std::lround(m_props.style.body * 0.35)));
    const int indent = int(std::ceil(m_markerWidth)) + chatListMarkerGap;
    const int lineHeight = int(std::ceil(QFontMetricsF(WorkspaceFont::font(m_props.style.body)).height()));

    const QList<ChatMarkdown::ListItem> &items = m_props.list.items;
    for (qsizetype i = 0; i < items.size(); ++i) {
        ChatMarkdownBlocks::Props blocks { .blocks = items.at(i).blocks,
            .style = m_props.style,
            .depth = m_props.depth + 1,
            .color = m_props.color,
            .context = m_props.context };
        if (i < m_items.size()) {
            m_items.at(i)->setProps(std::move(blocks));
            // A changed marker width or body size must reach the rows that are kept too, or their
            // text would stand at the old indent.
            m_gaps.at(i)->changeSize(indent, lineHeight, QSizePolicy::Fixed, QSizePolicy::Fixed);
            continue;
        }
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The marker is painted in this gap; its height keeps an empty item one line tall.
        auto *gap = new QSpacerItem(indent, lineHeight, QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addItem(gap);
        auto *item = new ChatMarkdownBlocks(std::move(blocks), this);
        row->addWidget(item, 1);
        m_column->addLayout(row);
        m_items.append(item);
        m_gaps.append(gap);
    }
    while (m_items.size() > items.size()) {
        // The taken row belongs to this loop. Deleting it frees its spacer, so m_gaps only drops
        // the pointer, but a layout does not own its widgets, so the item is deleted by itself.
        QLayoutItem *row = m_column->takeAt(m_column->count() - 1);
        delete m_items.takeLast();
        m_gaps.removeLast();
        delete row;
    }
    // A spacer's changeSize does not tell the layout, so it is invalidated here.
    m_column->invalidate();
    update();
}

ChatMarkdownBlocks *ChatMarkdownList::item(qsizetype index) const
{
    return m_items.value(index, nullptr);
}

qreal ChatMarkdownList::firstBaseline() const
{
    if (m_items.isEmpty())
        return QFontMetricsF(WorkspaceFont::font(m_props.style.body)).ascent();
    // The inner baseline counts from the item's own top; adding its y gives it from the top of the
    // list.
    return m_items.first()->y() + m_items.first()->firstBaseline();
}

void ChatMarkdownList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = WorkspaceFont::font(m_props.style.body);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(WorkspaceTheme::secondary());
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QString text = marker(i);
        const qreal width = metrics.horizontalAdvance(text);
        // Numbers end at the frame's edge so their full stops line up; bullets are centred.
        const qreal x = m_props.list.ordered ? m_markerWidth - width : (m_markerWidth - width) / 2;
        // Read at paint time, so the marker follows wherever the layout has put the item.
        const qreal baseline = m_items.at(i)->y() + m_items.at(i)->firstBaseline();
        painter.drawText(QPointF(x, baseline), text);
    }
}

QSize ChatMarkdownList::sizeHint() const
{
    return ChatMarkdownBlocks::hint(*this, m_width);
}

void ChatMarkdownList::resizeEvent(QResizeEvent *event)
{
    m_width = width();
    QWidget::resizeEvent(event);
}

} // namespace quenby
