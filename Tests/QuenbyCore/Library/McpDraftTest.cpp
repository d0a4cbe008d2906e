#include "Library/McpDraft.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(McpDraftTest, KindsReadOnlyTheirExactRawValues)
{
    for (const McpDraft::Kind kind : McpDraft::kinds())
        EXPECT_EQ(McpDraft::kindFromRawValue(McpDraft::rawValue(kind)), kind);
    EXPECT_EQ(McpDraft::rawValue(McpDraft::kinds().front()), u"remote"_s);
    for (const QString &raw : { u"Remote"_s, u"npm "_s, u""_s, u"pip"_s })
        EXPECT_EQ(McpDraft::kindFromRawValue(raw), std::nullopt) << raw.toStdString();
}

} // namespace
