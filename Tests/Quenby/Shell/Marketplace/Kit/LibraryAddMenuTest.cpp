/*
 * Checks the Add button of a library section and the menu behind it. The menu is flattened into
 * marked strings, so order, dividers, section heads and disabled entries are compared in one go.
 * The other tests trigger its entries to see which callbacks run, and click the face to see the
 * menu open.
 */
#include "Shell/Marketplace/Kit/LibraryAddMenu.h"

#include "Shell/Library/LibraryAddLabel.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each entry as "<title>" or "-" for a divider, "[<title>]" for a section head and "(<title>)"
// for a disabled one.
QStringList addMenuEntries(QMenu &menu)
{
    QStringList entries;
    for (const QAction *action : menu.actions()) {
        // Separators are tested first because a section head is a separator that carries text:
        // "Your own" becomes "[Your own]", and one without text becomes "-". Only real entries
        // reach the check for being enabled.
        if (action->isSeparator())
            entries.append(action->text().isEmpty() ? u"-"_s : u"[" + action->text() + u"]");
        else if (!action->isEnabled())
            entries.append(u"(" + action->text() + u")");
        else
            entries.append(action->text());
    }
    return entries;
}

} // namespace

TEST(LibraryAddMenuTest, EntriesStandInOrderWithThePublishEntryDisabled)
{
    const struct
    {
        // The section decides the entries under "Your own", and the noun completes the face:
        // "connection" gives "Add connection".
        LibraryViews::Section section;
        QString noun;
        QString face;
        QStringList entries;
    } cases[] = {
        { LibraryViews::Section::connections, u"connection"_s, u"Add connection"_s,
            { u"From Explore"_s, u"[Your own]"_s, u"By command"_s, u"By package"_s, u"By URL"_s, u"-"_s,
                u"(Publish to Explore \u00b7 Soon)"_s } },
        { LibraryViews::Section::skills, u"skill"_s, u"Add skill"_s,
            { u"From Explore"_s, u"[Your own]"_s, u"Write a skill"_s, u"Upload a folder"_s, u"From GitHub"_s, u"-"_s,
                u"(Publish to Explore \u00b7 Soon)"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.noun.toStdString());
        QWidget page;
        // The empty callbacks are enough here, since this test reads the entries and triggers
        // none.
        LibraryAddLabel *face = LibraryAddMenu::make({ c.section, c.noun, {}, {} }, &page);
        EXPECT_EQ(face->text(), c.face);
        EXPECT_EQ(face->objectName(), u"page-add"_s);
        QMenu *menu = LibraryAddMenu::menu({ c.section, c.noun, {}, {} }, &page);
        EXPECT_EQ(addMenuEntries(*menu), c.entries);
        // Dividers and section heads carry no icon, but the disabled publish entry needs one like
        // the rest.
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
            }
        }
    }
}

TEST(LibraryAddMenuTest, EachEntryRunsItsOwnActionAndPublishNothing)
{
    int explores = 0;
    QList<LibraryViews::OwnWay> ways;
    QWidget page;
    QMenu *menu
        = LibraryAddMenu::menu({ LibraryViews::Section::connections, u"connection"_s, [&explores] { ++explores; },
                                   [&ways](const LibraryViews::OwnWay &way) { ways.append(way); } },
            &page);
    // Triggers everything, separators and the disabled entry included. Whatever reaches a callback
    // by mistake would raise the count or lengthen the list.
    for (QAction *action : menu->actions())
        action->trigger();
    // Only "From Explore" may count here; a second entry wired to the same callback would make it
    // 2.
    EXPECT_EQ(explores, 1);
    // Comparing whole lists checks three things at once: no own way is missing, none runs twice,
    // and they stand in the order ownWays gives.
    EXPECT_EQ(ways, LibraryViews::ownWays(LibraryViews::Section::connections));
}

TEST(LibraryAddMenuTest, ClickingTheFaceOpensTheMenu)
{
    QWidget page;
    LibraryAddLabel *face = LibraryAddMenu::make({ LibraryViews::Section::skills, u"skill"_s, {}, {} }, &page);
    // The click has to return with the menu still open. A menu that ran its own blocking loop
    // would hold the test here.
    face->click();
    // The menu is looked for below the face, so it must be a child of the button that opened it,
    // and there must be just one.
    const QList<QMenu *> menus = face->findChildren<QMenu *>();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.first()->actions().first()->text(), u"From Explore"_s);
    // Closed by hand so that no open popup is left when the page goes away.
    menus.first()->close();
}
