// Board documents from the platform: the board list, a board's card layout and a team with its
// lines. A layout and a team written back read back equal.

#include "FuzzInput.h"
#include "JsonDocument.h"

#include "Board/BoardLayout.h"
#include "Board/PlatformBoard.h"
#include "Board/PlatformTeam.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);

    const BoardLayout layout = BoardLayout::decode(bytes);
    FUZZ_CHECK(BoardLayout::decode(layout.encode()) == layout);

    const std::optional<JSONValue> json = fuzz::jsonOf(bytes);
    if (!json)
        return 0;
    (void)PlatformBoard::list(json);
    const std::optional<JSONValue::Object> object = json->object();
    if (!object)
        return 0;
    (void)PlatformBoard::fromJSON(*object);
    (void)PlatformTeam::problems(*object);
    if (const std::optional<PlatformTeam> team = PlatformTeam::fromJSON(u"team"_qs, *object)) {
        (void)team->problems();
        const std::optional<JSONValue::Object> written = team->json().object();
        FUZZ_CHECK(written.has_value());
        const std::optional<PlatformTeam> again = PlatformTeam::fromJSON(u"other"_qs, *written);
        FUZZ_CHECK(again && *again == *team);
    }
    return 0;
}
