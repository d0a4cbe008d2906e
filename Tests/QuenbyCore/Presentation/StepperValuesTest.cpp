/*
 * Checks the fixed duration choices and how a stepper moves through such a list.
 * StepperValues::step returns the value it lands on and holds at the ends, while canStep tells
 * whether the full step stays inside the list. The two can disagree with a simple "did the value
 * change" check, so each case states both.
 */
#include "Presentation/StepperValues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(StepperValuesTest, ListsHoldTheirChoicesInOrder)
{
    EXPECT_EQ(StepperValues::idle(), (QStringList { u"1m"_s, u"5m"_s, u"15m"_s, u"1h"_s }));
    EXPECT_EQ(StepperValues::waiting(), (QStringList { u"30s"_s, u"60s"_s, u"5m"_s, u"15m"_s }));
}

TEST(StepperValuesTest, StepsMoveThroughTheListAndHoldAtItsEnds)
{
    // Added to an index above zero this overflows, so the step has to be limited before it is
    // added.
    constexpr qsizetype far = std::numeric_limits<qsizetype>::max();
    struct StepCase
    {
        const char *name;
        QStringList values;
        QString current;
        qsizetype delta;
        QString stepped;
        bool canStep;
    };
    const QStringList idle = StepperValues::idle();
    // From "5m" at index 1, a step of 5 lands on the last entry, "1h", yet canStep is false
    // because index 6 does not exist. A step of 0 stays in range and so is allowed. A value that
    // is not in the list enters it at the far end for the direction: up gives the last entry, down
    // the first, and both count as possible. An empty list returns the value unchanged.
    const QList<StepCase> cases {
        { "up one", idle, u"5m"_s, 1, u"15m"_s, true },
        { "down one", idle, u"5m"_s, -1, u"1m"_s, true },
        { "up from the top", idle, u"1h"_s, 1, u"1h"_s, false },
        { "down from the bottom", idle, u"1m"_s, -1, u"1m"_s, false },
        { "two at once", idle, u"1m"_s, 2, u"15m"_s, true },
        { "past the end", idle, u"5m"_s, 5, u"1h"_s, false },
        { "no move", idle, u"5m"_s, 0, u"5m"_s, true },
        { "a value off the list goes up to the last", idle, u"2h"_s, 1, u"1h"_s, true },
        { "a value off the list goes down to the first", idle, u"2h"_s, -1, u"1m"_s, true },
        { "texts compare exactly", idle, u"5M"_s, -1, u"1m"_s, true },
        { "an empty list keeps the value", {}, u"5m"_s, 1, u"5m"_s, false },
        { "an empty list down", {}, u"5m"_s, -1, u"5m"_s, false },
        { "a repeated entry steps from its first place", { u"a"_s, u"b"_s, u"a"_s }, u"a"_s, 1, u"b"_s, true },
        { "the largest step up", idle, u"5m"_s, far, u"1h"_s, false },
        { "the largest step down", idle, u"5m"_s, -far, u"1m"_s, false },
    };
    for (const StepCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(StepperValues::step(entry.values, entry.current, entry.delta), entry.stepped);
        EXPECT_EQ(StepperValues::canStep(entry.values, entry.current, entry.delta), entry.canStep);
    }
}

} // namespace
