#include "Board/CanvasKeyboard.h"
#include "Board/CanvasCard.h"

#include "Support/CanvasPrinting.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using KeyModifier = CanvasKey::Modifier;
using CommandKind = CanvasCommand::Kind;

CanvasCard keyboardTestCard(uint n, CanvasRect frame)
{
    CanvasCard card;
    card.id = QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    card.kind = u"session"_s;
    card.session = QUuid(1000 + n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    card.frame = frame;
    return card;
}

QUuid keyboardTestId(uint n)
{
    return QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST(CanvasKeyboardTest, EveryBindingOfTheTableAnswersItsCommand)
{
    const CanvasKey::Modifiers none;
    const CanvasKey::Modifiers command = KeyModifier::command;
    const CanvasKey::Modifiers shift = KeyModifier::shift;
    const struct
    {
        QString name;
        CanvasKey::Modifiers modifiers;
        CanvasCommand expected;
    } cases[] = {
        { u"f"_s, none, CanvasCommand(CommandKind::focus) },
        { u"Return"_s, none, CanvasCommand(CommandKind::open) },
        { u"a"_s, command, CanvasCommand(CommandKind::selectAll) },
        { u"tab"_s, none, CanvasCommand(CommandKind::next) },
        { u"tab"_s, shift, CanvasCommand(CommandKind::previous) },
        { u"left"_s, command, CanvasCommand(CommandKind::previous) },
        { u"right"_s, command, CanvasCommand(CommandKind::next) },
        { u"1"_s, command, CanvasCommand::card(0) },
        { u"5"_s, command, CanvasCommand::card(4) },
        { u"9"_s, command, CanvasCommand::card(8) },
        { u"left"_s, none, CanvasCommand::nudge(-20, 0) },
        { u"right"_s, none, CanvasCommand::nudge(20, 0) },
        { u"up"_s, none, CanvasCommand::nudge(0, -20) },
        { u"down"_s, none, CanvasCommand::nudge(0, 20) },
        { u"left"_s, shift, CanvasCommand::nudge(-100, 0) },
        { u"right"_s, shift, CanvasCommand::nudge(100, 0) },
        { u"up"_s, shift, CanvasCommand::nudge(0, -100) },
        { u"down"_s, shift, CanvasCommand::nudge(0, 100) },
        { u"="_s, command, CanvasCommand(CommandKind::zoomIn) },
        { u"+"_s, command, CanvasCommand(CommandKind::zoomIn) },
        { u"-"_s, command, CanvasCommand(CommandKind::zoomOut) },
        { u"0"_s, command, CanvasCommand(CommandKind::actualSize) },
        { u"1"_s, shift, CanvasCommand(CommandKind::fitAll) },
        { u"2"_s, shift, CanvasCommand(CommandKind::fitSelection) },
        { u"t"_s, none, CanvasCommand::arrange(CanvasArrangement::tidy) },
        { u"g"_s, none, CanvasCommand::arrange(CanvasArrangement::grid) },
        { u"r"_s, none, CanvasCommand::arrange(CanvasArrangement::row) },
        { u"C"_s, none, CanvasCommand::arrange(CanvasArrangement::column) },
        { u"s"_s, none, CanvasCommand::arrange(CanvasArrangement::bySession) },
        { u"/"_s, shift, CanvasCommand(CommandKind::help) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " with modifiers " + std::to_string(c.modifiers.toInt()));
        EXPECT_EQ(Canvas::command(CanvasKey(c.name, c.modifiers)), c.expected);
    }
}

TEST(CanvasKeyboardTest, ExtraOrMissingModifiersAndUnboundKeysGiveNothing)
{
    const struct
    {
        const char *name;
        CanvasKey key;
    } cases[] = {
        { "shift f", CanvasKey(u"f"_s, KeyModifier::shift) },
        { "command shift =", CanvasKey(u"="_s, KeyModifier::command | KeyModifier::shift) },
        { "= alone", CanvasKey(u"="_s, {}) },
        { "a without command", CanvasKey(u"a"_s, {}) },
        { "option tab", CanvasKey(u"tab"_s, KeyModifier::option) },
        { "control left", CanvasKey(u"left"_s, KeyModifier::control) },
        { "command shift left", CanvasKey(u"left"_s, KeyModifier::command | KeyModifier::shift) },
        { "? with shift", CanvasKey(u"?"_s, KeyModifier::shift) },
        { "/ without shift", CanvasKey(u"/"_s, {}) },
        { "1 without modifiers", CanvasKey(u"1"_s, {}) },
        { "shift 3", CanvasKey(u"3"_s, KeyModifier::shift) },
        { "escape", CanvasKey(u"\x1b"_s, {}) },
        { "empty", CanvasKey() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Canvas::command(c.key), std::nullopt);
    }
}

TEST(CanvasKeyboardTest, TheHelpListsSeventeenRowsWithLinuxKeyNames)
{
    const QList<CanvasShortcut> &rows = Canvas::shortcuts();
    const QStringList keys { u"F"_s, u"Return"_s, u"Ctrl+A"_s, u"Tab  Shift+Tab"_s, u"Ctrl+\u2190  Ctrl+\u2192"_s,
        u"Ctrl+1 \u2026 Ctrl+9"_s, u"\u2190 \u2191 \u2193 \u2192"_s, u"Ctrl++  Ctrl+\u2212"_s, u"Ctrl+0"_s,
        u"Shift+1"_s, u"Shift+2"_s, u"T"_s, u"G"_s, u"R"_s, u"C"_s, u"S"_s, u"?"_s };
    ASSERT_EQ(rows.size(), keys.size());
    QSet<CanvasKey> bound;
    qsizetype bindings = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rows.at(i).keys, keys.at(i));
        EXPECT_FALSE(rows.at(i).words.isEmpty());
        EXPECT_FALSE(rows.at(i).bindings.isEmpty());
        for (const CanvasShortcut::Binding &binding : rows.at(i).bindings) {
            bound.insert(binding.key);
            ++bindings;
        }
    }
    // No key press is bound twice, so the order of the rows never hides a binding.
    EXPECT_EQ(bound.size(), bindings);
    EXPECT_EQ(bindings, 1 + 1 + 1 + 2 + 2 + 9 + 8 + 3 + 1 + 1 + 1 + 5 + 1);
    EXPECT_EQ(rows.at(6).words, u"Move the selected cards a step (Shift for five)"_s);
    EXPECT_EQ(rows.at(15).words, u"Arrange by session: each chat with its previews and terminals"_s);
    EXPECT_EQ(rows.at(16).words, u"Show these shortcuts"_s);
}

TEST(CanvasKeyboardTest, TheKeysOfACommandAreTheFirstHelpRowThatBindsIt)
{
    const struct
    {
        CanvasCommand command;
        QString keys;
    } cases[] = {
        { CanvasCommand(CommandKind::fitAll), u"Shift+1"_s },
        { CanvasCommand(CommandKind::fitSelection), u"Shift+2"_s },
        // Bound on two rows: Tab's comes first.
        { CanvasCommand(CommandKind::next), u"Tab  Shift+Tab"_s },
        { CanvasCommand::card(4), u"Ctrl+1 \u2026 Ctrl+9"_s },
        { CanvasCommand::arrange(CanvasArrangement::grid), u"G"_s },
        // A nudge of nothing is bound to no key.
        { CanvasCommand(CommandKind::nudge), QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        EXPECT_EQ(Canvas::keysOf(c.command), c.keys);
    }
}

TEST(CanvasKeyboardTest, OnlyTheThreeZoomCommandsZoomTheContent)
{
    QList<CanvasCommand> zooming;
    for (const CanvasShortcut &row : Canvas::shortcuts()) {
        for (const CanvasShortcut::Binding &binding : row.bindings) {
            if (Canvas::zoomsContent(binding.command) && !zooming.contains(binding.command))
                zooming.append(binding.command);
        }
    }
    EXPECT_EQ(zooming,
        (QList<CanvasCommand> { CanvasCommand(CommandKind::zoomIn), CanvasCommand(CommandKind::zoomOut),
            CanvasCommand(CommandKind::actualSize) }));
    EXPECT_FALSE(Canvas::zoomsContent(CanvasCommand(CommandKind::fitAll)));
    EXPECT_FALSE(Canvas::zoomsContent(CanvasCommand(CommandKind::fitSelection)));
}

// Reading order: 3 and 1 share the top row (1 is left), 2 is below.
const QList<CanvasCard> kKeyboardCards { keyboardTestCard(1, { 0, 0, 100, 100 }),
    keyboardTestCard(2, { 0, 300, 100, 100 }), keyboardTestCard(3, { 400, 50, 100, 100 }) };

TEST(CanvasKeyboardTest, StepWalksTheReadingOrderAndWrapsBothWays)
{
    const struct
    {
        const char *name;
        std::optional<QUuid> current;
        bool backwards;
        std::optional<QUuid> expected;
    } cases[] = {
        { "none forwards gives the first", std::nullopt, false, keyboardTestId(1) },
        { "none backwards gives the last", std::nullopt, true, keyboardTestId(2) },
        { "forwards along the row", keyboardTestId(1), false, keyboardTestId(3) },
        { "forwards to the next row", keyboardTestId(3), false, keyboardTestId(2) },
        { "from the last forwards wraps", keyboardTestId(2), false, keyboardTestId(1) },
        { "from the first backwards wraps", keyboardTestId(1), true, keyboardTestId(2) },
        { "backwards", keyboardTestId(2), true, keyboardTestId(3) },
        { "gone forwards gives the first", keyboardTestId(99), false, keyboardTestId(1) },
        { "gone backwards gives the last", keyboardTestId(99), true, keyboardTestId(2) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Canvas::step(c.current, kKeyboardCards, c.backwards), c.expected);
    }

    const QList<CanvasCard> one { keyboardTestCard(7, { 5, 5, 10, 10 }) };
    for (const bool backwards : { false, true }) {
        EXPECT_EQ(Canvas::step(keyboardTestId(7), one, backwards), keyboardTestId(7));
        EXPECT_EQ(Canvas::step(std::nullopt, one, backwards), keyboardTestId(7));
    }
    EXPECT_EQ(Canvas::step(keyboardTestId(1), QList<CanvasCard>(), false), std::nullopt);
}

TEST(CanvasKeyboardTest, NumberedCardCountsInReadingOrderWithinRange)
{
    EXPECT_EQ(Canvas::card(0, kKeyboardCards), keyboardTestId(1));
    EXPECT_EQ(Canvas::card(1, kKeyboardCards), keyboardTestId(3));
    EXPECT_EQ(Canvas::card(2, kKeyboardCards), keyboardTestId(2));
    EXPECT_EQ(Canvas::card(3, kKeyboardCards), std::nullopt);
    EXPECT_EQ(Canvas::card(-1, kKeyboardCards), std::nullopt);

    QList<CanvasCard> eight;
    for (uint n = 1; n <= 8; ++n)
        eight.append(keyboardTestCard(n, { 200.0 * n, 0, 100, 100 }));
    EXPECT_EQ(Canvas::card(7, eight), keyboardTestId(8));
    EXPECT_EQ(Canvas::card(Canvas::command(CanvasKey(u"9"_s, KeyModifier::command))->index(), eight), std::nullopt);
}

} // namespace
