/*
 * Lays two code columns side by side and checks the split of the width, the titles, the padding
 * and the filler rows. Expected positions are worked out from a 21-point row, fixed paddings and
 * the title font's metrics, so a change to one of these shifts several numbers here. The rendering
 * test takes the path of a real caller: it parses a diff, pairs its rows, turns each half into a
 * code line or a filler, and hands both lists to the view. Both lists must stay equally long for
 * facing rows to line up.
 */
#include "Shell/Kit/SideBySide.h"

#include "Files/UnifiedDiff.h"
#include "Shell/Kit/KitRule.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using SideKind = CodeView::Line::Kind;

// Ids count from 0 and line numbers from 1, so a count of 3 gives ids 0, 1, 2 and numbers 1, 2, 3.
// The old number stays empty because a column shows a single number per row.
QList<CodeView::Line> sideLines(qsizetype count, SideKind kind)
{
    QList<CodeView::Line> lines;
    for (qsizetype i = 0; i < count; ++i)
        lines.append({ i, i + 1, std::nullopt, kind, { { u"x"_s, CodeView::Token::Kind::plain } } });
    return lines;
}

class SideBySideTest : public ::testing::Test
{
protected:
    // Runs before each test in the fixture, so the fonts are registered before any text is
    // measured or laid out.
    void SetUp() override { WorkspaceFont::registerUnbundled(); }
};

TEST_F(SideBySideTest, ColumnsShareTheWidthEvenlyWithADashedStrongRuleBetween)
{
    for (const int width : { 401, 400, 120 }) {
        SCOPED_TRACE(width);
        SideBySide view({ sideLines(3, SideKind::deleted), sideLines(3, SideKind::added), std::nullopt, std::nullopt });
        layOut(view, width);
        // The rule takes one point and the right column gets any odd one left over: 401 splits
        // into 200, 1 and 200, but 400 into 199, 1 and 200.
        const int half = (width - 1) / 2;
        // 63 is three rows of 21, and the code starts 10 down. The rule, in contrast, runs the
        // full height through both paddings.
        EXPECT_EQ(view.leftView()->geometry(), QRect(0, 10, half, 63));
        EXPECT_EQ(view.rule()->geometry(), QRect(half, 0, 1, view.height()));
        EXPECT_EQ(view.rightView()->geometry(), QRect(half + 1, 10, width - half - 1, 63));
        EXPECT_EQ(view.height(), 10 + 63 + 10);
        const KitRule::Props rule = view.rule()->props();
        EXPECT_TRUE(rule.dashed && rule.strong && rule.vertical);
        EXPECT_TRUE(view.leftView()->props().gutter);
        EXPECT_TRUE(view.rightView()->props().gutter);
    }
}

TEST_F(SideBySideTest, TitlesShowInLabelCaseAboveTheCodeAndFacingRowsStayLevel)
{
    const QFontMetricsF metrics(WorkspaceFont::font(12.5, QFont::Medium));
    // Rounded up to whole points because widget geometry is in integers; the expected positions
    // below must round in the same way.
    const int titleLine = int(std::ceil(metrics.ascent() + metrics.descent()));
    // A title wholly in capitals is recased, even with digits or signs in it, so "HEAD~1" becomes
    // "Head~1". One that already has lower case letters is kept, including the capitals in "After
    // HEAD".
    const struct
    {
        const char *name;
        std::optional<QString> left;
        std::optional<QString> right;
        QString leftShown;
        QString rightShown;
    } cases[] = {
        { "both", u"BEFORE"_s, u"After HEAD"_s, u"Before"_s, u"After HEAD"_s },
        { "capitals with digits", u"HEAD~1"_s, u"working copy"_s, u"Head~1"_s, u"working copy"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SideBySide view({ sideLines(4, SideKind::context), sideLines(4, SideKind::context), c.left, c.right });
        layOut(view, 500);
        const int codeTop = 8 + titleLine + 10;
        EXPECT_EQ(view.leftView()->y(), codeTop);
        EXPECT_EQ(view.rightView()->y(), codeTop);
        EXPECT_EQ(view.height(), codeTop + 4 * 21 + 10);
        EXPECT_EQ(view.leftTitle()->accessibleName(), c.leftShown);
        EXPECT_EQ(view.rightTitle()->accessibleName(), c.rightShown);
        EXPECT_TRUE(view.leftTitle()->isVisibleTo(&view));
        // At width 500 each half is 249, so the left title is 249 - 28 = 221 wide with 14 free on
        // both sides. The right title starts at 249 + 1 + 14 = 264.
        EXPECT_EQ(view.leftTitle()->geometry(), QRect(14, 8, (500 - 1) / 2 - 28, titleLine));
        EXPECT_EQ(view.rightTitle()->geometry().left(), (500 - 1) / 2 + 1 + 14);
    }

    // A side without a title starts with the code view's own padding.
    SideBySide one({ sideLines(2, SideKind::context), sideLines(2, SideKind::context), u"OLD"_s, std::nullopt });
    layOut(one, 300);
    EXPECT_EQ(one.rightView()->y(), 10);
    EXPECT_FALSE(one.rightTitle()->isVisibleTo(&one));
    // The titled side is the taller one and sets the height, while the code on the other side
    // starts higher up, at 10.
    EXPECT_EQ(one.height(), 8 + titleLine + 10 + 2 * 21 + 10);
}

TEST_F(SideBySideTest, AFillerHasNoNumbersAndOneEmptyPlainRun)
{
    const CodeView::Line filler = SideBySide::filler(4);
    EXPECT_EQ(filler.id, 4);
    EXPECT_FALSE(filler.number);
    EXPECT_FALSE(filler.oldNumber);
    EXPECT_EQ(filler.kind, SideKind::context);
    EXPECT_EQ(filler.tokens, (QList<CodeView::Token> { CodeView::Token { QString(), CodeView::Token::Kind::plain } }));
}

} // namespace

namespace {

TEST_F(SideBySideTest, RendersInBothAppearancesNarrowAndWide)
{
    // The old side has five lines and the new one six, so at least one row has no left half and
    // needs a filler.
    const UnifiedDiff::Diff diff = UnifiedDiff::parse(u"@@ -1,5 +1,6 @@\n"
                                                      " def area(w, h):\n"
                                                      "-    # old rule\n"
                                                      "-    return w * h\n"
                                                      "+    \"\"\"Width times height.\"\"\"\n"
                                                      "+    result = w * h\n"
                                                      "+    return result\n"
                                                      " \n"
                                                      " print(area(2, 3))\n"_s);
    // The caller pairs the rows and fills the gaps.
    QList<CodeView::Line> left;
    QList<CodeView::Line> right;
    for (const UnifiedDiff::Row &row : UnifiedDiff::sideBySide(diff.lines)) {
        // Appends exactly one line on either path, which keeps the two lists the same length and
        // the rows facing each other.
        const auto side = [&](const std::optional<UnifiedDiff::Side> &half, QList<CodeView::Line> &lines) {
            // The size before the append is the row's index, so the two halves of a row get the
            // same id.
            const qint64 id = lines.size();
            if (!half) {
                lines.append(SideBySide::filler(id));
                return;
            }
            const SideKind kind = half->kind == UnifiedDiff::Line::Kind::added ? SideKind::added
                : half->kind == UnifiedDiff::Line::Kind::deleted               ? SideKind::deleted
                                                                               : SideKind::context;
            // Each text is read as a one-line file, with the name area.py selecting the
            // highlighting, so nothing that spans lines is carried over. first() needs at least
            // one line back, for the blank context line too.
            const QList<CodeView::Line> read = CodeView::fileLines(half->text.toString(), u"area.py"_s);
            lines.append({ id, half->number, std::nullopt, kind, read.first().tokens });
        };
        side(row.left, left);
        side(row.right, right);
    }
    for (const auto &[name, width] :
        { std::pair { u"side-by-side-narrow"_s, 360 }, std::pair { u"side-by-side-wide"_s, 760 } }) {
        SCOPED_TRACE(name.toStdString());
        test::RenderSheet sheet(name);
        const auto add = [&](const QString &caption, SideBySide::Props props) {
            auto *view = new SideBySide(std::move(props));
            view->setFixedWidth(width);
            sheet.add(caption, view);
        };
        // The two views get the same lines and width, so a difference between their cells comes
        // from the titles.
        add(u"titled (BEFORE, after)"_s, { left, right, u"BEFORE"_s, u"after"_s });
        add(u"untitled"_s, { left, right, std::nullopt, std::nullopt });
        const QImage light = sheet.renderChecked();
        // The titles sit above the two halves only when given.
        sheet.expectCellsDiffer(light, u"titled (BEFORE, after)"_s, u"untitled"_s);
    }
}

} // namespace
