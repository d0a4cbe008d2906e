// Messages from the dictation service, as text and as binary frames: each reads as an event
// or is refused with the client's own failure.

#include "FuzzInput.h"

#include "DictationClientError.h"
#include "DictationLiveSession.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    for (const DictationSocket::Message &message :
        { DictationSocket::Message::ofText(QString::fromUtf8(bytes)), DictationSocket::Message::ofData(bytes) }) {
        try {
            const DictationLiveSession::WireEvent event = DictationLiveSession::WireEvent::decode(message);
            FUZZ_CHECK(message.kind == DictationSocket::Message::Kind::text);
        } catch (const DictationClientError &) { }
    }
    return 0;
}
