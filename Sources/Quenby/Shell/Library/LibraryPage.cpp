/*
 * Lays a head over a content widget with no gaps and paints the whole area itself. The content
 * alone has a stretch factor, so added height goes to it and the head stays on top.
 */
#include "Shell/Library/LibraryPage.h"

#include "Design/WorkspaceTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quenby {

LibraryPage::LibraryPage(Props props, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (props.head)
        column->addWidget(props.head);
    // An empty widget stands in for missing content, so the head is not stretched over the page.
    auto *content = props.content ? props.content : new QWidget;
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(content, 1);
}

void LibraryPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), WorkspaceTheme::background());
}

} // namespace quenby
