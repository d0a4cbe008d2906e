/*
 * Checks that a title and a glyph become a menu action with a named icon and no shortcut.
 */
#include "Shell/Kit/KitMenuLabel.h"


#include <QAction>
#include <QIcon>
#include <QObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(KitMenuLabelTest, AnItemCarriesItsTitleAndTheGlyphAsItsIcon)
{
    QObject owner;
    QAction *item = KitMenuLabel::make(u"Open in browser"_s, KitGlyph::globe, &owner);
    // Being its parent, the owner deletes the item, so the test never does.
    EXPECT_EQ(item->parent(), &owner);
    EXPECT_EQ(item->text(), u"Open in browser"_s);
    EXPECT_EQ(item->icon().name(), u"globe"_s);
    EXPECT_FALSE(item->icon().isNull());
    EXPECT_TRUE(item->shortcut().isEmpty());
}

} // namespace
} // namespace quenby
