#include "Shell/Marketplace/Skills/SkillWarningBanner.h"

#include "Library/SkillCatalog.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Marketplace/Skills/SkillCatalogGlyph.h"

#include "Support/RenderSheet.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(SkillWarningBannerTest, ALongSentenceWrapsWhileTheGlyphStaysOnItsFirstLine)
{
    const QString longText = SkillCatalog::codeWarning() + u' ' + SkillCatalog::codeWarning();
    SkillWarningBanner shortBanner({ .text = u"Runs code."_s });
    SkillWarningBanner longBanner({ .text = longText });
    for (SkillWarningBanner *banner : { &shortBanner, &longBanner }) {
        ASSERT_TRUE(banner->hasHeightForWidth());
        banner->resize(320, banner->heightForWidth(320));
        banner->layout()->activate();
    }
    const int oneLine = QFontMetrics(shortBanner.sentence()->font()).lineSpacing();
    EXPECT_LT(shortBanner.sentence()->height(), 2 * oneLine);
    EXPECT_GT(longBanner.sentence()->height(), 2 * oneLine);
    // The glyph sits at the same height in both, beside the first line.
    const QPoint shortGlyph = shortBanner.glyph()->mapTo(&shortBanner, QPoint());
    const QPoint longGlyph = longBanner.glyph()->mapTo(&longBanner, QPoint());
    EXPECT_EQ(shortGlyph.y(), longGlyph.y());
    EXPECT_LT(longGlyph.y() + SkillWarningBanner::glyphFrame,
        longBanner.sentence()->mapTo(&longBanner, QPoint()).y() + oneLine + 4);
    EXPECT_EQ(longBanner.glyph()->props().shape, SkillCatalogGlyph::Shape::warning);
    EXPECT_EQ(longBanner.glyph()->props().size, SkillWarningBanner::glyphSize);

    // Read out as its sentence; the glyph is passed over.
    EXPECT_EQ(longBanner.accessibleName(), longText);
    EXPECT_TRUE(KitDecoration::isHidden(*longBanner.glyph()));
    longBanner.setProps({ .text = u"Changed."_s });
    EXPECT_EQ(longBanner.sentence()->text(), u"Changed."_s);
    EXPECT_EQ(longBanner.accessibleName(), u"Changed."_s);
}

TEST(SkillWarningBannerTest, Renders)
{
    // One sheet per width: a sheet's column lays a wrapping piece out at the column's width.
    QList<int> heights;
    for (const int width : { 260, 420 }) {
        RenderSheet sheet(u"skill-warning-banner-%1"_s.arg(width));
        auto *banner = new SkillWarningBanner({ .text = SkillCatalog::codeWarning() });
        banner->setFixedWidth(width);
        sheet.add(QString::number(width), banner);
        sheet.renderChecked();
        EXPECT_TRUE(showsText(sheet.page(), SkillCatalog::codeWarning()));
        heights.append(banner->height());
    }
    // The warning wraps onto more lines where it has less room.
    EXPECT_GT(heights.at(0), heights.at(1));
}
