/*
 * Clicks and refreshes a check whose value lives in the test: one lambda reads it, another writes
 * it, and each test compares the two sides afterwards. A last test measures how the label's height
 * follows the width.
 */
#include "Shell/Kit/KitCheck.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(KitCheckTest, AClickWritesTheNegationOfTheBoundValue)
{
    bool on = true;
    int writes = 0;
    // The lambdas capture `on` and `writes` by reference, so both locals are declared first and
    // outlive the check.
    KitCheck check({ .label = u"Attach"_s,
        .isOn = { [&on] { return on; },
            [&](const bool &value) {
                on = value;
                ++writes;
            } } });
    EXPECT_TRUE(check.isChecked());
    check.click();
    EXPECT_FALSE(on);
    EXPECT_FALSE(check.isChecked());
    // Counting catches a click that writes the same value twice, which `on` alone would not show.
    EXPECT_EQ(writes, 1);

    // A page that changes the value elsewhere asks the check to show it.
    on = true;
    check.refresh();
    EXPECT_TRUE(check.isChecked());
}

TEST(KitCheckTest, ADisabledCheckChangesNothing)
{
    bool on = false;
    KitCheck check({ .label = u"Attach"_s,
        .isOn = { [&on] { return on; }, [&on](const bool &value) { on = value; } },
        .disabled = true });
    check.click();
    EXPECT_FALSE(on);
    EXPECT_FALSE(check.isEnabled());
}

TEST(KitCheckTest, ALongLabelWrapsAndMakesTheRowTaller)
{
    KitCheck check(
        { .label = u"Attach diagnostics (logs and crash reports; never your conversations or file contents)"_s });
    EXPECT_TRUE(check.hasHeightForWidth());
    EXPECT_GT(check.heightForWidth(160), check.heightForWidth(2000));
}

} // namespace
} // namespace quenby
