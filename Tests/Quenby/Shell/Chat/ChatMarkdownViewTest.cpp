/*
 * Parses one long markdown reply into blocks and draws it in the page and card styles, at a wide
 * and a narrow width. Each width gets one sheet holding both styles. The test asserts that an
 * image comes out, not how the blocks look in it.
 */
#include "Shell/Chat/ChatMarkdownView.h"

#include "Conversation/ChatMarkdown.h"
#include "Shell/Chat/ChatMarkdownBlocks.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Packs the awkward cases into one reply: a list nested three deep, a number that jumps from 2 to
// 10 so the markers differ in width, a table row with one cell out of three, and tags and entities
// meant to stay literal. Adjacent literals merge before the suffix applies, so the u on the first
// piece and the _s on the last cover the whole text. The \n pairs matter, since a blank line ends
// a paragraph or list.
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

TEST(ChatMarkdownViewTest, RendersARepliesBlocksOnPageAndCard)
{
    for (const int width : { 720, 320 }) {
        RenderSheet sheet(u"chat-markdown-%1"_s.arg(width));
        // Both views share the sheet's width and text, so any difference between the two cells
        // comes from the style.
        for (const auto &[caption, style] :
            { std::pair { u"page"_s, ConversationStyle::page() }, std::pair { u"card"_s, ConversationStyle::card(1) } }) {
            auto *view = new ChatMarkdownView({ .blocks = ChatMarkdown::blocks(chatMarkdownReply), .style = style });
            // Wrapping depends on the width, so it is fixed before the view goes onto the sheet.
            view->setFixedWidth(width);
            sheet.add(caption, view);
        }
        const QImage image = sheet.renderAll();
        EXPECT_FALSE(image.isNull());
    }
}
