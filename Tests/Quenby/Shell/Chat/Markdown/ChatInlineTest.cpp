/*
 * Turns spans into styled runs and compares each run's format with the fonts of WorkspaceFont and
 * the tokens of WorkspaceTheme. Colours are checked as token numbers held in format properties,
 * not as colours. The expected fonts are built from the same factory, so the tests pin the size
 * and weight asked for, not the files behind them.
 */
#include "Shell/Chat/Markdown/ChatInline.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Span = ChatMarkdown::Span;
using Style = ChatMarkdown::Span::Style;

} // namespace

TEST(ChatInlineTest, EachSpanStyleBecomesItsFormat)
{
    // Registered before any font is made, since both the runs and the expected values ask for the
    // workspace families.
    WorkspaceFont::registerUnbundled();
    const QUrl site(u"https://larkwell.example/"_s);
    const QList<ChatInline::Run> runs = ChatInline::text(
        { Span(u"plain "_s, {}), Span(u"bold"_s, Style::bold), Span(u"it"_s, Style::italic),
            Span(u"x()"_s, Style::code), Span(u"y()"_s, Style::of({ Style::code, Style::bold })),
            Span(u"gone"_s, Style::strike), Span(u"site"_s, {}, site), Span(QString(), Style::bold) },
        15, QFont::Normal, false);
    // Eight spans go in and the last, bold but without text, is dropped. The checks below index up
    // to runs[6], so a wrong count must end the test here.
    ASSERT_EQ(runs.size(), 7) << "an empty span gives no run";

    const QFont base = WorkspaceFont::font(15);
    EXPECT_EQ(runs[0].format.font().families(), base.families());
    EXPECT_EQ(runs[0].format.font().pixelSize(), base.pixelSize());
    EXPECT_FALSE(runs[0].format.property(ChatInline::colorToken).isValid());

    EXPECT_EQ(runs[1].format.font().weight(), QFont::DemiBold);
    EXPECT_TRUE(runs[2].format.font().italic());

    // Code is set at nine tenths of the text size: 15 gives 13.5.
    const QFont mono = WorkspaceFont::mono(13.5);
    EXPECT_EQ(runs[3].format.font().families(), mono.families());
    EXPECT_EQ(runs[3].format.font().pixelSize(), mono.pixelSize());
    EXPECT_EQ(runs[3].format.property(ChatInline::backgroundToken).toInt(), int(WorkspaceTheme::Token::well));
    EXPECT_EQ(runs[3].format.font().weight(), QFont::Normal);
    EXPECT_EQ(runs[4].format.font().weight(), QFont::DemiBold);

    EXPECT_TRUE(runs[5].format.fontStrikeOut());

    EXPECT_EQ(runs[6].format.property(ChatInline::link).toUrl(), site);
    EXPECT_EQ(runs[6].format.property(ChatInline::colorToken).toInt(), int(WorkspaceTheme::Token::accent));
    EXPECT_TRUE(runs[6].format.fontUnderline());
    // Links are never anchors of the rich-text engine: the address lives in our property.
    EXPECT_FALSE(runs[6].format.isAnchor());
}

TEST(ChatInlineTest, SerifTextIsLoraOnePointLarger)
{
    WorkspaceFont::registerUnbundled();
    const QList<ChatInline::Run> serif
        = ChatInline::text({ Span(u"a"_s, {}), Span(u"b"_s, Style::code) }, 15, QFont::DemiBold, true);
    // The size asked for is 15, so the serif face is expected at 16, with the weight passed
    // through.
    const QFont lora = WorkspaceFont::display(16, QFont::DemiBold);
    EXPECT_EQ(serif[0].format.font().families(), lora.families());
    EXPECT_EQ(serif[0].format.font().pixelSize(), lora.pixelSize());
    // Code keeps its own face.
    EXPECT_EQ(serif[1].format.font().families(), WorkspaceFont::mono(13.5).families());
    EXPECT_EQ(ChatInline::font(13, QFont::Normal, false).families(), WorkspaceFont::font(13).families());
}
