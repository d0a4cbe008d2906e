/*
 * Builds the page's scrolling column once, in the constructor, and keeps no pointer to it. The
 * search row and pills form a head with tighter spacing than the column around it, and the parts
 * follow below. Qt's parent ownership then holds the tree together: the page owns the scroll area,
 * which owns the content.
 */
#include "Shell/Marketplace/Kit/ExploreFrame.h"

#include "Shell/Kit/KitScroll.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quenby {

namespace {

constexpr int exploreFrameSide = 32;
constexpr int exploreFrameTop = 24;
constexpr int exploreFrameBottom = 40;
constexpr int exploreFramePartSpacing = 28;
constexpr int exploreFrameToolSpacing = 16;
constexpr int exploreFrameRowSpacing = 12;

} // namespace

ExploreFrame::ExploreFrame(
    QWidget &page, const QString &scrollName, Tools tools, QWidget *pills, const QList<QWidget *> &parts)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(exploreFrameSide, exploreFrameTop, exploreFrameSide, exploreFrameBottom);
    column->setSpacing(exploreFramePartSpacing);
    // These nested layouts have no widget yet; what is put in them becomes a child of `content`
    // when addLayout joins them to the column.
    auto *head = new QVBoxLayout;
    head->setSpacing(exploreFrameToolSpacing);
    auto *row = new QHBoxLayout;
    row->setSpacing(exploreFrameRowSpacing);
    row->addWidget(tools.search, 1, Qt::AlignVCenter);
    for (QWidget *filter : tools.filters)
        row->addWidget(filter, 0, Qt::AlignVCenter);
    head->addLayout(row);
    head->addWidget(pills);
    column->addLayout(head);
    for (QWidget *part : parts)
        column->addWidget(part);
    // Takes the spare height when the parts are shorter than the view, keeping them at the top.
    column->addStretch();

    auto *scroll = new QScrollArea(&page);
    scroll->setObjectName(scrollName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    KitScroll::showThrough(*scroll);
    // The page must not have a layout yet, as Qt refuses a second one.
    auto *frame = new QVBoxLayout(&page);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);
}

} // namespace quenby
