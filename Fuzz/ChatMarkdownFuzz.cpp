// An agent's reply as chat Markdown: blocks, inline runs and the streaming cut.

#include "FuzzInput.h"

#include "Conversation/ChatMarkdown.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::textOf(data, size);
    (void)ChatMarkdown::blocks(text);
    (void)ChatMarkdown::plainText(ChatMarkdown::inlineSpans(text));
    // What may be drawn of a reply still coming is the reply's start.
    const QString shown = ChatMarkdown::streaming(text);
    FUZZ_CHECK(text.startsWith(shown));
    (void)ChatMarkdown::blocks(shown);
    return 0;
}
