/*
 * Builds one row per list item, a fixed spacer beside a nested MarketSkillBlocks, and paints the
 * markers itself in the room the spacers leave. The constructor finds the widest marker first,
 * because the rows share one indent. paintEvent then sets each marker by the baseline that its
 * item's blocks report. The props are set only at construction, so a changed list needs a new
 * widget.
 */
#include "Shell/Marketplace/Skills/MarketSkillList.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Chat/Markdown/ChatMarkdownList.h"
#include "Shell/Kit/KitFigures.h"
#include "Shell/Marketplace/Skills/MarketSkillBlocks.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quenby {

namespace {

QFont skillMarkerFont()
{
    return WorkspaceFont::font(MarketSkillBlocks::bodySize);
}

} // namespace

MarketSkillList::MarketSkillList(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(itemSpacing);

    const QFont font = skillMarkerFont();
    m_markerWidth = m_props.list.ordered ? leastMarkerWidth(m_props.list) : 0;
    for (qsizetype i = 0; i < m_props.list.items.size(); ++i)
        m_markerWidth = std::max(m_markerWidth, KitFigures::width(font, marker(i)));

    // For an ordered list whose longest number has two digits, the least frame is (2 + 1) × 8.37 =
    // 25.11. If no marker measures wider, the indent is 26 + 8 = 34.
    const int indent = int(std::ceil(m_markerWidth)) + markerGap;
    const int lineHeight = int(std::ceil(QFontMetricsF(font).height()));
    for (const ChatMarkdown::ListItem &listItem : std::as_const(m_props.list.items)) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The marker is painted in this room; its height keeps an empty item one line tall.
        row->addItem(new QSpacerItem(indent, lineHeight, QSizePolicy::Fixed, QSizePolicy::Fixed));
        auto *blocks = new MarketSkillBlocks(
            { .blocks = listItem.blocks, .depth = m_props.depth + 1, .context = m_props.context }, this);
        row->addWidget(blocks, 1);
        column->addLayout(row);
        // Appended in list order, so an index into m_items is also the index that marker()
        // expects.
        m_items.append(blocks);
    }
}

MarketSkillList::~MarketSkillList() = default;

QString MarketSkillList::marker(qsizetype index) const
{
    if (!m_props.list.ordered)
        return ChatMarkdownList::bullet(m_props.depth);
    // Numbers are not counted up here: two items without a number both show "1.".
    return QString::number(m_props.list.items.at(index).number.value_or(1)) + u'.';
}

qreal MarketSkillList::leastMarkerWidth(const ChatMarkdown::List &list)
{
    return (ChatMarkdownList::digits(list) + 1) * digitWidth;
}

MarketSkillBlocks *MarketSkillList::item(qsizetype index) const
{
    return m_items.value(index, nullptr);
}

qreal MarketSkillList::firstBaseline() const
{
    // A list without items answers as if it had one line of marker text.
    if (m_items.isEmpty())
        return QFontMetricsF(skillMarkerFont()).ascent();
    // The blocks are children of this widget, not of their row's layout, so y() is already
    // measured from the top of the list.
    return m_items.first()->y() + m_items.first()->firstBaseline();
}

void MarketSkillList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = skillMarkerFont();
    const qreal ascent = QFontMetricsF(font).ascent();
    painter.setFont(font);
    painter.setPen(WorkspaceTheme::secondary());
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // In a frame of 25.11, a "9." that measures 14 starts at 11.11 and a "10." that measures
        // 22 starts at 3.11; both end at 25.11. Bullets start at the left edge.
        const QString text = marker(i);
        // Numbers end at the frame's edge so their full stops line up.
        const qreal x = m_props.list.ordered ? m_markerWidth - KitFigures::width(font, text) : 0;
        const MarketSkillBlocks &blocks = *m_items.at(i);
        // An item that opens with something taller than a line (a code block) still shows
        // its whole marker.
        const qreal baseline = blocks.y() + std::max(blocks.firstBaseline(), ascent);
        KitFigures::draw(painter, QPointF(x, baseline), text);
    }
}

QSize MarketSkillList::sizeHint() const
{
    return MarketSkillBlocks::hint(*this, m_width);
}

void MarketSkillList::resizeEvent(QResizeEvent *event)
{
    m_width = width();
    QWidget::resizeEvent(event);
}

} // namespace quenby
