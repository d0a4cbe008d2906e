#include "Library/DirectorySkill.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(DirectorySkillTest, ReadsEntriesWithTheirFallbacks)
{
    DirectorySkill full(u"acme/tools"_s, u"pdf"_s, 1200);
    full.description = u"Reads PDFs"_s;
    full.runsCode = false;
    full.weekly = 12.5;
    EXPECT_EQ(DirectorySkill::fromJSON(json(R"({"repo":"acme/tools","skill":"pdf","installs":1200.8,
        "description":"Reads PDFs","runsCode":false,"weeklyChange":12.5})")),
        full);
    EXPECT_EQ(full.id(), u"acme/tools/pdf"_s);

    const std::optional<DirectorySkill> bare = DirectorySkill::fromJSON(
        json(R"({"repo":"acme/tools","skill":"pdf","installs":"9","description":"","runsCode":"yes"})"));
    EXPECT_EQ(bare, DirectorySkill(u"acme/tools"_s, u"pdf"_s, 0));

    const std::optional<DirectorySkill> whole
        = DirectorySkill::fromJSON(json(R"({"repo":"a/b","skill":"s","weeklyChange":12})"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->weekly, 12.0);
}

TEST(DirectorySkillTest, NoRecordWithoutRepoAndSkillOrAnObject)
{
    EXPECT_EQ(DirectorySkill::fromJSON(std::nullopt), std::nullopt);
    for (const QByteArray &text : {
             QByteArray(R"({"repo":"a/b"})"),
             QByteArray(R"({"skill":"s"})"),
             QByteArray(R"({"repo":"a/b","skill":3})"),
             QByteArray(R"("a/b/s")"),
         }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(DirectorySkill::fromJSON(json(text)), std::nullopt);
    }
}
