// A gzip member from the network (update downloads): reading never runs past a member, and
// what is compressed reads back as it was.

#include "FuzzInput.h"

#include "Support/Gzip.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    (void)Gzip::decompress(bytes);
    const std::optional<QByteArray> back = Gzip::decompress(Gzip::compress(bytes));
    FUZZ_CHECK(back && *back == bytes);
    return 0;
}
