/*
 * Builds single merge panes from props and checks their rows, marks, drawn colours, sentences and
 * button. Helpers make a side, lay out a pane around it and read a row's background from a
 * rendered picture. `marked()` gives zero-based row numbers, which the cases hold against the
 * painted wash or the text widget's selections. Where pixels are compared, the light appearance is
 * pinned first, because the expected colours come from the same theme that paints the pane.
 */
#include "Shell/Merge/MergeSidePane.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"

#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// The size is counted in UTF-8 bytes, not in QString characters: "a\nx\n" gives 4, and a non-ASCII
// letter adds more than one.
PlatformConflictSides::Side paneSide(const QString &text)
{
    return PlatformConflictSides::Side { text.toUtf8().size(), text, std::nullopt };
}

// A pane of `text` against `base`, laid out and shown at a width that fits its rows unwrapped.
std::unique_ptr<MergeSidePane> shownPane(
    std::optional<PlatformConflictSides::Side> side, std::optional<QString> base, bool chosen = false)
{
    auto pane = std::make_unique<MergeSidePane>(MergeSidePane::Props {
        .title = u"Yours"_s, .side = std::move(side), .base = std::move(base), .button = u"Keep yours"_s, .chosen = chosen });
    layOut(*pane, 420);
    return pane;
}

// The colour drawn at the right end of row `row`, clear of its text.
QColor rowColor(MergeSidePane &pane, int row)
{
    // The pane must hold text, as `text()` is null for a side that shows a sentence instead. The
    // caret rectangle is in viewport coordinates, so the point is mapped into the pane before the
    // picture is read, and the row must be in view.
    QPlainTextEdit *text = pane.text();
    const QTextBlock block = text->document()->findBlockByNumber(row);
    const QRect caret = text->cursorRect(QTextCursor(block));
    const QImage drawn = picture(pane, WorkspaceTheme::background());
    const QPoint inPane = text->viewport()->mapTo(&pane, QPoint(text->viewport()->width() - 30, caret.center().y()));
    return drawn.pixelColor(inPane);
}

// At most one empty piece goes: "a\n\n" splits into "a", "" and "" and keeps two rows. Empty text
// has no newline to drop after, so it stays one empty row.
TEST(MergeSidePaneTest, LinesDropTheEmptyPieceAfterAFinalNewlineOnly)
{
    const struct
    {
        QString text;
        QStringList lines;
    } cases[] = {
        { u"a\nb\n"_s, { u"a"_s, u"b"_s } },
        { u"a\n\nb"_s, { u"a"_s, QString(), u"b"_s } },
        { u"one"_s, { u"one"_s } },
        { QString(), { QString() } },
        { u"\n"_s, { QString() } },
        { u"a\n\n"_s, { u"a"_s, QString() } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MergeSidePane::lines(c.text), c.lines);
    }
}

TEST(MergeSidePaneTest, OnlyTheRowsTheAncestorDoesNotAccountForAreWashed)
{
    const ScopedAppearance pinned(Appearance::light);
    const KitMotion::Pin still(false);
    // Against a, b, c the side's a and first c are accounted for. Row 1 holds x, which the
    // ancestor lacks, and row 3 holds a second c after the ancestor's only one is used up, so the
    // marks are 1 and 3.
    const std::unique_ptr<MergeSidePane> pane = shownPane(paneSide(u"a\nx\nc\nc\n"_s), u"a\nb\nc\n"_s);
    ASSERT_NE(pane->text(), nullptr);
    EXPECT_EQ(pane->text()->document()->blockCount(), 4);
    EXPECT_EQ(pane->marked(), (QList<qsizetype> { 1, 3 }));

    QColor wash = WorkspaceTheme::coral();
    wash.setAlphaF(wash.alphaF() * 0.14);
    const QColor washed = over(wash, WorkspaceTheme::surface());
    const QColor clear = WorkspaceTheme::surface();
    // If the wash could not be told from the plain surface, the loop below would pass whatever was
    // painted.
    ASSERT_FALSE(sameColor(washed, clear));
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const bool marked = row == 1 || row == 3;
        EXPECT_TRUE(sameColor(rowColor(*pane, row), marked ? washed : clear, 4)) << rowColor(*pane, row).name().toStdString();
    }
}

TEST(MergeSidePaneTest, WithoutAnAncestorEveryRowIsWashedAndAnEmptyRowKeepsItsHeight)
{
    const std::unique_ptr<MergeSidePane> pane = shownPane(paneSide(u"first\n\nthird\n"_s), std::nullopt);
    EXPECT_EQ(pane->marked(), (QList<qsizetype> { 0, 1, 2 }));
    QPlainTextEdit *text = pane->text();
    // The row positions below look up blocks 0 to 2, so the count has to hold before they mean
    // anything.
    ASSERT_EQ(text->document()->blockCount(), 3);
    const int first = text->cursorRect(QTextCursor(text->document()->findBlockByNumber(0))).top();
    const int second = text->cursorRect(QTextCursor(text->document()->findBlockByNumber(1))).top();
    const int third = text->cursorRect(QTextCursor(text->document()->findBlockByNumber(2))).top();
    EXPECT_GT(second - first, 0);
    // The left side is the height of the empty row 1 and the right side that of row 0, so an empty
    // line may not collapse.
    EXPECT_EQ(third - second, second - first);
    // Read-only, but its words can be selected and copied.
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST(MergeSidePaneTest, ASideWithoutTextShowsItsSentenceAndItsButtonStillTakesIt)
{
    const struct
    {
        const char *name;
        // Two levels of optional tell the cases apart: no side at all means deleted, while a side
        // with a size but no text is there and cannot be shown. 2048 bytes read as 2.0 KB.
        std::optional<PlatformConflictSides::Side> side;
        QString sentence;
    } cases[] = {
        { "too large or not text", PlatformConflictSides::Side { 2048, std::nullopt, std::nullopt },
            u"2.0 KB. Not shown here: it's too large, or not text."_s },
        { "deleted", std::nullopt, u"Deleted on this side."_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int taken = 0;
        MergeSidePane pane({ .title = u"Yours"_s, .side = c.side, .button = u"Keep yours"_s, .action = [&] { ++taken; } });
        layOut(pane, 420);
        EXPECT_EQ(pane.text(), nullptr);
        ASSERT_NE(pane.sentence(), nullptr);
        EXPECT_EQ(pane.sentence()->text(), c.sentence);
        pane.button()->click();
        EXPECT_EQ(taken, 1);
    }
}

TEST(MergeSidePaneTest, TheChosenSideHasAGreenBorderAndTheButtonWaitsWhileWorking)
{
    const ScopedAppearance pinned(Appearance::light);
    const std::unique_ptr<MergeSidePane> pane = shownPane(paneSide(u"a\n"_s), u"a\n"_s, true);
    // Draws the pane afresh on each call, so the same probe, the middle of the box's top edge,
    // works before and after the props change.
    const auto border = [&] {
        const QImage drawn = picture(*pane, WorkspaceTheme::background());
        const QRect box = frameIn(*pane, *pane->box());
        return drawn.pixelColor(box.center().x(), box.top());
    };
    EXPECT_TRUE(sameColor(border(), WorkspaceTheme::green(), 30)) << border().name().toStdString();

    // Starting from the pane's own props keeps side and base equal, which is what lets the text
    // widget survive `setProps`.
    MergeSidePane::Props props = pane->props();
    props.chosen = false;
    props.working = true;
    QPlainTextEdit *before = pane->text();
    pane->setProps(props);
    // The lines are the same: the text stays, only the border and the button change.
    EXPECT_EQ(pane->text(), before);
    EXPECT_FALSE(sameColor(border(), WorkspaceTheme::green(), 30));
    EXPECT_FALSE(pane->button()->isEnabled());
}

TEST(MergeSidePaneTest, AParagraphSeparatorInALineDoesNotShiftTheMarks)
{
    // Qt's text document starts a new block at a paragraph separator, so left alone the first line
    // would become two blocks and c would move from row 1 to row 2. Three blocks and marks 0 and 2
    // show that rows and lines still match.
    const std::unique_ptr<MergeSidePane> pane
        = shownPane(paneSide(u"a"_s + QChar(QChar::ParagraphSeparator) + u"b\nc\nnew\n"_s), u"c\n"_s);
    EXPECT_EQ(pane->text()->document()->blockCount(), 3);
    EXPECT_EQ(pane->marked(), (QList<qsizetype> { 0, 2 }));
}

TEST(MergeSidePaneTest, TheWashFollowsTheViewThroughALongSide)
{
    QString many;
    for (int line = 0; line < 4000; ++line)
        many += u"row %1\n"_s.arg(line);
    const std::unique_ptr<MergeSidePane> pane = shownPane(paneSide(many), std::nullopt);
    // The marks cover the whole side even though the selections checked below cover just a part of
    // it.
    EXPECT_EQ(pane->marked().size(), 4000);
    QPlainTextEdit *text = pane->text();
    const auto washedRows = [&] {
        QList<int> rows;
        // Each selection is turned back into a row number through the block where it starts, and
        // the list is read anew at every call.
        for (const QTextEdit::ExtraSelection &selection : text->extraSelections())
            rows.append(text->document()->findBlock(selection.cursor.selectionStart()).blockNumber());
        return rows;
    };
    // Only the rows near the view carry a selection: the first ones, not the last.
    EXPECT_LT(washedRows().size(), 1000);
    EXPECT_TRUE(washedRows().contains(0));
    EXPECT_FALSE(washedRows().contains(3999));

    text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
    // Lets work queued by the scroll run before the selections are read again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(washedRows().contains(3999));
    EXPECT_FALSE(washedRows().contains(0));
    EXPECT_LT(washedRows().size(), 1000);
}

} // namespace
} // namespace quenby::test
