// One file's diff text: every line read views the diff's own text, numbers never go below
// zero, and every side-by-side row has a half.

#include "FuzzInput.h"

#include "Files/UnifiedDiff.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const UnifiedDiff::Diff diff = UnifiedDiff::parse(fuzz::textOf(data, size));
    const QChar *begin = diff.source.constData();
    const QChar *end = begin + diff.source.size();
    for (const UnifiedDiff::Line &line : diff.lines) {
        FUZZ_CHECK(line.text.isEmpty() || (line.text.data() >= begin && line.text.data() + line.text.size() <= end));
        FUZZ_CHECK(!line.oldNumber || *line.oldNumber >= 0);
        FUZZ_CHECK(!line.newNumber || *line.newNumber >= 0);
    }
    for (const UnifiedDiff::Row &row : UnifiedDiff::sideBySide(diff.lines))
        FUZZ_CHECK(row.left || row.right);
    return 0;
}
