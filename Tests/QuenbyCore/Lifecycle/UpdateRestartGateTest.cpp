/*
 * Feeds UpdateRestartGate sequences of events and checks which postponed actions run, and when. A
 * postpone while busy holds the action and answers true, one while not busy holds nothing and
 * answers false, and work going idle runs what is held. The gate holds one action at a time, the
 * first it was given. The table walks the plain transitions; the tests after it cover an action
 * that postpones again while it runs, and a gate destroyed while still waiting.
 */
#include "Lifecycle/UpdateRestartGate.h"

#include <QList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace quenby;

namespace {

// Each step of a table: an event given to the gate and what it must answer.
struct GateStep
{
    // The suffix is the flag passed to the gate: postponeBusy calls postpone(true, ...) and
    // workIdle calls workChanged(false).
    enum Kind { postponeBusy, postponeIdle, workBusy, workIdle, cancel } kind;
    // For postpones: the answer. For the others: unused.
    bool answer = false;
};

} // namespace

// The gate's transition table, walked as sequences. Each postpone offers a new action
// numbered in order; `ran` lists the actions run, in order.
TEST(UpdateRestartGateTest, TransitionsRunOnlyTheFirstHeldActionOnce)
{
    struct Row
    {
        const char *name;
        QList<GateStep> steps;
        QList<int> ran;
        bool waitingAtEnd;
    };
    // In the second-postpone row, actions 1 and 2 are both answered true, yet the first workIdle
    // runs 1 and the next finds nothing held. So true means that a restart is waiting, not that
    // this very action will run. A postpone answered false leaves an action held earlier in place.
    const QList<Row> rows {
        { "idle, postpone busy holds", { { GateStep::postponeBusy, true } }, {}, true },
        { "idle, postpone not busy holds nothing", { { GateStep::postponeIdle, false }, { GateStep::workIdle } }, {},
            false },
        { "waiting, second busy postpone is dropped",
            { { GateStep::postponeBusy, true }, { GateStep::postponeBusy, true }, { GateStep::workIdle },
                { GateStep::workIdle } },
            { 1 }, false },
        { "waiting, postpone not busy keeps the held action",
            { { GateStep::postponeBusy, true }, { GateStep::postponeIdle, false }, { GateStep::workIdle } }, { 1 },
            false },
        { "waiting, still busy runs nothing", { { GateStep::postponeBusy, true }, { GateStep::workBusy } }, {}, true },
        { "idle, work changes run nothing", { { GateStep::workIdle }, { GateStep::workBusy } }, {}, false },
        { "cancel drops the held action",
            { { GateStep::postponeBusy, true }, { GateStep::cancel }, { GateStep::workIdle } }, {}, false },
        { "after running, a new postpone is held again",
            { { GateStep::postponeBusy, true }, { GateStep::workIdle }, { GateStep::postponeBusy, true },
                { GateStep::workIdle } },
            { 1, 2 }, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        UpdateRestartGate gate;
        EXPECT_FALSE(gate.isWaiting());
        QList<int> ran;
        // Counts refused and dropped offers too, so a number in ran shows exactly which offer it
        // came from.
        int offered = 0;
        for (const GateStep &step : row.steps) {
            switch (step.kind) {
            case GateStep::postponeBusy:
            case GateStep::postponeIdle: {
                const int number = ++offered;
                // number is captured by value because the action may run in a later step, when
                // this block's variable is gone.
                EXPECT_EQ(gate.postpone(step.kind == GateStep::postponeBusy, [&ran, number] { ran.append(number); }),
                    step.answer);
                break;
            }
            case GateStep::workBusy:
                gate.workChanged(true);
                break;
            case GateStep::workIdle:
                gate.workChanged(false);
                break;
            case GateStep::cancel:
                gate.cancel();
                break;
            }
        }
        EXPECT_EQ(ran, row.ran);
        EXPECT_EQ(gate.isWaiting(), row.waitingAtEnd);
    }
}

// The gate has to empty its slot before it calls the action. If it did so afterwards, the action
// postponed from inside would be wiped and second would stay 0.
TEST(UpdateRestartGateTest, ActionIsClearedBeforeItRunsSoItCanPostponeAgain)
{
    UpdateRestartGate gate;
    bool idleInside = true;
    // Starts false, so finding it true later also proves that the outer action ran.
    bool heldAgain = false;
    int second = 0;
    gate.postpone(true, [&] {
        idleInside = !gate.isWaiting();
        heldAgain = gate.postpone(true, [&second] { ++second; });
    });
    gate.workChanged(false);
    EXPECT_TRUE(idleInside);
    EXPECT_TRUE(heldAgain);
    // The action held from inside waits for the next idle event; it must not run within the same
    // workChanged call.
    EXPECT_TRUE(gate.isWaiting());
    EXPECT_EQ(second, 0);
    gate.workChanged(false);
    EXPECT_EQ(second, 1);
}

TEST(UpdateRestartGateTest, ReleasingTheGateDropsTheActionUncalled)
{
    int runs = 0;
    {
        // The inner scope destroys the gate while it holds an action. The counter lives outside
        // it, so it can still be read afterwards.
        UpdateRestartGate gate;
        gate.postpone(true, [&runs] { ++runs; });
    }
    EXPECT_EQ(runs, 0);
}
