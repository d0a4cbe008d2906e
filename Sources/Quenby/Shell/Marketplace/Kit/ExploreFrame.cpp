#include "Shell/Marketplace/Kit/ExploreFrame.h"

#include "Shell/Kit/KitScroll.h"

#include <QGridLayout>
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
constexpr int exploreFrameColumns = 4;

} // namespace

ExploreFrame::ExploreFrame(
    QWidget &page, const QString &scrollName, Tools tools, QWidget *pills, const QList<QWidget *> &parts)
    : m_tools(tools)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(exploreFrameSide, exploreFrameTop, exploreFrameSide, exploreFrameBottom);
    column->setSpacing(exploreFramePartSpacing);
    auto *head = new QVBoxLayout;
    head->setSpacing(exploreFrameToolSpacing);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(exploreFrameRowSpacing);
    m_grid->setVerticalSpacing(exploreFrameRowSpacing);
    placeTools(false);
    head->addLayout(m_grid);
    head->addWidget(pills);
    column->addLayout(head);
    for (QWidget *part : parts)
        column->addWidget(part);
    column->addStretch();

    auto *scroll = new QScrollArea(&page);
    scroll->setObjectName(scrollName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    KitScroll::showThrough(*scroll);
    auto *frame = new QVBoxLayout(&page);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);
}

void ExploreFrame::placeTools(bool narrow)
{
    if (m_narrow == narrow && m_grid->count() > 0)
        return;
    m_narrow = narrow;
    m_grid->removeWidget(m_tools.search);
    for (QWidget *filter : m_tools.filters)
        m_grid->removeWidget(filter);
    for (int column = 0; column < exploreFrameColumns; ++column)
        m_grid->setColumnStretch(column, 0);
    // On a narrow page the search keeps a whole line, so its prompt stays readable.
    const int filterRow = narrow ? 1 : 0;
    const int firstFilter = narrow ? 0 : 1;
    m_grid->addWidget(m_tools.search, 0, 0, 1, narrow ? exploreFrameColumns : 1);
    for (int index = 0; index < int(m_tools.filters.size()); ++index)
        m_grid->addWidget(m_tools.filters[size_t(index)], filterRow, firstFilter + index);
    m_grid->setColumnStretch(narrow ? exploreFrameColumns - 1 : 0, 1);
}

} // namespace quenby
