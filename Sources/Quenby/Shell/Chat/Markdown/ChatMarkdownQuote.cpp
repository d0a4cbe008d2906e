/*
 * Puts one nested column of blocks beside a left margin and paints the quote's bar in that margin.
 * The column is made once, and later props are passed on to it.
 */
#include "Shell/Chat/Markdown/ChatMarkdownQuote.h"

#include "Shell/Chat/Markdown/ChatMarkdownBlocks.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quenby {

ChatMarkdownQuote::ChatMarkdownQuote(Props props, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    // The bar is painted in the left margin.
    row->setContentsMargins(barWidth + gap, 0, 0, 0);
    row->setSpacing(0);
    // Starts with empty props because setProps below needs the column to exist.
    m_blocks = new ChatMarkdownBlocks({}, this);
    row->addWidget(m_blocks, 1);
    setProps(std::move(props));
}

ChatMarkdownQuote::~ChatMarkdownQuote() = default;

void ChatMarkdownQuote::setProps(Props props)
{
    m_props = std::move(props);
    // The colour is fixed here and is no part of the quote's own props, so a quote within a quote
    // looks the same.
    m_blocks->setProps({ .blocks = m_props.blocks,
        .style = m_props.style,
        .depth = m_props.depth,
        .color = WorkspaceTheme::Token::secondary,
        .context = m_props.context });
}

qreal ChatMarkdownQuote::firstBaseline() const
{
    return m_blocks->y() + m_blocks->firstBaseline();
}

void ChatMarkdownQuote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, barWidth, height()), WorkspaceTheme::lineStrong());
}

QSize ChatMarkdownQuote::sizeHint() const
{
    return ChatMarkdownBlocks::hint(*this, m_width);
}

void ChatMarkdownQuote::resizeEvent(QResizeEvent *event)
{
    // Kept for sizeHint, which asks for the height at this width.
    m_width = width();
    QWidget::resizeEvent(event);
}

} // namespace quenby
