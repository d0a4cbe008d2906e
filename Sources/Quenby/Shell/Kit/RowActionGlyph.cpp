/*
 * Chooses an icon for a row action: built-in cases map straight to a glyph through a switch, while
 * custom actions are matched by the words of their title. Both ways end in `more` when nothing
 * fits.
 */
#include "Shell/Kit/RowActionGlyph.h"

#include "Presentation/RowAction.h"

#include <QString>

#include <utility>

namespace quenby {
namespace {

using namespace Qt::Literals::StringLiterals;

// Read in order, first match wins: "disconnect" has to come before "connect", and "remove"
// before "board", so that "Remove from board" is a cross.
const std::pair<QStringView, KitGlyph> titleKeywords[] = {
    { u"move up", KitGlyph::arrowUp },
    { u"move down", KitGlyph::arrowDown },
    { u"move to cloud", KitGlyph::cloud },
    { u"move to the cloud", KitGlyph::cloud },
    { u"move to local", KitGlyph::mac },
    { u"vault", KitGlyph::cloud },
    { u"finder", KitGlyph::finder },
    { u"agents", KitGlyph::agents },
    { u"confirm", KitGlyph::check },
    { u"try again", KitGlyph::check },
    { u"check again", KitGlyph::check },
    { u"save again", KitGlyph::credentials },
    { u"value", KitGlyph::credentials },
    { u"disconnect", KitGlyph::x },
    { u"connect", KitGlyph::connections },
    { u"remove", KitGlyph::x },
    { u"json", KitGlyph::code },
    { u"form", KitGlyph::profiles },
    { u"explore", KitGlyph::globe },
    { u"board", KitGlyph::board },
    { u"download", KitGlyph::download },
    { u"start", KitGlyph::agents },
    { u"files", KitGlyph::folder },
    { u"open", KitGlyph::open },
    { u"show", KitGlyph::expand },
};

} // namespace

// Takes the first keyword in list order, not the first in the title: "Open in Finder" gets the
// finder glyph because "finder" stands before "open" in the list. Keywords also match inside
// longer words, so "Restart" matches "start" and gets the agents glyph. A new entry has to be
// placed with both in mind.
KitGlyph RowActionGlyph::forTitle(QStringView title)
{
    // The search below is case-sensitive, so keywords have to be written in lower case to match.
    const QString lowered = title.toString().toLower();
    for (const auto &[keyword, glyph] : titleKeywords) {
        if (lowered.contains(keyword))
            return glyph;
    }
    return KitGlyph::more;
}

KitGlyph RowActionGlyph::of(const RowAction &action)
{
    // A value that none of the cases lists falls through to `more` after the switch.
    switch (action.value()) {
    case RowAction::custom:
        return forTitle(action.title());
    case RowAction::open:
        return KitGlyph::open;
    case RowAction::rename:
        return KitGlyph::edit;
    case RowAction::duplicate:
        return KitGlyph::file;
    case RowAction::addToBoard:
        return KitGlyph::board;
    case RowAction::update:
        return KitGlyph::download;
    case RowAction::reconnect:
        return KitGlyph::connections;
    case RowAction::pasteKey:
    case RowAction::replaceValue:
        return KitGlyph::credentials;
    case RowAction::useIn:
        return KitGlyph::profiles;
    case RowAction::makeLead:
        return KitGlyph::crown;
    case RowAction::stopAll:
    case RowAction::endAll:
    case RowAction::end:
        return KitGlyph::stop;
    case RowAction::removeFromBoard:
    case RowAction::unlink:
        return KitGlyph::x;
    case RowAction::delete_:
    case RowAction::remove:
    // These built-in removals show the trash, whereas a custom action titled "Remove" gets the
    // cross from the keyword list.
    case RowAction::removeItem:
        return KitGlyph::trash;
    }
    return KitGlyph::more;
}

} // namespace quenby
