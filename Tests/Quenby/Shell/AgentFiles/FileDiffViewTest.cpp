/*
 * Checks how diff text becomes coloured, numbered lines, and how a pane shows them on a fake
 * platform. The plain tests call the line builders directly. The fixture tests seed the fake with
 * changes, load a session, switch it to changed mode, select a path and then run the event loop so
 * that the pane catches up. The session holds the selection, the range and the diff style, and
 * panes over the same session follow it together. Counting requests apart from drawings lets a
 * test tell a fresh read from a mere redraw. The last tests repeat this inside the whole tab,
 * beside its tree, and sample rendered pixels.
 */
#include "Shell/AgentFiles/FileDiffView.h"

#include "Shell/AgentFiles/AgentFilesTab.h"
#include "Shell/AgentFiles/FilePreview.h"

#include "Design/WorkspaceTheme.h"
#include "Files/FilesWords.h"
#include "Files/UnifiedDiff.h"
#include "Shell/AgentFiles/FilesCode.h"
#include "Shell/AgentFiles/FilesMessage.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesPaneHead.h"
#include "Shell/AgentFiles/FilesPaneSentence.h"
#include "Shell/Kit/CodeView.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/SideBySide.h"
#include "Shell/AgentFiles/FilesTreeView.h"
#include "Shell/Models/ThisMacModel.h"

#include "Fakes/Platform/FakeFilesArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using DiffKind = CodeView::Line::Kind;

// The part of a code line that the column tests compare. Ids, old numbers and colour tokens are
// left out and checked on their own, so a failure here points at pairing, numbering or wording.
struct DiffRow
{
    DiffKind kind;
    // Empty for filler rows and for hunk separators, which stand for no line of the file.
    std::optional<qint64> number;
    QString text;

    // Compares member by member, which is what lets EXPECT_EQ compare whole vectors of rows.
    friend bool operator==(const DiffRow &, const DiffRow &) = default;
};

// Flattens the tokens of a line to its text, so a row compares equal however the colouring has
// split it.
std::vector<DiffRow> diffRows(const QList<CodeView::Line> &lines)
{
    std::vector<DiffRow> rows;
    for (const CodeView::Line &line : lines)
        rows.push_back({ line.kind, line.number, CodeView::text(line) });
    return rows;
}

// The two columns of a side-by-side diff of `text`.
std::pair<QList<CodeView::Line>, QList<CodeView::Line>> diffColumns(const QString &text, const QString &path)
{
    // Follows the same steps for both columns: parse, pair into rows, split the rows into a left
    // and a right list, then build the lines of each list separately.
    const UnifiedDiff::Diff parsed = UnifiedDiff::parse(text);
    std::vector<std::optional<UnifiedDiff::Side>> lefts;
    std::vector<std::optional<UnifiedDiff::Side>> rights;
    // One row adds one entry to both lists, even when a side is missing, so entry n on the left
    // faces entry n on the right.
    for (const UnifiedDiff::Row &row : UnifiedDiff::sideBySide(parsed.lines)) {
        lefts.push_back(row.left);
        rights.push_back(row.right);
    }
    // The last argument differs per column. A missing side is expected back as a row with no
    // number and no text that has the kind of its column: deleted on the left, added on the right.
    return { FileDiffView::side(lefts, path, DiffKind::deleted), FileDiffView::side(rights, path, DiffKind::added) };
}

// Removed lines directly followed by added ones are paired in order, and the shorter run is filled
// up. With -a -b +c +d +e the rows are a/c, b/d and nothing/e. With +new before -old nothing is
// paired, so each line faces a filler of its own.
TEST(FileDiffViewLinesTest, SideBySideColumnsPairRunsAndFillWhatIsMissing)
{
    // In the third case the note about the missing newline stands between -x and +y, yet both
    // still share row 2. The first hunk header gives no row, while the second gives a separator
    // and restarts the numbers at 40. In the last case there is no header, so counting starts at
    // 0, and the first character of a line is taken as its marker: "just words" is drawn as "ust
    // words".
    const struct
    {
        const char *name;
        QString diff;
        // Numbers on this side count lines of the old file, starting from the first number of the
        // hunk header.
        std::vector<DiffRow> left;
        // Numbers on this side count lines of the new file, starting from the second number of the
        // hunk header.
        std::vector<DiffRow> right;
    } cases[] = {
        { "two removed then three added make three rows, the last with an empty removed left",
            u"@@ -1,2 +1,3 @@\n-a\n-b\n+c\n+d\n+e\n"_s,
            { { DiffKind::deleted, 1, u"a"_s }, { DiffKind::deleted, 2, u"b"_s },
                { DiffKind::deleted, std::nullopt, QString() } },
            { { DiffKind::added, 1, u"c"_s }, { DiffKind::added, 2, u"d"_s }, { DiffKind::added, 3, u"e"_s } } },
        { "added then removed are not paired", u"@@ -1 +1 @@\n+new\n-old\n"_s,
            { { DiffKind::deleted, std::nullopt, QString() }, { DiffKind::deleted, 1, u"old"_s } },
            { { DiffKind::added, 1, u"new"_s }, { DiffKind::added, std::nullopt, QString() } } },
        { "context on both sides, a later hunk as a separator in both columns, notes left out",
            u"@@ -1,2 +1,2 @@\n same\n-x\n\\ No newline at end of file\n+y\n@@ -40,1 +40,1 @@ int main()\n keep\n"_s,
            { { DiffKind::context, 1, u"same"_s }, { DiffKind::deleted, 2, u"x"_s },
                { DiffKind::blank, std::nullopt, u"⋯ int main()"_s }, { DiffKind::context, 40, u"keep"_s } },
            { { DiffKind::context, 1, u"same"_s }, { DiffKind::added, 2, u"y"_s },
                { DiffKind::blank, std::nullopt, u"⋯ int main()"_s }, { DiffKind::context, 40, u"keep"_s } } },
        { "text that is no diff is still drawn, line by line", u"just words\nmore\n"_s,
            { { DiffKind::context, 0, u"ust words"_s }, { DiffKind::context, 1, u"ore"_s } },
            { { DiffKind::context, 0, u"ust words"_s }, { DiffKind::context, 1, u"ore"_s } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [left, right] = diffColumns(c.diff, u"main.c"_s);
        EXPECT_EQ(diffRows(left), c.left);
        EXPECT_EQ(diffRows(right), c.right);
        // Stops the test when the lengths differ, because the loop below indexes the right column
        // by the length of the left one.
        ASSERT_EQ(left.size(), right.size());
        for (qsizetype i = 0; i < left.size(); ++i) {
            // The id is the position within the column, so two rows that face each other carry the
            // same id.
            EXPECT_EQ(left[i].id, i);
            EXPECT_EQ(right[i].id, i);
            // A column has one number column of its own.
            EXPECT_FALSE(left[i].oldNumber.has_value());
            EXPECT_FALSE(right[i].oldNumber.has_value());
        }
    }
}

// Shows that the colouring state belongs to one column and survives a hunk boundary. Both columns
// are read from the same text, and a comment opened on the left must reach later lines on the left
// without touching the right.
TEST(FileDiffViewLinesTest, EachColumnColoursItsLinesInOneReadingAcrossHunks)
{
    // The old column opens a comment that only its own later line closes, past a hunk header;
    // the new column never sees it.
    const auto [left, right]
        = diffColumns(u"@@ -1 +1 @@\n-/* open\n+int b;\n@@ -9 +9 @@\n-y */ z\n+q\n"_s, u"main.c"_s);
    // Three rows per column: the changed pair of the first hunk, the separator of the second hunk,
    // and its changed pair. Index 2 is therefore the line after the separator.
    ASSERT_EQ(left.size(), 3);
    ASSERT_EQ(right.size(), 3);
    // Just the first token is compared, since the comment ends in the middle of the line and the z
    // after it is outside.
    EXPECT_EQ(left[2].tokens.first(), (CodeView::Token { u"y */"_s, CodeView::Token::Kind::comment }));
    EXPECT_EQ(right[0].tokens, (QList<CodeView::Token> { { u"int b;"_s, CodeView::Token::Kind::plain } }));
    // This line stands opposite the end of the comment. It would be coloured as a comment if the
    // columns shared one reading.
    EXPECT_EQ(right[2].tokens, (QList<CodeView::Token> { { u"q"_s, CodeView::Token::Kind::plain } }));
}

// In the unified form `number` is the line in the new file and `oldNumber` the line in the old
// one. A context line has both, a changed line has one, and a separator has neither.
TEST(FileDiffViewLinesTest, UnifiedKeepsBothNumbersAndShowsLaterHunksAsSeparators)
{
    const UnifiedDiff::Diff parsed
        = UnifiedDiff::parse(u"@@ -1,2 +1,2 @@\n int a;\n-/* old\n+int b;\n@@ -10 +10 @@ section\n y\n"_s);
    const QList<CodeView::Line> lines = FileDiffView::unified(parsed.lines, u"main.c"_s);
    // Five lines: three from the first hunk, one separator and one line from the second hunk. The
    // check has to stop the test, because the loop below indexes the expected list by the same
    // count.
    ASSERT_EQ(lines.size(), 5);
    const std::vector<std::tuple<DiffKind, std::optional<qint64>, std::optional<qint64>, QString>> expected {
        { DiffKind::context, 1, 1, u"int a;"_s },
        { DiffKind::deleted, std::nullopt, 2, u"/* old"_s },
        { DiffKind::added, 2, std::nullopt, u"int b;"_s },
        { DiffKind::blank, std::nullopt, std::nullopt, u"⋯ section"_s },
        { DiffKind::context, 10, 10, u"y"_s },
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].id, i);
        EXPECT_EQ(std::tuple(lines[i].kind, lines[i].number, lines[i].oldNumber, CodeView::text(lines[i])),
            expected[size_t(i)]);
    }

    // The gutter: one number column for a new file, two once any line has an old number.
    const struct
    {
        const char *name;
        QString diff;
        // The count follows from the lines held. In the second case the added line has no old
        // number, but the context line after it has one, and that is enough for a second column.
        int columns;
    } gutters[] = {
        { "a new file", u"@@ -0,0 +1,2 @@\n+a\n+b\n"_s, 1 },
        { "a context line", u"@@ -1,2 +1,2 @@\n+a\n b\n"_s, 2 },
        { "a removed line", u"@@ -1 +1 @@\n-a\n+b\n"_s, 2 },
    };
    for (const auto &g : gutters) {
        SCOPED_TRACE(g.name);
        const UnifiedDiff::Diff read = UnifiedDiff::parse(g.diff);
        // Built from the unified lines directly, with no pane or session, because the gutter
        // depends on the lines alone.
        CodeView view({ FileDiffView::unified(read.lines, u"x.txt"_s), true });
        EXPECT_EQ(view.gutterColumns(), g.columns);
    }
    // Side by side, each column has a single number column whatever it holds.
    const auto [left, right] = diffColumns(u"@@ -1,2 +1,2 @@\n-a\n+b\n c\n"_s, u"x.txt"_s);
    // The context line c would bring a second number column in the unified form. Here it does not,
    // since the lines of a single column carry no old number.
    EXPECT_EQ(CodeView({ left, true }).gutterColumns(), 1);
    EXPECT_EQ(CodeView({ right, true }).gutterColumns(), 1);
}

// An agent in changed mode on the fake platform, its diff pane on show.
class FileDiffViewTest : public PlatformModelFixture
{
protected:
    const KitMotion::Pin still { false };
    // A reference into the fake platform owned by the base fixture, so what a test seeds here is
    // what the session later reads.
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    const QString agent = agentID(0xd1);
    // Stays null until open() runs. Tests that use liveTab() have to go through the model of the
    // tab instead.
    std::shared_ptr<FilesModel> filesModel;
    // Holds a raw pointer to the files model. It is declared after the model so that it is
    // destroyed first.
    std::unique_ptr<FileDiffView> view;

    void SetUp() override
    {
        // Seeds the changes that the tests share. Nothing is loaded yet, so a test can still add
        // its own changes before it calls open() or liveTab().
        files.serve(agent);
        agents.addAgent(agent, u"idle"_s, u"Builder"_s);
        // One minute in the past. The range test relies on this being later than its saved version
        // and its last message.
        const QDateTime then = QDateTime::currentDateTimeUtc().addSecs(-60);
        files.putFile(agent, u"src/main.c"_s, "int b;\n");
        // The fields are path, status letter, time, lines added, lines removed and diff text. The
        // counts 3 and 2 match the diff and return in the head as "+3 −2". Side by side, this diff
        // gives five rows: a/b, c/d, nothing/e, the separator "tail" and x.
        files.putChange(agent,
            { u"src/main.c"_s, u"M"_s, then, 3, 2,
                u"@@ -1,2 +1,3 @@\n-int a;\n-int c;\n+int b;\n+int d;\n+int e;\n@@ -20 +21 @@ tail\n x\n"_s });
        // The two trailing flags mark a binary file and a file too large to compare, in that
        // order. Both kinds come without diff text.
        files.putChange(agent, { u"logo.png"_s, u"M"_s, then, 0, 0, QString(), true, false });
        files.putChange(agent, { u"dump.sql"_s, u"A"_s, then, 0, 0, QString(), false, true });
        // An entry with neither flag nor diff text, which the pane has to describe as unchanged.
        files.putChange(agent, { u"same.txt"_s, u"M"_s, then, 0, 0, QString() });
        files.putChange(agent, { u"gone.txt"_s, u"D"_s, then, 0, 4, u"@@ -1 +0,0 @@\n-bye\n"_s });
    }

    // A changed-mode session read, and the pane over it.
    void open(FilesRules::Place place = FilesRules::Place::copy())
    {
        // The platform goes live before `model` is dereferenced for the files model.
        live();
        filesModel = FilesModel::make(agent, *model, sleeps.sleep());
        // The session is loaded and put in changed mode before the pane exists, so the pane starts
        // in that mode with no file chosen.
        runTask(filesModel->session().load());
        runTask(filesModel->session().setMode(FilesSession::Mode::changed));
        view = std::make_unique<FileDiffView>(
            FileDiffView::Props { .model = filesModel.get(), .place = std::move(place), .agentName = u"Builder"_s });
        view->resize(900, 600);
        layOut(*view, 900);
    }

    // The whole tab over the live platform, making its own files model.
    std::unique_ptr<AgentFilesTab> liveTab(ThisMacModel &thisMac)
    {
        // The tab receives an empty model and makes its own. It keeps a pointer to `thisMac`, so
        // the caller has to keep that object alive for longer than the tab.
        live();
        return std::make_unique<AgentFilesTab>(AgentFilesTab::Props { .agent = agent,
            .platform = model.get(),
            .thisMac = &thisMac,
            .model = {},
            .sleep = sleeps.sleep() });
    }

    void choose(const QString &path)
    {
        // The selection is run to its end first, and the event loop then lets the pane act on it.
        // Without the second step a test could still see the previous content.
        runTask(filesModel->session().select(path));
        QCoreApplication::processEvents();
    }

    [[nodiscard]] int diffRequests() const
    {
        // Totals what the fake has recorded so far, adding one for a path that ends in the diff
        // route. Tests take the total at some point and compare later totals with it.
        int count = 0;
        for (const RecordedRequest &request : files.requests())
            count += request.path.endsWith(u"/files/diff"_s);
        return count;
    }

    [[nodiscard]] QString shownTitle() const
    {
        // The cast gives null both for no content widget and for one of another type, so an empty
        // title means that no message is on show.
        auto *empty = qobject_cast<FilesMessage *>(view->contentWidget());
        return empty ? empty->title()->text() : QString();
    }
};

// Walks one pane through its states: nothing chosen, side by side, unified, another place, then
// another file. The order matters, because the request and drawing counts checked at each stop
// build on the ones before.
TEST_F(FileDiffViewTest, ShowsNothingUntilAFileIsChosenThenItsChangesInTheChosenStyle)
{
    open();
    EXPECT_EQ(view->content(), FileDiffView::Content::nothing);
    EXPECT_FALSE(shownIn(*view, view->head()));
    // The pane names itself with no words of its own: its controls speak for it.
    EXPECT_TRUE(view->accessibleName().isEmpty());

    choose(u"src/main.c"_s);
    // Has to hold before going on, since the checks below look inside the content widget for the
    // two columns.
    ASSERT_EQ(view->content(), FileDiffView::Content::sideBySide);
    EXPECT_TRUE(shownIn(*view, view->head()));
    EXPECT_EQ(view->head()->props().path, u"src/main.c"_s);
    EXPECT_EQ(view->head()->props().meta, u"+3 −2 since your last message"_s);
    EXPECT_TRUE(shownIn(*view, view->head()->downloadButton()));
    auto *columns = view->contentWidget()->findChild<SideBySide *>();
    ASSERT_NE(columns, nullptr);
    // No base: nothing was saved to compare against.
    EXPECT_EQ(columns->props().leftTitle, u"Before · nothing saved yet"_s);
    EXPECT_EQ(columns->props().rightTitle, u"Now"_s);
    // Two removed lines against three added ones make three rows, and the separator and one
    // context line make five.
    ASSERT_EQ(columns->props().left.size(), 5);
    // Row 2 is the filler facing "int e;": no text, but still of the removed kind.
    EXPECT_EQ(columns->props().left.at(2).kind, DiffKind::deleted);
    EXPECT_EQ(CodeView::text(columns->props().left.at(2)), QString());
    EXPECT_EQ(CodeView::text(columns->props().right.at(2)), u"int e;"_s);
    // The empty state before the choice did not count as a drawing, so this is the first.
    EXPECT_EQ(view->drawings(), 1);
    const int asked = diffRequests();
    EXPECT_EQ(asked, 1);

    // The switch sits in the head between the facts and "Download", in the session's order.
    KitSegmented *style = view->styleSwitch();
    ASSERT_TRUE(shownIn(*view, style));
    ASSERT_EQ(style->count(), 2);
    EXPECT_EQ(style->props().segments.at(0).title, u"Side by side"_s);
    EXPECT_EQ(style->props().segments.at(1).title, u"Unified"_s);
    EXPECT_EQ(style->onIndex(), 0);
    // Comparing the right edge of one frame with the left edge of the next proves both the order
    // and that they do not overlap.
    EXPECT_LT(frameIn(*view, *view->head()->metaLabel()).right(), frameIn(*view, *style).left());
    EXPECT_LT(frameIn(*view, *style).right(), frameIn(*view, *view->head()->downloadButton()).left());

    // Unified: the same diff drawn again, without asking the platform.
    style->button(1)->click();
    EXPECT_EQ(filesModel->session().diffStyle(), FilesSession::DiffStyle::unified);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->content(), FileDiffView::Content::unified);
    auto *code = qobject_cast<FilesCode *>(view->contentWidget());
    ASSERT_NE(code, nullptr);
    // The removed and the context lines carry old numbers, so the unified view needs two number
    // columns.
    EXPECT_EQ(code->codeView()->gutterColumns(), 2);
    // Two removed and three added lines take indexes 0 to 4, which puts the separator at 5.
    EXPECT_EQ(CodeView::text(code->lines().at(5)), u"⋯ tail"_s);
    EXPECT_EQ(diffRequests(), asked);
    EXPECT_EQ(view->drawings(), 2);
    EXPECT_EQ(style->onIndex(), 1);

    // A new place redraws the head, never the lines.
    view->setProps({ .model = filesModel.get(),
        .place = FilesRules::Place::folderHere(u"/home/person/work"_s),
        .agentName = u"Builder"_s });
    QCoreApplication::processEvents();
    // The file and its diff are the same as before; the new place alone takes the download away.
    EXPECT_FALSE(shownIn(*view, view->head()->downloadButton()));
    EXPECT_EQ(view->drawings(), 2);
    // Puts the copy back, so that the missing download of the next file can be blamed on its
    // deletion and not on the place.
    view->setProps({ .model = filesModel.get(), .place = FilesRules::Place::copy(), .agentName = u"Builder"_s });

    // The style holds for the next file shown.
    choose(u"gone.txt"_s);
    EXPECT_EQ(view->content(), FileDiffView::Content::unified);
    // One more request, for the new file. Changing the style and the place added none.
    EXPECT_EQ(diffRequests(), asked + 1);
    // A deleted file is gone: nothing to download.
    EXPECT_FALSE(shownIn(*view, view->head()->downloadButton()));
    // No lines were added, and the head leaves that part out instead of showing a zero.
    EXPECT_EQ(view->head()->props().meta, u"−4 since your last message"_s);
}

// The width of the pane must not change the chosen style, in the session or on screen. Both styles
// are tried at five widths, and the request count is compared at the end to show that resizing and
// switching read nothing again.
TEST_F(FileDiffViewTest, TheChosenStyleIsDrawnAtEveryWidth)
{
    // Added before open(), so the change is there when the session loads. Both lines are long
    // enough to overrun a column in the narrower panes.
    files.putChange(agent,
        { u"src/wide.c"_s, u"M"_s, QDateTime::currentDateTimeUtc(), 1, 1,
            u"@@ -1 +1 @@\n-int old_value_with_a_long_name = compute(first, second, third, fourth);\n"
            "+int new_value_with_a_long_name = compute(first, second, third, fourth, fifth);\n"_s });
    open();
    // Qt holds back the resize event of a hidden widget until it is shown, and the loop below
    // needs each width to take effect.
    view->show();
    choose(u"src/wide.c"_s);
    const int asked = diffRequests();
    KitSegmented *style = view->styleSwitch();
    for (const FilesSession::DiffStyle chosen : { FilesSession::DiffStyle::sideBySide, FilesSession::DiffStyle::unified }) {
        filesModel->session().setDiffStyle(chosen);
        const bool sideBySide = chosen == FilesSession::DiffStyle::sideBySide;
        for (const int width : { 900, 640, 599, 380, 217 }) {
            SCOPED_TRACE(testing::Message() << width << (sideBySide ? " side by side" : " unified"));
            view->resize(width, 600);
            QCoreApplication::processEvents();
            // A widget cannot be resized below its minimum size, so this also proves that the pane
            // can shrink to 217.
            ASSERT_EQ(view->width(), width);
            EXPECT_EQ(view->content(), sideBySide ? FileDiffView::Content::sideBySide : FileDiffView::Content::unified);
            EXPECT_EQ(filesModel->session().diffStyle(), chosen);
            // Both segments can be chosen at every width, and the one on is the chosen style.
            EXPECT_EQ(style->onIndex(), sideBySide ? 0 : 1);
            for (qsizetype index = 0; index < style->count(); ++index) {
                EXPECT_FALSE(style->props().segments.at(index).disabled);
                EXPECT_TRUE(style->button(index)->isEnabled());
                EXPECT_TRUE(style->button(index)->toolTip().isEmpty());
            }
            if (!sideBySide)
                continue;
            // Two columns of equal width share the pane; a line wider than its column is cut
            // off at the column's edge, and nothing scrolls sideways.
            auto *columns = view->contentWidget()->findChild<SideBySide *>();
            ASSERT_NE(columns, nullptr);
            // One pixel of difference is allowed, for widths that do not divide evenly.
            EXPECT_LE(std::abs(columns->leftView()->width() - columns->rightView()->width()), 1);
            // QRect::right() is the last pixel inside the frame, so width - 1 is the edge of the
            // pane itself.
            EXPECT_LE(frameIn(*view, *columns->rightView()).right(), width - 1);
            EXPECT_LT(frameIn(*view, *columns->leftView()).right(), frameIn(*view, *columns->rightView()).left());
            if (width < 900) {
                // Proves that the line really is wider than its column here, so the checks on
                // sideways scrolling mean something. At 900 this is not required.
                EXPECT_GT(columns->leftView()->sizeHint().width(), columns->leftView()->width());
            }
            auto *scroll = qobject_cast<QScrollArea *>(view->contentWidget());
            ASSERT_NE(scroll, nullptr);
            EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            // A hidden scroll bar would not stop the content from being wider than the viewport,
            // so the width is checked as well.
            EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        }
    }
    // Drawn again from the diff already read.
    EXPECT_EQ(diffRequests(), asked);

    // A narrow pane takes either choice.
    view->resize(380, 600);
    QCoreApplication::processEvents();
    // The loop ended in the unified style, so this click is a real change and not a repeat.
    style->button(0)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(filesModel->session().diffStyle(), FilesSession::DiffStyle::sideBySide);
    EXPECT_EQ(view->content(), FileDiffView::Content::sideBySide);
    style->button(1)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(filesModel->session().diffStyle(), FilesSession::DiffStyle::unified);
    EXPECT_EQ(view->content(), FileDiffView::Content::unified);
}

// Files without a drawable diff get a message under the head, and a failed read gets a sentence
// there. The files come first, then a change of place, then a fault, because the fault makes the
// next diff request fail.
TEST_F(FileDiffViewTest, FilesWithoutLinesToCompareSaySo)
{
    open();
    // The last path was never seeded in the fake. The pane treats it like a file that has not
    // changed, and still offers it for download.
    const struct
    {
        const char *name;
        QString path;
        QString title;
        QString meta;
        bool download;
    } cases[] = {
        { "binary", u"logo.png"_s, FilesWords::binaryChanged.toString(), u"binary · since your last message"_s, true },
        { "too large", u"dump.sql"_s, FilesWords::tooLargeToCompare.toString(), u"since your last message"_s, true },
        { "unchanged", u"same.txt"_s, u"This file didn’t change."_s, u"since your last message"_s, true },
        { "not in the range at all", u"elsewhere.txt"_s, u"This file didn’t change."_s, u"since your last message"_s,
            true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.path);
        EXPECT_EQ(view->content(), FileDiffView::Content::noDiff);
        // An empty title here would mean that the content is not a message at all.
        EXPECT_EQ(shownTitle(), c.title);
        EXPECT_EQ(view->head()->props().meta, c.meta);
        EXPECT_EQ(shownIn(*view, view->head()->downloadButton()), c.download);
    }
    // The counter covers drawn lines, so four messages leave it at zero.
    EXPECT_EQ(view->drawings(), 0);

    // Files in a folder of a computer are never offered for download.
    view->setProps({ .model = filesModel.get(),
        .place = FilesRules::Place::folderElsewhere(u"another computer"_s),
        .agentName = u"Builder"_s });
    // The last case offered a download for this same file, so the place alone has withdrawn it.
    EXPECT_FALSE(shownIn(*view, view->head()->downloadButton()));

    // A refused diff reads as its code's sentence under the head, with no facts.
    files.setFault(FakeFilesArea::Fault::refuse(404, R"({"error":"file_not_found"})"));
    // This file has a good diff in the fake, so the refusal can come from the fault alone.
    choose(u"src/main.c"_s);
    EXPECT_EQ(view->content(), FileDiffView::Content::refusal);
    auto *sentence = qobject_cast<FilesPaneSentence *>(view->contentWidget());
    ASSERT_NE(sentence, nullptr);
    EXPECT_EQ(sentence->words()->text(), FilesPaneSentence::sentence(u"file_not_found"_s));
    // Guards against a lookup that hands back the bare code, which the comparison above would
    // accept.
    EXPECT_NE(sentence->words()->text(), u"file_not_found"_s);
    EXPECT_TRUE(view->head()->props().meta.isEmpty());
}

// The left title depends on the range and on the version found at its start. The same file stays
// selected while the range goes from the last message to a saved version and then to today.
TEST_F(FileDiffViewTest, TheLeftTitleNamesTheStartOfTheRange)
{
    // Counted back from now, the version is saved at 600 seconds, the message comes at 480 and the
    // file changes at 60. The version is thus the one in force when the message was written.
    const QDateTime saved = QDateTime::currentDateTimeUtc().addSecs(-600);
    files.putVersion(agent, u"v-1"_s, u"turn-ended"_s, saved);
    // The person wrote after that version was saved and before the file changed.
    files.setLastMessage(agent, saved.addSecs(120));
    open();
    choose(u"src/main.c"_s);
    // Looks the columns up again at each call, because a new diff may replace the content widget.
    // With no columns on show it gives an empty string.
    const auto leftTitle = [&] {
        auto *columns = view->contentWidget() ? view->contentWidget()->findChild<SideBySide *>() : nullptr;
        return columns ? columns->props().leftTitle.value_or(QString()) : QString();
    };

    // Since the last message: the version saved before it, and when.
    ASSERT_EQ(view->content(), FileDiffView::Content::sideBySide);
    const FilesDiff *sinceMessage = filesModel->session().diff().get();
    ASSERT_NE(sinceMessage, nullptr);
    // With no base the default version stands in, so the check fails on the id instead of reading
    // an empty optional.
    EXPECT_EQ(sinceMessage->base.value_or(FilesVersion {}).id, u"v-1"_s);
    // The title holds a time in the local zone, so it is compared with the same words built here.
    // The check on the fixed beginning then keeps the test from agreeing with itself alone.
    EXPECT_EQ(leftTitle(),
        FilesWords::beforeTitle(
            filesModel->session().since(), sinceMessage->base, filesModel->now(), QTimeZone::systemTimeZone()));
    EXPECT_TRUE(leftTitle().startsWith(u"Before · your last message, "_s)) << leftTitle().toStdString();
    EXPECT_EQ(view->head()->props().meta, u"+3 −2 since your last message"_s);

    // Since a saved version: its reason and the time it was saved.
    runTask(filesModel->session().setSince(FilesSince { FilesSince::Version { u"v-1"_s } }));
    QCoreApplication::processEvents();
    ASSERT_EQ(view->content(), FileDiffView::Content::sideBySide);
    // Read again from the session, since the earlier pointer belongs to the diff of the previous
    // range.
    const FilesDiff *diff = filesModel->session().diff().get();
    ASSERT_NE(diff, nullptr);
    ASSERT_TRUE(diff->base.has_value());
    const QString reason = FilesWords::version(u"turn-ended"_s);
    EXPECT_EQ(leftTitle(),
        FilesWords::beforeTitle(
            filesModel->session().since(), diff->base, filesModel->now(), QTimeZone::systemTimeZone()));
    EXPECT_TRUE(leftTitle().startsWith(u"Before · "_s + reason + u", "_s)) << leftTitle().toStdString();
    // The head gives the reason without the time, while the left title gives both.
    EXPECT_EQ(view->head()->props().meta, u"+3 −2 since "_s + reason);

    // Since a time: the start of today, whatever the base.
    runTask(filesModel->session().setSince(FilesSince::today(filesModel->now(), QTimeZone::systemTimeZone())));
    QCoreApplication::processEvents();
    EXPECT_EQ(leftTitle(), u"Before · the start of today"_s);
    EXPECT_EQ(view->head()->props().meta, u"+3 −2 since today"_s);
}

} // namespace

namespace {

// Renders three kinds of content at three widths, then checks the layout of the head and the row
// tints. The shots share one session, so each sets its style and path again before it looks at its
// pane.
TEST_F(FileDiffViewTest, RendersBothStylesAndTheSentencesNarrowAndWide)
{
    // The second run has two removed lines against three added ones. Side by side, row 0 is the
    // context line, rows 1 and 2 are pairs, and row 3 has an added line facing a filler. The tint
    // check below relies on that row number.
    files.putChange(agent,
        { u"src/area.js"_s, u"M"_s, QDateTime::currentDateTimeUtc(), 4, 3,
            u"@@ -1,6 +1,7 @@\n const limit = 10;\n-function area(w, h) {\n-  return w * h; // old\n"
            "+function area(width, height) {\n+  /* the product of both sides, which is a rather long comment */\n"
            "+  return width * height;\n }\n-export { area };\n+export { area, limit };\n"
            "@@ -998,3 +999,3 @@ export default area\n export { limit };\n // end\n"_s });
    open();
    const struct
    {
        QString name;
        QString path;
        FilesSession::DiffStyle style;
    } shots[] = {
        { u"side"_s, u"src/area.js"_s, FilesSession::DiffStyle::sideBySide },
        { u"unified"_s, u"src/area.js"_s, FilesSession::DiffStyle::unified },
        { u"binary"_s, u"logo.png"_s, FilesSession::DiffStyle::sideBySide },
    };
    for (const int width : { 330, 460, 920 }) {
        for (const auto &shot : shots) {
            SCOPED_TRACE(shot.name.toStdString());
            RenderSheet sheet(u"file-diff-%1-%2"_s.arg(shot.name).arg(width));
            // A new pane for each shot, over the session that `view` also follows. Selecting a
            // path therefore drives both.
            auto *shown = new FileDiffView(
                { .model = filesModel.get(), .place = FilesRules::Place::copy(), .agentName = u"Builder"_s });
            shown->setFixedSize(width, 380);
            sheet.add(shot.path, shown);
            filesModel->session().setDiffStyle(shot.style);
            runTask(filesModel->session().select(shot.path));
            QCoreApplication::processEvents();
            // Laid out once at its width, as a window would before it paints.
            static_cast<void>(sheet.render(Appearance::light, 1));
            QCoreApplication::processEvents();
            const QImage light = sheet.renderAll();
            ASSERT_FALSE(light.isNull());
            // The head is one row at every width: the switch and "Download" sit beside the
            // path and never cover each other; the path gives way at its front.
            ASSERT_TRUE(shownIn(*shown, shown->styleSwitch()));
            const QRect path = frameIn(*shown, *shown->head()->pathLabel());
            const QRect style = frameIn(*shown, *shown->styleSwitch());
            EXPECT_LT(path.right(), style.left());
            // Centres within one pixel of each other mean that the path and the switch share a
            // row.
            EXPECT_LE(std::abs(path.center().y() - style.center().y()), 1);
            // The switch stays at its minimum width, which leaves the spare room to the path.
            EXPECT_EQ(style.width(), shown->styleSwitch()->minimumWidth());
            // Asks whether the button would show if the pane did, so the answer does not depend on
            // the sheet being on screen.
            if (shown->head()->downloadButton()->isVisibleTo(shown)) {
                EXPECT_LT(style.right(), frameIn(*shown, *shown->head()->downloadButton()).left());
            }
            if (width >= 920) {
                // The full path is required at the widest size alone, because the label may
                // shorten it when room is scarce.
                EXPECT_EQ(shown->head()->pathLabel()->text(), shot.path);
            }
            // The chosen style is drawn at every width.
            if (shot.name == u"side"_s) {
                EXPECT_EQ(shown->content(), FileDiffView::Content::sideBySide);
            } else if (shot.name == u"unified"_s) {
                EXPECT_EQ(shown->content(), FileDiffView::Content::unified);
            }
            if (shot.name != u"side"_s)
                continue;
            // The empty row facing an added line carries the removed tint, and the added row
            // its own.
            auto *columns = shown->contentWidget()->findChild<SideBySide *>();
            ASSERT_NE(columns, nullptr);
            // Row 3 is the filler on the left and the added line on the right.
            const QRect filler = columns->leftView()->rowRect(3);
            // The sample point lies a quarter of the row's width to the right of its middle. It is
            // mapped to the page and then used as a pixel position unchanged, so it counts on one
            // image pixel per point.
            const QPoint fillerAt
                = columns->leftView()->mapTo(&sheet.page(), filler.center() + QPoint(filler.width() / 4, 0));
            const QRect added = columns->rightView()->rowRect(3);
            const QPoint addedAt
                = columns->rightView()->mapTo(&sheet.page(), added.center() + QPoint(added.width() / 4, 0));
            const QColor ground = WorkspaceTheme::background();
            // The tint is blended over the page background before comparing, with a small
            // tolerance for rounding.
            EXPECT_TRUE(sameColor(light.pixelColor(fillerAt), over(WorkspaceTheme::delBG(), ground), 3));
            EXPECT_TRUE(sameColor(light.pixelColor(addedAt), over(WorkspaceTheme::addBG(), ground), 3));
        }
    }
}

} // namespace

namespace {

// The Files tab as the window gives it: full size at 1,440 and 1,024 points with the sidebar
// open, beside the chat at 1,440 and at 824. The tree keeps its 360 points and the diff takes
// the rest, in the chosen style, at every one of them.
TEST_F(FileDiffViewTest, TheTreeKeepsItsWidthAndTheDiffItsStyleAtEveryWidthOfTheTab)
{
    // Declared before the tab, which points to it. Locals are destroyed in reverse order, so the
    // tab goes first.
    ThisMacModel thisMac;
    const std::unique_ptr<AgentFilesTab> shown = liveTab(thisMac);
    AgentFilesTab &tab = *shown;
    layOut(tab, 1180);
    // The tab starts its first read by itself, so the test waits for the root to load before it
    // changes the mode.
    ASSERT_TRUE(spinFor([&] { return tab.model().session().root().isLoaded(); }));
    runTask(tab.model().session().setMode(FilesSession::Mode::changed));
    runTask(tab.model().session().select(u"src/main.c"_s));
    QCoreApplication::processEvents();
    for (const int width : { 1180, 984, 900, 766, 626 }) {
        SCOPED_TRACE(width);
        layOut(tab, width);
        QCoreApplication::processEvents();
        // Fails if the tab refuses to shrink that far, which would make the arithmetic below
        // meaningless.
        ASSERT_EQ(tab.width(), width);
        EXPECT_TRUE(shownIn(tab, tab.tree()));
        EXPECT_EQ(tab.tree()->width(), AgentFilesTab::treeWidth);
        // The tree, the one-point rule, and the diff to the tab's edge.
        EXPECT_EQ(tab.diff()->width(), width - AgentFilesTab::treeWidth - 1);
        EXPECT_EQ(frameIn(tab, *tab.diff()).right(), tab.width() - 1);
        EXPECT_EQ(tab.diff()->content(), FileDiffView::Content::sideBySide);
        EXPECT_EQ(tab.diff()->styleSwitch()->onIndex(), 0);
    }
}

// The preview and the diff take turns in one place, and the mode of the session decides which is
// on show. The test goes to changed files and back, and checks what a selection asks of the
// platform in between.
TEST_F(FileDiffViewTest, TheTabShowsTheDiffInThePreviewsPlaceWhileChangedFilesShow)
{
    ThisMacModel thisMac;
    const std::unique_ptr<AgentFilesTab> shown = liveTab(thisMac);
    AgentFilesTab &tab = *shown;
    tab.resize(1000, 600);
    layOut(tab, 1000);
    ASSERT_TRUE(spinFor([&] { return tab.model().session().root().isLoaded(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownIn(tab, tab.preview()));
    EXPECT_FALSE(shownIn(tab, tab.diff()));

    runTask(tab.model().session().setMode(FilesSession::Mode::changed));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownIn(tab, tab.preview()));
    ASSERT_TRUE(shownIn(tab, tab.diff()));
    // Beside the tree, filling the rest of the row.
    EXPECT_EQ(frameIn(tab, *tab.diff()).right(), tab.width() - 1);
    EXPECT_GT(frameIn(tab, *tab.diff()).left(), frameIn(tab, *tab.tree()).right());

    // Marks the end of the requests made while loading, so that the list below holds just what the
    // selection caused.
    const qsizetype before = files.requests().size();
    runTask(tab.model().session().select(u"src/main.c"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.diff()->content(), FileDiffView::Content::sideBySide);
    QStringList asked;
    // Keeps the last two parts of the path and the query, which leaves the agent's own part of the
    // address out of the comparison.
    for (const RecordedRequest &request : files.requests().mid(before))
        asked.append(request.path.section(u'/', -2) + u'?' + QString::fromLatin1(request.query));
    // The whole list is compared, so a second request, such as one for a preview that nobody sees,
    // would fail here. The range defaults to the last message.
    EXPECT_EQ(asked, QStringList { u"files/diff?path=src/main.c&since=last-message"_s });

    // Back to all files: the preview again, and the diff set aside.
    runTask(tab.model().session().setMode(FilesSession::Mode::all));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownIn(tab, tab.preview()));
    EXPECT_FALSE(shownIn(tab, tab.diff()));
}

} // namespace
