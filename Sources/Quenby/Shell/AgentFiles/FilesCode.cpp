#include "Shell/AgentFiles/FilesCode.h"

#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"

namespace quenby {

FilesCode::FilesCode(Props props, QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // A line keeps its full width on one row; what passes the edge is cut off.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget;
    m_code = new CodeView({ .lines = std::move(props.lines), .gutter = true });
    // However wide its longest line, the view takes the pane's width and no more.
    m_code->setMinimumWidth(0);
    m_code->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    KitLayout::Column({ m_code, KitLayout::Stretch {} }, 0, QMargins(0, verticalPadding, 0, verticalPadding))
        .attachTo(page);
    setWidget(page);
    KitScroll::showThrough(*this);
}

void FilesCode::setProps(Props props)
{
    m_code->setProps({ .lines = std::move(props.lines), .gutter = true });
}

QList<CodeView::Line> FilesCode::numbered(QStringView text, QStringView path)
{
    // The code view's reading already lets one closing line feed end the last line.
    return CodeView::fileLines(text, path);
}

} // namespace quenby
