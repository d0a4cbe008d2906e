// One file's diff text: every line read views the diff's own text, each side counts up by one
// between hunk lines without wrapping, and every side-by-side row has a half.

#include "FuzzInput.h"

#include "Files/UnifiedDiff.h"

#include <cstdint>
#include <limits>
#include <optional>

using namespace quenby;

namespace {

// One side's numbers since the last hunk line; before the first, the first header may set the
// counter once.
struct DiffSideCount
{
    std::optional<std::int64_t> last;
    int jumps = 0;
};

void followDiffSide(DiffSideCount &side, std::optional<std::int64_t> number, int allowedJumps)
{
    if (!number)
        return;
    if (side.last) {
        constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
        const bool counted = *side.last == largest ? *number == largest : *number == *side.last + 1;
        if (!counted)
            ++side.jumps;
        FUZZ_CHECK(side.jumps <= allowedJumps);
    }
    side.last = number;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const UnifiedDiff::Diff diff = UnifiedDiff::parse(fuzz::textOf(data, size));
    const QChar *begin = diff.source.constData();
    const QChar *end = begin + diff.source.size();
    DiffSideCount oldSide;
    DiffSideCount newSide;
    int allowedJumps = 1;
    for (const UnifiedDiff::Line &line : diff.lines) {
        FUZZ_CHECK(line.text.isEmpty() || (line.text.data() >= begin && line.text.data() + line.text.size() <= end));
        if (line.kind == UnifiedDiff::Line::Kind::hunk) {
            FUZZ_CHECK(!line.oldNumber && !line.newNumber);
            oldSide = {};
            newSide = {};
            allowedJumps = 0;
            continue;
        }
        followDiffSide(oldSide, line.oldNumber, allowedJumps);
        followDiffSide(newSide, line.newNumber, allowedJumps);
    }
    for (const UnifiedDiff::Row &row : UnifiedDiff::sideBySide(diff.lines))
        FUZZ_CHECK(row.left || row.right);
    return 0;
}
