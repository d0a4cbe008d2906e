/*
 * Shows a text in a scroll area that asks for the text's own height up to a limit and scrolls
 * beyond it. `heightForWidth` holds that rule and `sizeHint` reuses it, so `setProps` ends by
 * telling the layout to ask again.
 */
#include "Shell/Chat/ToolDetails.h"

#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitScrollBarStyle.h"
#include "Design/WorkspaceFont.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quenby {

ToolDetails::ToolDetails(Props props, QWidget *parent)
    : QScrollArea(parent)
{
    m_text = new ChatText({}, this);
    setWidget(m_text);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    KitScroll::showThrough(*this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setProps(std::move(props));
}

ToolDetails::~ToolDetails() = default;

void ToolDetails::setProps(Props props)
{
    m_props = std::move(props);
    m_text->setProps({ .runs = { ChatInline::plain(m_props.text, WorkspaceFont::mono(m_props.style.small)) },
        .color = WorkspaceTheme::Token::secondary });
    updateGeometry();
}

bool ToolDetails::hasHeightForWidth() const
{
    return true;
}

int ToolDetails::heightForWidth(int width) const
{
    // Rounded down so the pane does not exceed the style's limit: 200.7 gives 200.
    const int limit = int(std::floor(m_props.style.detailHeight));
    const int full = m_text->heightForWidth(width);
    if (full <= limit)
        return full;
    // Taller than the limit: the bar shows and the text is measured beside it.
    return limit;
}

QSize ToolDetails::sizeHint() const
{
    const QSize text = m_text->sizeHint();
    // The scroll bar's width is added so the text keeps its preferred width beside it.
    return QSize(text.width() + KitScrollBarStyle::extent, heightForWidth(text.width()));
}

QSize ToolDetails::minimumSizeHint() const
{
    // Zero height lets a tight layout squeeze the pane, since its content can scroll.
    return QSize(40, 0);
}

} // namespace quenby
