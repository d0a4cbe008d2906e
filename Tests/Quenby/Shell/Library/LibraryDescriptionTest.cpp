/*
 * Checks that a description's height matches the lines it would draw, for many widths and kinds of
 * text, and that new text replaces what was measured before.
 */
#include "Shell/Library/LibraryDescription.h"

#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

TEST(LibraryDescriptionTest, HeightAtEveryWidthCountsTheLinesLayingTheWordsOutWouldDraw)
{
    const QString texts[] = {
        u"Runs the tests."_s,
        u"Writes release notes from a long list of merged changes, two lines of them at most."_s,
        u"Trailing room stays out of the measure.      "_s,
        u"   Leading room counts."_s,
        u"Averyveryverylongsinglewordwithnowheretobreak"_s,
        u"A first line\nand a second"_s,
        u"Two words"_s,
        QString(),
    };
    for (const QString &text : texts) {
        // This one answers for all eight widths in turn, so a height wrongly kept from an earlier
        // width would differ from the one worked out with a fresh description.
        LibraryDescription description(text);
        for (const int width : { 1, 40, 90, 140, 180, 240, 400, 900 }) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
            // A fresh one lays its words out for this width alone.
            const LibraryDescription fresh(text);
            // Text without lines still takes the height of one.
            const qsizetype lines = std::max<qsizetype>(fresh.linesAt(width).size(), 1);
            const qreal line = QFontMetricsF(WorkspaceFont::font(12)).height();
            // Leading lies only between lines, so two lines add it once, and the sum is rounded up
            // to whole points.
            const int expected = int(std::ceil(lines * line + (lines - 1) * LibraryDescription::leading));
            EXPECT_EQ(description.heightForWidth(width), expected);
            EXPECT_LE(lines, LibraryDescription::maxLines);
        }
    }
}

TEST(LibraryDescriptionTest, NewWordsAreMeasuredAgain)
{
    LibraryDescription description(u"Short."_s);
    const int one = description.heightForWidth(200);
    // The height for 200 was just asked for, so setText has to drop it; otherwise the shorter
    // height would come back.
    description.setText(u"Much longer words than a line of two hundred points can hold at once."_s);
    EXPECT_GT(description.heightForWidth(200), one);
    EXPECT_EQ(description.linesAt(200).size(), 2);
    description.setText(u"Short again."_s);
    EXPECT_EQ(description.heightForWidth(200), one);
    EXPECT_EQ(description.linesAt(200), QStringList({ u"Short again."_s }));
}
