/*
 * Checks how a place is shown on a card: its label recased for reading, and the glyph that goes
 * with its tone.
 */
#include "Presentation/PlaceLabel.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

// Only labels without any lower-case letter are recased, which is why MacBook PRO keeps its PRO.
// Words are parted at spaces alone, so the S after the apostrophe in ANNA’S becomes small. Letters
// outside the first plane take two UTF-16 units and must be cased as one code point.
TEST(PlaceLabelTest, CapitalLabelsReadInTitleCase)
{
    struct Case
    {
        QString label;
        QString words;
    };
    const Case cases[] = {
        { u"MAC"_s, u"Mac"_s },
        { u"CLOUD"_s, u"Cloud"_s },
        { u"M2 MAX"_s, u"M2 Max"_s },
        { u"ANNA’S MAC"_s, u"Anna’s Mac"_s },
        // Empty pieces between double spaces stay where they were.
        { u"  STUDIO  MAC "_s, u"  Studio  Mac "_s },
        { u"ÉCOLE"_s, u"École"_s },
        // A first letter beyond the first plane is upper-cased whole.
        { u"\U00010400\U00010400"_s, u"\U00010400\U00010428"_s },
        { u"My Mac"_s, u"My Mac"_s },
        { u"studio"_s, u"studio"_s },
        { u"MacBook PRO"_s, u"MacBook PRO"_s },
        { u"123"_s, u"123"_s },
        { u"— · 42"_s, u"— · 42"_s },
        { u""_s, u""_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_EQ(PlaceLabel::words(c.label), c.words);
    }
}

// An unknown tone gets no glyph rather than a guessed one.
TEST(PlaceLabelTest, GlyphFollowsThePlaceTone)
{
    using Tone = BoardCardState::PlaceTone;
    using Glyph = PlaceLabel::Glyph;
    const std::pair<Tone, Glyph> cases[] = {
        { Tone::cloud, Glyph::cloud },
        { Tone::local, Glyph::mac },
        { Tone::moving, Glyph::moving },
        { Tone::unknown, Glyph::none },
    };
    for (const auto &[tone, glyph] : cases)
        EXPECT_EQ(PlaceLabel::glyph(tone), glyph);
}
