/*
 * Checks a text made of styled runs that wraps up to a line limit, cuts the last line with an
 * ellipsis and still reads out in full. What is shown depends on the width, so each case calls
 * layOut after setting props and before asking for shownLines or cut.
 */
#include "Shell/Chat/CardPanelText.h"

#include "Support/WidgetProbe.h"
#include "WorkspaceFont.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The runs join into one text, as in "Links · fix them"; the separator is a run of its own so that
// it takes the quieter colour.
QList<CardPanelText::Run> cardWords(const QString &name, const QString &text)
{
    return { { name, WorkspaceFont::font(12.5, QFont::DemiBold), WorkspaceTheme::Token::ink },
        { u" · "_s, WorkspaceFont::font(12.5), WorkspaceTheme::Token::secondary },
        { text, WorkspaceFont::font(12.5), WorkspaceTheme::Token::secondary } };
}

} // namespace

TEST(CardPanelTextTest, KeepsToItsLinesAndCutsTheLastAtItsTail)
{
    const QString long_ = u"Go through every page of the handbook and fix the broken links, then tell me which "
                          u"pages had the most of them and why"_s;
    CardPanelText text({ .runs = cardWords(u"Links"_s, long_), .lines = 2 });
    layOut(text, 220);
    const QStringList lines = text.shownLines();
    // Stops the test here if the count is wrong, as the lines are indexed next.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(text.cut());
    EXPECT_TRUE(lines[0].startsWith(u"Links · Go"_s));
    EXPECT_TRUE(lines[1].endsWith(u"…"_s));
    // A space left at the cut is dropped, so a line ends "the…" and not "the …".
    EXPECT_FALSE(lines[1].endsWith(u" …"_s));
    // Two lines tall, though the words would take more.
    EXPECT_EQ(text.height(), text.heightFor(220, 2));
    EXPECT_LT(text.heightFor(220, 2), text.heightFor(220, 6));
    // Every line adds the same height, with no extra for the first or last.
    EXPECT_EQ(text.heightFor(220, 1) * 2, text.heightFor(220, 2));
    // Read out whole, cut or not.
    EXPECT_EQ(text.accessibleName(), u"Links · "_s + long_);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);

    // Short words are not cut; line breaks in them run on as spaces.
    text.setProps({ .runs = cardWords(u"Links"_s, u"fix\nthem"_s), .lines = 2 });
    layOut(text, 220);
    EXPECT_FALSE(text.cut());
    EXPECT_EQ(text.shownLines(), QStringList { u"Links · fix them"_s });
}

TEST(CardPanelTextTest, MarkupIsShownAsTyped)
{
    CardPanelText text(
        { .runs = { { u"<b>bold</b> &amp;"_s, WorkspaceFont::font(12), WorkspaceTheme::Token::ink } }, .lines = 1 });
    layOut(text, 400);
    EXPECT_EQ(text.shownLines(), QStringList { u"<b>bold</b> &amp;"_s });
    // Nothing to draw gives no height.
    text.setProps({ .runs = {}, .lines = 2 });
    // The limit of 2 is a ceiling, not a reserved height.
    EXPECT_EQ(text.heightFor(400, 2), 0);
    EXPECT_EQ(text.sizeHint(), QSize(0, 0));
}
