/*
 * Stacks up to three given widgets in one column inside a scroll area that fills the widget. Parts
 * left null are skipped, and the extra 2 points of space come only with the items.
 */
#include "Shell/Library/LibraryMine.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

LibraryMine::LibraryMine(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"library-mine"_s);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 18, 32, 40);
    column->setSpacing(spacing);
    if (props.tools)
        KitOutsetItem::add(*column, props.tools);
    if (props.pills)
        KitOutsetItem::add(*column, props.pills);
    if (props.items) {
        column->addSpacing(2);
        KitOutsetItem::add(*column, props.items);
    }
    // Takes the spare height when the view is taller than the parts, which would otherwise be
    // spread over it.
    column->addStretch(1);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body follows the view's width, needed since the horizontal scroll bar is off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(body);
    KitScroll::showThrough(*m_scroll);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
}

} // namespace quenby
