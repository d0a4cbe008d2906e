/*
 * Checks how a tile gets its letter and its tint, first through LetterTile's static functions and
 * then through the two users of the tile. The icon tile must paint exactly what a letter tile
 * paints, and ProfileTile must turn an optional id and a list of summaries into a name that the
 * letter tile then draws. When no key is given the name takes its place, which links the name
 * lookup to the tint.
 */
#include "Shell/Kit/LetterTile.h"

#include "Platform/PlatformProfileSummary.h"
#include "Shell/Kit/ProfileTile.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Library/LibraryIconTile.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(LetterTileTest, TheKeyPicksTheTintByItsScalars)
{
    // "a" is 97: 97 mod 7 = 6. "ab": 97 × 31 + 98 = 3105, mod 7 = 4.
    const struct
    {
        QString key;
        // A position in the list of tints, always the remainder of a division by 7. An empty key
        // leaves the sum at 0 and so picks the first tint.
        int index;
    } cases[] = { { QString(), 0 }, { u"a"_s, 6 }, { u"ab"_s, 4 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(LetterTile::tintIndex(c.key), c.index);
    }
}

TEST(LetterTileTest, TheLetterIsTheFirstOfTheTrimmedNameInCapitals)
{
    // Names that are empty or only white space have no first character, so a middle dot stands in.
    // The last row is three scalars held together by a zero-width joiner: cutting after the first
    // scalar would show a different picture.
    const struct
    {
        QString name;
        QString letter;
    } cases[] = { { u"  ops"_s, u"O"_s }, { u"\n\t "_s, u"·"_s }, { QString(), u"·"_s }, { u"émile"_s, u"É"_s },
        // A decomposed accent stays on its letter; a character outside the basic plane whole.
        { u" e\u0301mile"_s, u"E\u0301"_s }, { u"\U0001F600 ok"_s, u"\U0001F600"_s },
        { u"\U0001F469\u200D\U0001F4BB dev"_s, u"\U0001F469\u200D\U0001F4BB"_s } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(LetterTile::letter(c.name), c.letter);
    }
}

TEST(LetterTileTest, AnIconTileDrawsTheLetterTileOfItsKeyWhateverItsIcon)
{
    const ScopedAppearance pinned(Appearance::light);
    // No key is given here, while the icon tiles below carry the same text as their key, so equal
    // pictures also show that the name serves as the key when there is none.
    LetterTile expected({ .name = u"github-work"_s, .key = std::nullopt, .size = 32 });
    const QImage want = test::picture(expected);
    for (const QString &icon : { u"person"_s, QString(), u"https://example.com/a.png"_s }) {
        SCOPED_TRACE(icon.toStdString());
        LibraryIconTile tile({ .icon = icon, .key = u"github-work"_s, .size = 32 });
        test::layOut(tile, 32);
        EXPECT_EQ(test::picture(tile), want);
    }
    // x = 3 at half the height of 32 is near the left edge, clear of the centred letter, so the
    // pixel shows the bare tint.
    EXPECT_TRUE(test::sameColor(
        want.pixelColor(3, 16), WorkspaceTheme::avatarTints().at(LetterTile::tintIndex(u"github-work"_s))));
}

} // namespace
} // namespace quenby

namespace quenby {
namespace {

TEST(ProfileTileTest, TheNameIsTheListedNameElseTheIdElseNothing)
{
    // The id p-1 is listed twice with different names, so that the order of the search shows in
    // the result.
    const QList<PlatformProfileSummary> profiles { { .id = u"p-1"_s, .name = u"Reviewer"_s },
        { .id = u"p-2"_s, .name = u"Writer"_s }, { .id = u"p-1"_s, .name = u"Second"_s } };
    const struct
    {
        std::optional<QString> profile;
        QString name;
        QString letter;
    } cases[] = {
        { u"p-2"_s, u"Writer"_s, u"W"_s },
        // The first summary with the id wins.
        { u"p-1"_s, u"Reviewer"_s, u"R"_s },
        { u"zeta"_s, u"zeta"_s, u"Z"_s },
        { std::nullopt, QString(), u"·"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.profile.value_or(u"none"_s).toStdString());
        EXPECT_EQ(ProfileTile::name(c.profile, profiles), c.name);
        // The tile comes back as a bare pointer with no parent, so the test takes ownership and
        // frees it at the end of each round.
        const std::unique_ptr<LetterTile> tile(ProfileTile::make(c.profile, profiles, 30));
        EXPECT_EQ(tile->props().name, c.name);
        // With the key left out the tint follows the shown name, not the id: p-2 is tinted by
        // "Writer".
        EXPECT_FALSE(tile->props().key.has_value());
        EXPECT_EQ(tile->props().size, 30);
        EXPECT_EQ(LetterTile::letter(tile->props().name), c.letter);
    }
    // No profile: the first tint.
    const std::unique_ptr<LetterTile> none(ProfileTile::make(std::nullopt, profiles, 30));
    EXPECT_EQ(LetterTile::tintIndex(none->props().name), 0);
}

} // namespace
} // namespace quenby
