/*
 * Feeds sequences of keyboard events to a gate that watches a single modifier key, and checks the
 * action each event gives. Each action then goes through modifierShortcutEffect for both
 * activation modes. In hold mode a press starts and a release stops; in toggle mode only a clean
 * release acts, so using the modifier in a key combination does not toggle. The gate keeps state
 * between events, so the order of steps in a script matters.
 */
#include "Dictation/ModifierShortcutEffect.h"
#include "Dictation/ModifierShortcutGate.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quenby {
namespace {

using GateAction = ModifierShortcutGate::Action;
using GateEffect = ModifierShortcutEffect;

constexpr quint16 gateFnCode = 63;
constexpr quint64 gateFnFlag = 0x800000;
constexpr quint64 gateShiftHeld = 0x20000 | 0x2;
constexpr quint16 gateLeftOptionCode = 58;
constexpr quint16 gateRightOptionCode = 61;
// This bit tells the right option key from the left. The bit 0x80000 cannot, as the scripts set it
// while either key is held.
constexpr quint64 gateRightOptionFlag = 0x40;
constexpr quint64 gateLeftOptionHeld = 0x80000 | 0x20;

// One event with its expected results: the gate's action, then the effect of that action in toggle
// mode and in hold mode.
struct GateStep
{
    std::function<GateAction(ModifierShortcutGate &)> event;
    GateAction action;
    GateEffect toggle;
    GateEffect hold;
};

GateStep gateFlags(quint16 code, quint64 word, GateAction action, GateEffect toggle, GateEffect hold)
{
    // Captured by value, because the step runs after this function has returned and its parameters
    // are gone.
    return { [=](ModifierShortcutGate &gate) { return gate.flagsChanged(code, word); }, action, toggle, hold };
}

GateStep gateTyped(GateAction action, GateEffect toggle, GateEffect hold)
{
    return { [](ModifierShortcutGate &gate) { return gate.keyDown(); }, action, toggle, hold };
}

GateStep gateLost(GateAction action, GateEffect toggle, GateEffect hold)
{
    // Losing the event source means the release may never arrive, so the gate has to end the press
    // itself.
    return { [](ModifierShortcutGate &gate) { return gate.interrupted(); }, action, toggle, hold };
}

TEST(ModifierShortcutGateTest, EventSequencesGiveTheirActionsAndEffects)
{
    // In the chord script the press starts a hold, the first typed key cancels it, and the second
    // key and the release give nothing, as the press is already spent. With right option, the left
    // key cancels in the same way; the final word lacks 0x40, so the key counts as up. A press
    // made while shift is down never begins, so its release is silent too.
    const struct
    {
        const char *name;
        ModifierKey key;
        std::vector<GateStep> steps;
        bool heldAtEnd;
    } scripts[] = {
        { "a clean tap", ModifierKey::fn,
            { gateFlags(gateFnCode, gateFnFlag, GateAction::press, GateEffect::none, GateEffect::start),
                gateFlags(gateFnCode, 0, GateAction::release, GateEffect::toggle, GateEffect::stop) },
            false },
        { "a key typed while held", ModifierKey::fn,
            { gateFlags(gateFnCode, gateFnFlag, GateAction::press, GateEffect::none, GateEffect::start),
                gateTyped(GateAction::cancel, GateEffect::none, GateEffect::cancel), gateTyped(GateAction::none, GateEffect::none, GateEffect::none),
                gateFlags(gateFnCode, 0, GateAction::none, GateEffect::none, GateEffect::none) },
            false },
        { "pressed while shift is held", ModifierKey::fn,
            { gateFlags(gateFnCode, gateFnFlag | gateShiftHeld, GateAction::none, GateEffect::none, GateEffect::none),
                gateFlags(gateFnCode, gateShiftHeld, GateAction::none, GateEffect::none, GateEffect::none) },
            false },
        { "a repeated flags change while held", ModifierKey::fn,
            { gateFlags(gateFnCode, gateFnFlag, GateAction::press, GateEffect::none, GateEffect::start),
                gateFlags(gateFnCode, gateFnFlag, GateAction::none, GateEffect::none, GateEffect::none) },
            true },
        { "the other option key while right option is held", ModifierKey::rightOption,
            { gateFlags(gateRightOptionCode, gateRightOptionFlag | 0x80000, GateAction::press, GateEffect::none, GateEffect::start),
                gateFlags(gateLeftOptionCode, gateRightOptionFlag | gateLeftOptionHeld, GateAction::cancel, GateEffect::none, GateEffect::cancel),
                gateFlags(gateRightOptionCode, gateLeftOptionHeld, GateAction::none, GateEffect::none, GateEffect::none) },
            false },
        { "a release never pressed", ModifierKey::fn, { gateFlags(gateFnCode, 0, GateAction::none, GateEffect::none, GateEffect::none) },
            false },
        { "the source lost during a clean press", ModifierKey::fn,
            { gateFlags(gateFnCode, gateFnFlag, GateAction::press, GateEffect::none, GateEffect::start),
                gateLost(GateAction::release, GateEffect::toggle, GateEffect::stop) },
            false },
        { "the source lost during a chord", ModifierKey::fn,
            { gateFlags(gateFnCode, gateFnFlag, GateAction::press, GateEffect::none, GateEffect::start),
                gateTyped(GateAction::cancel, GateEffect::none, GateEffect::cancel), gateLost(GateAction::none, GateEffect::none, GateEffect::none) },
            false },
    };
    for (const auto &script : scripts) {
        SCOPED_TRACE(script.name);
        // Each script gets its own gate, so a press left held by one cannot leak into the next.
        ModifierShortcutGate gate(script.key);
        for (const GateStep &step : script.steps) {
            // The event runs once per step and its action serves both modes; running it again for
            // the second mode would move the gate on.
            const GateAction action = step.event(gate);
            EXPECT_EQ(action, step.action);
            EXPECT_EQ(modifierShortcutEffect(action, ActivationMode::toggle), step.toggle);
            EXPECT_EQ(modifierShortcutEffect(action, ActivationMode::hold), step.hold);
        }
        // Only the script that ends without a release or a loss of the source leaves the key held.
        EXPECT_EQ(gate.held(), script.heldAtEnd);
    }
}

} // namespace
} // namespace quenby
