/*
 * Runs whole replies through the view to check what its parts must do together: open links, show
 * agent markup literally, time the copy button, size themselves in a scroll area and draw in two
 * styles. The view passes its link opener and timers down to the pieces, so tests hand in a
 * recorder or a virtual clock at the top and act on a text or button deep inside. Clicks are aimed
 * at words, looked up in the shown texts.
 */
#include "Shell/Chat/Markdown/ChatMarkdownView.h"

#include "Conversation/ChatMarkdown.h"
#include "Shell/Chat/Markdown/ChatCodeBlock.h"
#include "Shell/Chat/Markdown/ChatMarkdownBlocks.h"
#include "Shell/Chat/Markdown/ChatTable.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/RenderSheet.h"
#include "Support/VirtualTime.h"
#include "Support/WidgetProbe.h"
#include "Quenby/Shell/Chat/Markdown/ChatTextProbe.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// One reply with the kinds of block the render and scrolling tests need: headings, nested and
// ordered lists, a quote, code, a table with a row too short for its columns, a rule, and raw
// markup at the end. Its length matters too: the scrolling test expects more than 600 pixels at
// the area's width.
const QString chatMarkdownReply = u"# Cart totals\n\n"
                                  "The cart page now adds **tax** before *shipping*, and `total()` rounds once. "
                                  "See [the pull request](https://larkwell.example/pr/12) or ~~the old notes~~.\n\n"
                                  "## What changed\n\n"
                                  "1. `src/pages/cart.tsx` sums the lines.\n"
                                  "2. The tests cover:\n"
                                  "   - empty carts\n"
                                  "   - a coupon over the total\n"
                                  "     - nested third level\n"
                                  "10. Ten lines up with nine.\n\n"
                                  "> Rounding twice was the bug: 0.1 + 0.2 made 0.30000000000000004.\n\n"
                                  "```ts\n"
                                  "export function total(lines: Line[]): number {\n"
                                  "  return round(lines.reduce((sum, line) => sum + line.price * line.quantity, 0));\n"
                                  "}\n"
                                  "```\n\n"
                                  "| File | Lines | Status |\n"
                                  "|:---|:-:|---:|\n"
                                  "| cart.tsx | +54 −8 | **done** |\n"
                                  "| total.ts | +12 | review |\n"
                                  "| short |\n\n"
                                  "---\n\n"
                                  "### Next\n\n"
                                  "Raw markup stays as written: <b>x</b> &amp; that's all."_s;

} // namespace

TEST(ChatMarkdownViewTest, OnlyWebLinksOpen)
{
    struct Case
    {
        const char *name;
        const char *target;
        std::optional<const char *> opened;
    };
    // The http and https targets are the ones expected to open, the scheme matched in any case:
    // HTTPS reaches the opener as https, since QUrl lowers the scheme. The rest, a relative path
    // among them, must be refused even though their text is shown and clicked.
    const Case cases[] = {
        { "web", "https://larkwell.example/pr/12", "https://larkwell.example/pr/12" },
        { "scheme in capitals", "HTTPS://larkwell.example/a", "https://larkwell.example/a" },
        { "plain http", "http://larkwell.example/", "http://larkwell.example/" },
        { "file", "file:///home/me/.ssh/id_ed25519", std::nullopt },
        { "mail", "mailto:help@larkwell.example", std::nullopt },
        { "mail with fields", "mailto:help@larkwell.example?subject=Hi&attachment=/etc/passwd", std::nullopt },
        { "script", "javascript:alert(1)", std::nullopt },
        { "no scheme", "docs/readme.md", std::nullopt },
        { "custom handler", "vscode://file/etc/passwd", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so an address opened by one can't be counted for the next.
        const auto recorder = std::make_shared<RecordingUrlOpener>();
        ChatMarkdownView view(
            { .blocks = ChatMarkdown::blocks(u"Open [the link](%1) here."_s.arg(QString::fromUtf8(c.target))),
                .style = ConversationStyle::page(),
                .links = LinkOpener(recorder) });
        layOut(view, 500);
        ChatText *text = chatTextShowing(view, u"the link"_s);
        ASSERT_NE(text, nullptr);
        clickChatWords(*text, u"the link"_s);
        if (c.opened)
            EXPECT_EQ(recorder->opened(), QList<QUrl> { QUrl(QString::fromUtf8(*c.opened)) });
        else
            EXPECT_TRUE(recorder->opened().isEmpty());
    }
}

TEST(ChatMarkdownViewTest, LinksInTableCellsAndQuotesOpenToo)
{
    const auto recorder = std::make_shared<RecordingUrlOpener>();
    ChatMarkdownView view(
        { .blocks = ChatMarkdown::blocks(
              u"> see [quoted](https://larkwell.example/q)\n\n| a |\n|---|\n| [cell](https://larkwell.example/c) |"_s),
            .style = ConversationStyle::card(1),
            .links = LinkOpener(recorder) });
    layOut(view, 500);
    clickChatWords(*chatTextShowing(view, u"quoted"_s), u"quoted"_s);
    clickChatWords(*chatTextShowing(view, u"cell"_s), u"cell"_s);
    EXPECT_EQ(recorder->opened(),
        (QList<QUrl> { QUrl(u"https://larkwell.example/q"_s), QUrl(u"https://larkwell.example/c"_s) }));
    // A new opener reaches the pieces already shown.
    const auto second = std::make_shared<RecordingUrlOpener>();
    // Only the opener changes; the blocks are the same, so the pieces may be kept and must still
    // take the new opener. The first recorder staying at 2 shows that the old one is no longer
    // called.
    ChatMarkdownView::Props props = view.props();
    props.links = LinkOpener(second);
    view.setProps(props);
    clickChatWords(*chatTextShowing(view, u"cell"_s), u"cell"_s);
    EXPECT_EQ(second->opened().size(), 1);
    EXPECT_EQ(recorder->opened().size(), 2);
}

TEST(ChatMarkdownViewTest, AgentMarkupIsShownAsWritten)
{
    ChatMarkdownView view(
        { .blocks = ChatMarkdown::blocks(
              u"# <i>Title</i>\n\n<b>x</b> and <img src=x onerror=alert(1)>\n\n| <u>h</u> |\n|---|\n| <s>c</s> |"_s),
            .style = ConversationStyle::page() });
    // Finding each text with its tags in place shows that they went in as characters; had they
    // been parsed, the tags would be gone from the text.
    EXPECT_NE(chatTextShowing(view, u"<i>Title</i>"_s), nullptr);
    EXPECT_NE(chatTextShowing(view, u"<b>x</b> and <img src=x onerror=alert(1)>"_s), nullptr);
    EXPECT_NE(chatTextShowing(view, u"<u>h</u>"_s), nullptr);
    EXPECT_NE(chatTextShowing(view, u"<s>c</s>"_s), nullptr);
    for (ChatText *text : view.findChildren<ChatText *>()) {
        // Nothing was read as an image of the rich-text engine.
        for (const QTextFormat &format : text->document().allFormats())
            EXPECT_FALSE(format.isImageFormat());
    }
}

TEST(ChatMarkdownViewTest, CodeBlocksTakeTheirTimerFromTheView)
{
    using namespace std::chrono_literals;
    // Declared before the view, whose timers function holds a reference to it, so the clock
    // outlives the view.
    VirtualTime time;
    ChatMarkdownView view({ .blocks = ChatMarkdown::blocks(u"```sh\nls -la\n```"_s),
        .style = ConversationStyle::card(1),
        .timers = [&time] { return time.timer(); } });
    layOut(view, 400);
    auto *copy = byIdentifier<QAbstractButton>(view, u"chat-code-copy"_s);
    ASSERT_NE(copy, nullptr);
    copy->click();
    EXPECT_EQ(copy->text(), u"Copied"_s);
    time.advanceTo(1500ms);
    EXPECT_EQ(copy->text(), u"Copy"_s);
}

TEST(ChatMarkdownViewTest, InAScrollingColumnAReplyTakesItsWholeHeightAndGrows)
{
    QScrollArea area;
    // Lets show() activate the layouts without putting a window on screen.
    area.setAttribute(Qt::WA_DontShowOnScreen);
    // The area fits the column's width to its viewport, so the view's height has to follow from
    // the width it is given.
    area.setWidgetResizable(true);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    auto *view = new ChatMarkdownView(
        { .blocks = ChatMarkdown::blocks(chatMarkdownReply), .style = ConversationStyle::page() });
    layout->addWidget(view);
    // The stretch takes any spare height, so the view is not pulled taller than its content.
    layout->addStretch();
    // Ownership passes to the area: column, layout and view are freed with it.
    area.setWidget(column);
    area.resize(520, 300);
    area.show();
    // Each level of nested layouts answers a change on the next turn of the event loop.
    const auto settle = [] {
        for (int turn = 0; turn < 8; ++turn)
            QApplication::processEvents();
    };
    settle();
    EXPECT_GT(view->height(), 600);
    EXPECT_EQ(view->height(), view->heightForWidth(view->width()));
    const int before = view->height();

    ChatMarkdownView::Props longer = view->props();
    // The old reply stays as the beginning and the new paragraph adds over 400 characters, enough
    // to wrap to several lines at this width: hence more than 60 extra pixels.
    longer.blocks
        = ChatMarkdown::blocks(chatMarkdownReply + u"\n\nOne more paragraph, and "_s + u"more "_s.repeated(80));
    view->setProps(longer);
    settle();
    EXPECT_GT(view->height(), before + 60);
    EXPECT_EQ(view->height(), view->heightForWidth(view->width()));
    // The scroll range covers the rest of the column beyond the viewport, so the end of the grown
    // reply can be reached.
    EXPECT_EQ(area.verticalScrollBar()->maximum(), column->height() - area.viewport()->height());
}

TEST(ChatMarkdownViewTest, RendersARepliesBlocksOnPageAndCard)
{
    for (const int width : { 720, 320 }) {
        RenderSheet sheet(u"chat-markdown-%1"_s.arg(width));
        for (const auto &[caption, style] : { std::pair { u"page"_s, ConversationStyle::page() },
                 std::pair { u"card"_s, ConversationStyle::card(1) } }) {
            auto *view = new ChatMarkdownView({ .blocks = ChatMarkdown::blocks(chatMarkdownReply), .style = style });
            view->setFixedWidth(width);
            sheet.add(caption, view);
        }
        const QImage image = sheet.renderChecked();
        // The card's type is smaller than the page's: the same reply takes another height.
        const QList<std::pair<QString, QWidget *>> views = sheet.pieces();
        // The pieces come in the order they were added: 0 is the page, 1 the card.
        EXPECT_NE(views.at(0).second->height(), views.at(1).second->height());
    }
}
