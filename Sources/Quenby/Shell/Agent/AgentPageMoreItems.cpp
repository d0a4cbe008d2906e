/*
 * Builds the more menu's rows as plain data from one Inputs value, without creating a widget. of()
 * fixes the order and decides which rows exist; the two submenu builders return nothing when they
 * would have no rows, and of() then leaves them out. Each row carries a `does` value, plus the
 * destination or board id it needs, and AgentPageMoreMenu later turns these into calls. Refused
 * moves and a refused copy switch stay visible but disabled, with the reason in their title.
 */
#include "AgentPageMoreItems.h"

#include "Board/BoardsSupport.h"
#include "Cloud/CloudWords.h"
#include "Presentation/AgentRestart.h"
#include "Presentation/AgentsTable.h"

using namespace Qt::StringLiterals;

namespace quenby::AgentPageMoreItems {

namespace {

using Item = AgentPageMoreItem;

Item moreAction(QString title, KitGlyph glyph, Item::Does does)
{
    Item made;
    made.title = std::move(title);
    made.glyph = glyph;
    made.does = does;
    return made;
}

Item moreDivider()
{
    Item made;
    made.kind = Item::Kind::divider;
    return made;
}

// Two destinations and a switch give four rows: move, move, divider, toggle. Without destinations
// the switch stands alone.
std::optional<Item> moveSubmenu(const Inputs &in)
{
    if (in.moves.isEmpty() && !in.presync)
        return std::nullopt;
    Item sub = moreAction(u"Move"_s, KitGlyph::swap, Item::Does::nothing);
    sub.kind = Item::Kind::submenu;
    for (const MoveOption &option : in.moves) {
        // Title and enabled state come from the same `disabledBy`, so a greyed destination always
        // says why.
        Item row = moreAction(refused(option.title, option.disabledBy),
            option.to.isCloud() ? KitGlyph::cloud : KitGlyph::mac, Item::Does::move);
        row.enabled = !option.disabledBy;
        // The menu calls the move action only when `to` is set; without this line the row would do
        // nothing.
        row.to = option.to;
        sub.items.append(row);
    }
    if (in.presync) {
        // The divider only separates the switch from destinations above it, so it is left out when
        // there are none.
        if (!in.moves.isEmpty())
            sub.items.append(moreDivider());
        Item toggle = moreAction(refused(in.presync->title, in.presync->disabledBy), KitGlyph::download, Item::Does::presync);
        toggle.kind = Item::Kind::toggle;
        toggle.enabled = !in.presync->disabledBy;
        toggle.checked = in.presync->isOn;
        sub.items.append(toggle);
    }
    return sub;
}

std::optional<Item> boardSubmenu(const Inputs &in)
{
    if (!in.hasShell)
        return std::nullopt;
    Item sub = moreAction(in.agent.board ? u"Move to another board"_s : u"Add to a board"_s, KitGlyph::board,
        Item::Does::nothing);
    sub.kind = Item::Kind::submenu;
    for (const PlatformBoard &board : in.boards) {
        // The agent's present board is no destination. If it is the only board, no rows remain and
        // the submenu is dropped below.
        if (in.agent.board && board.id == *in.agent.board)
            continue;
        Item row = moreAction(board.name, KitGlyph::board, Item::Does::board);
        row.board = board.id;
        sub.items.append(row);
    }
    if (sub.items.isEmpty())
        return std::nullopt;
    return sub;
}

} // namespace

QString refused(const QString &title, const std::optional<QString> &code)
{
    // No code means no refusal, and the title passes through unchanged; callers can therefore wrap
    // every title without testing first.
    if (!code)
        return title;
    return title + u" — "_s + CloudWords::sentenceOrCode(*code);
}

QList<AgentPageMoreItem> of(const Inputs &in)
{
    const PlatformAgent &agent = in.agent;
    const bool ended = agent.state.isEnded();
    QList<Item> items;
    // The place rules give an ended agent neither destinations nor a ready copy; the menu
    // keeps to that even if a record says otherwise.
    if (!ended) {
        if (std::optional<Item> move = moveSubmenu(in))
            items.append(*move);
        if (std::optional<Item> boards = boardSubmenu(in))
            items.append(*boards);
        items.append(moreAction(u"Settings…"_s, KitGlyph::gear, Item::Does::settings));
        if (AgentRestart::offered(agent)) {
            // A blocked restart keeps its row, disabled, and the reason follows as a text row. A
            // restart already under way also disables the row, but adds no text for that, since
            // the title itself changes.
            const std::optional<QString> blocked = AgentRestart::blockedBy(agent, in.devices);
            Item restart = moreAction(
                in.restartUnderWay ? AgentRestart::restarting.toString() : AgentRestart::title.toString(),
                KitGlyph::reload, Item::Does::restart);
            restart.enabled = !blocked && !in.restartUnderWay;
            items.append(restart);
            if (blocked) {
                Item reason;
                reason.kind = Item::Kind::text;
                reason.title = *blocked;
                reason.enabled = false;
                items.append(reason);
            }
        }
        items.append(moreAction(u"Fork…"_s, KitGlyph::split, Item::Does::fork));
        // The parent's state is tested again here, so a parent that has ended offers no merge even
        // if the caller passed it in.
        if (in.parent && !in.parent->state.isEnded())
            items.append(moreAction(u"Merge into "_s + in.parent->name + u"…"_s, KitGlyph::swap, Item::Does::merge));
        if (agent.unresolvedMerge)
            items.append(moreAction(u"Resolve conflicts…"_s, KitGlyph::warning, Item::Does::resolveConflicts));
    }
    // Stands outside the `ended` tests, which is why an ended agent can still have this row. The
    // board must also be found among in.boards; an id alone is not enough.
    if (agent.board && AgentsTable::boardName(agent.board, BoardsSupport::present(in.boards)))
        items.append(moreAction(u"Show on board"_s, KitGlyph::open, Item::Does::showOnBoard));
    if (!ended) {
        // Settings is always added for an agent that is not ended, so this divider never opens the
        // list.
        items.append(moreDivider());
        Item end = moreAction(u"End…"_s, KitGlyph::stop, Item::Does::end);
        end.destructive = true;
        items.append(end);
    }
    return items;
}

} // namespace quenby::AgentPageMoreItems
