// The platform's answer about a connection's tools, which relays what a third-party server
// said of itself: the reader never fails, a list has its date, and it keeps at most the tools
// the answer held, each with a name.

#include "FuzzInput.h"
#include "JsonDocument.h"

#include "Library/McpToolsAnswer.h"

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<JSONValue> json = fuzz::jsonOf(fuzz::bytesOf(data, size));
    if (!json)
        return 0;
    McpToolsAnswer answer;
    try {
        answer = McpToolsAnswer::fromJSON(*json);
    } catch (...) {
        FUZZ_CHECK(!"the tools answer's reader threw");
    }
    if (!answer.list)
        return 0;
    const std::optional<JSONValue> tools = json->member(u"tools"_s);
    const std::optional<JSONValue> listed = tools ? tools->member(u"tools"_s) : std::nullopt;
    const std::optional<JSONValue::Array> held = listed ? listed->array() : std::nullopt;
    FUZZ_CHECK(answer.list->tools.size() <= (held ? held->size() : 0));
    FUZZ_CHECK(answer.list->at.isValid());
    for (const McpTool &tool : answer.list->tools)
        FUZZ_CHECK(!tool.name.isEmpty());
    return 0;
}
