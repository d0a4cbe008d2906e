/*
 * Checks a place name drawn after an optional glyph, where the tone picks glyph and colour and the
 * width is the sum of glyph, gap and words. Sizes are read from the hints first, then confirmed in
 * pixels of the painted widget. Tests that measure text register the fonts beforehand, and those
 * that compare colours with the theme pin an appearance. The last test puts the tones on one sheet
 * and compares cells with each other.
 */
#include "Shell/Kit/PlaceText.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

using PlaceTone = PlaceText::PlaceTone;

TEST(PlaceTextTest, EachToneHasItsGlyphAndColourAndEndedIsThirdText)
{
    const ScopedAppearance pinned(Appearance::light);
    namespace Theme = WorkspaceTheme;
    const struct
    {
        PlaceTone tone;
        std::optional<KitGlyph> glyph;
        QColor color;
    } cases[] = {
        { PlaceTone::cloud, KitGlyph::cloud, Theme::secondary() },
        { PlaceTone::local, KitGlyph::mac, Theme::secondary() },
        { PlaceTone::moving, KitGlyph::arrow, Theme::accent() },
        { PlaceTone::unknown, std::nullopt, Theme::secondary() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.tone));
        EXPECT_EQ(PlaceText::glyph(c.tone), c.glyph);
        EXPECT_EQ(PlaceText({ u"Cloud"_s, c.tone }).color(), c.color);
        // The third value marks the place as ended and wins over the tone: even moving, otherwise
        // accent, turns to text3. The glyph depends on the tone alone.
        EXPECT_EQ(PlaceText({ u"Cloud"_s, c.tone, true }).color(), Theme::text3());
    }
}

TEST(PlaceTextTest, AGlyphOneLargerThanTheWordsStandsBeforeThem)
{
    WorkspaceFont::registerUnbundled();
    const QFontMetricsF words(WorkspaceFont::font(12));
    PlaceText unknown({ u"studio"_s, PlaceTone::unknown, false, 12 });
    // With no glyph there is no gap either, so the hint is the bare advance of the words, rounded
    // up.
    EXPECT_EQ(unknown.sizeHint().width(), int(std::ceil(words.horizontalAdvance(u"studio"_s))));
    PlaceText cloud({ u"studio"_s, PlaceTone::cloud, false, 12 });
    // Words of size 12 get a glyph 13 wide and a gap of 5: an advance of 40.2 would give 58.2,
    // rounded up to 59.
    EXPECT_EQ(cloud.sizeHint().width(), int(std::ceil(13 + 5 + words.horizontalAdvance(u"studio"_s))));

    // The glyph is drawn in the place's colour, the words start after it.
    const ScopedAppearance pinned(Appearance::dark);
    PlaceText moving({ u"Moving"_s, PlaceTone::moving, false, 12 });
    moving.resize(moving.sizeHint());
    const QImage image = picture(moving);
    int glyphInk = 0;
    // Counts accent pixels in the glyph's 13 columns only. The wide tolerance of 40 lets blended
    // edge pixels count too.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 13; ++x)
            glyphInk += sameColor(image.pixelColor(x, y), WorkspaceTheme::accent(), 40) ? 1 : 0;
    EXPECT_GT(glyphInk, 4);
    // Columns 13 to 17 are the gap. A glyph spilling to the right or words starting early would
    // leave ink here.
    EXPECT_TRUE(inkedBounds(image.copy(13, 0, 5, image.height())).isEmpty());
}

TEST(PlaceTextTest, KeepsItsWidthUnlessItTruncatesThenCutsTheNameAtItsTail)
{
    WorkspaceFont::registerUnbundled();
    const QString name = u"a long place name on a shared runner"_s;
    PlaceText kept({ .text = name, .tone = PlaceTone::cloud });
    // A fixed policy, with the minimum equal to the hint, keeps a layout from squeezing the name.
    EXPECT_EQ(kept.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(kept.minimumSizeHint(), kept.sizeHint());

    PlaceText cut({ .text = name, .tone = PlaceTone::cloud, .truncates = true });
    EXPECT_NE(cut.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_LT(cut.minimumSizeHint().width(), 40);
    cut.resize(80, cut.sizeHint().height());
    const QImage image = picture(cut);
    // Drawn within its width: ink reaches near the right end (the ellipsis), not beyond.
    const QRect inked = inkedBounds(image);
    // QRect::right() is the last column inside the rectangle, so a width of 80 ends at 79.
    EXPECT_LE(inked.right(), 79);
    EXPECT_GT(inked.right(), 60);
}

TEST(PlaceTextTest, ReadsAsOneTextInTitleCase)
{
    QWidget page;
    auto *place = new PlaceText({ u"M2 MAX"_s, PlaceTone::local }, &page);
    layOut(page, 200);
    EXPECT_EQ(place->shownText(), u"M2 Max"_s);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(place);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
    EXPECT_EQ(face->text(QAccessible::Name), u"M2 Max"_s);
    // One entry in the tree means that glyph and words are not offered to assistive technology as
    // separate elements.
    EXPECT_EQ(accessibleTree(page), QList<QObject *> { place });
}

TEST(PlaceTextTest, RendersEveryTone)
{
    test::RenderSheet sheet(u"place-text"_s, 4);
    const std::pair<PlaceTone, QString> tones[] = { { PlaceTone::cloud, u"cloud"_s }, { PlaceTone::local, u"local"_s },
        { PlaceTone::moving, u"moving"_s }, { PlaceTone::unknown, u"unknown"_s } };
    for (const auto &[tone, name] : tones) {
        sheet.add(name, new PlaceText({ u"CLOUD POD"_s, tone }));
        sheet.add(name + u", ended"_s, new PlaceText({ u"CLOUD POD"_s, tone, true }));
    }
    sheet.add(u"size 14, mono"_s, new PlaceText({ u"m2-max.local"_s, PlaceTone::local, false, 14, true }));
    auto *cut = new PlaceText(
        { .text = u"a long place name on a shared runner"_s, .tone = PlaceTone::cloud, .truncates = true });
    cut->setFixedWidth(120);
    sheet.add(u"truncates at 120"_s, cut);
    const QImage light = sheet.renderChecked();
    for (const auto &[tone, name] : tones) {
        // An ended cell has to differ from its live twin, and the other tones from cloud. Cloud is
        // left out of the second comparison, where it would meet itself.
        sheet.expectCellsDiffer(light, name, name + u", ended"_s);
        if (tone != PlaceTone::cloud)
            sheet.expectCellsDiffer(light, u"cloud"_s, name);
    }
}
