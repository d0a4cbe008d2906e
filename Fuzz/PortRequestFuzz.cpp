// The first bytes of a connection to one of an agent's forwards, as any local program or page
// may send them: a verdict reached on part of the bytes (anything but "more") is the verdict
// of all of them, so a forwarder that judges as bytes arrive decides as one that waited; a
// refusal has its whole answer; a head that passes for one port is misdirected for any other;
// and knowing this application's other forwards only ever lets a same-site page through.

#include "FuzzInput.h"

#include "Ports/AgentPortRequestCheck.h"

using namespace quenby;
using Verdict = AgentPortRequestCheck::Verdict;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    // Small ports and the browser's own default are the interesting ones.
    const quint16 port = input.byte() % 2 == 0 ? 80 : quint16(input.below(65536));
    const quint8 forwards = input.byte();
    QList<qsizetype> cuts;
    const int cutCount = input.below(16);
    for (int i = 0; i < cutCount; ++i)
        cuts.append(input.below(65536));
    const QByteArrayView received = input.rest();

    // Every port whose low bits are set in `forwards` counts as another forward of ours.
    const AgentPortRequestCheck::OwnForward ownForward = [forwards](quint16 other) {
        return (forwards >> (other % 8)) & 1;
    };
    const Verdict whole = AgentPortRequestCheck::verdict(received, port, ownForward);
    for (const qsizetype cut : cuts) {
        const Verdict early = AgentPortRequestCheck::verdict(received.first(cut % (received.size() + 1)), port, ownForward);
        FUZZ_CHECK(early == Verdict::more || early == whole);
    }
    if (received.size() >= AgentPortRequestCheck::headLimit)
        FUZZ_CHECK(whole != Verdict::more);

    const QByteArray answer = AgentPortRequestCheck::answer(whole);
    FUZZ_CHECK(answer.isEmpty() == (whole == Verdict::more || whole == Verdict::pass));
    FUZZ_CHECK(answer.isEmpty() || (answer.startsWith("HTTP/1.1 4") && answer.endsWith("\r\n\r\n")));

    const Verdict alone = AgentPortRequestCheck::verdict(received, port);
    FUZZ_CHECK(alone == whole || (alone == Verdict::crossSite && whole == Verdict::pass));
    if (whole == Verdict::pass) {
        const quint16 other = port == 65535 ? 1 : quint16(port + 1);
        FUZZ_CHECK(AgentPortRequestCheck::verdict(received, other, ownForward) == Verdict::misdirected);
    }
    return 0;
}
