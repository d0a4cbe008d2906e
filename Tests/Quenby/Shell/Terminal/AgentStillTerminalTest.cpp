/*
 * Checks the picture a terminal shows without a running program, by drawing it and reading pixels
 * back. The first test pins how strongly a line is inked, both as a number and on screen. The
 * second measures where ink begins with and without the frame, and the third draws sheets at two
 * widths. Appearance is pinned before drawing in the pixel tests, because ground and ink both
 * depend on it and the comparisons are against the current theme's ground.
 */
#include "Shell/Terminal/AgentStillTerminal.h"

#include "Design/ScopedAppearance.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Holds two equal neighbours, empty lines and a bare prompt at the end, so the framed sheet shows
// repeated and blank rows as well as ordinary output.
const QStringList kStillLines { u"$ npm test -- --watch"_s, QString(), u" PASS  src/billing/catalog.test.ts"_s,
    u" PASS  src/billing/catalog.test.ts"_s, QString(), u"Tests: 41 passed, 41 total"_s,
    u"Watching for file changes…"_s, u"$ "_s };

// The rows of `image` inside `columns` with any pixel off the ground.
QList<int> inkedRows(const QImage &image, const QColor &ground, int from, int to)
{
    // The column range is half open, from `from` up to but not including `to`. Rows come out
    // ascending and at most once, since the scan leaves a row at its first inked pixel; the
    // callers rely on that order for first(), last() and gaps.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = from; x < to; ++x) {
            // The tolerance of 20 keeps faint differences from the ground from counting as ink.
            if (!test::sameColor(image.pixelColor(x, y), ground, 20)) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

TEST(AgentStillTerminalTest, CommandLinesDrawAtFullInkAndOutputLighter)
{
    EXPECT_EQ(AgentStillTerminal::opacity(u"$ ls"_s), 1.0);
    EXPECT_EQ(AgentStillTerminal::opacity(u"$"_s), 1.0);
    // Only a dollar sign in the first column makes a command: with a space before it the line
    // counts as output, as does an empty one.
    EXPECT_EQ(AgentStillTerminal::opacity(u" $ indented"_s), 0.78);
    EXPECT_EQ(AgentStillTerminal::opacity(QString()), 0.78);

    const ScopedAppearance pinned(Appearance::light);
    // Full block characters give large solid areas, so the darkest pixel is the ink itself and not
    // the blended edge of a thin glyph.
    AgentStillTerminal still({ .lines = { u"$ ████"_s, u"█████"_s }, .framed = false });
    test::layOut(still, 200);
    const QImage image = test::picture(still);
    const QColor ground = WorkspaceTheme::background();
    EXPECT_TRUE(test::sameColor(image.pixelColor(1, 1), ground));
    // The darkest pixel of each line: a full block in the command and in the output.
    const auto darkest = [&](int top, int bottom) {
        // Starts from the lightest value, so a band without pixels would answer 255. Lower means
        // darker, which is stronger ink only because the light appearance is pinned.
        int value = 255;
        for (int y = top; y < bottom; ++y) {
            for (int x = 14; x < 120; ++x)
                value = std::min(value, image.pixelColor(x, y).value());
        }
        return value;
    };
    const QList<int> rows = inkedRows(image, ground, 14, 120);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_GE(rows.first(), 10);
    // Splits the inked span between the two lines: rows 10 to 41 would give 25, with the command
    // above and the output below.
    const int middle = (rows.first() + rows.last()) / 2;
    EXPECT_LT(darkest(rows.first(), middle), darkest(middle, rows.last() + 1));
}

TEST(AgentStillTerminalTest, EqualLinesAreEachDrawnAndFramingWidensTheInset)
{
    const ScopedAppearance pinned(Appearance::dark);
    const QColor ground = WorkspaceTheme::background();
    for (const bool framed : { false, true }) {
        SCOPED_TRACE(framed);
        AgentStillTerminal still({ .lines = { u"same line"_s, u"same line"_s }, .framed = framed });
        test::layOut(still, 300);
        const QImage image = test::picture(still);
        const QList<int> rows = inkedRows(image, ground, 0, image.width());
        ASSERT_FALSE(rows.isEmpty());
        // Two bands of ink with a gap between.
        int bands = 1;
        // A jump of more than one row starts a new band: rows 10, 11, 12, 30, 31 count as two.
        // Equal lines merged into one would leave a single band.
        for (qsizetype i = 1; i < rows.size(); ++i)
            bands += rows[i] > rows[i - 1] + 1 ? 1 : 0;
        EXPECT_EQ(bands, 2);
        EXPECT_GE(rows.first(), framed ? 16 : 10);
        int left = image.width();
        for (int y : rows) {
            for (int x = 0; x < image.width(); ++x) {
                if (!test::sameColor(image.pixelColor(x, y), ground, 20)) {
                    // Keeps the smallest column over all inked rows, which is the left inset. The
                    // two pixels of slack allowed below leave room for the space before a glyph's
                    // first stroke.
                    left = std::min(left, x);
                    break;
                }
            }
        }
        EXPECT_GE(left, framed ? 20 : 14);
        EXPECT_LE(left, framed ? 22 : 16);
        EXPECT_EQ(still.accessibleName(), u"same line\nsame line"_s);
    }
}

TEST(AgentStillTerminalTest, Renders)
{
    for (const int width : { 320, 640 }) {
        test::RenderSheet sheet(u"agent-still-terminal-%1"_s.arg(width));
        auto *framed = new AgentStillTerminal({ .lines = kStillLines, .framed = true });
        framed->setFixedSize(width, 220);
        sheet.add(u"framed"_s, framed);
        auto *inset = new AgentStillTerminal({ .lines = { u"$ git status"_s, u"On branch main"_s }, .framed = false });
        inset->setFixedSize(width, 80);
        sheet.add(u"inset"_s, inset);
        const QImage image = sheet.renderChecked();
        // The frame is drawn only where asked: the inset one's edge is the ground's.
        sheet.expectCellsDiffer(image, u"framed"_s, u"inset"_s);
    }
}

} // namespace
} // namespace quenby
