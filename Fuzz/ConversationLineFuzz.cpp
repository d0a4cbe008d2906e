// One line of the conversation stream: the scanning reader and the document reader give one
// result wherever the scanning reader answers, and `decode` is the one it chose.

#include "FuzzInput.h"

#include "Conversation/ConversationWire.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray line = fuzz::bytesOf(data, size);
    const std::optional<ConversationLine> document = ConversationWire::decodeDocument(line);
    const std::optional<std::optional<ConversationLine>> scanned = ConversationWire::decodeScanned(line);
    if (scanned)
        FUZZ_CHECK(*scanned == document);
    FUZZ_CHECK(ConversationWire::decode(line) == document);
    return 0;
}
