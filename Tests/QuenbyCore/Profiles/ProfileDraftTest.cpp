#include "Profiles/ProfileDraft.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(ProfileDraftTest, DefaultProviderOfKnownRuntimesOnly)
{
    EXPECT_EQ(ProfileDraft::defaultProvider(u"codex"_s), u"openai"_s);
    EXPECT_EQ(ProfileDraft::defaultProvider(u"claude-code"_s), u"anthropic"_s);
    for (const auto &other : { std::optional<QString>(), std::optional(u"opencode"_s), std::optional(u"Codex"_s),
             std::optional(QString()) }) {
        SCOPED_TRACE(other.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(ProfileDraft::defaultProvider(other), std::nullopt);
    }
}

} // namespace
} // namespace quenby
