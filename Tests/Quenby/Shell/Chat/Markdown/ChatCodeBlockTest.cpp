/*
 * Exercises a code block's copy button, its verbatim unwrapped text, its updates while code grows
 * and its look in three styles. The fixture gives the blocks a context whose timers come from a
 * virtual clock, so the return from "Copied" to "Copy" is driven by exact steps and no test waits.
 * Times passed to the clock count from the start of the test, not from the last step.
 */
#include "Shell/Chat/Markdown/ChatCodeBlock.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Chat/Markdown/ChatMarkdownContext.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Support/RenderSheet.h"
#include "Support/VirtualTime.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

class ChatCodeBlockTest : public ::testing::Test
{
protected:
    ChatCodeBlock::Props code(
        std::optional<QString> language, QString text, ConversationStyle style = ConversationStyle::page())
    {
        return { .language = std::move(language), .code = std::move(text), .style = style, .context = m_context };
    }

    // The clock is declared before the context, whose timer factory reaches it through this;
    // members are destroyed in reverse order, so the fixture lets go of its context first.
    VirtualTime m_time;
    std::shared_ptr<ChatMarkdownContext> m_context = [this] {
        auto context = std::make_shared<ChatMarkdownContext>();
        context->timers = [this] { return m_time.timer(); };
        return context;
    }();
};

} // namespace

TEST_F(ChatCodeBlockTest, CopyPutsTheCodeOnTheClipboardAndSaysCopiedForASecondAndAHalf)
{
    const QString source = u"export function total() {\n\treturn 1;\n}"_s;
    ChatCodeBlock block(code(u"ts"_s, source));
    layOut(block, 480);
    auto *copy = byIdentifier<QAbstractButton>(block, u"chat-code-copy"_s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->accessibleName(), u"Copy"_s);
    EXPECT_EQ(copy->toolTip(), u"Copy this code"_s);

    // Other text goes in first, so a match afterwards can only come from the click. The source has
    // a tab and line breaks, which must arrive unchanged.
    QGuiApplication::clipboard()->setText(u"something else"_s);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), source);
    EXPECT_TRUE(block.copied());
    EXPECT_EQ(copy->text(), u"Copied"_s);
    EXPECT_EQ(copy->accessibleName(), u"Copied"_s);
    m_time.advanceTo(1499ms);
    EXPECT_TRUE(block.copied());
    m_time.advanceTo(1500ms);
    EXPECT_FALSE(block.copied());
    EXPECT_EQ(copy->text(), u"Copy"_s);

    // Each press starts its own reset: a second press within the time shows "Copy" 1.5 s after
    // the first, and a press after that is reset when the second press's time ends.
    QTest::mouseClick(copy, Qt::LeftButton);
    // In clock time, presses at 1500, 2500 and 3500 ms have resets due at 3000, 4000 and 5000 ms.
    // The reset at 4000 belongs to the second press and cuts the third short after 500 ms; the one
    // at 5000 finds nothing left to undo.
    m_time.advanceTo(2500ms);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_TRUE(block.copied());
    m_time.advanceTo(3000ms);
    EXPECT_FALSE(block.copied());
    m_time.advanceTo(3500ms);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_TRUE(block.copied());
    m_time.advanceTo(4000ms);
    EXPECT_FALSE(block.copied());
    m_time.advanceTo(5000ms);
    EXPECT_FALSE(block.copied());
    // After it was reset, a press has its full time again.
    block.copy();
    m_time.advanceTo(6499ms);
    EXPECT_TRUE(block.copied());
    m_time.advanceTo(6500ms);
    EXPECT_FALSE(block.copied());
}

TEST_F(ChatCodeBlockTest, ShowsTheLanguageOrCodeAndTheCodeVerbatimWithoutWrapping)
{
    ChatCodeBlock plain(code(std::nullopt, u"ls"_s));
    EXPECT_EQ(plain.languageText(), u"code"_s);
    ChatCodeBlock tagged(code(u"<i>sh</i>"_s, u"<b>not bold</b> &amp; **not markdown**"_s));
    auto *language = tagged.findChild<QLabel *>();
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->text(), u"<i>sh</i>"_s);
    // Plain text has to be set explicitly: a QLabel's default, Qt::AutoText, would take a language
    // with tags in it for rich text.
    EXPECT_EQ(language->textFormat(), Qt::PlainText);
    EXPECT_EQ(tagged.body()->text(), u"<b>not bold</b> &amp; **not markdown**"_s);

    ChatCodeBlock wide(code(u"txt"_s, u"x"_s.repeated(400) + u"\nshort"_s));
    layOut(wide, 300);
    EXPECT_FALSE(wide.body()->hasHeightForWidth());
    EXPECT_GT(wide.body()->width(), 1000) << "long lines keep their length";
    // Hiding the bar does not stop scrolling: its maximum is still the width that lies out of
    // view. A hidden bar also takes no height, so the area is just as tall as the code.
    EXPECT_EQ(wide.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(wide.scrollArea()->horizontalScrollBar()->maximum(), 0) << "and scroll sideways";
    EXPECT_EQ(wide.scrollArea()->height(), wide.body()->sizeHint().height());
}

TEST_F(ChatCodeBlockTest, AGrowingBlockOnlyAppends)
{
    ChatCodeBlock block(code(u"sh"_s, u"ls\n"_s));
    layOut(block, 400);
    const int before = block.body()->document().characterCount();
    // contentsChange gives the position, the characters removed and the characters added; only
    // removals are summed, since a rewrite of the text would show up there.
    int removed = 0;
    QObject::connect(
        &block.body()->document(), &QTextDocument::contentsChange, [&removed](int, int gone, int) { removed += gone; });
    block.setProps(code(u"sh"_s, u"ls\npwd\n"_s));
    EXPECT_EQ(removed, 0);
    // The four new characters are pwd and one line break.
    EXPECT_EQ(block.body()->document().characterCount(), before + 4);
}

TEST_F(ChatCodeBlockTest, Renders)
{
    for (const int width : { 560, 280 }) {
        RenderSheet sheet(u"chat-code-block-%1"_s.arg(width));
        const QString source = u"export function total(lines: Line[]): number {\n"
                               "  return round(lines.reduce((sum, line) => sum + line.price, 0));\n}"_s;
        for (const auto &[caption, style, copied] : { std::tuple { u"page"_s, ConversationStyle::page(), false },
                 std::tuple { u"card, copied"_s, ConversationStyle::card(1), true },
                 std::tuple { u"render, no language"_s, ConversationStyle::render(), false } }) {
            // The caption doubles as the switch for the case without a language, so renaming it in
            // one place only would give that block a language again.
            auto *block = new ChatCodeBlock(
                code(caption == u"render, no language"_s ? std::nullopt : std::optional(u"ts"_s), source, style));
            block->setCopied(copied);
            block->setFixedWidth(width);
            sheet.add(caption, block);
        }
        const QImage light = sheet.renderChecked();
        // The copied block says so; the others offer to copy.
        EXPECT_TRUE(showsText(sheet.page(), u"Copied"_s));
        EXPECT_TRUE(showsText(sheet.page(), u"Copy"_s));
        sheet.expectCellsDiffer(light, u"page"_s, u"render, no language"_s);
    }
}
