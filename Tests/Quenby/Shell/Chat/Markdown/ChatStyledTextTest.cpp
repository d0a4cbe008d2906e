/*
 * Checks how a text made of styled runs is fitted into a width: cut with an ellipsis under a line
 * limit, wrapped freely without one, and read out whole by accessibility in both cases. The tests
 * build props from the two helpers, lay the widget out at a chosen width and then ask it what it
 * shows. Layout has to come first, because the shown lines, the cut state and the height all
 * depend on the width given.
 */
#include "Shell/Chat/Markdown/ChatStyledText.h"

#include "Shell/Kit/KitDecoration.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The runs join without a separator, so the first carries its own trailing space: "Editing " and
// the tail read "Editing Sources/...". A limit of 0 lines means no limit.
ChatStyledText::Props twoRuns(bool oneLine, QString tail = u"Sources/Quenby/Shell/Chat/ChatStyledText.cpp"_s)
{
    return { .runs = { { u"Editing "_s, WorkspaceFont::font(13), WorkspaceTheme::Token::secondary },
                 { std::move(tail), WorkspaceFont::mono(12), WorkspaceTheme::Token::ink } },
        .maxLines = oneLine ? 1 : 0 };
}

// Three runs that read as one string, so "Links" and "fix" give "Links · fix". The middle run
// holds the spaces on both sides of the dot.
QList<ChatStyledText::Run> cardWords(const QString &name, const QString &text)
{
    return { { name, WorkspaceFont::font(12.5, QFont::DemiBold), WorkspaceTheme::Token::ink },
        { u" · "_s, WorkspaceFont::font(12.5), WorkspaceTheme::Token::secondary },
        { text, WorkspaceFont::font(12.5), WorkspaceTheme::Token::secondary } };
}

} // namespace

TEST(ChatStyledTextTest, OneLineIsCutAtTheTailOnlyWhenItMustBe)
{
    ChatStyledText text(twoRuns(true));
    const int natural = text.sizeHint().width();
    layOut(text, natural + 4);
    EXPECT_FALSE(text.cut());
    EXPECT_EQ(text.shownText(), text.text());

    // From one pixel too narrow down to 4 pixels, where little or nothing of the words may be
    // left. An empty kept part still passes both checks on it below.
    for (const int width : { natural - 1, natural / 2, 70, 4 }) {
        SCOPED_TRACE(width);
        layOut(text, width);
        EXPECT_TRUE(text.cut());
        const QString shown = text.shownText();
        EXPECT_TRUE(shown.endsWith(ChatStyledText::ellipsis));
        // What is kept is the start of the words, without a space before the ellipsis.
        const QString kept = shown.chopped(1);
        EXPECT_TRUE(text.text().startsWith(kept));
        EXPECT_FALSE(kept.endsWith(u' '));
    }
    // Always one line high, whatever the width.
    EXPECT_EQ(text.height(), text.sizeHint().height());
    // With a limit of one line the height doesn't depend on the width, so a layout has no need to
    // ask for it.
    EXPECT_FALSE(text.hasHeightForWidth());
}

TEST(ChatStyledTextTest, LineBreaksInOneLineBecomeSpacesAndWrappedTextGrowsWithItsLines)
{
    ChatStyledText line(twoRuns(true, u"first\nsecond"_s));
    layOut(line, 600);
    EXPECT_EQ(line.shownText(), u"Editing first second"_s);

    ChatStyledText wrapped(twoRuns(false, u"a long tail of words that goes on and on past the width it is given"_s));
    EXPECT_TRUE(wrapped.hasHeightForWidth());
    // At 2000 pixels the words fit on one line, which gives the height to compare with. More than
    // twice that at 120 pixels means at least three lines.
    const int oneLine = wrapped.heightForWidth(2000);
    EXPECT_GT(wrapped.heightForWidth(120), 2 * oneLine);
    layOut(wrapped, 120);
    EXPECT_GT(wrapped.lineCount(), 2);
    // Wrapping adds nothing to the text: no ellipsis and no line feed where a line was broken.
    EXPECT_EQ(wrapped.shownText(), wrapped.text());
}

TEST(ChatStyledTextTest, ReadsAsOneStaticTextUnlessItsOwnerSpeaksForIt)
{
    QWidget host;
    auto *spoken = new ChatStyledText(twoRuns(false), &host);
    auto *hidden = new ChatStyledText(twoRuns(false), &host);
    // The two children are built alike and differ in this call alone, so it accounts for any
    // difference in what accessibility reports.
    KitDecoration::hide(*hidden);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(spoken);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), u"Editing Sources/Quenby/Shell/Chat/ChatStyledText.cpp"_s);
    // A hidden text still has an interface. It is marked invisible and has an empty name, so its
    // words aren't read a second time beside its owner's.
    QAccessibleInterface *quiet = QAccessible::queryAccessibleInterface(hidden);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->state().invisible);
    EXPECT_TRUE(quiet->text(QAccessible::Name).isEmpty());
}

TEST(ChatStyledTextTest, KeepsToItsLinesAndCutsTheLastAtItsTail)
{
    const QString long_ = u"Go through every page of the handbook and fix the broken links, then tell me which "
                          u"pages had the most of them and why"_s;
    ChatStyledText text({ .runs = cardWords(u"Links"_s, long_), .maxLines = 2 });
    layOut(text, 220);
    const QStringList lines = text.shownLines();
    // Fatal on a mismatch, since the checks below index both lines.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(text.lineCount(), 2);
    EXPECT_TRUE(text.cut());
    EXPECT_TRUE(lines[0].startsWith(u"Links · Go"_s));
    EXPECT_TRUE(lines[1].endsWith(u"…"_s));
    EXPECT_FALSE(lines[1].endsWith(u" …"_s));
    // The lines are joined with nothing between them, so the shown text has no separator of its
    // own at a wrap.
    EXPECT_EQ(text.shownText(), lines.join(QString()));
    // Two lines tall, though the words would take more.
    EXPECT_EQ(text.height(), text.heightFor(220, 2));
    // Allowing six lines gives a taller result than two, which proves that the words really need
    // more than the limit. The next check shows that height grows by whole lines, with nothing
    // extra between them.
    EXPECT_LT(text.heightFor(220, 2), text.heightFor(220, 6));
    EXPECT_EQ(text.heightFor(220, 1) * 2, text.heightFor(220, 2));
    // Read out whole, cut or not.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), u"Links · "_s + long_);

    // Short words are not cut; line breaks in them run on as spaces.
    text.setProps({ .runs = cardWords(u"Links"_s, u"fix\nthem"_s), .maxLines = 2 });
    layOut(text, 220);
    EXPECT_FALSE(text.cut());
    // Under a limit of two the line feed still turns into a space, so "fix" and "them" share one
    // line although a second was free.
    EXPECT_EQ(text.shownLines(), QStringList { u"Links · fix them"_s });

    // Without a limit the same words wrap over all their lines and keep their break.
    text.setProps({ .runs = cardWords(u"Links"_s, long_ + u"\nfix"_s), .maxLines = 0 });
    layOut(text, 220);
    EXPECT_FALSE(text.cut());
    EXPECT_GT(text.lineCount(), 2);
    EXPECT_EQ(text.shownLines().size(), text.lineCount());
    // The line feed forces a new line here, so "fix" stands alone at the end however the words
    // before it wrap.
    EXPECT_EQ(text.shownLines().last(), u"fix"_s);
    EXPECT_EQ(text.height(), text.heightFor(220, 0));
}

TEST(ChatStyledTextTest, MarkupIsShownAsTyped)
{
    ChatStyledText text(
        { .runs = { { u"<b>bold</b> &amp;"_s, WorkspaceFont::font(12), WorkspaceTheme::Token::ink } }, .maxLines = 1 });
    layOut(text, 400);
    EXPECT_EQ(text.shownLines(), QStringList { u"<b>bold</b> &amp;"_s });
    // Nothing to draw gives no height.
    text.setProps({ .runs = {}, .maxLines = 2 });
    // The limit is a maximum and reserves no room: with no runs the height is 0, even when two
    // lines are allowed.
    EXPECT_EQ(text.heightFor(400, 2), 0);
    EXPECT_EQ(text.sizeHint(), QSize(0, 0));
}
