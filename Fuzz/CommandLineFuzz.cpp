// The command line's grammars, in the driver's order, over words cut from the input at NUL
// bytes: each claims the words with a command or a usage error, or leaves them to the next.

#include "FuzzInput.h"

#include "CommandLine/CloudCLIGrammar.h"
#include "CommandLine/PresyncCLI.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList words;
    for (const QByteArray &word : fuzz::bytesOf(data, size).split('\0'))
        words.append(QString::fromUtf8(word));
    if (size == 0)
        words.clear();
    (void)PresyncCLI::parse(words);
    (void)CloudCLI::parsePlatform(words, u"/home/person"_qs, u"/home/person/work"_qs);
    (void)CloudCLI::parse(words);
    return 0;
}
