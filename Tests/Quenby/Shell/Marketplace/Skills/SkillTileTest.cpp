/*
 * Holds SkillTile to the picture LetterTile draws for the same name and size with no key, pixel
 * for pixel and in both appearances. A second test checks that the tint changes with the name,
 * also when setProps changes it on a living tile.
 */
#include "Shell/Marketplace/Skills/SkillTile.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/LetterTile.h"

#include "Support/WidgetProbe.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(SkillTileTest, ASkillTileIsTheLetterTileOfItsNameAlone)
{
    struct Case
    {
        QString name;
        qreal size;
    };
    const Case cases[] = { { u"pdf"_s, 30 }, { u"release-notes"_s, 22 }, { u"\u00E9cole"_s, 40 } };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Stays in force for the whole inner loop, so the three pictures compared are drawn in one
        // appearance.
        const ScopedAppearance pinned(appearance);
        for (const Case &one : cases) {
            SCOPED_TRACE(one.name.toStdString());
            SkillTile first({ .name = one.name, .size = one.size });
            SkillTile second({ .name = one.name, .size = one.size });
            LetterTile letter({ .name = one.name, .key = std::nullopt, .size = one.size });
            EXPECT_EQ(first.size(), letter.size());
            const QImage drawn = picture(first);
            EXPECT_EQ(drawn, picture(second)) << "two tiles of one name differ";
            EXPECT_EQ(drawn, picture(letter)) << "the skill tile is not its name's letter tile";
            // Two blank pictures would be equal too, so the tile must also have drawn something.
            EXPECT_FALSE(inkedBounds(drawn).isEmpty());
        }
    }
}

TEST(SkillTileTest, TheTintFollowsTheNameAndTheTileIsOnlyDecoration)
{
    // Names whose tints differ by the letter tile's own rule.
    const QString one = u"pdf"_s;
    QString other = u"docx"_s;
    // Tries "docx", then "docx0", "docx1" and so on until the tint index differs from that of
    // "pdf"; two names sharing a tint would fail the pixel check below.
    for (int i = 0; LetterTile::tintIndex(other) == LetterTile::tintIndex(one); ++i)
        other = u"docx"_s + QString::number(i);
    SkillTile a({ .name = one, .size = 30 });
    SkillTile b({ .name = other, .size = 30 });
    EXPECT_NE(picture(a).pixelColor(3, 15), picture(b).pixelColor(3, 15));

    a.setProps({ .name = other, .size = 30 });
    EXPECT_EQ(picture(a), picture(b));
    EXPECT_TRUE(a.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
} // namespace quenby::test
