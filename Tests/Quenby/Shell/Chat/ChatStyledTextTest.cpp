/*
 * Checks a text of styled runs in its two modes: one line cut at the tail, or wrapped and growing
 * in height. It also checks what assistive technology hears. Widths are taken from the text's own
 * size hint where possible, so the cases do not depend on the exact size of the fonts.
 */
#include "Shell/Chat/ChatStyledText.h"

#include "Shell/Kit/KitDecoration.h"
#include "Support/WidgetProbe.h"
#include "WorkspaceFont.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The two runs differ in font and size, so measuring and cutting have to work across a run
// boundary. The default tail has no spaces.
ChatStyledText::Props twoRuns(bool oneLine, QString tail = u"Sources/Quenby/Shell/Chat/ChatStyledText.cpp"_s)
{
    return { .runs = { { u"Editing "_s, WorkspaceFont::font(13), WorkspaceTheme::Token::secondary },
                 { std::move(tail), WorkspaceFont::mono(12), WorkspaceTheme::Token::ink } },
        .oneLine = oneLine };
}

} // namespace

TEST(ChatStyledTextTest, OneLineIsCutAtTheTailOnlyWhenItMustBe)
{
    ChatStyledText text(twoRuns(true));
    const int natural = text.sizeHint().width();
    layOut(text, natural + 4);
    EXPECT_FALSE(text.cut());
    EXPECT_EQ(text.shownText(), text.text());

    // From one point too narrow down to 4, where hardly anything but the ellipsis can remain. An
    // empty remainder still passes the checks below.
    for (const int width : { natural - 1, natural / 2, 70, 4 }) {
        SCOPED_TRACE(width);
        layOut(text, width);
        EXPECT_TRUE(text.cut());
        const QString shown = text.shownText();
        EXPECT_TRUE(shown.endsWith(ChatStyledText::ellipsis));
        // What is kept is the start of the words, without a space before the ellipsis.
        const QString kept = shown.chopped(1);
        EXPECT_TRUE(text.text().startsWith(kept));
        // A cut just after the first word must give "Editing…", not "Editing …".
        EXPECT_FALSE(kept.endsWith(u' '));
    }
    // Always one line high, whatever the width.
    EXPECT_EQ(text.height(), text.sizeHint().height());
    // In one-line mode a layout has no reason to ask for a height by width.
    EXPECT_FALSE(text.hasHeightForWidth());
}

TEST(ChatStyledTextTest, LineBreaksInOneLineBecomeSpacesAndWrappedTextGrowsWithItsLines)
{
    ChatStyledText line(twoRuns(true, u"first\nsecond"_s));
    layOut(line, 600);
    EXPECT_EQ(line.shownText(), u"Editing first second"_s);

    ChatStyledText wrapped(twoRuns(false, u"a long tail of words that goes on and on past the width it is given"_s));
    EXPECT_TRUE(wrapped.hasHeightForWidth());
    // 2000 is wide enough to hold the whole text on one line, which makes this the unit for the
    // next check.
    const int oneLine = wrapped.heightForWidth(2000);
    EXPECT_GT(wrapped.heightForWidth(120), 2 * oneLine);
    layOut(wrapped, 120);
    EXPECT_GT(wrapped.lineCount(), 2);
    // Wrapped text is shown whole, with no ellipsis.
    EXPECT_EQ(wrapped.shownText(), wrapped.text());
}

TEST(ChatStyledTextTest, ReadsAsOneStaticTextUnlessItsOwnerSpeaksForIt)
{
    QWidget host;
    auto *spoken = new ChatStyledText(twoRuns(false), &host);
    auto *hidden = new ChatStyledText(twoRuns(false), &host);
    // Hiding concerns accessibility: the interface still exists below, but it reports itself
    // invisible and has no name.
    KitDecoration::hide(*hidden);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(spoken);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    // Both runs are read as one name, so the change of font does not split the sentence.
    EXPECT_EQ(read->text(QAccessible::Name), u"Editing Sources/Quenby/Shell/Chat/ChatStyledText.cpp"_s);
    QAccessibleInterface *quiet = QAccessible::queryAccessibleInterface(hidden);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->state().invisible);
    EXPECT_TRUE(quiet->text(QAccessible::Name).isEmpty());
}
