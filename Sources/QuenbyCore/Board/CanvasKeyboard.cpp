/*
 * Holds the canvas shortcuts as one table and answers questions from it. Each row pairs help text
 * with the bindings it describes, so command() can go from a key press to a command and keysOf()
 * from a command back to the help's spelling. Both scan rows and bindings in table order and stop
 * at the first match. Stepping through cards is separate: it works on a list of ids that the
 * header's templates have already put in reading order.
 */
#include "CanvasKeyboard.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::Canvas {
namespace {

using CanvasModifier = CanvasKey::Modifier;
using CanvasCommandKind = CanvasCommand::Kind;

// A nudge moves one grid step, five with Shift.
constexpr double kKeyboardNudgeStep = grid;
// With a grid of 20 this is 100, so a card on the grid stays on it after either nudge.
constexpr double kKeyboardShiftedNudgeStep = 5 * grid;

CanvasShortcut::Binding keyboardPlainBinding(
    const QString &name, CanvasKey::Modifiers modifiers, CanvasCommandKind kind)
{
    return { CanvasKey(name, modifiers), CanvasCommand(kind) };
}

CanvasShortcut::Binding keyboardCommandBinding(
    const QString &name, CanvasKey::Modifiers modifiers, CanvasCommand command)
{
    return { CanvasKey(name, modifiers), command };
}

QList<CanvasShortcut::Binding> keyboardNumberedCards()
{
    QList<CanvasShortcut::Binding> bindings;
    // Keys count from 1 and cards from 0: index 0 binds Ctrl+1 to card(0), and index 8 binds
    // Ctrl+9 to card(8).
    for (int index = 0; index < 9; ++index)
        bindings.append(
            keyboardCommandBinding(QString::number(index + 1), CanvasModifier::command, CanvasCommand::card(index)));
    return bindings;
}

QList<CanvasShortcut::Binding> keyboardNudges()
{
    QList<CanvasShortcut::Binding> bindings;
    // The first pass binds the bare arrows with a step of 20, the second binds Shift and the
    // arrows with 100, giving eight bindings. Canvas y grows downwards, so up is the negative
    // step.
    for (const auto &[modifiers, step] : { std::pair { CanvasKey::Modifiers(), kKeyboardNudgeStep },
             std::pair { CanvasKey::Modifiers(CanvasModifier::shift), kKeyboardShiftedNudgeStep } }) {
        bindings.append(keyboardCommandBinding(u"left"_s, modifiers, CanvasCommand::nudge(-step, 0)));
        bindings.append(keyboardCommandBinding(u"right"_s, modifiers, CanvasCommand::nudge(step, 0)));
        bindings.append(keyboardCommandBinding(u"up"_s, modifiers, CanvasCommand::nudge(0, -step)));
        bindings.append(keyboardCommandBinding(u"down"_s, modifiers, CanvasCommand::nudge(0, step)));
    }
    return bindings;
}

CanvasShortcut keyboardArrangeRow(const QString &keys, const QString &words, const QString &name, CanvasArrangement how)
{
    return { keys, words, { keyboardCommandBinding(name, {}, CanvasCommand::arrange(how)) } };
}

// The help shows key combinations the way this desktop writes them: Ctrl where the canvas
// binds its command modifier, and Shift spelt out. Two spaces part two combinations.
QList<CanvasShortcut> makeCanvasShortcuts()
{
    const CanvasKey::Modifiers none;
    const CanvasKey::Modifiers command = CanvasModifier::command;
    const CanvasKey::Modifiers shift = CanvasModifier::shift;
    // Row order is both the help's order and the lookup order. next and previous are bound in the
    // Tab row and again in the Ctrl+arrow row, so keysOf() gives "Tab  Shift+Tab" for them;
    // swapping the rows would change that text.
    return {
        { u"F"_s, u"Open the selected agent full size"_s,
            { keyboardPlainBinding(u"f"_s, none, CanvasCommandKind::focus) } },
        { u"Return"_s, u"Open the selected card"_s,
            { keyboardPlainBinding(u"return"_s, none, CanvasCommandKind::open) } },
        { u"Ctrl+A"_s, u"Select every card"_s,
            { keyboardPlainBinding(u"a"_s, command, CanvasCommandKind::selectAll) } },
        { u"Tab  Shift+Tab"_s, u"Select the next or previous card, and show it"_s,
            { keyboardPlainBinding(u"tab"_s, none, CanvasCommandKind::next),
                keyboardPlainBinding(u"tab"_s, shift, CanvasCommandKind::previous) } },
        { u"Ctrl+\u2190  Ctrl+\u2192"_s, u"Step through the cards, one at a time"_s,
            { keyboardPlainBinding(u"left"_s, command, CanvasCommandKind::previous),
                keyboardPlainBinding(u"right"_s, command, CanvasCommandKind::next) } },
        { u"Ctrl+1 \u2026 Ctrl+9"_s, u"Show the first to ninth card, in reading order"_s, keyboardNumberedCards() },
        { u"\u2190 \u2191 \u2193 \u2192"_s, u"Move the selected cards a step (Shift for five)"_s, keyboardNudges() },
        // The help shows a minus sign; the key bound is the hyphen key.
        { u"Ctrl++  Ctrl+\u2212"_s, u"Zoom in or out"_s,
            { keyboardPlainBinding(u"="_s, command, CanvasCommandKind::zoomIn),
                keyboardPlainBinding(u"+"_s, command, CanvasCommandKind::zoomIn),
                keyboardPlainBinding(u"-"_s, command, CanvasCommandKind::zoomOut) } },
        { u"Ctrl+0"_s, u"Zoom to 100 %"_s, { keyboardPlainBinding(u"0"_s, command, CanvasCommandKind::actualSize) } },
        { u"Shift+1"_s, u"Show every card"_s, { keyboardPlainBinding(u"1"_s, shift, CanvasCommandKind::fitAll) } },
        { u"Shift+2"_s, u"Zoom to the selected cards"_s,
            { keyboardPlainBinding(u"2"_s, shift, CanvasCommandKind::fitSelection) } },
        keyboardArrangeRow(u"T"_s, u"Tidy up: rows that flow around the rest"_s, u"t"_s, CanvasArrangement::tidy),
        keyboardArrangeRow(u"G"_s, u"Arrange in a grid"_s, u"g"_s, CanvasArrangement::grid),
        keyboardArrangeRow(u"R"_s, u"Arrange in a row"_s, u"r"_s, CanvasArrangement::row),
        keyboardArrangeRow(u"C"_s, u"Arrange in a column"_s, u"c"_s, CanvasArrangement::column),
        keyboardArrangeRow(u"S"_s, u"Arrange by session: each chat with its previews and terminals"_s, u"s"_s,
            CanvasArrangement::bySession),
        // "?" is Shift with the / key, and the key is what the press is named by.
        { u"?"_s, u"Show these shortcuts"_s, { keyboardPlainBinding(u"/"_s, shift, CanvasCommandKind::help) } },
    };
}

} // namespace

// The table is built on the first call and kept for the life of the program, so later calls return
// the same list and references into it stay valid.
const QList<CanvasShortcut> &shortcuts()
{
    static const QList<CanvasShortcut> table = makeCanvasShortcuts();
    return table;
}

// The payload is compared too: nudge(20, 0) finds the arrow row, while nudge(40, 0) matches no
// binding and gives an empty string. The result is the whole row's text, even when the row binds
// several commands.
QString keysOf(const CanvasCommand &command)
{
    for (const CanvasShortcut &shortcut : shortcuts()) {
        for (const CanvasShortcut::Binding &binding : shortcut.bindings) {
            if (binding.command == command)
                return shortcut.keys;
        }
    }
    return {};
}

// No two bindings in the table share a key and modifier set. If a new one repeated an existing
// pair, the earlier row would win and the later binding would never be reached.
std::optional<CanvasCommand> command(const CanvasKey &key)
{
    for (const CanvasShortcut &shortcut : shortcuts()) {
        for (const CanvasShortcut::Binding &binding : shortcut.bindings) {
            if (binding.key == key)
                return binding.command;
        }
    }
    return std::nullopt;
}

// Kinds without a case here, fitAll and fitSelection among them, give false, and a newly added
// kind does too until it is listed.
bool zoomsContent(const CanvasCommand &command)
{
    switch (command.kind()) {
    case CanvasCommandKind::zoomIn:
    case CanvasCommandKind::zoomOut:
    case CanvasCommandKind::actualSize:
        return true;
    default:
        return false;
    }
}

namespace detail {

std::optional<QUuid> stepIds(const QList<QUuid> &ordered, const std::optional<QUuid> &current, bool backwards)
{
    if (ordered.isEmpty())
        return std::nullopt;
    const qsizetype n = ordered.size();
    // Having no current card and having one that is no longer in the list both end up as -1, so
    // they share the starting rule below.
    const qsizetype i = current ? ordered.indexOf(*current) : -1;
    if (i < 0)
        return backwards ? ordered.last() : ordered.first();
    // The list is not empty here, so the modulo is valid. Adding n before taking 1 away keeps the
    // left side from going negative, since -1 % n is not n - 1 in C++. With four cards, backwards
    // from 0 is (0 + 4 - 1) % 4 = 3, and forwards from 3 is 4 % 4 = 0. A single card steps to
    // itself.
    return ordered.at(backwards ? (i + n - 1) % n : (i + 1) % n);
}

} // namespace detail
} // namespace quenby::Canvas
