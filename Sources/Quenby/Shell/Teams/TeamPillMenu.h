#pragma once

#include "Board/TeamRunPending.h"
#include "Shell/Kit/KitGlyph.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace quenby {

class KitPopover;

// The ••• menu of a team run's pill: which entries it offers for what is known of the run
// and its saved team, which of them can be chosen, the colour submenu's titles, and the menu
// itself, as a desktop menu and drawn as a card for still renders. Main thread only.
namespace TeamPillMenu {

// What an entry does; the pill's owner carries it out.
enum class Choice {
    openTeam,
    saveChanges,
    addMembers,
    removeMembers,
    colour,
    stopAll,
    endAll,
    unlink,
    removeFromBoard,
};

// The palette's names in palette order, then the entry that takes the colour away.
inline constexpr std::array<QStringView, 5> colourNames { u"Sage", u"Sky", u"Violet", u"Amber", u"Rose" };
inline constexpr QStringView noColourName = u"None";
inline constexpr QStringView colourTitle = u"Colour";
inline constexpr qreal drawnWidth = 260;
inline constexpr qreal drawnPadding = 6;

// One entry; none for `choice` is a divider.
struct Entry
{
    std::optional<Choice> choice;
    QString title;
    KitGlyph glyph = KitGlyph::more;
    bool enabled = true;
    bool danger = false;
    // The save entry of the drawn menu shows the difference apart from its title.
    std::optional<QString> note;

    friend bool operator==(const Entry &, const Entry &) = default;
};

// What the menu is built from.
struct Facts
{
    QString runName;
    // The saved team's name when the run's team is known.
    std::optional<QString> teamName;
    // How the board's copy differs from the saved team in counts, or none.
    std::optional<QString> difference;
    // The team the run would be saved as differs from the saved one in names, profiles,
    // lead or lines, whatever the counts say.
    bool changed = false;
    TeamRunPending pending;
    // Some agent of the run is starting or at work.
    bool stopAll = false;

    friend bool operator==(const Facts &, const Facts &) = default;
};

// The desktop menu's entries, top to bottom; the colour entry opens the submenu.
[[nodiscard]] QList<Entry> entries(const Facts &facts);
// The drawn menu's rows: the entries that need the team are shown without one, "Stop all"
// is never disabled, and the colour row opens nothing.
[[nodiscard]] QList<Entry> drawnEntries(const Facts &facts);
// The colour submenu's titles: the palette's names, then "None", the current one after a
// check mark and the others after four spaces.
[[nodiscard]] QStringList colourTitles(std::optional<int> current);

struct Actions
{
    std::function<void(Choice)> choose;
    // A palette index, or -1 for no colour.
    std::function<void(int)> colour;
};

// The desktop menu, owned by `parent`; each entry runs its action once per choice.
[[nodiscard]] QMenu *menu(const Facts &facts, std::optional<int> colour, Actions actions, QWidget *parent);
// The same menu drawn as a popover card whose rows do nothing ("board-team-menu-drawn").
[[nodiscard]] KitPopover *drawn(const Facts &facts, QWidget *parent = nullptr);

} // namespace TeamPillMenu
} // namespace quenby
