/*
 * Runs a mouse shortcut through a gate that either passes a button event on or claims it as a
 * press, a repeat or a release. The steps share one gate, so each result depends on those before
 * it.
 */
#include "Dictation/MouseShortcutGate.h"
#include "Dictation/Shortcut.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

using MouseAction = MouseShortcutGate::Action;

TEST(MouseShortcutGateTest, OnlyTheButtonWithExactlyItsModifiersPressesAndItsReleaseEndsThePress)
{
    // Button 3 with command alone: both a missing and an extra modifier make the press pass.
    const Shortcut shortcut = Shortcut::mouse(3, Shortcut::command);
    const struct
    {
        int button;
        bool down;
        quint32 modifiers;
        MouseAction action;
    } steps[] = {
        { 3, true, 0, MouseAction::pass },
        { 3, true, Shortcut::command | Shortcut::shift, MouseAction::pass },
        { 4, true, Shortcut::command, MouseAction::pass },
        { 3, false, Shortcut::command, MouseAction::pass }, // not held
        { 3, true, Shortcut::command, MouseAction::press },
        { 3, true, Shortcut::command, MouseAction::suppress },
        { 4, false, 0, MouseAction::pass },
        { 3, false, 0, MouseAction::release }, // whatever is held by then
        { 3, false, 0, MouseAction::pass },
    };
    MouseShortcutGate gate;
    for (const auto &step : steps)
        EXPECT_EQ(gate.handle(step.button, step.down, step.modifiers, shortcut), step.action)
            << step.button << (step.down ? " down " : " up ") << step.modifiers;
    // The release must have emptied the gate, because the press further down starts from here.
    EXPECT_EQ(gate.heldButton(), std::nullopt);

    // A key shortcut has no button: every button passes.
    MouseShortcutGate keys;
    EXPECT_EQ(keys.handle(3, true, Shortcut::command, Shortcut::previousDefault()), MouseAction::pass);
    // Losing the event source forgets the held button.
    ASSERT_EQ(gate.handle(3, true, Shortcut::command, shortcut), MouseAction::press);
    gate.clear();
    // After clear() the late release passes like that of a button never held, instead of giving a
    // second end.
    EXPECT_EQ(gate.handle(3, false, 0, shortcut), MouseAction::pass);
}

} // namespace
} // namespace quenby
