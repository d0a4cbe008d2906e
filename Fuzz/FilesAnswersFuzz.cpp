// The files service's answers about an agent's machine (listings, changes, searches, versions,
// diffs and previews), the agent records beside them, and a markdown file's preview blocks:
// every one of these readers promises never to fail, so nothing may escape them, and a list
// keeps at most the entries the answer held (it leaves unreadable ones out, never invents one).

#include "FuzzInput.h"
#include "JsonDocument.h"

#include "Files/FilesChangedList.h"
#include "Files/FilesDiff.h"
#include "Files/FilesListing.h"
#include "Files/FilesPreview.h"
#include "Files/FilesSearchResult.h"
#include "Files/FilesVersionList.h"
#include "Files/MarkdownBlocks.h"
#include "Platform/PlatformAgent.h"

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

qsizetype heldIn(const JSONValue &value, const QString &key)
{
    const std::optional<JSONValue> member = value.member(key);
    const std::optional<JSONValue::Array> array = member ? member->array() : std::nullopt;
    return array ? array->size() : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    try {
        (void)MarkdownBlocks::parse(fuzz::textOf(data, size));
        const std::optional<JSONValue> json = fuzz::jsonOf(bytes);
        if (!json)
            return 0;
        FUZZ_CHECK(FilesListing::fromJSON(*json).entries.size() <= heldIn(*json, u"entries"_s));
        FUZZ_CHECK(FilesChangedList::fromJSON(*json).changes.size() <= heldIn(*json, u"changes"_s));
        FUZZ_CHECK(FilesSearchResult::fromJSON(*json).matches.size() <= heldIn(*json, u"matches"_s));
        FUZZ_CHECK(FilesVersionList::fromJSON(*json).versions.size() <= heldIn(*json, u"versions"_s));
        (void)FilesDiff::fromJSON(*json);
        (void)FilesPreview::fromJSON(*json);
        if (const std::optional<PlatformAgent> agent = PlatformAgent::fromJSON(json)) {
            (void)agent->shownState();
        }
    } catch (...) {
        FUZZ_CHECK(!"a reader that never fails threw");
    }
    return 0;
}
