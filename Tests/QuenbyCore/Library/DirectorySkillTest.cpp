/*
 * Covers reading directory entries from JSON and wording their install counts. An entry needs a
 * repo and a skill name; its other members are optional, and one of the wrong kind is treated as
 * if it were not there. The last test walks the count through its units and roundings.
 */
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
    // The string count reads as 0, while the empty description and the string in runsCode leave
    // those members as a newly made entry has them.
    EXPECT_EQ(bare, DirectorySkill(u"acme/tools"_s, u"pdf"_s, 0));

    const std::optional<DirectorySkill> whole
        = DirectorySkill::fromJSON(json(R"({"repo":"a/b","skill":"s","weeklyChange":12})"));
    ASSERT_TRUE(whole);
    // A whole JSON number is accepted where a fractional one may stand.
    EXPECT_EQ(whole->weekly, 12.0);
}

TEST(DirectorySkillTest, ALongDescriptionIsReadWhole)
{
    const QString description = QString(1'048'576, u'd');
    const std::optional<DirectorySkill> skill = DirectorySkill::fromJSON(JSONValue(JSONValue::Object {
        { u"repo"_s, JSONValue(u"acme/tools"_s) },
        { u"skill"_s, JSONValue(u"pdf"_s) },
        { u"description"_s, JSONValue(description) },
    }));
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->description, description);
}

TEST(DirectorySkillTest, NoRecordWithoutRepoAndSkillOrAnObject)
{
    // A missing JSON value may be passed in directly and gives no entry.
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

TEST(DirectorySkillTest, InstallsAreWordedShort)
{
    struct Case
    {
        qint64 installs;
        QString text;
    };
    for (const Case &c : {
             // Below 100 of a unit one decimal is kept unless it is zero, so 1500 gives 1.5K and
             // 99,960 rounds from 99.96 to 100K. From 100 on there are no decimals: 100,500 gives
             // 101K. The unit is picked before rounding, which is why 999,999 stays at 1000K
             // instead of becoming 1M.
             Case { 0, u"0 installs"_s },
             Case { 1, u"1 install"_s },
             Case { 2, u"2 installs"_s },
             Case { 999, u"999 installs"_s },
             Case { 1000, u"1K installs"_s },
             Case { 1500, u"1.5K installs"_s },
             Case { 99'960, u"100K installs"_s },
             Case { 100'500, u"101K installs"_s },
             Case { 999'999, u"1000K installs"_s },
             Case { 1'000'000, u"1M installs"_s },
             Case { 1'200'000, u"1.2M installs"_s },
             Case { 250'000'000, u"250M installs"_s },
         }) {
        SCOPED_TRACE(c.installs);
        EXPECT_EQ(DirectorySkill(u"acme/tools"_s, u"pdf"_s, c.installs).installsWords(), c.text);
    }
}
