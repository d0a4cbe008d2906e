// The sign-in result file Codex's tool writes (auth.json), as the sign-in checks it before it
// is kept: what is kept is the file's bytes unchanged, never more than the limit, and holds a
// sign-in a second look agrees with.

#include "FuzzInput.h"
#include "JsonDocument.h"

#include "Credentials/CodexAuth.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const std::optional<QByteArray> kept = CodexAuth::validated(bytes);
    if (!kept)
        return 0;
    FUZZ_CHECK(*kept == bytes);
    FUZZ_CHECK(kept->size() <= CodexAuth::largestFile);
    const std::optional<JSONValue> json = fuzz::jsonOf(*kept);
    FUZZ_CHECK(json && json->object());
    const auto text = [](const std::optional<JSONValue> &member) {
        return member ? member->string().value_or(QString()) : QString();
    };
    const std::optional<JSONValue> tokens = json->member(QStringLiteral("tokens"));
    FUZZ_CHECK(!text(tokens ? tokens->member(QStringLiteral("refresh_token")) : std::nullopt).isEmpty()
        || !text(json->member(QStringLiteral("OPENAI_API_KEY"))).isEmpty());
    return 0;
}
