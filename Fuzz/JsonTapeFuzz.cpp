// The scanning JSON reader and the document reader behind it: whatever the tape reads, Qt's
// reader reads the same way, and a document read and written reads back equal.

#include "FuzzInput.h"

#include "Support/DecodingError.h"
#include "Support/JSONTape.h"
#include "Support/JSONValue.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    std::optional<JSONValue> document;
    try {
        document = JSONValue::fromJSON(bytes);
    } catch (const DecodingError &) { }

    JSONTape tape;
    if (tape.read(bytes)) {
        FUZZ_CHECK(document.has_value());
        FUZZ_CHECK(tape.root().toJSONValue() == *document);
    }
    if (document) {
        const QByteArray written = document->toJSON();
        FUZZ_CHECK(JSONValue::fromJSON(written) == *document);
    }
    return 0;
}
