/*
 * Builds the rows of a team run's menu from one set of facts and turns them into widgets in two
 * forms. A single builder, pillEntries, decides order, titles and enabled state; its two wrappers
 * differ only in the flags they pass. The desktop form turns each row into a QAction that calls
 * back into the given actions, with the colour row becoming a submenu. The drawn form turns the
 * same kind of rows into plain widgets on a card and connects nothing. No state is kept between
 * calls, so a change in the facts needs a new menu.
 */
#include "Shell/Teams/TeamPillMenu.h"

#include "Board/TeamPending.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMenuLabel.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/RowMenuStyle.h"

#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr QStringView kPillCheck = u"\u2713 ";
constexpr QStringView kPillUnchecked = u"    ";
// The drawn save row without a difference: present but plainly not choosable.
constexpr qreal kPillDimmed = 0.45;

// The absent choice is what marks a divider: both builders test it before reading anything else,
// so the glyph here is never drawn.
TeamPillMenu::Entry pillDivider()
{
    return TeamPillMenu::Entry { .choice = std::nullopt, .title = {}, .glyph = KitGlyph::more };
}

TeamPillMenu::Entry pillEntry(
    TeamPillMenu::Choice choice, QString title, KitGlyph glyph, bool enabled = true, bool danger = false)
{
    return TeamPillMenu::Entry {
        .choice = choice, .title = std::move(title), .glyph = glyph, .enabled = enabled, .danger = danger
    };
}

// The run's own name stands in when no saved team is known, which happens only in the drawn menu,
// since the desktop menu leaves the save row out then.
QString pillSaveTitle(const TeamPillMenu::Facts &facts)
{
    return u"Save changes to "_s + facts.teamName.value_or(facts.runName);
}

// The rows both menus share, with `known` deciding the team's own entries and `stoppable`
// the state of "Stop all".
QList<TeamPillMenu::Entry> pillEntries(const TeamPillMenu::Facts &facts, bool known, bool stoppable, bool drawn)
{
    using TeamPillMenu::Choice;
    QList<TeamPillMenu::Entry> entries;
    // Either sign is enough: equal counts give no difference text, yet a renamed member still sets
    // `changed` and must keep the row choosable.
    const bool saveable = facts.difference.has_value() || facts.changed;
    if (known) {
        entries.append(pillEntry(Choice::openTeam, u"Open team"_s, KitGlyph::open));
        TeamPillMenu::Entry save = pillEntry(Choice::saveChanges, pillSaveTitle(facts), KitGlyph::check, saveable);
        // The drawn row keeps the difference apart so it can sit at the trailing edge. A menu
        // action has one text, so there it is appended after two spaces: team "Docs" with
        // difference "1 added" reads "Save changes to Docs  1 added".
        if (drawn)
            save.note = facts.difference;
        else if (facts.difference)
            save.title += u"  "_s + *facts.difference;
        entries.append(std::move(save));
        // An empty list gives no row at all, so the title is never asked for a count of zero.
        if (!facts.pending.add.isEmpty())
            entries.append(
                pillEntry(Choice::addMembers, TeamPending::addItem(facts.pending.add.size()), KitGlyph::plus));
        if (!facts.pending.remove.isEmpty())
            entries.append(
                pillEntry(Choice::removeMembers, TeamPending::removeItem(facts.pending.remove.size()), KitGlyph::x));
    }
    entries.append(pillEntry(Choice::colour, TeamPillMenu::colourTitle.toString(), KitGlyph::image));
    entries.append(pillDivider());
    entries.append(pillEntry(Choice::stopAll, u"Stop all"_s, KitGlyph::stop, stoppable));
    // Only the drawn rows carry the danger flag; the desktop builder does not read it.
    entries.append(pillEntry(Choice::endAll, u"End all\u2026"_s, KitGlyph::stop, true, drawn));
    entries.append(pillDivider());
    if (known)
        entries.append(pillEntry(Choice::unlink, u"Unlink from the team"_s, KitGlyph::x));
    entries.append(pillEntry(Choice::removeFromBoard, u"Remove from board\u2026"_s, KitGlyph::trash, true, drawn));
    return entries;
}

} // namespace

QList<TeamPillMenu::Entry> TeamPillMenu::entries(const Facts &facts)
{
    return pillEntries(facts, facts.teamName.has_value(), facts.stopAll, false);
}

QList<TeamPillMenu::Entry> TeamPillMenu::drawnEntries(const Facts &facts)
{
    // Passing `known` as true shows the team's rows even for a run without one, so pillSaveTitle
    // needs its fallback name here.
    return pillEntries(facts, true, true, true);
}

QStringList TeamPillMenu::colourTitles(std::optional<int> current)
{
    QStringList titles;
    // With `current` 1, "Sky" gets the check mark and the rest four spaces. An index outside the
    // palette, such as 7, checks nothing, not even "None", because that row is checked only when
    // `current` is empty.
    for (qsizetype i = 0; i < qsizetype(colourNames.size()); ++i)
        titles.append((current == int(i) ? kPillCheck : kPillUnchecked) + colourNames[std::size_t(i)]);
    titles.append((current ? kPillUnchecked : kPillCheck) + noColourName);
    return titles;
}

QMenu *TeamPillMenu::menu(const Facts &facts, std::optional<int> colour, Actions actions, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    RowMenuStyle::apply(*menu);
    for (const Entry &entry : entries(facts)) {
        if (!entry.choice) {
            menu->addSeparator();
            continue;
        }
        // The submenu's own action never reports a choice; picks go through `actions.colour`
        // instead of `actions.choose`.
        if (*entry.choice == Choice::colour) {
            QMenu *colours = menu->addMenu(KitGlyphs::icon(entry.glyph), entry.title);
            // The kit's pop-over draws a row's glyph from this, as it does for every other row.
            RowMenuStyle::setGlyph(*colours->menuAction(), entry.glyph);
            const QStringList titles = colourTitles(colour);
            for (qsizetype i = 0; i < titles.size(); ++i) {
                // The last title is always "None", so the row number doubles as the palette index
                // for all rows before it. With five names, rows 0 to 4 report 0 to 4 and row 5
                // reports -1. Reordering colourTitles would break this mapping.
                const bool none = i == titles.size() - 1;
                if (none)
                    colours->addSeparator();
                QAction *item = colours->addAction(titles[i]);
                const int index = none ? -1 : int(i);
                QObject::connect(item, &QAction::triggered, menu, [pick = actions.colour, index] {
                    if (pick)
                        pick(index);
                });
            }
            continue;
        }
        QAction *item = KitMenuLabel::make(entry.title, entry.glyph, menu);
        item->setEnabled(entry.enabled);
        menu->addAction(item);
        // The callback and the choice are copied into the connection, because `actions` and the
        // loop's entry are gone by the time a row is triggered. An empty callback makes the row do
        // nothing.
        QObject::connect(item, &QAction::triggered, menu, [choose = actions.choose, choice = *entry.choice] {
            if (choose)
                choose(choice);
        });
    }
    return menu;
}

KitPopover *TeamPillMenu::drawn(const Facts &facts, QWidget *parent)
{
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const Entry &entry : drawnEntries(facts)) {
        if (!entry.choice) {
            rows->addWidget(new MenuDivider);
            continue;
        }
        // Only the save row can be disabled in the drawn list, so the other rows need no dimming
        // and go straight into the column.
        auto *row = new MenuRow({ .title = entry.title, .glyph = entry.glyph, .danger = entry.danger });
        if (*entry.choice != Choice::saveChanges) {
            rows->addWidget(row);
            continue;
        }
        // The save row carries the difference at its trailing edge and is dimmed without one.
        auto *save = new QWidget;
        auto *line = new QHBoxLayout(save);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        // The stretch gives the row all the spare width and so pushes the note to the trailing
        // edge.
        line->addWidget(row, 1);
        if (entry.note) {
            QLabel *note = KitText::label(*entry.note, WorkspaceFont::font(11.5), &WorkspaceTheme::text3);
            note->setContentsMargins(0, 0, 10, 0);
            line->addWidget(note);
        }
        if (!entry.enabled) {
            // Set on the wrapper, not the row, so that title and note fade together.
            auto *dim = new QGraphicsOpacityEffect(save);
            dim->setOpacity(kPillDimmed);
            save->setGraphicsEffect(dim);
        }
        rows->addWidget(save);
    }
    auto *card = new KitPopover({ .width = drawnWidth, .padding = drawnPadding }, column, parent);
    KitIdentity::setIdentifier(*card, u"board-team-menu-drawn"_s);
    return card;
}

} // namespace quenby
