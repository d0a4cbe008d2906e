/*
 * Fills one column of blocks from the reply's props and shares with it a context that lives as
 * long as the view or any holder.
 */
#include "Shell/Chat/Markdown/ChatMarkdownView.h"

#include "Shell/Chat/Markdown/ChatMarkdownBlocks.h"
#include "Shell/Chat/Markdown/ChatMarkdownContext.h"
#include "Support/ActionTimer.h"

#include <QVBoxLayout>

namespace quenby {

ChatMarkdownView::ChatMarkdownView(Props props, QWidget *parent)
    : QWidget(parent)
    , m_context(std::make_shared<ChatMarkdownContext>())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Made empty, with the context already in place, so that setProps has a column to update.
    m_blocks = new ChatMarkdownBlocks({ .context = m_context }, this);
    column->addWidget(m_blocks);
    setProps(std::move(props));
}

ChatMarkdownView::~ChatMarkdownView() = default;

void ChatMarkdownView::setProps(Props props)
{
    m_props = std::move(props);
    // The pieces hold the context, so a new opener or timer source reaches them unrebuilt.
    m_context->links = m_props.links;
    m_context->timers = m_props.timers;
    // The same context object is passed every time, filled in beforehand; the colour is left at
    // its default, ink.
    m_blocks->setProps({ .blocks = m_props.blocks, .style = m_props.style, .depth = 0, .context = m_context });
}

QSize ChatMarkdownView::sizeHint() const
{
    return ChatMarkdownBlocks::hint(*this, m_width);
}

void ChatMarkdownView::resizeEvent(QResizeEvent *event)
{
    m_width = width();
    QWidget::resizeEvent(event);
}

} // namespace quenby
