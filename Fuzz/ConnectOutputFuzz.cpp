// What a runtime's command-line sign-in prints to its terminal, fed in pieces as the terminal
// hands it over, some repeated past the bound: what is kept is always the end of what came and
// never more than the bound; what a person reads holds no control sequence; the address found
// is on a sign-in host; the token found is a whole one.

#include "FuzzInput.h"

#include "Credentials/ConnectOutput.h"

#include <QUrl>

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    ConnectOutput output;
    QByteArray came;
    while (!input.empty()) {
        // A piece and how many times it comes: now and then enough to pass the bound.
        const int times = input.below(4) == 0 ? 1 + input.below(4096) : 1;
        const QByteArray piece = input.take(1 + input.below(96)).toByteArray();
        for (int n = 0; n < times; ++n) {
            output.append(piece);
            came.append(piece);
            FUZZ_CHECK(output.raw().size() <= ConnectOutput::boundBytes);
        }
        FUZZ_CHECK(came.endsWith(output.raw()));
        // Only the end is ever needed to check what is kept.
        if (came.size() > 2 * ConnectOutput::boundBytes)
            came = came.right(ConnectOutput::boundBytes);
    }

    const QString marked = output.marked();
    FUZZ_CHECK(!marked.contains(QChar(u'\x1B')));
    const QString text = output.text();
    FUZZ_CHECK(!text.contains(QChar(ConnectOutput::styleMarker)) && !text.contains(QChar(ConnectOutput::controlMarker)));
    if (const std::optional<QUrl> url = output.url()) {
        FUZZ_CHECK(url->scheme() == QStringLiteral("https"));
        FUZZ_CHECK(ConnectOutput::isPageHost(url->host()));
    }
    const std::optional<QString> token = output.claudeToken();
    if (token) {
        FUZZ_CHECK(token->startsWith(ConnectOutput::tokenPrefix()));
        FUZZ_CHECK(!token->contains(QChar(u'\x1B')));
    }
    FUZZ_CHECK(!output.tokenComplete() || token);
    (void)output.asksForCode();
    return 0;
}
