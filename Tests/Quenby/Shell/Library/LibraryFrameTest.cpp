/*
 * Checks how the library's pages are put together: the scrolling body of LibraryMine, the head and
 * content of LibraryPage, and the add label in a tight row. Simple labels of known height serve as
 * the parts, so positions can be worked out from the paddings and spacings alone. The last test
 * builds whole pages with real heads and renders them onto a sheet at several widths.
 */
#include "Shell/Library/LibraryAddLabel.h"
#include "Shell/Library/LibraryMine.h"
#include "Shell/Library/LibraryPage.h"

#include "Shell/Kit/KitText.h"
#include "Shell/Library/LibraryExploreSoon.h"
#include "Shell/Library/LibraryHeader.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The identifier is both the text and the object name, and tests look the part up by it. The fixed
// height makes the places of the parts below it predictable.
QWidget *frameBlock(const QString &identifier, int height)
{
    auto *block = KitText::label(identifier, WorkspaceFont::font(13), &WorkspaceTheme::ink);
    block->setObjectName(identifier);
    block->setFixedHeight(height);
    return block;
}

TEST(LibraryFrameTest, MineScrollsToolsPillsAndItemsTogether)
{
    LibraryMine mine({ .tools = frameBlock(u"tools"_s, 36),
        .pills = frameBlock(u"pills"_s, 30),
        .items = frameBlock(u"items"_s, 2000) });
    mine.resize(1000, 600);
    test::layOut(mine, 1000);
    const QWidget *body = mine.scrollArea()->widget();
    for (const QString &part : { u"tools"_s, u"pills"_s, u"items"_s }) {
        SCOPED_TRACE(part.toStdString());
        const QWidget *piece = test::byIdentifier(mine, part);
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(body->isAncestorOf(piece));
    }
    const QWidget *tools = test::byIdentifier(mine, u"tools"_s);
    const QWidget *pills = test::byIdentifier(mine, u"pills"_s);
    const QWidget *items = test::byIdentifier(mine, u"items"_s);
    EXPECT_EQ(tools->geometry().topLeft(), QPoint(32, 18));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. Tools start at 18 and
    // are 36 high, so bottom() is 53 and the pills start at 54 plus the spacing.
    EXPECT_EQ(pills->y(), tools->geometry().bottom() + 1 + LibraryMine::spacing);
    EXPECT_EQ(items->y(), pills->geometry().bottom() + 1 + LibraryMine::spacing + 2);
    // The body is as tall as its content with 40 points below, well past the 600 points of the
    // view, so the items scroll instead of being squeezed.
    EXPECT_EQ(body->height(), items->geometry().bottom() + 1 + 40);
}

TEST(LibraryFrameTest, PageHeadSitsOnTopAndTheContentFillsTheRest)
{
    LibraryPage page({ .head = frameBlock(u"head"_s, 80), .content = frameBlock(u"content"_s, 10) });
    auto *content = test::byIdentifier(page, u"content"_s);
    // frameBlock fixed the height at 10, with equal minimum and maximum. Raising the maximum lets
    // the layout stretch the content over the 620 points below the head.
    content->setMinimumHeight(10);
    content->setMaximumHeight(QWIDGETSIZE_MAX);
    page.resize(1000, 700);
    test::layOut(page, 1000);
    // layOut is given only a width, so the full height is set again, and activate() places the
    // parts at once without waiting for an event.
    page.resize(1000, 700);
    page.layout()->activate();
    EXPECT_EQ(test::byIdentifier(page, u"head"_s)->geometry(), QRect(0, 0, 1000, 80));
    EXPECT_EQ(content->geometry(), QRect(0, 80, 1000, 620));
    const QImage picture = test::picture(page);
    EXPECT_TRUE(test::sameColor(picture.pixelColor(999, 699), WorkspaceTheme::background()));
}

TEST(LibraryFrameTest, AddLabelKeepsALongTitleWholeInANarrowRow)
{
    const QString title = u"Add a connection from a file on this computer"_s;
    QWidget row;
    auto *box = new QHBoxLayout(&row);
    auto *label = new LibraryAddLabel({ .title = title });
    box->addWidget(label);
    test::layOut(row, 120);
    const qreal words = QFontMetricsF(WorkspaceFont::font(13.5, QFont::Medium)).horizontalAdvance(title);
    // The row is only 120 points wide, yet the label must keep the full title plus 70 points for
    // everything beside the words.
    EXPECT_GE(label->width(), words + 15 + 7 + 7 + 11 + 30);
    EXPECT_EQ(label->height(), 32);
}

// A head whose tab can't change: the binding returns a copy of the given tab and ignores writes.
QWidget *frameHead(Marketplace::Tab tab)
{
    return new LibraryHeader({ .title = u"Teams"_s,
        .tab = { [tab] { return tab; }, [](const Marketplace::Tab &) {} },
        .mineCount = 3,
        .needsYou = true,
        .exploreSoon = true,
        .trailing = {} });
}

TEST(LibraryFrameTest, PagesRenderAtTheGridWidths)
{
    // LibraryGrid changes its number of columns at 1000 and again at 1040, so these widths lie on
    // both sides of the first change and on the second.
    for (const int width : { 999, 1000, 1040 }) {
        SCOPED_TRACE(width);
        test::RenderSheet sheet(u"library-frame-%1"_s.arg(width));
        auto *tools = new QWidget;
        auto *toolsRow = new QHBoxLayout(tools);
        toolsRow->setContentsMargins(0, 0, 0, 0);
        toolsRow->addWidget(KitText::label(u"Search and filters"_s, WorkspaceFont::font(13), &WorkspaceTheme::ink));
        toolsRow->addStretch(1);
        toolsRow->addWidget(new LibraryAddLabel({ .title = u"Add connection"_s }));
        auto *mine = new LibraryPage({ .head = frameHead(Marketplace::Tab::library),
            .content = new LibraryMine(
                { .tools = tools, .pills = frameBlock(u"pills"_s, 30), .items = frameBlock(u"items"_s, 200) }) });
        mine->setFixedSize(width, 420);
        sheet.add(u"My library"_s, mine);
        auto *soon = new LibraryPage({ .head = frameHead(Marketplace::Tab::explore),
            .content = new LibraryExploreSoon({ .section = LibraryViews::Section::teams, .back = {} }) });
        soon->setFixedSize(width, 520);
        sheet.add(u"Explore soon"_s, soon);
        const QImage image = sheet.renderAll();
        const QWidget *explore = soon->findChild<LibraryExploreSoon *>();
        ASSERT_NE(explore, nullptr);
        // The empty panel sits in the middle of the page's content.
        const QRect frame = test::frameIn(sheet.page(), *explore);
        EXPECT_EQ(frame.width(), width);
        EXPECT_FALSE(image.isNull());
    }
}

} // namespace
} // namespace quenby
