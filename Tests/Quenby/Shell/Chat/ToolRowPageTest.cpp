/*
 * Builds ToolRowPage widgets from hand-made ConversationTool values and checks the mark, the
 * summary, opening, closing and hovering, partly through accessors and partly by reading pixels
 * from a picture of the row. pageTool makes the value and pageRow wraps it in props; rowHeight and
 * anyPixel then measure the result. Tests that click or hover pin KitMotion first, and tests that
 * compare colours hold the light appearance for as long as they read them. The detail pane is also
 * measured on its own, and the last test draws the statuses on a sheet at two widths.
 */
#include "Shell/Chat/ToolRowPage.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Chat/ToolDetails.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitMotion.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Each tool made here has the id t1, so props set on a row a second time describe the same call in
// a newer state. With the default detail the row has nothing to open.
ConversationTool pageTool(const QString &status, std::optional<QString> detail = std::nullopt,
    const QString &summary = u"Edit src/pages/cart.tsx  +54 −8"_s)
{
    return { .id = u"t1"_s,
        .tool = u"edit"_s,
        .title = u"Edit"_s,
        .status = status,
        .summary = summary,
        .detail = std::move(detail) };
}

ToolRowPage::Props pageRow(ConversationTool tool)
{
    // Copied before `tool` is moved from: the members below are initialised in order, so reading
    // tool.detail there would find a moved-from string. The detail ends up both in the tool and
    // beside it.
    std::optional<QString> detail = tool.detail;
    return { .tool = std::move(tool), .detail = std::move(detail), .style = ConversationStyle::page() };
}

// Whether any pixel of `area` in `image` is `color` (text is antialiased, so its core is).
bool anyPixel(const QImage &image, const QRect &area, const QColor &color)
{
    // QRect counts bottom() and right() as part of the rectangle, hence <=: QRect(60, 10, 200, 20)
    // covers x 60 to 259 and y 10 to 29. `area` has to lie inside the image, because pixelColor
    // gives an invalid colour outside it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (sameColor(image.pixelColor(x, y), color, 24))
                return true;
    return false;
}

// The height a column of rows gives the row at `width`.
int rowHeight(const QWidget &row, int width = 520)
{
    // sizeHint knows nothing of `width`, so it serves only a row whose height does not depend on
    // the width.
    return row.hasHeightForWidth() ? row.heightForWidth(width) : row.sizeHint().height();
}

} // namespace

TEST(ToolRowPageTest, StatusMarksASpinnerACrossOrACheck)
{
    struct Case
    {
        const char *status;
        ToolRowPage::Mark mark;
        WorkspaceTheme::Token summary;
    };
    // Of these statuses only running and pending spin and only failed gets the cross; cancelled
    // and an empty status get the check, just like done.
    const Case cases[] = {
        { "running", ToolRowPage::Mark::spinner, WorkspaceTheme::Token::ink },
        { "pending", ToolRowPage::Mark::spinner, WorkspaceTheme::Token::ink },
        { "failed", ToolRowPage::Mark::cross, WorkspaceTheme::Token::bad },
        { "done", ToolRowPage::Mark::check, WorkspaceTheme::Token::ink },
        { "cancelled", ToolRowPage::Mark::check, WorkspaceTheme::Token::ink },
        { "", ToolRowPage::Mark::check, WorkspaceTheme::Token::ink },
    };
    for (const Case &c : cases) {
        // The cases share the same expectations, so the trace is what names the status that
        // failed.
        SCOPED_TRACE(c.status);
        const QString status = QString::fromUtf8(c.status);
        EXPECT_EQ(ToolRowPage::mark(status), c.mark);
        EXPECT_EQ(ToolRowPage::summaryColor(status), c.summary);
        ToolRowPage row(pageRow(pageTool(status)));
        layOut(row, 520);
        EXPECT_EQ(shownIn(row, row.spinner()), c.mark == ToolRowPage::Mark::spinner);
    }

    // The marks are drawn in their tones, the failed summary in bad.
    const ScopedAppearance light(Appearance::light);
    ToolRowPage failed(pageRow(pageTool(u"failed"_s)));
    layOut(failed, 520);
    const QImage crossed = picture(failed, WorkspaceTheme::background());
    // Left edge and side follow the row's constants, but the top, 12, is a literal: if the mark
    // moves up or down, this number has to move with it.
    const QRect markArea(ToolRowPage::sidePadding, 12, ToolRowPage::markSide, ToolRowPage::markSide);
    EXPECT_TRUE(anyPixel(crossed, markArea, WorkspaceTheme::bad()));
    // This area has to stay clear of the mark. The cross is drawn in bad as well, so an area that
    // took it in would pass whatever colour the summary had.
    EXPECT_TRUE(anyPixel(crossed, QRect(60, 10, 200, 20), WorkspaceTheme::bad()));
    ToolRowPage done(pageRow(pageTool(u"done"_s)));
    layOut(done, 520);
    const QImage checked = picture(done, WorkspaceTheme::background());
    EXPECT_TRUE(anyPixel(checked, markArea, WorkspaceTheme::ok()));
    EXPECT_FALSE(anyPixel(checked, QRect(60, 10, 200, 20), WorkspaceTheme::bad()));
}

TEST(ToolRowPageTest, ARowWithADetailOpensOnClickAndOneWithoutIgnoresClicks)
{
    // Pinned before the first row exists, since the heights are read straight after each click,
    // with no wait for a transition to end.
    const KitMotion::Pin still(false);
    ToolRowPage plain(pageRow(pageTool(u"done"_s)));
    layOut(plain, 520);
    QTest::mouseClick(plain.head(), Qt::LeftButton);
    EXPECT_FALSE(plain.open());
    EXPECT_EQ(plain.detailView(), nullptr);
    const int closedHeight = rowHeight(plain);
    EXPECT_EQ(closedHeight, ToolRowPage::headHeight);

    ToolRowPage row(pageRow(pageTool(u"done"_s, u"@@ -1,3 +1,4 @@\n+const total = 1;"_s)));
    // A closed detail adds no height: the row is as tall as the one that has none.
    EXPECT_EQ(rowHeight(row), closedHeight);
    QTest::mouseClick(row.head(), Qt::LeftButton);
    ASSERT_TRUE(row.open());
    auto *pane = qobject_cast<ToolDetails *>(row.detailView());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text()->text(), u"@@ -1,3 +1,4 @@\n+const total = 1;"_s);
    // The exact gain depends on the font, so only a lower bound is asked for the two lines of
    // text.
    EXPECT_GT(rowHeight(row), closedHeight + 20);

    // A redraw of the thread with a newer detail keeps the row open and shows the new text.
    row.setProps(pageRow(pageTool(u"done"_s, u"+const total = 2;"_s)));
    EXPECT_TRUE(row.open());
    // The view is asked for again instead of using `pane`, which need not be the row's view once
    // new props are set.
    EXPECT_EQ(qobject_cast<ToolDetails *>(row.detailView())->text()->text(), u"+const total = 2;"_s);

    QTest::mouseClick(row.head(), Qt::LeftButton);
    EXPECT_FALSE(row.open());
    EXPECT_EQ(row.detailView(), nullptr);
    EXPECT_EQ(rowHeight(row), closedHeight);
}

TEST(ToolRowPageTest, TheCallersDetailViewIsUsed)
{
    const KitMotion::Pin still(false);
    QStringList asked;
    ToolRowPage::Props props = pageRow(pageTool(u"running"_s, u"npm test"_s));
    // Records each detail the row asks a view for. `asked` is captured by reference and declared
    // before the props and the row, so it outlives both holders of the callback.
    props.details = [&asked](const QString &detail) {
        asked.append(detail);
        return new QLabel(detail);
    };
    ToolRowPage row(props);
    row.setOpen(true);
    // One entry means that building and opening the row asked for a single view between them.
    EXPECT_EQ(asked, QStringList { u"npm test"_s });
    ASSERT_NE(qobject_cast<QLabel *>(row.detailView()), nullptr);
    // The row is open but the detail went away: nothing to show, and the chevron goes too.
    props.tool.detail.reset();
    // pageRow stored the detail in two places; with both cleared the row has no copy left to show.
    props.detail.reset();
    row.setProps(props);
    EXPECT_EQ(row.detailView(), nullptr);
}

TEST(ToolRowPageTest, HoverLightensTheRowAndNewPropsKeepItsState)
{
    const KitMotion::Pin still(false);
    const ScopedAppearance light(Appearance::light);
    ToolRowPage row(pageRow(pageTool(u"done"_s, u"detail"_s)));
    layOut(row, 520);
    // At 4 down the point lies above the mark, which starts at 12, so the pixel read is the row's
    // plain fill.
    const QPoint inside(row.width() - 30, 4);
    EXPECT_TRUE(sameColor(picture(row).pixelColor(inside), WorkspaceTheme::surfaceHead(), 3));
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // sendEvent delivers before it returns, so the hover state can be read on the next line
    // without a real pointer.
    QApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(row.hovering());
    EXPECT_TRUE(sameColor(picture(row).pixelColor(inside), WorkspaceTheme::surface(), 3));
    row.setOpen(true);
    row.setProps(pageRow(pageTool(u"failed"_s, u"detail"_s)));
    EXPECT_TRUE(row.hovering());
    EXPECT_TRUE(row.open());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    EXPECT_FALSE(row.hovering());
}

TEST(ToolRowPageTest, ALongSummaryIsCutInTheMiddleOnOneLine)
{
    const QString summary = u"Read src/components/checkout/steps/payment/CardNumberField.test.tsx"_s;
    ToolRowPage row(pageRow(pageTool(u"done"_s, std::nullopt, summary)));
    const QString cut = row.shownSummary(200);
    EXPECT_TRUE(cut.contains(u'…'));
    EXPECT_TRUE(cut.startsWith(u"Read src/"_s));
    EXPECT_TRUE(cut.endsWith(u".tsx"_s));
    EXPECT_EQ(row.shownSummary(2000), summary);
    // At 240 wide the summary cannot fit, yet the row keeps its head height; a wrapped second line
    // would show here.
    EXPECT_EQ(rowHeight(row, 240), ToolRowPage::headHeight);
}

TEST(ToolRowPageTest, TheDetailPaneIsAsTallAsItsTextUpToTheLimit)
{
    ToolDetails shortPane({ .text = u"one line"_s, .style = ConversationStyle::page() });
    EXPECT_LT(shortPane.heightForWidth(400), 40);
    ToolDetails longPane({ .text = u"line\n"_s.repeated(200), .style = ConversationStyle::page() });
    // 200 lines would fit in 280 only at 1.4 pixels a line, so this height is the limit itself, as
    // is the 80 of the card below.
    EXPECT_EQ(longPane.heightForWidth(400), 280);
    ToolDetails card({ .text = u"line\n"_s.repeated(200), .style = ConversationStyle::card(0.5) });
    EXPECT_EQ(card.heightForWidth(400), 80);
}

TEST(ToolRowPageTest, RendersTheStatusesOpenAndClosed)
{
    for (const int width : { 640, 300 }) {
        RenderSheet sheet(u"chat-tool-row-page-%1"_s.arg(width));
        const auto add = [&](const QString &caption, ToolRowPage::Props props, bool open = false, bool hover = false) {
            auto *row = new ToolRowPage(std::move(props));
            row->setFixedWidth(width);
            row->setOpen(open);
            row->setHovering(hover);
            sheet.add(caption, row);
        };
        add(u"running"_s, pageRow(pageTool(u"running"_s, std::nullopt, u"Run npm run dev  ready :5173"_s)));
        add(u"done, with a detail"_s, pageRow(pageTool(u"done"_s, u"detail"_s)));
        add(u"failed, hovered"_s, pageRow(pageTool(u"failed"_s, u"x"_s, u"Ran the tests: 312 passed, 2 failed"_s)),
            false, true);
        // The two adjacent literals are joined before `_s` applies, and the second takes the u
        // prefix of the first.
        add(u"open"_s,
            pageRow(pageTool(u"done"_s,
                u"@@ -12,6 +12,9 @@ export function Cart() {\n   const lines = useLines();\n+  const total = "
                "useTotal(lines);\n+  const tax = total * 0.2;\n   return <CartView lines={lines} />;"_s)),
            true);
        add(u"long summary"_s,
            pageRow(pageTool(u"done"_s, std::nullopt,
                u"Read src/components/checkout/steps/payment/CardNumberField.test.tsx and three more files"_s)));
        const QImage light = sheet.renderChecked();
        // Each status draws its own mark, and the open row shows its detail below the summary.
        sheet.expectCellsDiffer(light, u"running"_s, u"done, with a detail"_s);
        // The indexes follow the order of the add calls: 1 is the closed row with a detail, 3 the
        // open one. A row added before them shifts both.
        const QList<std::pair<QString, QWidget *>> rows = sheet.pieces();
        EXPECT_GT(rows.at(3).second->height(), rows.at(1).second->height()) << "the open row shows its detail";
    }
}
