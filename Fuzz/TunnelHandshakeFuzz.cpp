// The start of a preview tunnel as any local program may send it: read whole and read in the
// pieces the input picks, it comes to the same outcome, answer, request and held rest; the
// answer is one the protocol knows; a request names a host the proxy can judge and, written
// out again, reads back the same; and what is held for the tunnel is exactly what followed.

#include "FuzzInput.h"

#include "Ports/TunnelHandshake.h"

#include <QHostAddress>

using namespace quenby;

namespace {

struct Reading
{
    TunnelHandshake::Outcome outcome = TunnelHandshake::Outcome::more;
    QByteArray answer;
    TunnelHandshake::Request request;
    QByteArray rest;
};

Reading readAll(const QList<QByteArrayView> &pieces)
{
    TunnelHandshake handshake;
    Reading reading;
    for (const QByteArrayView piece : pieces) {
        const TunnelHandshake::Step step = handshake.read(piece);
        if (reading.outcome != TunnelHandshake::Outcome::more) {
            FUZZ_CHECK(step.outcome == reading.outcome);
            FUZZ_CHECK(step.answer.isEmpty());
            continue;
        }
        reading.answer += step.answer;
        reading.outcome = step.outcome;
        reading.request = step.request;
    }
    reading.rest = handshake.rest();
    return reading;
}

bool sameRequest(const TunnelHandshake::Request &a, const TunnelHandshake::Request &b)
{
    if (a.named != b.named || a.port != b.port)
        return false;
    return a.named ? a.host == b.host : QHostAddress(a.host) == QHostAddress(b.host);
}

bool knownAnswer(const QByteArray &answer, TunnelHandshake::Outcome outcome)
{
    const QByteArray chosen("\x05\x00", 2);
    switch (outcome) {
    case TunnelHandshake::Outcome::more:
    case TunnelHandshake::Outcome::request:
        return answer.isEmpty() || answer == chosen;
    case TunnelHandshake::Outcome::dropped:
        return answer.isEmpty() || answer == chosen || answer == QByteArray("\x05\xFF", 2);
    case TunnelHandshake::Outcome::refused:
        for (const char code : { TunnelHandshake::failed, TunnelHandshake::commandUnsupported,
                 TunnelHandshake::addressUnsupported }) {
            if (answer == chosen + TunnelHandshake::reply(code))
                return true;
        }
        return false;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    const int cuts = input.below(8);
    QList<int> lengths;
    for (int i = 0; i < cuts; ++i)
        lengths.append(input.below(24));
    const QByteArrayView bytes = input.rest();

    const Reading whole = readAll({ bytes });
    QList<QByteArrayView> pieces;
    qsizetype at = 0;
    for (const int length : lengths) {
        const qsizetype n = std::min<qsizetype>(length, bytes.size() - at);
        pieces.append(bytes.sliced(at, n));
        at += n;
    }
    pieces.append(bytes.sliced(at));
    const Reading cut = readAll(pieces);

    FUZZ_CHECK(cut.outcome == whole.outcome);
    FUZZ_CHECK(cut.answer == whole.answer);
    FUZZ_CHECK(cut.rest == whole.rest);
    FUZZ_CHECK(knownAnswer(whole.answer, whole.outcome));
    if (whole.outcome != TunnelHandshake::Outcome::request) {
        FUZZ_CHECK(whole.rest.isEmpty());
        return 0;
    }

    const TunnelHandshake::Request &request = whole.request;
    FUZZ_CHECK(sameRequest(cut.request, request));
    FUZZ_CHECK(!request.host.isEmpty());
    FUZZ_CHECK(request.named == QHostAddress(request.host).isNull());
    for (const QChar c : request.host)
        FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() < 0x7f);
    FUZZ_CHECK(bytes.endsWith(whole.rest));

    // Written out again after the plain greeting, the request reads back the same, and the
    // held rest stays behind it.
    const QByteArray again = QByteArray("\x05\x01\x00", 3) + TunnelHandshake::requestBytes(request) + whole.rest;
    const Reading reread = readAll({ again });
    FUZZ_CHECK(reread.outcome == TunnelHandshake::Outcome::request);
    FUZZ_CHECK(sameRequest(reread.request, request));
    FUZZ_CHECK(reread.rest == whole.rest);
    return 0;
}
