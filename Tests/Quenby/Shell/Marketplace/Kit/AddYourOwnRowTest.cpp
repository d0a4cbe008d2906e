/*
 * Covers the row that offers a section's own ways to add something: its words, the menu built from
 * LibraryViews::ownWays, and its plain and boxed forms. Choosing a menu action hands the matching
 * way to the callback given in the props. Looks are checked by laying the row out and sampling its
 * picture.
 */
#include "Shell/Marketplace/Kit/AddYourOwnRow.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Support/OpenMenus.h"
#include "Support/WidgetProbe.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

TEST(AddYourOwnRowTest, TheMenuOffersTheSectionsWaysAndHandsEachItsOwn)
{
    QList<LibraryViews::OwnWay> ways;
    AddYourOwnRow row(
        { LibraryViews::Section::skills, false, [&ways](const LibraryViews::OwnWay &way) { ways.append(way); } });
    EXPECT_EQ(row.objectName(), u"add-your-own"_s);
    EXPECT_EQ(row.words(),
        u"Add your own \u00b7 a skill you write, upload, or take from a GitHub repository. Sharing yours in Explore comes later."_s);
    QMenu *menu = row.makeMenu();
    QStringList titles;
    // Triggering the actions in menu order fills `ways` in that order, so the last comparison
    // proves both that each action carries its own way and that the order is kept.
    for (QAction *action : menu->actions()) {
        titles.append(action->text());
        action->trigger();
    }
    EXPECT_EQ(titles, (QStringList { u"Write a skill"_s, u"Upload a folder"_s, u"From GitHub"_s }));
    EXPECT_EQ(ways, LibraryViews::ownWays(LibraryViews::Section::skills));
}

TEST(AddYourOwnRowTest, ASectionWithoutWaysGivesAnEmptyMenuAndNoLine)
{
    for (const LibraryViews::Section section : { LibraryViews::Section::profiles, LibraryViews::Section::teams }) {
        AddYourOwnRow row({ section, true, {} });
        EXPECT_EQ(row.words(), u"Add your own"_s);
        // openMenu() still returns a menu when there is nothing to offer, but doesn't put it on
        // screen.
        QMenu *menu = row.openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->actions().isEmpty());
        EXPECT_FALSE(test::menuShows(*menu));
    }
}

TEST(AddYourOwnRowTest, OnlyTheCardsFormIsABoxAndLongWordsWrap)
{
    // Pinned before any theme colour is read, so the expected colours and the drawn ones come from
    // the same appearance.
    const ScopedAppearance pinned(Appearance::light);
    const QColor ground = WorkspaceTheme::background();
    for (const bool boxed : { false, true }) {
        SCOPED_TRACE(boxed);
        AddYourOwnRow row({ LibraryViews::Section::connections, boxed, {} });
        layOut(row, 700);
        const QImage image = picture(row, ground);
        // Inside the row, between the icon and the words.
        const QColor inside = image.pixelColor(AddYourOwnRow::insetX + AddYourOwnRow::iconFrame + 4, row.height() / 2);
        EXPECT_TRUE(sameColor(inside, boxed ? WorkspaceTheme::surface() : ground));
    }
    AddYourOwnRow row({ LibraryViews::Section::connections, false, {} });
    EXPECT_GT(row.heightForWidth(260), row.heightForWidth(900));
    // At 900 wide the words need no more height than the icon, so the icon frame and the two
    // insets alone set the height.
    EXPECT_EQ(row.heightForWidth(900), AddYourOwnRow::iconFrame + 2 * AddYourOwnRow::insetY);
}
