/*
 * Checks which login files CodexAuth::validated() accepts: a JSON object with a usable refresh
 * token or API key, within the size limit. Accepted bytes come back unchanged, and anything else
 * gives an empty optional.
 */
#include "Credentials/CodexAuth.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

using namespace quenby;

namespace {

TEST(CodexAuthTest, AcceptsARefreshTokenOrAnApiKeyAndNothingElse)
{
    // Either credential is enough, so a null API key beside a refresh token is fine. Each must be
    // a non-empty string, which rules out the number 5.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        { "api key alone", R"({"OPENAI_API_KEY":"sk-x"})", true },
        { "refresh token", R"({"tokens":{"refresh_token":"rt","access_token":"at"},"OPENAI_API_KEY":null})", true },
        { "refresh token as number", R"({"tokens":{"refresh_token":5}})", false },
        { "empty refresh token", R"({"tokens":{"refresh_token":""}})", false },
        { "empty api key", R"({"OPENAI_API_KEY":""})", false },
        { "tokens not an object", R"({"tokens":"rt"})", false },
        { "array", R"([{"OPENAI_API_KEY":"sk-x"}])", false },
        { "not JSON", "OPENAI_API_KEY=sk-x", false },
        { "empty", "", false },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const std::optional<QByteArray> kept = CodexAuth::validated(entry.bytes);
        EXPECT_EQ(kept.has_value(), entry.accepted);
        if (kept) {
            EXPECT_EQ(*kept, entry.bytes);
            }
    }
}

TEST(CodexAuthTest, RefusesAFileOverTheLimitEvenWhenValid)
{
    const QByteArray head = R"({"OPENAI_API_KEY":"sk-x","pad":")";
    const QByteArray tail = "\"}";
    // The padding fills what head and tail leave over, so the file lands exactly on the limit.
    const QByteArray atLimit = head + QByteArray(CodexAuth::largestFile - head.size() - tail.size(), 'p') + tail;
    ASSERT_EQ(atLimit.size(), 65'536);
    EXPECT_EQ(CodexAuth::validated(atLimit), atLimit);
    // One more byte of padding keeps the JSON valid, so size is the sole reason for the refusal.
    const QByteArray over = head + QByteArray(CodexAuth::largestFile + 1 - head.size() - tail.size(), 'p') + tail;
    EXPECT_EQ(CodexAuth::validated(over), std::nullopt);
}

} // namespace
