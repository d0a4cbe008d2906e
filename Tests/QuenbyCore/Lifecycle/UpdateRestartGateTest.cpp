#include "Lifecycle/UpdateRestartGate.h"

#include <QList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace quenby;

namespace {

// Each step of a table: an event given to the gate and what it must answer.
struct Step
{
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
        QList<Step> steps;
        QList<int> ran;
        bool waitingAtEnd;
    };
    const QList<Row> rows {
        { "idle, postpone busy holds", { { Step::postponeBusy, true } }, {}, true },
        { "idle, postpone not busy holds nothing", { { Step::postponeIdle, false }, { Step::workIdle } }, {}, false },
        { "waiting, second busy postpone is dropped",
            { { Step::postponeBusy, true }, { Step::postponeBusy, true }, { Step::workIdle }, { Step::workIdle } },
            { 1 }, false },
        { "waiting, postpone not busy keeps the held action",
            { { Step::postponeBusy, true }, { Step::postponeIdle, false }, { Step::workIdle } }, { 1 }, false },
        { "waiting, still busy runs nothing", { { Step::postponeBusy, true }, { Step::workBusy } }, {}, true },
        { "idle, work changes run nothing", { { Step::workIdle }, { Step::workBusy } }, {}, false },
        { "cancel drops the held action", { { Step::postponeBusy, true }, { Step::cancel }, { Step::workIdle } }, {},
            false },
        { "after running, a new postpone is held again",
            { { Step::postponeBusy, true }, { Step::workIdle }, { Step::postponeBusy, true }, { Step::workIdle } },
            { 1, 2 }, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        UpdateRestartGate gate;
        EXPECT_FALSE(gate.isWaiting());
        QList<int> ran;
        int offered = 0;
        for (const Step &step : row.steps) {
            switch (step.kind) {
            case Step::postponeBusy:
            case Step::postponeIdle: {
                const int number = ++offered;
                EXPECT_EQ(gate.postpone(step.kind == Step::postponeBusy, [&ran, number] { ran.append(number); }),
                    step.answer);
                break;
            }
            case Step::workBusy:
                gate.workChanged(true);
                break;
            case Step::workIdle:
                gate.workChanged(false);
                break;
            case Step::cancel:
                gate.cancel();
                break;
            }
        }
        EXPECT_EQ(ran, row.ran);
        EXPECT_EQ(gate.isWaiting(), row.waitingAtEnd);
    }
}

TEST(UpdateRestartGateTest, ActionIsClearedBeforeItRunsSoItCanPostponeAgain)
{
    UpdateRestartGate gate;
    bool idleInside = true;
    bool heldAgain = false;
    int second = 0;
    gate.postpone(true, [&] {
        idleInside = !gate.isWaiting();
        heldAgain = gate.postpone(true, [&second] { ++second; });
    });
    gate.workChanged(false);
    EXPECT_TRUE(idleInside);
    EXPECT_TRUE(heldAgain);
    EXPECT_TRUE(gate.isWaiting());
    EXPECT_EQ(second, 0);
    gate.workChanged(false);
    EXPECT_EQ(second, 1);
}

TEST(UpdateRestartGateTest, ReleasingTheGateDropsTheActionUncalled)
{
    int runs = 0;
    {
        UpdateRestartGate gate;
        gate.postpone(true, [&runs] { ++runs; });
    }
    EXPECT_EQ(runs, 0);
}
