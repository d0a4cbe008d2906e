// The text frames of an agent's terminal stream, as the platform (or anything that answers in
// its place) sends them: a frame reads as an exit, a refusal or nothing; a refusal has a
// sentence on either stream, whatever its reason; and a frame written from what was read
// reads back the same.

#include "FuzzInput.h"

#include "Platform/PlatformTerminalMessage.h"
#include "Support/JSONValue.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QString frameOf(const PlatformTerminalMessage &message)
{
    QJsonObject frame;
    if (const PlatformTerminalMessage::Exited *exited = message.asExited()) {
        frame.insert(u"type"_s, u"exit"_s);
        if (exited->code)
            frame.insert(u"code"_s, double(*exited->code));
    } else if (const PlatformTerminalMessage::Refused *refused = message.asRefused()) {
        frame.insert(u"type"_s, u"refused"_s);
        frame.insert(u"reason"_s, refused->reason);
    }
    return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<PlatformTerminalMessage> message = PlatformTerminalMessage::read(fuzz::textOf(data, size));
    if (!message)
        return 0;
    if (const PlatformTerminalMessage::Refused *refused = message->asRefused()) {
        FUZZ_CHECK(!PlatformTerminalMessage::words(refused->reason).isEmpty());
        FUZZ_CHECK(!PlatformTerminalMessage::words(refused->reason, PlatformTerminalMessage::Stream::port).isEmpty());
    }
    // Codes past what a double holds exactly are left out of the round trip.
    const PlatformTerminalMessage::Exited *exited = message->asExited();
    if (exited && exited->code && (*exited->code > (qint64(1) << 53) || *exited->code < -(qint64(1) << 53)))
        return 0;
    const std::optional<PlatformTerminalMessage> again = PlatformTerminalMessage::read(frameOf(*message));
    FUZZ_CHECK(again && *again == *message);
    return 0;
}
