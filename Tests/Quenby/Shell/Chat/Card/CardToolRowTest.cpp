/*
 * Builds tool rows from small ConversationTool records and checks what each row derives from them:
 * a glyph from kind and title, a verb, subject and aside from the summary, and a spinner from the
 * status. The glyph and colour rules are static functions, so tables of cases feed them directly.
 * Anything that depends on geometry or pixels is read after layOut has given the row a width. The
 * last test draws sample rows at two widths and compares cells by caption.
 */
#include "Shell/Chat/Card/CardToolRow.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Every record shares the id t1, so a test that needs two distinct calls in one row must set the
// ids itself. The title matters to the glyph cases and the team tool example; the others keep the
// default.
ConversationTool cardTool(
    const QString &tool, const QString &status, const QString &summary, const QString &title = u"Tool"_s)
{
    return { .id = u"t1"_s, .tool = tool, .title = title, .status = status, .summary = summary };
}

} // namespace

TEST(CardToolRowTest, TheGlyphNamesTheKindOfTool)
{
    struct Case
    {
        const char *tool;
        const char *title;
        KitGlyph glyph;
    };
    // The title can outweigh the kind: larkwell.send_message is sent with kind edit and still gets
    // the teams glyph, while a plain Edit title gets the edit glyph. An mcp call whose title does
    // not name larkwell falls to the code glyph, as mcp__other__tool shows.
    const Case cases[] = {
        { "mcp", "mcp__larkwell__delegate_task", KitGlyph::teams },
        { "edit", "larkwell.send_message", KitGlyph::teams },
        { "edit", "Edit", KitGlyph::edit },
        { "write", "Write", KitGlyph::edit },
        { "delete", "Delete", KitGlyph::edit },
        { "move", "Move", KitGlyph::edit },
        { "read", "Read", KitGlyph::file },
        { "search", "Grep", KitGlyph::search },
        { "fetch", "WebFetch", KitGlyph::search },
        { "execute", "Bash", KitGlyph::code },
        { "mcp", "mcp__other__tool", KitGlyph::code },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(
            CardToolRow::glyph(cardTool(QString::fromUtf8(c.tool), u"done"_s, u"x"_s, QString::fromUtf8(c.title))),
            c.glyph);
    }
}

TEST(CardToolRowTest, VerbSubjectAndAsideTakeTheirColours)
{
    using Token = WorkspaceTheme::Token;
    struct Case
    {
        const char *summary;
        const char *status;
        Token verb;
        Token subject;
        std::optional<Token> aside;
    };
    // Two spaces set off the aside and the first single space ends the verb. "Edit a.ts  +3"
    // splits into verb "Edit", subject "a.ts" and aside "+3". The tests summary has single spaces
    // throughout, so it has no aside despite its counts. "compiling" has no verb to carry the
    // failure colour, so there the subject turns bad instead.
    const Case cases[] = {
        { "Edit src/pages/cart.tsx  +54 −8", "done", Token::ink, Token::secondary, Token::text3 },
        { "Ran the tests: 312 passed, 2 failed", "failed", Token::bad, Token::secondary, std::nullopt },
        { "Run npm run dev  ready :5173", "running", Token::ink, Token::secondary, Token::ok },
        { "Edit a.ts  +3", "failed", Token::bad, Token::secondary, Token::bad },
        { "compiling", "failed", Token::bad, Token::bad, std::nullopt },
        { "compiling", "done", Token::ink, Token::secondary, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.summary);
        const QString status = QString::fromUtf8(c.status);
        CardToolRow row({ cardTool(u"edit"_s, status, QString::fromUtf8(c.summary)) });
        EXPECT_EQ(CardToolRow::verbColor(status), c.verb);
        // The subject colour needs the split line as well as the status, because a failed call
        // colours its subject only when the line has no verb.
        EXPECT_EQ(CardToolRow::subjectColor(row.line(), status), c.subject);
        EXPECT_EQ(row.line().aside.has_value(), c.aside.has_value());
        if (c.aside) {
            // asideColor gets no status, so a failure must already be part of asideKind when the
            // row splits its summary. That is how "+3" turns bad on the failed edit but "+54 −8"
            // stays text3 on the finished one.
            EXPECT_EQ(CardToolRow::asideColor(row.line().asideKind), *c.aside);
        }
    }

    // Drawn: the result aside of a running call is green at the row's end.
    const ScopedAppearance light(Appearance::light);
    CardToolRow row({ cardTool(u"execute"_s, u"done"_s, u"Run npm run dev  ready :5173"_s) });
    layOut(row, 320);
    const QImage image = picture(row, WorkspaceTheme::background());
    bool green = false;
    // Scans the last 80 pixels short of the right padding, x from 240 in this 320 wide row, so
    // green elsewhere in the row does not count. One matching pixel is enough, and both loop
    // conditions stop the scan there.
    for (int x = row.width() - 80; x < row.width() - CardToolRow::horizontalPadding && !green; ++x)
        for (int y = 0; y < row.height() && !green; ++y)
            green = sameColor(image.pixelColor(x, y), WorkspaceTheme::ok(), 30);
    EXPECT_TRUE(green);
}

TEST(CardToolRowTest, TheSpinnerShowsOnlyWhileTheCallRuns)
{
    // Pending spins just like running. The made-up status odd stands for any value the row does
    // not know, which must leave the spinner hidden.
    for (const auto &[status, spins] : { std::pair { u"running"_s, true }, std::pair { u"pending"_s, true },
             std::pair { u"done"_s, false }, std::pair { u"failed"_s, false }, std::pair { u"odd"_s, false } }) {
        SCOPED_TRACE(status.toStdString());
        CardToolRow row({ cardTool(u"read"_s, status, u"Read a.ts"_s) });
        layOut(row, 300);
        EXPECT_EQ(shownIn(row, row.spinner()), spins);
        if (spins) {
            // QRect::right() is the last pixel inside the rectangle, not the one after it, hence
            // the extra 1. In this 300 wide row the spinner ends at 299 minus the padding.
            EXPECT_EQ(row.spinner()->geometry().right(), row.width() - CardToolRow::horizontalPadding - 1);
        }
    }
}

TEST(CardToolRowTest, ALongSummaryIsCutInTheMiddleNeverWrapped)
{
    CardToolRow row({ cardTool(
        u"read"_s, u"done"_s, u"Read src/components/checkout/steps/payment/CardNumberField.test.tsx  +120 −4"_s) });
    // Taken before any width is set, so it is the natural height that the narrow layout below is
    // compared with.
    const int oneLine = row.sizeHint().height();
    const auto [verb, subject] = row.shownText(160);
    // The verb keeps its trailing space, so verb and subject join without adding one.
    EXPECT_EQ(verb, u"Read "_s);
    EXPECT_TRUE(subject.contains(u'…'));
    // An ellipsis inside the subject together with the file's own ending shows that the cut fell
    // before the tail.
    EXPECT_TRUE(subject.endsWith(u".tsx"_s));
    layOut(row, 200);
    EXPECT_EQ(row.height(), oneLine);
    // A summary without spaces is all subject.
    CardToolRow bare({ cardTool(u"execute"_s, u"done"_s, u"compiling"_s) });
    // The extra parentheses keep the macro from splitting the pair at its comma, since braces do
    // not protect commas from the preprocessor.
    EXPECT_EQ(bare.shownText(400), (std::pair { QString(), u"compiling"_s }));
    // The summary gives way before the aside: the narrowest row keeps the aside whole.
    EXPECT_GT(row.minimumSizeHint().width(), 2 * CardToolRow::horizontalPadding + 60);
}

TEST(CardToolRowTest, RendersTheExamples)
{
    for (const int width : { 360, 220 }) {
        // The width is part of the sheet's name, which keeps the two passes apart.
        RenderSheet sheet(u"chat-card-tool-row-%1"_s.arg(width));
        const auto add = [&](const QString &caption, ConversationTool tool) {
            auto *row = new CardToolRow({ std::move(tool) });
            row->setFixedWidth(width);
            sheet.add(caption, row);
        };
        // The captions are also the keys of the comparisons below, so a renamed caption has to
        // change in both places.
        add(u"edit, count"_s, cardTool(u"edit"_s, u"done"_s, u"Edit src/pages/cart.tsx  +54 −8"_s));
        add(u"failed"_s, cardTool(u"execute"_s, u"failed"_s, u"Ran the tests: 312 passed, 2 failed"_s));
        add(u"running, result"_s, cardTool(u"execute"_s, u"running"_s, u"Run npm run dev  ready :5173"_s));
        add(u"team tool"_s, cardTool(u"mcp"_s, u"done"_s, u"Gave a task · Ada"_s, u"mcp__larkwell__delegate_task"_s));
        add(u"read, long"_s,
            cardTool(u"read"_s, u"done"_s, u"Read src/components/checkout/steps/payment/CardNumberField.test.tsx"_s));
        add(u"search"_s, cardTool(u"search"_s, u"pending"_s, u"Search \"useTotal\" in src"_s));
        const QImage light = sheet.renderChecked();
        // A failed row does not look like a finished one, nor a running one like a pending one.
        sheet.expectCellsDiffer(light, u"edit, count"_s, u"failed"_s);
        // The search cell is the one with the pending status.
        sheet.expectCellsDiffer(light, u"running, result"_s, u"search"_s);
    }
}
