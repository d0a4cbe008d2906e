#include "Shell/Kit/LetterTile.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Library/LibraryIconTile.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(LetterTileTest, TheKeyPicksTheTintByItsScalars)
{
    // "a" is 97: 97 mod 7 = 6. "ab": 97 × 31 + 98 = 3105, mod 7 = 4.
    const struct
    {
        QString key;
        int index;
    } cases[] = { { QString(), 0 }, { u"a"_s, 6 }, { u"ab"_s, 4 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(LetterTile::tintIndex(c.key), c.index);
    }
}

TEST(LetterTileTest, TheLetterIsTheFirstOfTheTrimmedNameInCapitals)
{
    const struct
    {
        QString name;
        QString letter;
    } cases[] = { { u"  ops"_s, u"O"_s }, { u"\n\t "_s, u"·"_s }, { QString(), u"·"_s }, { u"émile"_s, u"É"_s } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(LetterTile::letter(c.name), c.letter);
    }
}

TEST(LetterTileTest, AnIconTileDrawsTheLetterTileOfItsKeyWhateverItsIcon)
{
    const ScopedAppearance pinned(Appearance::light);
    LetterTile expected({ .name = u"github-work"_s, .key = std::nullopt, .size = 32 });
    const QImage want = test::picture(expected);
    for (const QString &icon : { u"person"_s, QString(), u"https://example.com/a.png"_s }) {
        SCOPED_TRACE(icon.toStdString());
        LibraryIconTile tile({ .icon = icon, .key = u"github-work"_s, .size = 32 });
        test::layOut(tile, 32);
        EXPECT_EQ(test::picture(tile), want);
    }
    EXPECT_TRUE(test::sameColor(
        want.pixelColor(3, 16), WorkspaceTheme::avatarTints().at(LetterTile::tintIndex(u"github-work"_s))));
}

} // namespace
} // namespace quenby
