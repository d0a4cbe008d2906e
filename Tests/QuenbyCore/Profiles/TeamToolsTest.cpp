/*
 * Checks the fixed set of tool names that lets an agent work with others, and how lists of grants
 * add up to it. The lists are folded into one set by granted, grantsAll asks whether that set
 * holds the seven names, and newProfile writes the seven into a profile.
 */
#include "Profiles/TeamTools.h"

#include "Platform/PlatformDocument.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(TeamToolsTest, SevenNamesInTheirOrderAndTheirPlace)
{
    // Lists compare in order, so moving a name fails here even if the set stays the same.
    EXPECT_EQ(TeamTools::names(),
        (QStringList { u"list_available_agents"_s, u"get_agent_capabilities"_s, u"send_message"_s,
            u"delegate_task"_s, u"get_task_status"_s, u"cancel_task"_s, u"return_result"_s }));
    EXPECT_EQ(TeamTools::path(), (QStringList { u"capabilities"_s, u"platformTools"_s }));
    EXPECT_EQ(TeamTools::title, u"Work with other agents");
    EXPECT_EQ(TeamTools::help,
        u"Lets it message the agents it has a line to on its board, and give them tasks. Without a line, it can\u2019t "
        u"reach anyone.");
}

TEST(TeamToolsTest, GrantedFollowsTheListsInOrder)
{
    struct Case
    {
        const char *name;
        QList<QStringList> lists;
        QSet<QString> granted;
    };
    // The lists are read one after another and each from front to back, and the last word on a
    // name wins. A leading hyphen takes the name back: a, then -a, then a again ends as granted,
    // and so does -a followed by a within one list. Taking back a name that was not granted
    // changes nothing.
    const Case cases[] {
        { "nothing", {}, {} },
        { "empty lists", { {}, {} }, {} },
        { "grant", { { u"a"_s, u"b"_s } }, { u"a"_s, u"b"_s } },
        { "taken back", { { u"a"_s }, { u"-a"_s } }, {} },
        { "granted again", { { u"a"_s }, { u"-a"_s }, { u"a"_s } }, { u"a"_s } },
        { "within one list", { { u"a"_s, u"-a"_s, u"b"_s } }, { u"b"_s } },
        { "back before grant", { { u"-a"_s, u"a"_s } }, { u"a"_s } },
        { "take back of what was never granted", { { u"b"_s }, { u"-a"_s } }, { u"b"_s } },
        { "unknown names count like any", { { u"x_future"_s }, { u"-send_message"_s } }, { u"x_future"_s } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TeamTools::granted(c.lists), c.granted) << c.name;
}

TEST(TeamToolsTest, GrantsAllNeedsEverySeven)
{
    QSet<QString> all(TeamTools::names().cbegin(), TeamTools::names().cend());
    EXPECT_TRUE(TeamTools::grantsAll(all));
    all.insert(u"x_future"_s);
    EXPECT_TRUE(TeamTools::grantsAll(all));
    // With x_future still inside, seven names are left, so a check that only counted them would
    // wrongly say yes.
    all.remove(u"return_result"_s);
    EXPECT_FALSE(TeamTools::grantsAll(all));
    EXPECT_FALSE(TeamTools::grantsAll({}));
}

TEST(TeamToolsTest, NewProfileListsTheSevenAndKeepsTheRest)
{
    PlatformDocument made = PlatformDocument::profile(u"dev"_s, u"Developer"_s);
    made.setRuntimeType(u"codex"_s);
    made.setPlatformTools({ u"old"_s, u"-send_message"_s });
    made.setSkills({ u"s"_s });

    const PlatformDocument result = TeamTools::newProfile(made);
    // The old list is replaced, not added to: both old and the take-back of send_message are gone,
    // so nothing left in the list can cancel one of the seven.
    EXPECT_EQ(result.platformTools(), TeamTools::names());
    EXPECT_EQ(result.id(), u"dev"_s);
    EXPECT_EQ(result.name(), u"Developer"_s);
    EXPECT_EQ(result.runtimeType(), u"codex"_s);
    EXPECT_EQ(result.skills(), QStringList { u"s"_s });
}

} // namespace
} // namespace quenby
