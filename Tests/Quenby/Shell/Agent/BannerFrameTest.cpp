/*
 * Lays a BannerFrame out at a fixed width and checks where its symbol and content land, then swaps
 * its props and checks that the earlier content widget is destroyed. Both tests give the frame a
 * text widget made with new and leave its deletion to the frame. Geometry is read after layOut, in
 * the frame's own coordinates, and the symbol's colour is read from a rendered picture.
 */
#include "Shell/Agent/BannerFrame.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitWrapText.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

KitWrapText *frameWords(const QString &words)
{
    return new KitWrapText({ .runs = { { words, WorkspaceFont::font(12.5) } } });
}

TEST(BannerFrameTest, TheSymbolSitsInItsColumnBesideTheTopOfTheContent)
{
    const ScopedAppearance pinned(Appearance::light);
    KitWrapText *words = frameWords(u"A sentence long enough to wrap onto a few lines in a narrow frame, and then "
                                    u"some more words so that it surely does."_s);
    BannerFrame frame({ .symbol = u"pause.circle"_s, .content = words });
    layOut(frame, 260);

    // The content starts after the margin, the symbol's column and the gap, and takes the rest.
    const QRect content = frameIn(frame, *words);
    EXPECT_EQ(content.left(), 12 + 18 + 10);
    EXPECT_EQ(content.top(), 12);
    // QRect::right() is the last pixel inside, left + width - 1, hence the extra 1: at width 260
    // the content runs from x 40 to 247.
    EXPECT_EQ(content.right(), 260 - 12 - 1);
    EXPECT_GT(words->lineCount(), 2);
    // The content alone sets the height: 24 is the top margin of 12 and an equal one below.
    EXPECT_EQ(frame.height(), content.height() + 24);

    // The symbol is centred in its column, at the top, in coral ink.
    const QRectF symbol = frame.symbolRect();
    EXPECT_NEAR(symbol.center().x(), 12 + 9, 0.5);
    EXPECT_LT(symbol.top(), 12 + 4);
    EXPECT_LT(symbol.bottom(), content.top() + 2 * QFontMetricsF(WorkspaceFont::font(12.5)).height());
    const QImage drawn = picture(frame, WorkspaceTheme::background());
    // One pixel close to the ink is enough, and both loops test the flag, so the scan stops at the
    // first match.
    bool coral = false;
    for (int y = int(symbol.top()); y < int(symbol.bottom()) && !coral; ++y)
        for (int x = int(symbol.left()); x < int(symbol.right()) && !coral; ++x)
            coral = sameColor(drawn.pixelColor(x, y), WorkspaceTheme::coralInk(), 8);
    EXPECT_TRUE(coral);
}

TEST(BannerFrameTest, ANewContentReplacesTheOld)
{
    QPointer<KitWrapText> first = frameWords(u"First"_s);
    BannerFrame frame({ .symbol = u"pause.circle"_s, .content = first });
    KitWrapText *second = frameWords(u"Second"_s);
    frame.setProps({ .symbol = u"folder.badge.questionmark"_s, .content = second });
    // No event loop runs here, so a widget let go with deleteLater would still be alive; its
    // DeferredDelete event is delivered by hand before the QPointer is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(frame.content(), second);
    layOut(frame, 300);
    // 12 + 18 + 10 again: the replacement is laid out just as the first content was.
    EXPECT_EQ(frameIn(frame, *second).left(), 40);
}

} // namespace
