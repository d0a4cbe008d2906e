/*
 * Checks a code widget on two levels: helpers and getters are compared with exact values, and
 * painted pictures are probed pixel by pixel. Tests build rows with codeLine, plainLine or the
 * file and diff converters, hand them to a CodeView together with a gutter flag, give it a size,
 * then read geometry, colours, selection or clipboard. The fixture registers the fonts first,
 * because gutter widths and ink positions depend on the monospace metrics. Tests that compare
 * theme colours pin an appearance for as long as they read them. The last part draws a sheet of
 * sample views at two widths and compares the wide one with a stored image.
 */
#include "Shell/Kit/CodeView.h"

#include "Files/UnifiedDiff.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitIdentity.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using CodeKind = CodeView::Line::Kind;
using CodeTokenKind = CodeView::Token::Kind;

CodeView::Line codeLine(qint64 id, CodeKind kind, QList<CodeView::Token> tokens, std::optional<qint64> number = {},
    std::optional<qint64> oldNumber = {})
{
    // Filled by position, in the order of Line's members and not of the parameters. The two
    // numbers share one type, so swapping those members would still compile and quietly exchange
    // the columns.
    return { id, number, oldNumber, kind, std::move(tokens) };
}

// The number is derived from the id, so id 0 is numbered 1. No old number is set, which keeps a
// view of such lines at one gutter column.
CodeView::Line plainLine(qint64 id, const QString &text, CodeKind kind = CodeKind::context)
{
    return codeLine(id, kind, { { text, CodeTokenKind::plain } }, id + 1);
}

// The pixel with the most ink in `area` (on a clear ground), as its own colour: the colour a
// run was drawn in, whatever its coverage.
QColor strongestInk(const QImage &image, const QRect &area)
{
    // Starts at alpha 0 and is replaced only by a higher alpha, so an area without ink gives back
    // transparent, and of equally strong pixels the first one read wins.
    QColor strongest(Qt::transparent);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).alpha() > strongest.alpha())
                strongest = image.pixelColor(x, y);
    return strongest;
}

class CodeViewTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before each test, so a test run on its own through a filter still
    // measures with the registered fonts.
    void SetUp() override { WorkspaceFont::registerUnbundled(); }
};

TEST_F(CodeViewTest, EveryRowIsTwentyOnePointsHighAndAnEmptyViewDrawsNothing)
{
    for (const qsizetype count : { 0, 1, 7 }) {
        SCOPED_TRACE(count);
        QList<CodeView::Line> lines;
        for (qsizetype i = 0; i < count; ++i)
            lines.append(plainLine(i, u"let x = %1"_s.arg(i)));
        CodeView view({ lines, true });
        // The height is taken from the hint, as a parent layout would do; the width is set by hand
        // because rowRect below must span all of it.
        view.resize(200, view.sizeHint().height());
        // Seven rows ask for 147 and no rows ask for 0: there is no padding and no placeholder row
        // for an empty list.
        EXPECT_EQ(view.sizeHint().height(), 21 * count);
        EXPECT_EQ(view.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // A zero minimum lets a parent make the view narrower than its longest line, which is then
        // cut at the edge.
        EXPECT_EQ(view.minimumSizeHint().width(), 0);
        // Rows reach over the gutter too: the gutter is on here, yet each rectangle starts at x 0
        // and is the full 200 wide.
        for (qsizetype i = 0; i < count; ++i)
            EXPECT_EQ(view.rowRect(i), QRect(0, int(21 * i), 200, 21));
        if (count == 0) {
            EXPECT_FALSE(view.rowAt(0).has_value());
        }
    }
}

TEST_F(CodeViewTest, GutterHasOneColumnUnlessAnyLineCarriesAnOldNumber)
{
    const QList<CodeView::Line> plain { plainLine(0, u"a"_s), plainLine(1, u"b"_s) };
    QList<CodeView::Line> oneOld = plain;
    // Only the second line gets an old number, so a view that judged by its first line would fail
    // here.
    oneOld[1].oldNumber = 2;
    // Edges are the right-hand x of each column. One column ends at 28; two end at 32 and 32 + 28
    // = 60. The code starts 12 after the last edge, at 40 or 72. With the gutter off nothing is
    // reserved, even though a line carries an old number, and an empty list still keeps its single
    // column.
    const struct
    {
        const char *name;
        QList<CodeView::Line> lines;
        bool gutter;
        int columns;
        QList<qreal> edges;
        qreal textStart;
    } cases[] = {
        { "no gutter", oneOld, false, 0, {}, 0 },
        { "plain file", plain, true, 1, { 28 }, 40 },
        { "one old number", oneOld, true, 2, { 32, 60 }, 72 },
        { "empty", {}, true, 1, { 28 }, 40 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CodeView view({ c.lines, c.gutter });
        EXPECT_EQ(view.gutterColumns(), c.columns);
        EXPECT_EQ(view.gutterEdges(), c.edges);
        EXPECT_EQ(view.textStart(), c.textStart);
    }
}

TEST_F(CodeViewTest, EachNumberColumnShowsOnlyWhatBelongsToItsFile)
{
    // Both numbers are set, so a gap expected below comes from the row's kind and not from missing
    // data.
    const CodeView::Line line = codeLine(0, CodeKind::context, {}, 7, 5);
    const struct
    {
        CodeKind kind;
        std::optional<qint64> old;
        std::optional<qint64> now;
    } cases[] = {
        { CodeKind::context, 5, 7 },
        { CodeKind::added, std::nullopt, 7 },
        { CodeKind::deleted, 5, std::nullopt },
        { CodeKind::blank, std::nullopt, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        CodeView::Line shown = line;
        shown.kind = c.kind;
        // The old number comes first, matching the left to right order of the columns. An added
        // row leaves the old column empty and a deleted row the new one.
        EXPECT_EQ(CodeView::gutterNumbers(shown, 2), (QList<std::optional<qint64>> { c.old, c.now }));
        // One column shows the new number on every kind of row.
        EXPECT_EQ(CodeView::gutterNumbers(shown, 1), (QList<std::optional<qint64>> { 7 }));
        EXPECT_TRUE(CodeView::gutterNumbers(shown, 0).isEmpty());
    }
    EXPECT_EQ(CodeView::gutterNumber(1234), u"1234"_s);
    // QString compares a null and an empty string as equal, so either one passes.
    EXPECT_EQ(CodeView::gutterNumber(std::nullopt), QString());
}

TEST_F(CodeViewTest, ANumberWiderThanItsColumnWidensTheColumnInsteadOfBeingCut)
{
    // The digit is measured in the test rather than written down, so the expected widths follow
    // the metrics of the font in use.
    const qreal digit = QFontMetricsF(WorkspaceFont::mono(12)).horizontalAdvance(u"0"_s);
    // Only the new numbers are long; the old ones, 7 and 8, leave the first column at its designed
    // width, which shows that each column is sized by itself.
    QList<CodeView::Line> lines { codeLine(0, CodeKind::context, {}, 99998, 7),
        codeLine(1, CodeKind::context, {}, 99999, 8) };
    const CodeView view({ lines, true });
    // An assertion that stops the test, because the edges are indexed up to 1 below.
    ASSERT_EQ(view.gutterColumns(), 2);
    // The old numbers fit the designed 32 points; the new ones need five digits.
    EXPECT_EQ(view.gutterEdges()[0], 32);
    // The column has to hold its widest number plus 4 points. With a digit 7.25 wide that is 4 +
    // 36.25 = 40.25, and the next check allows up to 41.25, which leaves room to round up to a
    // whole point but not for a sixth digit.
    EXPECT_GE(view.gutterEdges()[1] - 32, 4 + 5 * digit);
    EXPECT_LE(view.gutterEdges()[1] - 32, 4 + 5 * digit + 1);
    // Three digits fit the designed columns.
    const CodeView narrow({ { codeLine(0, CodeKind::context, {}, 999, 999) }, true });
    EXPECT_EQ(narrow.gutterEdges(), (QList<qreal> { 32, 60 }));
    // The gap of 12 before the code moves along with the widened column, so long numbers push the
    // code right instead of running into it.
    EXPECT_EQ(view.textStart(), view.gutterEdges()[1] + 12);
}

TEST_F(CodeViewTest, RunsAreColouredByKindAndPlainRunsByTheirRow)
{
    // Has to outlive both the table and the checks, as the theme's colours are read once when the
    // table is built and again inside tokenColor.
    const ScopedAppearance pinned(Appearance::dark);
    namespace Theme = WorkspaceTheme;
    // Only plain runs look at the row. The other kinds keep their colour wherever they stand,
    // which is why a number is tried on an added row and a comment on a deleted one.
    const struct
    {
        CodeTokenKind token;
        CodeKind row;
        QColor color;
    } cases[] = {
        { CodeTokenKind::plain, CodeKind::added, Theme::add() },
        { CodeTokenKind::plain, CodeKind::deleted, Theme::del() },
        { CodeTokenKind::plain, CodeKind::context, Theme::ink() },
        { CodeTokenKind::plain, CodeKind::blank, Theme::ink() },
        { CodeTokenKind::string, CodeKind::context, Theme::ok() },
        { CodeTokenKind::number, CodeKind::added, Theme::warn() },
        { CodeTokenKind::comment, CodeKind::deleted, Theme::text3() },
        { CodeTokenKind::function, CodeKind::context, Theme::info() },
        { CodeTokenKind::type, CodeKind::context, Theme::rtOpencode() },
    };
    for (const auto &c : cases) {
        // Packs both kinds into one number for the failure message: the last digit is the row and
        // the rest the token, as long as row kinds stay below ten.
        SCOPED_TRACE(int(c.token) * 10 + int(c.row));
        EXPECT_EQ(CodeView::tokenColor(c.token, c.row), c.color);
    }
    // Walks the type's own list of kinds, so a kind added to that list is covered without touching
    // this test.
    for (const CodeKind row : CodeView::Line::allKinds)
        EXPECT_EQ(CodeView::tokenColor(CodeTokenKind::keyword, row), Theme::accent());
}

TEST_F(CodeViewTest, RowsFillWithTheirKindsColourEvenWithoutTokens)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const QColor ground = WorkspaceTheme::surface();
        // Built inside the loop, since the colours differ between appearances. The blank row's
        // expected colour is already blended onto the ground, because that result is what the
        // picture shows.
        const struct
        {
            CodeKind kind;
            QColor fill;
        } cases[] = {
            { CodeKind::context, ground },
            { CodeKind::added, WorkspaceTheme::addBG() },
            { CodeKind::deleted, WorkspaceTheme::delBG() },
            { CodeKind::blank, over(WorkspaceTheme::baseBG(), ground) },
        };
        QList<CodeView::Line> lines;
        // The size before the append serves as the id, giving 0 to 3 in table order, so a row
        // index also finds its case further down.
        for (const auto &c : cases)
            lines.append(codeLine(lines.size(), c.kind, {}));
        CodeView view({ lines, true });
        view.resize(120, view.sizeHint().height());
        const QImage image = picture(view, ground);
        for (qsizetype row = 0; row < lines.size(); ++row) {
            SCOPED_TRACE(row);
            // The first and last pixel rows of the row, at both ends: the fill covers it all.
            for (const QPoint at : { QPoint(0, 0), QPoint(119, 0), QPoint(0, 20), QPoint(119, 20) }) {
                // Shifts the four sample points down to the row in question. For row 3 the lower
                // ones land at 63 + 20 = 83, the last pixel row of a view 84 high.
                const QColor seen = image.pixelColor(at + QPoint(0, int(21 * row)));
                EXPECT_TRUE(sameColor(seen, cases[row].fill)) << seen.name(QColor::HexArgb).toStdString();
            }
        }
    }
}

TEST_F(CodeViewTest, CodeStartsAfterTheGutterOrAtTheLeadingEdge)
{
    const ScopedAppearance pinned(Appearance::light);
    const CodeView::Line numbered = codeLine(0, CodeKind::context, { { u"MMMM"_s, CodeTokenKind::plain } }, 9);
    const CodeView::Line twoSided = codeLine(0, CodeKind::context, { { u"MMMM"_s, CodeTokenKind::plain } }, 9, 8);
    // The numbers must end at numbersEnd and the code begin at textStart; the 12 points between
    // them are checked to be clear.
    const struct
    {
        const char *name;
        CodeView::Line line;
        bool gutter;
        int textStart;
        int numbersEnd;
    } cases[] = {
        { "no gutter", numbered, false, 0, 0 },
        { "one column", numbered, true, 40, 28 },
        { "two columns", twoSided, true, 72, 60 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CodeView view({ { c.line }, c.gutter });
        view.resize(200, 21);
        // No ground is passed, so a context row stays clear wherever nothing is written, and the
        // ink helpers can tell glyphs from background.
        const QImage image = picture(view);
        // The copy starts at the expected text position, so its bounds are relative to that: a
        // left of 0 means ink exactly at textStart.
        const QRect code = inkedBounds(image.copy(c.textStart, 0, 200 - c.textStart, 21));
        ASSERT_FALSE(code.isEmpty());
        // "M" is inked from its left side bearing, a pixel or so in.
        EXPECT_LE(code.left(), 2);
        if (c.textStart > 0) {
            // For one column this strip covers x 28 to 39. A number that overran its edge or code
            // that started early would leave ink in it.
            EXPECT_TRUE(inkedBounds(image.copy(c.numbersEnd, 0, c.textStart - c.numbersEnd, 21)).isEmpty());
            const QRect numbers = inkedBounds(image.copy(0, 0, c.numbersEnd, 21));
            ASSERT_FALSE(numbers.isEmpty());
            // Right-aligned: the digit ends against the column's edge.
            EXPECT_GE(numbers.right(), c.numbersEnd - 3);
            // Thin antialiased digits seldom reach the full colour, so the strongest pixel is
            // compared with a wide tolerance.
            EXPECT_TRUE(sameColor(strongestInk(image, numbers), WorkspaceTheme::textOff(), 40));
        } else {
            EXPECT_EQ(inkedBounds(image).left(), code.left());
        }
        // The text sits inside its 21-point row, centred.
        EXPECT_GE(code.top(), 2);
        // Pixel rows run from 0 to 20, so these two bounds keep a margin of two rows above and
        // below the capitals.
        EXPECT_LE(code.bottom(), 18);
    }
}

TEST_F(CodeViewTest, AKeywordIsAccentOnEveryRowAndAPlainRunFollowsItsRow)
{
    const ScopedAppearance pinned(Appearance::light);
    for (const CodeKind kind : CodeView::Line::allKinds) {
        SCOPED_TRACE(int(kind));
        // Both runs hold the same letters, so position alone tells them apart: the keyword fills
        // the first half and the plain run the second.
        CodeView view(
            { { codeLine(0, kind, { { u"MMMM"_s, CodeTokenKind::keyword }, { u"MMMM"_s, CodeTokenKind::plain } }) },
                false });
        view.resize(200, 21);
        // On a clear ground the background is the row's fill alone, so the ink is found where
        // the picture differs from an empty row of the same kind.
        CodeView empty({ { codeLine(0, kind, {}) }, false });
        empty.resize(200, 21);
        const QImage image = picture(view);
        const QImage ground = picture(empty);
        // Measured with the font the code is expected to use; the x ranges further down depend on
        // it.
        const qreal run = QFontMetricsF(WorkspaceFont::mono(12)).horizontalAdvance(u"MMMM"_s);
        // Finds the pixel in the columns from `from` up to but not including `to` that differs
        // most from the empty row, summing the change over red, green, blue and alpha. Alpha alone
        // would not do, because a filled row is not clear behind its text.
        const auto inkOf = [&](int from, int to) {
            QColor strongest;
            // Below any possible change, so the first pixel is always taken and the result is a
            // real pixel even where nothing was drawn.
            int most = -1;
            for (int y = 0; y < 21; ++y)
                for (int x = from; x < to; ++x) {
                    const QColor a = image.pixelColor(x, y);
                    const QColor b = ground.pixelColor(x, y);
                    const int change = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                        + std::abs(a.blue() - b.blue()) + std::abs(a.alpha() - b.alpha());
                    if (change > most) {
                        most = change;
                        strongest = a;
                    }
                }
            return strongest;
        };
        const QColor plain = kind == CodeKind::added ? WorkspaceTheme::add()
            : kind == CodeKind::deleted              ? WorkspaceTheme::del()
                                                     : WorkspaceTheme::ink();
        // Keeps away from the seam, where one pixel column may hold ink of both runs. With a run
        // of 28.8 points the keyword is read from x 0 to 26 and the plain run from 29 to 56.
        EXPECT_TRUE(sameColor(inkOf(0, int(run) - 1), WorkspaceTheme::accent(), 24));
        EXPECT_TRUE(sameColor(inkOf(int(run) + 1, int(2 * run)), plain, 24));
    }
}

TEST_F(CodeViewTest, ALineWiderThanTheViewIsCutAtTheRightEdgeNotShortened)
{
    // 400 wide capitals overrun 160 points many times over, whatever the exact font metrics.
    CodeView view({ { plainLine(0, QString(400, u'M')) }, true });
    view.resize(160, view.sizeHint().height());
    // The overlong line still takes one row, so it has not been wrapped.
    EXPECT_EQ(view.height(), 21);
    const QImage image = picture(view);
    const QRect ink = inkedBounds(image);
    // Drawn right up to the edge, with no ellipsis leaving a gap before it.
    EXPECT_GE(ink.right(), 157);
    EXPECT_LE(ink.bottom(), 20);
}

TEST_F(CodeViewTest, DragShiftClickAndSelectAllChooseRowsAndCopyJoinsThemWithLineFeeds)
{
    QList<CodeView::Line> lines;
    for (qsizetype i = 0; i < 5; ++i)
        lines.append(codeLine(i, CodeKind::context,
            { { u"line"_s, CodeTokenKind::keyword }, { u" %1"_s.arg(i), CodeTokenKind::plain } }, i + 1));
    QWidget window;
    auto *view = new CodeView({ lines, true }, &window);
    KitIdentity::setIdentifier(*view, u"code"_s);
    layOut(window, 300);
    // Sized after the window is laid out, to 5 rows of 21, which is 105 high, so the points
    // clicked below really lie inside the view.
    view->resize(300, view->sizeHint().height());
    CodeView *found = byIdentifier<CodeView>(window, u"code"_s);
    ASSERT_EQ(found, view);

    // Aims at the middle of a row: row 3 gives y 73, inside its span of 63 to 83.
    const auto rowPoint = [](int row) { return QPoint(100, 21 * row + 10); };
    QTest::mousePress(view, Qt::LeftButton, {}, rowPoint(1));
    QTest::mouseMove(view, rowPoint(3));
    QTest::mouseRelease(view, Qt::LeftButton, {}, rowPoint(3));
    // Checked with an assertion because the optional is dereferenced on the next line.
    ASSERT_TRUE(view->selection());
    EXPECT_EQ(*view->selection(), (CodeView::Selection { 1, 3 }));

    // Shift+click extends from where the selection began.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, rowPoint(0));
    // The drag began at row 1, so that row stays and rows 2 and 3 drop out. The lower row is
    // stored first although the click went upwards.
    EXPECT_EQ(*view->selection(), (CodeView::Selection { 0, 1 }));

    // Puts a known text on the clipboard, so a copy that did nothing would be noticed.
    QGuiApplication::clipboard()->setText(u"before"_s);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line 0\nline 1"_s);

    // A plain click starts again at the row clicked.
    QTest::mouseClick(view, Qt::LeftButton, {}, rowPoint(4));
    // Both ends are included: a single row is the pair 4, 4.
    EXPECT_EQ(*view->selection(), (CodeView::Selection { 4, 4 }));

    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(*view->selection(), (CodeView::Selection { 0, 4 }));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line 0\nline 1\nline 2\nline 3\nline 4"_s);

    // New lines drop the selection, and copying nothing leaves the clipboard alone.
    view->setProps({ lines.mid(0, 2), true });
    EXPECT_FALSE(view->selection());
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line 0\nline 1\nline 2\nline 3\nline 4"_s);
}

TEST_F(CodeViewTest, SelectedRowsAreDrawnInTheSelectionColour)
{
    const ScopedAppearance pinned(Appearance::light);
    CodeView view({ { codeLine(0, CodeKind::added, {}), codeLine(1, CodeKind::added, {}) }, false });
    // Two rows of 21, so y 10 lies in the first and y 30 in the second.
    view.resize(100, 42);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 30));
    const QImage image = picture(view);
    // The first row was not clicked and keeps the fill of its kind. The second is an added row as
    // well, but there the selection colour is seen instead.
    EXPECT_TRUE(sameColor(image.pixelColor(50, 10), WorkspaceTheme::addBG()));
    EXPECT_TRUE(sameColor(image.pixelColor(50, 30), WorkspaceTheme::accentTint()));
}

TEST_F(CodeViewTest, FileLinesAreNumberedFromOneAndColouredByTheFilesLanguage)
{
    // The carriage return belongs to the line ending and must not show up in the text, and the
    // final line feed does not open a third line.
    const QList<CodeView::Line> lines = CodeView::fileLines(u"return 1;\r\n// done\n"_s, u"main.c"_s);
    ASSERT_EQ(lines.size(), 2);
    // Ids count from zero while the numbers shown count from one.
    EXPECT_EQ(lines[0].id, 0);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[1].number, 2);
    EXPECT_FALSE(lines[0].oldNumber);
    EXPECT_EQ(CodeView::text(lines[0]), u"return 1;"_s);
    EXPECT_EQ(CodeView::text(lines[1]), u"// done"_s);
    // Compares text and kind together, so the keyword run has to stop before the space.
    EXPECT_EQ(lines[0].tokens.first(), (CodeView::Token { u"return"_s, CodeTokenKind::keyword }));
    EXPECT_EQ(lines[1].tokens.first().kind, CodeTokenKind::comment);
    // A text without a final line feed keeps its last line; an empty text is one empty line.
    EXPECT_EQ(CodeView::fileLines(u"a\nb"_s, u"x.txt"_s).size(), 2);
    EXPECT_EQ(CodeView::fileLines(QString(), u"x.txt"_s).size(), 1);
}

TEST_F(CodeViewTest, DiffLinesKeepEachFilesNumbersAndColourInTheOrderShown)
{
    // Both counters start at 1. The deleted line takes old number 2 and the added one new number
    // 2, so the next context line is 3 on both sides. The second header sets both to 10.
    const UnifiedDiff::Diff diff = UnifiedDiff::parse(u"@@ -1,3 +1,3 @@\n"
                                                      " int a;\n"
                                                      "-/* old\n"
                                                      "+return b;\n"
                                                      " x */\n"
                                                      "@@ -10 +10 @@ main\n"
                                                      " y\n"_s);
    const QList<CodeView::Line> lines = CodeView::diffLines(diff.lines, u"main.c"_s);
    // Seven lines of input give six rows: the first header leaves none, while the second becomes a
    // blank row. Stopping here also keeps the loop inside the expected table.
    ASSERT_EQ(lines.size(), 6);
    const struct
    {
        CodeKind kind;
        std::optional<qint64> number;
        std::optional<qint64> oldNumber;
        QString text;
    } expected[] = {
        { CodeKind::context, 1, 1, u"int a;"_s },
        { CodeKind::deleted, std::nullopt, 2, u"/* old"_s },
        { CodeKind::added, 2, std::nullopt, u"return b;"_s },
        { CodeKind::context, 3, 3, u"x */"_s },
        { CodeKind::blank, std::nullopt, std::nullopt, u"⋯ main"_s },
        { CodeKind::context, 10, 10, u"y"_s },
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].id, i);
        EXPECT_EQ(lines[i].kind, expected[i].kind);
        EXPECT_EQ(lines[i].number, expected[i].number);
        EXPECT_EQ(lines[i].oldNumber, expected[i].oldNumber);
        // The leading space, plus or minus is not part of the text, and the header row shows only
        // the section name after its dots.
        EXPECT_EQ(CodeView::text(lines[i]), expected[i].text);
    }
    // One reading runs through the lines in the order shown: the comment the deleted line opens
    // colours the added line under it, the context line closes it, and a hunk header does not
    // end it.
    EXPECT_EQ(lines[1].tokens.first().kind, CodeTokenKind::comment);
    EXPECT_EQ(lines[2].tokens, (QList<CodeView::Token> { { u"return b;"_s, CodeTokenKind::comment } }));
    EXPECT_EQ(lines[3].tokens.first(), (CodeView::Token { u"x */"_s, CodeTokenKind::comment }));
    // The comment was closed two rows earlier, so the colouring has gone back to normal after the
    // header.
    EXPECT_EQ(lines[5].tokens.first().kind, CodeTokenKind::plain);
}

TEST_F(CodeViewTest, DiffLinesCarryAnOpenCommentPastAHunkHeader)
{
    // The comment opens in one hunk and closes in the next, so the colouring state has to pass the
    // header row between them.
    const UnifiedDiff::Diff diff = UnifiedDiff::parse(u"@@ -1 +1 @@\n"
                                                      "+/* open\n"
                                                      "@@ -9 +9 @@\n"
                                                      " y */ z\n"_s);
    const QList<CodeView::Line> lines = CodeView::diffLines(diff.lines, u"main.c"_s);
    ASSERT_EQ(lines.size(), 3);
    // The run ends right at the closing mark; the "z" behind it is not part of the comment.
    EXPECT_EQ(lines[2].tokens.first(), (CodeView::Token { u"y */"_s, CodeTokenKind::comment }));
}

} // namespace

namespace {

// Ten lines chosen for their awkward parts: an empty line, one and two leading tabs, and a comment
// too long for the narrow sheet. The text appears in the stored image, so an edit here changes the
// comparison.
const QString codeRenderSource
    = u"#include <vector>\n"
      "\n"
      "// Sums the values, skipping none.\n"
      "static int total(const std::vector<int> &values)\n"
      "{\n"
      "\tint sum = 0;\n"
      "\tfor (int value : values)\n"
      "\t\tsum += value * 2;\n"
      "\treturn sum; /* a very long trailing comment that runs past the right edge of a narrow view */\n"
      "}\n"_s;

// The second hunk starts at 998 so that the columns differ in width: its last line is 999 in the
// old file but 1000 in the new one.
const QString codeRenderDiff = u"@@ -1,6 +1,6 @@\n"
                               " const limit = 10;\n"
                               "-function area(w, h) {\n"
                               "-  return w * h; // old\n"
                               "+function area(width, height) {\n"
                               "+  return width * height;\n"
                               " }\n"
                               "@@ -998,3 +998,4 @@ export default area\n"
                               " export { limit };\n"
                               "+export const name = \"area\";\n"
                               " // end\n"_s;

void addCodeRenders(test::RenderSheet &sheet, int width)
{
    // Hands the view back so that the caller can go on changing it after it has joined the sheet,
    // as the selected sample does.
    const auto add = [&](const QString &caption, CodeView *view) {
        view->setFixedWidth(width);
        sheet.add(caption, view);
        return view;
    };
    add(u"file, gutter"_s, new CodeView({ CodeView::fileLines(codeRenderSource, u"total.cpp"_s), true }));
    const UnifiedDiff::Diff diff = UnifiedDiff::parse(codeRenderDiff);
    add(u"diff, two gutters"_s, new CodeView({ CodeView::diffLines(diff.lines, u"area.js"_s), true }));
    CodeView *selected = add(u"selected rows 2-4"_s,
        new CodeView({ CodeView::fileLines(codeRenderSource, u"total.cpp"_s).mid(0, 6), true }));
    selected->select(2, 4);
    add(u"no gutter"_s, new CodeView({ CodeView::fileLines(codeRenderSource, u"total.cpp"_s).mid(2, 3), false }));
    // Rows without tokens show the fill and the numbers alone. The deleted row's old number is
    // what brings in the second column.
    add(u"empty rows of each kind"_s,
        new CodeView({ { codeLine(0, CodeKind::context, {}, 1), codeLine(1, CodeKind::added, {}, 2),
                           codeLine(2, CodeKind::deleted, {}, std::nullopt, 2), codeLine(3, CodeKind::blank, {}) },
            true }));
}

TEST_F(CodeViewTest, RendersInBothAppearancesNarrowAndWide)
{
    for (const auto &[name, width] :
        { std::pair { u"code-view-narrow"_s, 220 }, std::pair { u"code-view-wide"_s, 600 } }) {
        SCOPED_TRACE(name.toStdString());
        test::RenderSheet sheet(name);
        addCodeRenders(sheet, width);
        const QImage light = sheet.renderAll();
        EXPECT_FALSE(light.isNull());
        // Only the wide sheet is compared with a stored image; for the narrow one it is enough
        // that a picture comes out.
        if (width == 600) {
            // The directory is a string literal set by the build, so the image is found whatever
            // directory the test is started from.
            const QString golden
                = QStringLiteral(QT_TESTCASE_SOURCEDIR) + u"/Quenby/Shell/Kit/Goldens/code-view-light@1x.png"_s;
            // A small difference is let through rather than asking for identical pixels, as text
            // rasterising can vary slightly between systems.
            EXPECT_LT(test::RenderSheet::goldenDifference(light, golden), 0.005);
        }
    }
}

} // namespace
