/*
 * Checks a round picture showing one letter by reading its painted pixels. The disc is tested at
 * fixed points, the letter by collecting the pixels close to the ink colour. Two pictures side by
 * side then show that the drawing depends on the letter alone and follows a change of props. The
 * fonts are registered first in each test, as the letter's shape and size depend on them.
 */
#include "Shell/Kit/DefaultPicture.h"

#include "Design/ScopedAppearance.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

TEST(DefaultPictureTest, ALetterCentredOnAnElevatedDiscOfThirtyTwoPoints)
{
    WorkspaceFont::registerUnbundled();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        DefaultPicture picture({ u"R"_s });
        EXPECT_EQ(picture.sizeHint(), QSize(32, 32));
        picture.resize(picture.sizeHint());
        const QImage image = test::picture(picture);
        // A disc: clear corners, the elevated fill near its edge.
        EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
        EXPECT_TRUE(test::sameColor(image.pixelColor(16, 2), Theme::elevated()));
        // The letter in ink, centred within a point or so.
        QRect letter;
        // Grows a rectangle around each pixel near the ink colour. The tolerance takes in softened
        // edges, and an empty result means no letter was found.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (test::sameColor(image.pixelColor(x, y), Theme::ink(), 40))
                    letter |= QRect(x, y, 1, 1);
        ASSERT_FALSE(letter.isEmpty());
        // The conversion matters: columns 11 to 20 have their centre at 16 as a QRectF, while
        // QRect rounds it down to 15.
        EXPECT_NEAR(QRectF(letter).center().x(), 16, 1.5);
        EXPECT_NEAR(QRectF(letter).center().y(), 16, 1.5);
        EXPECT_LE(letter.height(), 12);
    }
}

TEST(DefaultPictureTest, EachLetterDrawsItselfAndNoneIsSpoken)
{
    WorkspaceFont::registerUnbundled();
    QWidget page;
    auto *question = new DefaultPicture({ u"?"_s }, &page);
    auto *letter = new DefaultPicture({ u"W"_s }, &page);
    letter->move(40, 0);
    question->resize(question->sizeHint());
    letter->resize(letter->sizeHint());
    test::layOut(page, 80);
    EXPECT_NE(test::picture(*question), test::picture(*letter));
    letter->setProps({ u"?"_s });
    // Equal pictures also show that the widget's position, 40 points apart here, has no influence
    // on what is drawn.
    EXPECT_EQ(test::picture(*question), test::picture(*letter));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(letter)->state().invisible);
    EXPECT_TRUE(test::accessibleTree(page).isEmpty());
}

} // namespace
} // namespace quenby
