/*
 * Lays one long sentence out at a narrow and a very wide width and checks which lines are shown,
 * where the ellipsis falls and how tall the text asks to be. The accessible name must keep the
 * full sentence even when the drawn lines are cut.
 */
#include "Shell/Kit/KitClampedText.h"

#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(KitClampedTextTest, LongWordsStopAtTheirLinesWithAnEllipsisAndAreReadOutWhole)
{
    const QString words = u"Opens an issue with a title and a body, assigns it to the people named and labels it"_s;
    const QFont font = WorkspaceFont::font(13.5);
    const qreal line = QFontMetricsF(font).lineSpacing();
    KitClampedText text({ .text = words, .font = font });
    text.resize(160, text.heightForWidth(160));
    const QStringList shown = text.shownLines();
    // The props name no line count, so two is the default limit.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.last().endsWith(u'…')) << shown.last().toStdString();
    // Rounded up once, after multiplying: a spacing of 16.3 gives 33 for two lines, where rounding
    // each line first would give 34.
    EXPECT_EQ(text.heightForWidth(160), int(std::ceil(line * 2)));
    EXPECT_EQ(text.accessibleName(), words);

    // Wide enough for all: one line, nothing cut.
    text.resize(4000, text.heightForWidth(4000));
    EXPECT_EQ(text.shownLines(), QStringList { words });
    EXPECT_EQ(text.heightForWidth(4000), int(std::ceil(line)));

    // Three lines allowed: the cut moves to the third.
    KitClampedText three({ .text = words, .font = font, .lines = 3 });
    three.resize(160, three.heightForWidth(160));
    EXPECT_EQ(three.shownLines().size(), 3);
    EXPECT_EQ(three.shownLines().first(), shown.first());
    EXPECT_TRUE(three.shownLines().last().endsWith(u'…'));
}

} // namespace
} // namespace quenby::test
