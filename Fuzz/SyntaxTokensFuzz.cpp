// Source text coloured in the Files tab, under each language's rules: lines tile the text and
// each line's tokens tile the line (an empty line has one empty plain token).

#include "FuzzInput.h"

#include "Files/SyntaxTokens.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    static const QString paths[] = { u"main.cpp"_qs, u"setup.py"_qs, u"package.json"_qs, u"README"_qs };
    const QString &path = paths[input.below(4)];
    const QByteArrayView rest = input.rest();
    const QString text = QString::fromUtf8(rest);
    qsizetype lineStart = 0;
    for (const SyntaxTokens::LineTokens &line : SyntaxTokens::lines(text, path)) {
        FUZZ_CHECK(line.start == lineStart && line.length >= 0 && line.start + line.length <= text.size());
        FUZZ_CHECK(!line.tokens.isEmpty());
        qsizetype tokenEnd = 0;
        for (const SyntaxTokens::Token &token : line.tokens) {
            FUZZ_CHECK(token.offset == tokenEnd && (token.length > 0 || line.length == 0));
            tokenEnd = token.offset + token.length;
        }
        FUZZ_CHECK(tokenEnd == line.length);
        // Lines are split at each line feed.
        FUZZ_CHECK(line.start == 0 || text.at(line.start - 1) == u'\n');
        lineStart = line.start + line.length + 1;
    }
    return 0;
}
