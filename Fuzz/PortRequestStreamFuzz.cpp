// What follows a request's head on a kept connection to one of an agent's forwards, as any
// page in the preview may send it: the body ends where its framing says whatever reads it
// comes in, never past what was read, and a body that cannot be framed fails whole and lets
// nothing more through; a head that cannot be framed is refused before any of its body. The
// agent's answers, after the first NUL byte past the head, are followed in the same pieces:
// they switch the connection alike in any pieces, and only after a request that asked to.

#include "FuzzInput.h"

#include "Ports/AgentPortRequestStream.h"

#include <QList>

#include <utility>

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    QList<qsizetype> pieces;
    const int pieceCount = 1 + input.below(8);
    for (int i = 0; i < pieceCount; ++i)
        pieces.append(1 + input.below(4096));
    const QByteArrayView received = input.rest();
    // The head is the input up to its first empty line; the rest follows it.
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return 0;
    const QByteArrayView head = received.first(end + 4);
    QByteArrayView after = received.sliced(end + 4);
    QByteArrayView answers;
    if (const qsizetype nul = after.indexOf('\0'); nul >= 0) {
        answers = after.sliced(nul + 1);
        after = after.first(nul);
    }

    AgentPortRequestStream whole;
    const bool framed = whole.begin(head);
    const bool switchedWhole = whole.answered(answers);
    FUZZ_CHECK(switchedWhole == whole.switched());
    FUZZ_CHECK(!whole.switched() || AgentPortRequestStream::framing(head) == AgentPortRequestStream::Framing::upgrade);
    FUZZ_CHECK(framed == (AgentPortRequestStream::framing(head) != AgentPortRequestStream::Framing::unframed));
    FUZZ_CHECK(whole.failed() == !framed);
    const qsizetype wholeBody = whole.body(after);
    FUZZ_CHECK(wholeBody >= 0 && wholeBody <= after.size());
    if (!framed) {
        FUZZ_CHECK(wholeBody == 0);
        return 0;
    }
    if (whole.failed())
        FUZZ_CHECK(wholeBody == 0 && whole.body(after) == 0);

    // Once switched, nothing is judged any more.
    if (whole.switched())
        FUZZ_CHECK(wholeBody == after.size() && whole.inBody());

    AgentPortRequestStream cut;
    FUZZ_CHECK(cut.begin(head));
    bool switchedCut = false;
    for (qsizetype at = 0, i = 0; at < answers.size(); ++i) {
        const QByteArrayView read = answers.sliced(at, std::min(pieces.at(i % pieces.size()), answers.size() - at));
        // A switch is told once, by the piece it came in.
        FUZZ_CHECK(!(cut.answered(read) && std::exchange(switchedCut, true)));
        at += read.size();
    }
    FUZZ_CHECK(switchedCut == whole.switched() && cut.switched() == whole.switched());
    qsizetype cutBody = 0;
    qsizetype at = 0;
    for (int i = 0; at < after.size() && cut.inBody() && !cut.failed(); ++i) {
        const QByteArrayView read = after.sliced(at, std::min(pieces.at(i % pieces.size()), after.size() - at));
        const qsizetype taken = cut.body(read);
        FUZZ_CHECK(taken >= 0 && taken <= read.size());
        // A read is taken whole unless the body ended in it.
        FUZZ_CHECK(taken == read.size() || !cut.inBody() || cut.failed());
        cutBody += taken;
        at += read.size();
    }
    FUZZ_CHECK(cut.failed() == whole.failed());
    FUZZ_CHECK(cut.inBody() == whole.inBody());
    if (!whole.failed())
        FUZZ_CHECK(cutBody == wholeBody);
    return 0;
}
