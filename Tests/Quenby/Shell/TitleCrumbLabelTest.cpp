/*
 * Fits a title crumb into a given width: whole when there is room, cut in its middle when there is
 * less, and down to the ellipsis when there is none. The tests share one three-part crumb and
 * compare what the label shows for a width with the runs TitleCrumb builds from that same crumb.
 * Each test registers the workspace font before it builds a label, because every expected width is
 * measured with the label's own fonts.
 */
#include "Shell/TitleCrumbLabel.h"

#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using CrumbRun = TitleCrumb::Run;

ShellCrumb crumbLabelCrumb()
{
    return { { u"Agents"_s, u"Fix the flaky login test"_s, u"Resolve conflicts"_s }, 2 };
}

QList<CrumbRun> crumbLabelRuns()
{
    return TitleCrumb::runs(crumbLabelCrumb());
}

// Measures each run in the font for its own strength, as strong and plain text can differ in
// width.
qreal crumbLabelWidth(const QList<CrumbRun> &runs)
{
    qreal width = 0;
    for (const CrumbRun &run : runs)
        width += QFontMetricsF(TitleCrumbLabel::font(run.strong)).horizontalAdvance(run.text);
    return width;
}

TEST(TitleCrumbLabelTest, WholeWhenItFits)
{
    WorkspaceFont::registerUnbundled();
    const TitleCrumbLabel label({ crumbLabelCrumb() });
    EXPECT_EQ(label.shown(label.fullWidth()), crumbLabelRuns());
    EXPECT_EQ(label.shown(label.fullWidth() + 40), crumbLabelRuns());
    // Widget sizes are whole numbers, so the hint rounds up; rounding down could leave the whole
    // crumb a fraction too little room.
    EXPECT_EQ(label.sizeHint().width(), int(std::ceil(label.fullWidth())));
    EXPECT_EQ(label.accessibleName(), u"Agents  /  Fix the flaky login test  /  Resolve conflicts"_s);
}

TEST(TitleCrumbLabelTest, ShortenedInItsMiddleKeepingBothEndsAndTheirLooks)
{
    WorkspaceFont::registerUnbundled();
    const TitleCrumbLabel label({ crumbLabelCrumb() });
    const QString whole = TitleCrumb::text(crumbLabelRuns());
    for (const qreal share : { 0.8, 0.5, 0.3 }) {
        const qreal room = label.fullWidth() * share;
        SCOPED_TRACE(share);
        const QList<CrumbRun> shown = label.shown(room);
        const QString text = TitleCrumb::text(shown);
        EXPECT_LE(crumbLabelWidth(shown), room);
        const qsizetype cut = text.indexOf(TitleCrumbLabel::ellipsis);
        // An index of -1 would mean no ellipsis and 0 an empty head; the split below needs a real
        // cut.
        ASSERT_GT(cut, 0);
        const QString head = text.left(cut);
        const QString tail = text.mid(cut + 1);
        EXPECT_TRUE(whole.startsWith(head));
        EXPECT_TRUE(whole.endsWith(tail));
        // As much on each side, give or take the odd character.
        EXPECT_LE(std::abs(head.size() - tail.size()), 1);
        // The end is the strong part, and stays strong.
        EXPECT_TRUE(shown.last().strong);
        EXPECT_FALSE(shown.first().strong);
        // One character more would not have fitted.
        EXPECT_GT(crumbLabelWidth(label.shown(room)) + 2 * QFontMetricsF(TitleCrumbLabel::font(true)).maxWidth(), room);
    }
}

TEST(TitleCrumbLabelTest, NoRoomLeavesTheEllipsisAlone)
{
    WorkspaceFont::registerUnbundled();
    const TitleCrumbLabel label({ crumbLabelCrumb() });
    EXPECT_EQ(TitleCrumb::text(label.shown(0)), u"…"_s);
    // An empty crumb has nothing to cut, so no ellipsis stands in for it.
    EXPECT_EQ(TitleCrumb::text(TitleCrumbLabel({}).shown(0)), u""_s);
}

} // namespace
} // namespace quenby
