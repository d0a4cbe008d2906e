/*
 * Checks how InspectorActionLayout splits a list of actions into a primary one and rows of up to
 * two, and which types the InspectorAction concept accepts. The concept is checked with
 * static_assert, so a mismatch stops the build instead of failing a test.
 */
#include "Presentation/InspectorActionLayout.h"

#include <gtest/gtest.h>

using namespace quenby;

namespace {

struct LaidOutAction
{
    int number = 0;
    [[nodiscard]] bool destructive() const { return number < 0; }
    friend bool operator==(const LaidOutAction &, const LaidOutAction &) = default;
};

static_assert(InspectorAction<LaidOutAction>);

// A panel must be able to tell a destructive action apart and compare actions.
struct UnmarkedAction
{
    int number = 0;
    friend bool operator==(const UnmarkedAction &, const UnmarkedAction &) = default;
};
struct IncomparableAction
{
    [[nodiscard]] bool destructive() const { return false; }
};
static_assert(!InspectorAction<UnmarkedAction>);
// Each refused type lacks one thing: UnmarkedAction has no destructive(), IncomparableAction has
// no equality. Dropping either requirement from the concept is therefore noticed.
static_assert(!InspectorAction<IncomparableAction>);

QList<LaidOutAction> laidOutActions(int count)
{
    QList<LaidOutAction> actions;
    // Numbering starts at 1, which leaves 0 free to mark an empty cell in laidOutRowNumbers().
    for (int number = 1; number <= count; ++number)
        actions.append(LaidOutAction { number });
    return actions;
}

// Row contents as plain numbers, 0 for an empty cell.
QList<QList<int>> laidOutRowNumbers(const InspectorActionLayout<LaidOutAction> &layout)
{
    QList<QList<int>> rows;
    for (const auto &row : layout.rows) {
        QList<int> numbers;
        for (const auto &cell : row)
            numbers.append(cell ? cell->number : 0);
        rows.append(numbers);
    }
    return rows;
}

} // namespace

TEST(InspectorActionLayout, FirstActionIsPrimaryAndTheRestGoTwoPerRow)
{
    struct LayoutCase
    {
        int count;
        std::optional<int> primary;
        QList<QList<int>> rows;
    };
    // With 4 actions, 1 is primary, 2 and 3 share a row and 4 sits alone. That last row has a
    // single cell; padding it would read as { 4, 0 } and fail.
    const QList<LayoutCase> cases {
        { 0, std::nullopt, {} },
        { 1, 1, {} },
        { 2, 1, { { 2 } } },
        { 4, 1, { { 2, 3 }, { 4 } } },
        { 5, 1, { { 2, 3 }, { 4, 5 } } },
    };
    for (const LayoutCase &entry : cases) {
        SCOPED_TRACE(entry.count);
        const auto layout = InspectorActionLayout<LaidOutAction>::of(laidOutActions(entry.count));
        EXPECT_EQ(layout.primary ? std::optional<int>(layout.primary->number) : std::nullopt, entry.primary);
        EXPECT_EQ(laidOutRowNumbers(layout), entry.rows);
    }
}
