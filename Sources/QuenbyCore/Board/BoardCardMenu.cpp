/*
 * Builds the menu of an agent's board card and words its items. items() picks the entries from the
 * agent's state, whether it has files, the other boards and the possible moves. Most items carry
 * just their case and look up title, shortcut and danger in one table; a move carries its option,
 * whose title items() fills in from the destination beforehand.
 */
#include "BoardCardMenu.h"

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardCardMenu {
namespace {

// An ended agent can be started again, browsed and deleted for this long after its last update.
constexpr qint64 cardMenuEndedKeptFor = 2'592'000;

// One table row: the fixed words of a menu item, with an empty shortcut meaning none.
struct CardMenuItemWords
{
    Item::Case value;
    QStringView title;
    QStringView shortcut;
    bool danger = false;
};

// A move item takes its title from its destination; the rest read from here.
constexpr std::array<CardMenuItemWords, 13> cardMenuItemWords { {
    { Item::moveToBoard, u"Move to another board", {} },
    { Item::open, u"Open", u"Return" },
    { Item::files, u"Files", u"Ctrl+Shift+F" },
    { Item::settings, u"Settings…", {} },
    { Item::terminal, u"Terminal", {} },
    { Item::web, u"Web preview", {} },
    { Item::takeOff, u"Remove from board", {} },
    { Item::end, u"End…", {}, true },
    { Item::startEnded, u"Start", {} },
    { Item::browseFiles, u"Browse files", {} },
    { Item::download, u"Download .zip", {} },
    { Item::removeFromBoard, u"Remove from board", {} },
    { Item::remove, u"Delete…", {}, true },
} };

// Null for a case without a row, such as Item::move, so each caller has to handle null. A new case
// needs a row here, or its title comes out empty.
const CardMenuItemWords *cardMenuWordsOf(Item::Case value)
{
    for (const CardMenuItemWords &words : cardMenuItemWords) {
        if (words.value == value)
            return &words;
    }
    return nullptr;
}

Item cardMenuItem(Item::Case value)
{
    return Item { .value = value };
}

QString cardMenuMoveTitle(const MoveOption &option, const std::optional<QString> &thisDevice,
                          const QList<PlatformDevice> &devices)
{
    // A folder destination has its own wording (the folder's name), which the option carries.
    if (option.to.isLocal() && option.to.folder())
        return option.title;
    // The unqualified call finds the namespace's title() declared in the header, which words the
    // move by its placement.
    return title(option.to, thisDevice, devices);
}

} // namespace

QString Item::title() const
{
    // Handled before the table, which has no row for a move; a move item without an option gets an
    // empty title.
    if (value == move)
        return option ? option->title : QString();
    const CardMenuItemWords *words = cardMenuWordsOf(value);
    return words ? words->title.toString() : QString();
}

std::optional<QString> Item::shortcut() const
{
    const CardMenuItemWords *words = cardMenuWordsOf(value);
    if (!words || words->shortcut.isEmpty())
        return std::nullopt;
    return words->shortcut.toString();
}

bool Item::danger() const
{
    const CardMenuItemWords *words = cardMenuWordsOf(value);
    return words && words->danger;
}

// Ended agents leave through the first branch with a menu of their own; every other state shares
// the second. The order of the appends is the order of the menu.
QList<Item> items(const PlatformAgent &agent,
                  const QList<MoveOption> &moves,
                  const QList<PlatformBoard> &boards,
                  const QString &board,
                  bool files,
                  const std::optional<QString> &thisDevice,
                  const QList<PlatformDevice> &devices,
                  const QDateTime &now)
{
    QList<Item> menu;
    if (agent.state == PlatformAgentState::terminated) {
        // The limit is 30 days in seconds, and its last moment already counts as past: exactly 30
        // days after the last update, just the removal from the board is left. An agent without an
        // update time keeps the longer menu.
        if (agent.updatedAt && now >= agent.updatedAt->addSecs(cardMenuEndedKeptFor))
            return { cardMenuItem(Item::removeFromBoard) };
        menu.append(cardMenuItem(Item::startEnded));
        if (files) {
            menu.append(cardMenuItem(Item::browseFiles));
            menu.append(cardMenuItem(Item::download));
        }
        menu.append(cardMenuItem(Item::removeFromBoard));
        menu.append(cardMenuItem(Item::remove));
        return menu;
    }

    // In a state this client does not know, the terminal, web preview, moves and End are left out,
    // while opening, settings and the board items stay.
    const bool known = agent.state.value() != PlatformAgentState::unknown;
    menu.append(cardMenuItem(Item::open));
    if (files)
        menu.append(cardMenuItem(Item::files));
    menu.append(cardMenuItem(Item::settings));
    if (known) {
        menu.append(cardMenuItem(Item::terminal));
        menu.append(cardMenuItem(Item::web));
        // Taken by value, so the new title lands on the copy and the caller's list stays as it
        // was.
        for (MoveOption option : moves) {
            option.title = cardMenuMoveTitle(option, thisDevice, devices);
            menu.append(Item { .value = Item::move, .option = option });
        }
    }
    // The board the card is on is no destination. With boards A and B and the card on A, the item
    // carries B; with A alone the item is left out.
    QList<PlatformBoard> others;
    for (const PlatformBoard &candidate : boards) {
        if (candidate.id != board)
            others.append(candidate);
    }
    if (!others.isEmpty())
        menu.append(Item { .value = Item::moveToBoard, .boards = others });
    menu.append(cardMenuItem(Item::takeOff));
    if (known)
        menu.append(cardMenuItem(Item::end));
    return menu;
}

// Words a move by its destination. A local placement is tried as this computer first, then by name
// among the known devices, and falls back to a general wording.
QString title(const PlatformPlacement &placement, const std::optional<QString> &thisDevice,
              const QList<PlatformDevice> &devices)
{
    switch (placement.kind()) {
    case PlatformPlacement::Kind::cloud:
        return u"Move to cloud"_s;
    // A kind this client does not know still gets a title, from the placement's own target text.
    case PlatformPlacement::Kind::unknown:
        return u"Move to "_s + placement.target();
    case PlatformPlacement::Kind::local:
        break;
    }
    const QString id = placement.device().value_or(QString());
    // Checked before the list, so this computer is never shown by its device name.
    if (thisDevice && *thisDevice == id)
        return u"Move to this computer"_s;
    for (const PlatformDevice &device : devices) {
        if (device.id == id)
            return u"Move to "_s + device.name;
    }
    // Reached when the device is not in the list, so there is no name to show.
    return u"Move to another computer"_s;
}

} // namespace quenby::BoardCardMenu
