/*
 * Checks two ways from an action to its icon: named actions through a fixed mapping, custom ones
 * through keywords in their title. Many titles in the second table hold more than one keyword, so
 * its rows also pin which one wins. Each title is looked up both directly and through a custom
 * action, and the two answers have to agree.
 */
#include "Shell/Kit/RowActionGlyph.h"

#include "Presentation/RowAction.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(RowActionGlyphTest, EveryActionHasItsIcon)
{
    // Glyphs are shared, for example stop by stopAll, endAll and end, so a glyph cannot be turned
    // back into its action. The table does not find new actions by itself: one that is added needs
    // a row here.
    const struct
    {
        RowAction::Case action;
        KitGlyph glyph;
    } rows[] = {
        { RowAction::open, KitGlyph::open },
        { RowAction::rename, KitGlyph::edit },
        { RowAction::duplicate, KitGlyph::file },
        { RowAction::addToBoard, KitGlyph::board },
        { RowAction::update, KitGlyph::download },
        { RowAction::reconnect, KitGlyph::connections },
        { RowAction::pasteKey, KitGlyph::credentials },
        { RowAction::replaceValue, KitGlyph::credentials },
        { RowAction::useIn, KitGlyph::profiles },
        { RowAction::makeLead, KitGlyph::crown },
        { RowAction::stopAll, KitGlyph::stop },
        { RowAction::endAll, KitGlyph::stop },
        { RowAction::removeFromBoard, KitGlyph::x },
        { RowAction::unlink, KitGlyph::x },
        { RowAction::end, KitGlyph::stop },
        { RowAction::delete_, KitGlyph::trash },
        { RowAction::remove, KitGlyph::trash },
        { RowAction::removeItem, KitGlyph::trash },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(RowAction(row.action).title().toStdString());
        EXPECT_EQ(RowActionGlyph::of(row.action), row.glyph);
    }
}

TEST(RowActionGlyphTest, ACustomActionTakesTheFirstKeywordInItsTitle)
{
    // Rows that overlap fix the precedence, so reordering the keywords can break them. "Open
    // vault" gives cloud though "Open in browser" gives open, "Save again" gives credentials
    // though "Try again" gives check, and "Download logs" is not caught by the "down" that gives
    // "Move down" its arrow.
    const struct
    {
        QString title;
        KitGlyph glyph;
    } rows[] = {
        { u"Move up"_s, KitGlyph::arrowUp },
        { u"Move down"_s, KitGlyph::arrowDown },
        { u"Move to cloud"_s, KitGlyph::cloud },
        { u"Move to the cloud"_s, KitGlyph::cloud },
        { u"Move to local"_s, KitGlyph::mac },
        { u"Open vault"_s, KitGlyph::cloud },
        { u"Show in Finder"_s, KitGlyph::finder },
        { u"All agents"_s, KitGlyph::agents },
        { u"Confirm"_s, KitGlyph::check },
        { u"Try again"_s, KitGlyph::check },
        { u"Check again"_s, KitGlyph::check },
        { u"Save again"_s, KitGlyph::credentials },
        { u"Copy value"_s, KitGlyph::credentials },
        // "disconnect" is read before "connect", though the title holds both.
        { u"Disconnect"_s, KitGlyph::x },
        { u"Connect GitHub"_s, KitGlyph::connections },
        // "remove" is read before "board".
        { u"Remove from this board"_s, KitGlyph::x },
        { u"Edit JSON"_s, KitGlyph::code },
        { u"Edit as form"_s, KitGlyph::profiles },
        { u"Explore more"_s, KitGlyph::globe },
        { u"Pin to board"_s, KitGlyph::board },
        { u"Download logs"_s, KitGlyph::download },
        { u"Start now"_s, KitGlyph::agents },
        { u"Browse files"_s, KitGlyph::folder },
        { u"Open in browser"_s, KitGlyph::open },
        { u"Show details"_s, KitGlyph::expand },
        // Letter case aside.
        { u"MOVE UP"_s, KitGlyph::arrowUp },
        { u"Rename twice"_s, KitGlyph::more },
        { QString(), KitGlyph::more },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        // A title without a keyword, the empty one included, falls back to more. "Rename twice"
        // does so too: the named rename action has the edit glyph, but its word is no keyword for
        // custom titles.
        EXPECT_EQ(RowActionGlyph::forTitle(row.title), row.glyph);
        EXPECT_EQ(RowActionGlyph::of(RowAction::customTitled(row.title)), row.glyph);
    }
}

} // namespace
} // namespace quenby
