/*
 * Checks how the profile list turns platform summaries, profile documents and agents into counts,
 * filters, order, chips and wording. Four of the tests start from the same small world of seven
 * profiles and three agents, and three of them build an index from it that the filtering, sorting
 * and labelling functions then read. Inheritance runs through the extends field, so the expected
 * values depend on which profile builds on which and on which agents have ended. Wording that
 * needs no profiles is checked with plain values.
 */
#include "Presentation/ProfilesListing.h"

#include "Agentd/PlatformDevice.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformRuntime.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The name repeats the id, so a dependents line such as "a2/agent" points straight at the agent.
// The updated time is what the index later reports as last use; leaving it out gives an agent
// without one.
PlatformAgent listingAgent(
    const QString &id, const QString &profile, const QString &state, std::optional<QDateTime> updated = std::nullopt)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = id;
    agent.profileID = profile;
    agent.state = PlatformAgentState::fromRaw(state);
    agent.updatedAt = updated;
    return agent;
}

// "root" (no runtime) ← "mid" (no runtime) ← "leaf" (codex) ← "twig" (claude-code), plus
// "loop-a" and "loop-b" extending each other and "alone" on OpenCode.
struct ListingWorld
{
    // The constructor derives the summaries from these documents, so ids, names and parents cannot
    // drift apart. The "-b" in mid takes back the skill b that root adds.
    QList<PlatformDocument> documents {
        platformDocument(R"({"id": "root", "name": "Root", "capabilities": {"skills": ["a", "b"]}})"),
        platformDocument(R"({"id": "mid", "name": "Mid", "extends": "root", "description": "Middle ground",
            "capabilities": {"skills": ["-b", "c"], "mcps": ["linear"]}})"),
        platformDocument(R"({"id": "leaf", "name": "Leaf", "extends": "mid", "runtime": {"type": "codex"}})"),
        platformDocument(R"({"id": "twig", "name": "Twig", "extends": "leaf", "runtime": {"type": "claude-code"}})"),
        platformDocument(R"({"id": "loop-a", "name": "Loop A", "extends": "loop-b"})"),
        platformDocument(R"({"id": "loop-b", "name": "Loop B", "extends": "loop-a"})"),
        platformDocument(R"({"id": "alone", "name": "Ålone", "runtime": {"type": "opencode"},
            "description": "Café crème"})"),
    };
    QList<PlatformProfileSummary> profiles;
    // a3 has ended yet carries the newest time, which lets the tests tell apart agents that count
    // as users and agents that count for last use.
    QList<PlatformAgent> agents {
        listingAgent(u"a1"_s, u"twig"_s, u"running"_s, QDateTime(QDate(2026, 1, 2), QTime(9, 0), QTimeZone::utc())),
        listingAgent(u"a2"_s, u"leaf"_s, u"suspended"_s, QDateTime(QDate(2026, 1, 3), QTime(9, 0), QTimeZone::utc())),
        listingAgent(u"a3"_s, u"leaf"_s, u"terminated"_s, QDateTime(QDate(2026, 2, 1), QTime(9, 0), QTimeZone::utc())),
    };

    ListingWorld()
    {
        // The summaries keep the order of the documents, and that is the platform order the
        // sorting test expects for profiles nobody has used.
        for (const PlatformDocument &document : documents)
            profiles.append(
                { .id = document.id(), .name = document.name(), .extends = document.extends(), .version = 1 });
    }
};

} // namespace

TEST(ProfilesListingTest, FactsCountTheAgentsOfAProfileAndOfEveryProfileBuiltOnIt)
{
    const ListingWorld world;
    const ProfilesListing::Index index(world.profiles, world.documents, world.agents);
    struct Case
    {
        QString id;
        // Compared with both the count and the size of the user list, so the two have to agree.
        int users;
        bool base;
    };
    // Root reaches 2 through a1 on twig and a2 on leaf; a3 has ended and is left out. Twig has a1
    // alone, because use passes from a profile up to its parents and not down to its children.
    const QList<Case> cases {
        { u"root"_s, 2, true },
        { u"mid"_s, 2, true },
        { u"leaf"_s, 2, false },
        { u"twig"_s, 1, false },
        // A cycle ends the chain; neither sets a runtime, so both are bases.
        { u"loop-a"_s, 0, true },
        { u"alone"_s, 0, false },
        // Not listed at all: never a base.
        { u"gone"_s, 0, false },
    };
    for (const Case &entry : cases) {
        // EXPECT checks carry on after a failure, so the id in the trace tells which row went
        // wrong.
        SCOPED_TRACE(entry.id.toStdString());
        EXPECT_EQ(index.usingCount(entry.id), entry.users);
        EXPECT_EQ(index.users(entry.id).size(), entry.users);
        EXPECT_EQ(index.isBase(entry.id), entry.base);
    }
    // The chain from twig is leaf, mid and root, which makes 3 without twig itself. The
    // dereference relies on twig having a document.
    EXPECT_EQ(index.ancestors(*index.document(u"twig"_s)).size(), 3);
    // The ended agent still counts as the last use of its own profile, never of its parents.
    EXPECT_EQ(index.lastUsed(u"leaf"_s), QDateTime(QDate(2026, 2, 1), QTime(9, 0), QTimeZone::utc()));
    EXPECT_EQ(index.lastUsed(u"mid"_s), std::nullopt);
    // Direct children alone are counted: mid extends root, while leaf and twig sit further down.
    EXPECT_EQ(index.children(u"root"_s), 1);
}

TEST(ProfilesListingTest, ThePillAndEveryWordOfTheSearchNarrowTheListAndBasesGoLast)
{
    const ListingWorld world;
    const ProfilesListing::Index index(world.profiles, world.documents, world.agents);
    const QList<LibraryViews::ProfileFacts> facts = ProfilesListing::facts(world.profiles, index);
    // Joining the ids with spaces lets one comparison check both the content and the order of a
    // list.
    const auto ids = [](const QList<PlatformProfileSummary> &summaries) {
        QStringList made;
        for (const PlatformProfileSummary &summary : summaries)
            made.append(summary.id);
        return made.join(u' ');
    };
    // The pill goes by the runtime a profile sets itself: twig builds on leaf but sets
    // claude-code, so it stays out.
    EXPECT_EQ(ids(ProfilesListing::shown(
                  world.profiles, facts, index, LibraryViews::ProfilePill::runtime(u"codex"_s), QString())),
        u"leaf"_s);
    // Any case, with or without accents, every word.
    EXPECT_EQ(
        ids(ProfilesListing::shown(world.profiles, facts, index, LibraryViews::ProfilePill::all(), u"CAFE alone"_s)),
        u"alone"_s);
    EXPECT_EQ(ids(ProfilesListing::shown(world.profiles, facts, index, LibraryViews::ProfilePill::all(), u"middle"_s)),
        u"mid"_s);
    // Both words match somewhere, cafe in alone and middle in mid, but no single profile holds the
    // two, so nothing is left.
    EXPECT_TRUE(ProfilesListing::shown(world.profiles, facts, index, LibraryViews::ProfilePill::all(), u"cafe middle"_s)
                    .isEmpty());

    const ProfilesListing::Split split = ProfilesListing::mine(world.profiles, LibraryViews::Sort::lastUsed, index);
    // Used last first; never used keep the platform's order.
    EXPECT_EQ(ids(split.own), u"leaf twig alone"_s);
    EXPECT_EQ(ids(split.bases), u"root mid loop-a loop-b"_s);
    // Leaf has 2 agents, twig 1 and alone 0, so this order comes out the same as the one by last
    // use.
    EXPECT_EQ(
        ids(ProfilesListing::mine(world.profiles, LibraryViews::Sort::mostAgents, index).own), u"leaf twig alone"_s);
}

TEST(ProfilesListingTest, ChipsShowTwoNamesOwnAndInheritedWithoutTakenBackOnesAndConnectionsByTitle)
{
    const ListingWorld world;
    const ProfilesListing::Index index(world.profiles, world.documents, world.agents);
    PlatformMcp linear;
    linear.id = u"linear"_s;
    linear.title = u"Linear"_s;
    // Root gives a and b, mid takes b back and adds c, and leaf adds nothing, so the skills are a
    // and c. They fill the two places, and the connection is counted in more.
    const LibraryViews::Chips chips = ProfilesListing::chips(u"leaf"_s, index, { linear });
    EXPECT_EQ(chips.shown, (QStringList { u"a"_s, u"c"_s }));
    EXPECT_EQ(chips.more, 1);
    // Without a connection to look the title up in, linear still counts as the one entry beyond a
    // and c.
    EXPECT_EQ(ProfilesListing::chips(u"mid"_s, index, {}).more, 1);
    EXPECT_TRUE(ProfilesListing::chips(u"gone"_s, index, {}).shown.isEmpty());
}

TEST(ProfilesListingTest, TheLinesOfThePageReadAsWritten)
{
    EXPECT_EQ(ProfilesListing::basesLine(0), u"Used by 0 profiles"_s);
    EXPECT_EQ(ProfilesListing::basesLine(1), u"Used by 1 profile"_s);
    EXPECT_EQ(ProfilesListing::basesLine(3), u"Used by 3 profiles"_s);
    struct Case
    {
        bool changed;
        int agents;
        QString line;
    };
    // Unsaved changes decide the wording first and the agent count second. With no agents the
    // sentence about the next start is dropped, and one agent needs its own singular form.
    const QList<Case> cases {
        { true, 0, u"Unsaved changes."_s },
        { true, 1, u"Unsaved changes. Saved, they apply to the 1 agent that uses it at its next start."_s },
        { true, 2, u"Unsaved changes. Saved, they apply to the 2 agents that use it at their next start."_s },
        { false, 0, u"No agents use this profile yet."_s },
        { false, 1, u"1 agent uses this profile."_s },
        { false, 2, u"2 agents use this profile."_s },
    };
    for (const Case &entry : cases)
        EXPECT_EQ(ProfilesListing::footerLine(entry.changed, entry.agents), entry.line);
    EXPECT_EQ(ProfilesListing::cutName(QString(70, u'x')).size(), 60);
    EXPECT_EQ(ProfilesListing::shownName(QString()), u"New profile"_s);
    EXPECT_EQ(ProfilesListing::runtimes({}).size(), 3);
    EXPECT_EQ(ProfilesListing::runtimeTitle(u"opencode"_s, ProfilesListing::runtimes({})), u"OpenCode"_s);
    // An unknown runtime or profile falls back to the id it was asked for, so the page still has a
    // text to show.
    EXPECT_EQ(ProfilesListing::runtimeTitle(u"other"_s, ProfilesListing::runtimes({})), u"other"_s);
    EXPECT_EQ(ProfilesListing::profileName(u"gone"_s, {}), u"gone"_s);
}

TEST(ProfilesListingTest, DependentsAreDirectChildrenThenDirectLiveAgents)
{
    const ListingWorld world;
    QStringList lines;
    // a1 is missing because it uses twig and reaches leaf only through it, and a3 because it has
    // ended. Profiles appear by display name, hence "Twig" and not "twig".
    for (const DeleteWords::Dependent &dependent :
        ProfilesListing::dependents(u"leaf"_s, world.profiles, world.documents, world.agents))
        lines.append(dependent.name + u'/' + dependent.kind);
    EXPECT_EQ(lines, (QStringList { u"Twig/profile"_s, u"a2/agent"_s }));
    // With no profile and no dependents given, the title falls back to a general wording.
    const DeleteWords words = ProfilesListing::deleteWords(std::nullopt, {});
    EXPECT_EQ(words.title, u"Delete this profile?"_s);
    EXPECT_TRUE(words.permanent);
}
