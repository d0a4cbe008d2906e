// The update feed: a release read from it has a version, and notes only at an https address.

#include "FuzzInput.h"

#include "Support/DecodingError.h"
#include "Updates/UpdateFeed.h"
#include "Updates/UpdateItem.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const UpdateItem item = UpdateFeed::decode(fuzz::bytesOf(data, size));
        FUZZ_CHECK(!item.displayVersion.isEmpty());
        FUZZ_CHECK(item.releaseNotes.isEmpty() || item.releaseNotes.scheme() == u"https"_qs);
    } catch (const DecodingError &) { }
    return 0;
}
