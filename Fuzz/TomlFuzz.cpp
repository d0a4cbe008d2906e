// A runtime's settings file in the part of TOML it is read in: `validate` agrees with
// `segments`, every segment is text of the file as written, and a top-level line copied into a
// file of its own reads back as the same key.

#include "FuzzInput.h"

#include "Runtimes/TOMLLite.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::textOf(data, size);
    const std::optional<TOMLLite::Segments> segments = TOMLLite::segments(text);
    FUZZ_CHECK(TOMLLite::validate(text) == segments.has_value());
    if (!segments)
        return 0;
    FUZZ_CHECK(!segments->firstTable || (*segments->firstTable >= 0 && *segments->firstTable <= text.size()));
    for (const TOMLLite::Entry &entry : segments->tables)
        FUZZ_CHECK(text.contains(entry.text));
    for (const TOMLLite::Entry &entry : segments->topLevel) {
        FUZZ_CHECK(text.contains(entry.text));
        const std::optional<TOMLLite::Segments> copied = TOMLLite::segments(entry.text + u'\n');
        FUZZ_CHECK(copied && copied->topLevel.size() == 1 && copied->topLevel.first().key == entry.key);
    }
    return 0;
}
