/*
 * Checks the edits that can be made to a team draft, from naming and adding members to finding a
 * free place for a card. numbered and key work on plain strings and sets, and add puts them
 * together to give a new member its name and key. The other edits find members by key: connect,
 * rename, move and remove leave the draft as it was for an unknown key, while setLead clears the
 * lead. Tests of refused edits therefore compare the whole draft or its parts with the state
 * before.
 */
#include "Board/TeamDraft.h"

#include "Board/TeamCard.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(TeamDraftTest, NumberedTakesTheFirstFreeNumberFromTwo)
{
    struct Case
    {
        QString name;
        QSet<QString> taken;
        QString expected;
    };
    const QList<Case> cases {
        { u"Builder"_s, {}, u"Builder"_s },
        { u"Builder"_s, { u"Builder"_s }, u"Builder 2"_s },
        { u"Builder"_s, { u"Builder"_s, u"Builder 2"_s }, u"Builder 3"_s },
        // A gap is filled before going higher.
        { u"Builder"_s, { u"Builder"_s, u"Builder 3"_s }, u"Builder 2"_s },
        // Exact and case-sensitive, never trimmed.
        { u"builder"_s, { u"Builder"_s }, u"builder"_s },
        { u"Builder "_s, { u"Builder"_s }, u"Builder "_s },
        { u""_s, { u""_s }, u" 2"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(TeamDraft::numbered(c.name, c.taken), c.expected);
    }
}

namespace {

TeamNode draftMember(const QString &key, double x = 0, double y = 0, bool lead = false)
{
    return TeamNode { key, u"profile-"_s + key, key.toUpper(), lead, x, y };
}

// Holds the permissions that connect gives a line it draws, so its results can be compared with
// this.
BoardEdge draftLine(const QString &from, const QString &to)
{
    return BoardEdge { from, to, { LinePermission::delegateTask, LinePermission::sendMessage }, {} };
}

// Puts nodes and edges in directly, without the checks of add and connect, so a test can start
// from more than 24 members or from two with the same key.
TeamDraft draftOf(QList<TeamNode> nodes, QList<BoardEdge> edges = {})
{
    return TeamDraft(PlatformTeam(u"crew"_s, u"Crew"_s, std::nullopt, std::move(nodes), std::move(edges)));
}

QString addedKey(const TeamDraft::Added &added)
{
    const QString *key = std::get_if<QString>(&added);
    return key ? *key : u"<refused>"_s;
}

} // namespace

TEST(TeamDraftTest, KeyKeepsASCIILettersAndDigitsJoinedByHyphens)
{
    struct Case
    {
        QString name;
        QSet<QString> taken;
        QString expected;
    };
    // Letters are put in lower case and each run of other characters becomes one hyphen, then
    // hyphens at the ends go and the rest is cut to 36. So 35 letters, a space and b make 37
    // characters and lose the b. A name with nothing left falls back to agent, and a taken key
    // gets a number joined by a hyphen.
    const QList<Case> cases {
        { u"Code Reviewer"_s, {}, u"code-reviewer"_s },
        { u"   "_s, {}, u"agent"_s },
        { u"!?.,"_s, {}, u"agent"_s },
        { u""_s, {}, u"agent"_s },
        // Accented letters vanish, whether written as one code point or with a combining mark.
        { u"Zoë Lee"_s, {}, u"zo-lee"_s },
        { u"Zoe\u0308 Lee"_s, {}, u"zo-lee"_s },
        { u"日本 dev"_s, {}, u"dev"_s },
        { u"--Build__  2--"_s, {}, u"build-2"_s },
        { QString(50, u'A'), {}, QString(36, u'a') },
        // Cut after the hyphens are collapsed and trimmed, so a cut may end in a hyphen.
        { QString(35, u'a') + u" b"_s, {}, QString(35, u'a') + u'-' },
        { u"Reviewer"_s, { u"reviewer"_s }, u"reviewer-2"_s },
        { u"Reviewer"_s, { u"reviewer"_s, u"reviewer-2"_s }, u"reviewer-3"_s },
        { u"?"_s, { u"agent"_s }, u"agent-2"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(TeamDraft::key(c.name, c.taken), c.expected);
    }
}

TEST(TeamDraftTest, AddNumbersRepeatedNamesAndAppendsAMemberThatDoesNotLead)
{
    TeamDraft draft = draftOf({});
    EXPECT_EQ(addedKey(draft.add(u"p1"_s, u"Reviewer"_s, { 10, 20 })), u"reviewer"_s);
    EXPECT_EQ(addedKey(draft.add(u"p2"_s, u"Reviewer"_s, { 30, 40 })), u"reviewer-2"_s);
    EXPECT_EQ(addedKey(draft.add(u"p3"_s, u""_s, {})), u"agent"_s);
    // The name is numbered before the key is made from it. The list below shows this name as a
    // blank and a 2, which leaves 2 as the key; numbering the key instead would have given
    // agent-2.
    EXPECT_EQ(addedKey(draft.add(u"p4"_s, u""_s, {})), u"2"_s);
    // The wished name is used as given.
    EXPECT_EQ(addedKey(draft.add(u"p5"_s, u"  Writer "_s, {})), u"writer"_s);

    const QList<TeamNode> expected {
        { u"reviewer"_s, u"p1"_s, u"Reviewer"_s, false, 10, 20 },
        { u"reviewer-2"_s, u"p2"_s, u"Reviewer 2"_s, false, 30, 40 },
        { u"agent"_s, u"p3"_s, u""_s, false, 0, 0 },
        { u"2"_s, u"p4"_s, u" 2"_s, false, 0, 0 },
        { u"writer"_s, u"p5"_s, u"  Writer "_s, false, 0, 0 },
    };
    EXPECT_EQ(draft.team.nodes, expected);
}

TEST(TeamDraftTest, AddIsRefusedAtTwentyFourMembersAndChangesNothing)
{
    QList<TeamNode> nodes;
    for (int i = 0; i < 23; ++i)
        nodes.append(draftMember(u"m"_s + QString::number(i)));
    TeamDraft draft = draftOf(nodes);
    EXPECT_EQ(addedKey(draft.add(u"p"_s, u"Last"_s, {})), u"last"_s);
    ASSERT_EQ(draft.team.nodes.size(), 24);

    const TeamDraft full = draft;
    const TeamDraft::Added refused = draft.add(u"p"_s, u"One more"_s, {});
    ASSERT_TRUE(std::holds_alternative<TeamDraft::Refusal>(refused));
    EXPECT_EQ(std::get<TeamDraft::Refusal>(refused).words, u"A team has up to 24 agents."_s);
    EXPECT_EQ(draft, full);
}

TEST(TeamDraftTest, ConnectDrawsLinesByTheBoardRulesAndChangesNothingItCannotDraw)
{
    const TeamDraft base = draftOf({ draftMember(u"a"_s), draftMember(u"b"_s) });
    struct Case
    {
        const char *what;
        QList<BoardEdge> before;
        QString from;
        QString to;
        QList<BoardEdge> after;
    };
    // New lines go at the end, the asked direction first. A line already there is not drawn twice
    // and, in the third case, its missing reverse is not added either.
    const QList<Case> cases {
        { "a new pair gets both lines", {}, u"a"_s, u"b"_s, { draftLine(u"a"_s, u"b"_s), draftLine(u"b"_s, u"a"_s) } },
        { "the missing direction is added", { draftLine(u"b"_s, u"a"_s) }, u"a"_s, u"b"_s,
            { draftLine(u"b"_s, u"a"_s), draftLine(u"a"_s, u"b"_s) } },
        { "a line drawn again", { draftLine(u"a"_s, u"b"_s) }, u"a"_s, u"b"_s, { draftLine(u"a"_s, u"b"_s) } },
        { "to itself", {}, u"a"_s, u"a"_s, {} },
        { "to no member", {}, u"a"_s, u"z"_s, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TeamDraft draft = base;
        draft.team.edges = c.before;
        draft.connect(c.from, c.to);
        EXPECT_EQ(draft.team.edges, c.after);
    }
}

TEST(TeamDraftTest, ConnectKeepsTheTeamAtAHundredLines)
{
    QList<TeamNode> nodes { draftMember(u"x"_s), draftMember(u"y"_s), draftMember(u"z"_s) };
    QList<BoardEdge> lines;
    // These nodes pass 24 because they skip add: 3 and 98 make 101 members. Only the number of
    // lines matters here.
    for (int i = 0; i < 98; ++i) {
        const QString key = u"n"_s + QString::number(i);
        nodes.append(draftMember(key));
        lines.append(draftLine(u"x"_s, key));
    }
    lines.append(draftLine(u"y"_s, u"x"_s));
    ASSERT_EQ(lines.size(), 99);
    TeamDraft draft = draftOf(nodes, lines);

    // A new pair would make 101 lines.
    draft.connect(u"y"_s, u"z"_s);
    EXPECT_EQ(draft.team.edges, lines);
    // The reverse of an existing line makes exactly 100.
    draft.connect(u"x"_s, u"y"_s);
    EXPECT_EQ(draft.team.edges.size(), 100);
    EXPECT_EQ(draft.team.edges.last(), draftLine(u"x"_s, u"y"_s));
}

TEST(TeamDraftTest, SetLeadMarksExactlyTheMemberWithTheKey)
{
    TeamDraft draft = draftOf({ draftMember(u"a"_s, 0, 0, true), draftMember(u"b"_s), draftMember(u"B"_s) });
    draft.setLead(u"b"_s);
    EXPECT_EQ(draft.team.lead()->key, u"b"_s);
    EXPECT_FALSE(draft.team.nodes[0].lead);
    EXPECT_FALSE(draft.team.nodes[2].lead);

    // The old lead is cleared even if no member has the new key, so the team is left without one.
    draft.setLead(u"nobody"_s);
    EXPECT_FALSE(draft.team.lead().has_value());

    TeamDraft empty = draftOf({});
    empty.setLead(u"a"_s);
    EXPECT_EQ(empty, draftOf({}));
}

TEST(TeamDraftTest, RenameTrimsBlanksCutsAtEightyAndIgnoresBlankNamesAndUnknownKeys)
{
    struct Case
    {
        const char *what;
        QString key;
        QString name;
        QString expected;
    };
    // Trimming covers tabs, em spaces and no-break spaces but not line breaks. The limit counts
    // characters as read: 79 letters and an e with a combining accent make 80, although they take
    // 81 code units, and only the final e is cut.
    const QList<Case> cases {
        { "plain", u"a"_s, u"Planner"_s, u"Planner"_s },
        { "blanks of any width go", u"a"_s, u"\t\u2003Planner \u00a0"_s, u"Planner"_s },
        { "line breaks stay", u"a"_s, u"\nPlanner"_s, u"\nPlanner"_s },
        { "81 characters keep 80", u"a"_s, QString(81, u'w'), QString(80, u'w') },
        { "whole characters are counted", u"a"_s, QString(79, u'w') + u"e\u0301e"_s, QString(79, u'w') + u"e\u0301"_s },
        { "spaces only change nothing", u"a"_s, u"   "_s, u"A"_s },
        { "an unknown key changes nothing", u"z"_s, u"Planner"_s, u"A"_s },
        // Names are not numbered, so two members may share one.
        { "a name taken by another member", u"a"_s, u"B"_s, u"B"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TeamDraft draft = draftOf({ draftMember(u"a"_s), draftMember(u"b"_s) });
        draft.rename(c.key, c.name);
        EXPECT_EQ(draft.team.nodes[0].name, c.expected);
        // The key is not made anew from the name, so lines that point at the member still hold.
        EXPECT_EQ(draft.team.nodes[0].key, u"a"_s);
        EXPECT_EQ(draft.team.nodes[1].name, u"B"_s);
    }
}

TEST(TeamDraftTest, MoveSetsTheFirstMemberWithTheKeyAndNeverWritesAPointThatIsNoNumber)
{
    // Two members share a key to show that only the first one found is moved.
    TeamDraft draft = draftOf({ draftMember(u"a"_s), draftMember(u"a"_s, 5, 5) });
    draft.move(u"a"_s, { 12.5, -3 });
    EXPECT_EQ(draft.team.nodes[0].x, 12.5);
    EXPECT_EQ(draft.team.nodes[0].y, -3);
    EXPECT_EQ(draft.team.nodes[1].x, 5);

    const TeamDraft before = draft;
    draft.move(u"z"_s, { 1, 1 });
    // One bad coordinate refuses the whole point: the good 1 beside it is not written either. NaN
    // is unequal to itself, so a stored one would make the comparison below fail.
    draft.move(u"a"_s, { std::nan(""), 1 });
    draft.move(u"a"_s, { 1, std::numeric_limits<double>::infinity() });
    EXPECT_EQ(draft, before);
}

TEST(TeamDraftTest, RemoveDropsTheMemberAndItsLines)
{
    TeamDraft draft = draftOf({ draftMember(u"a"_s, 0, 0, true), draftMember(u"b"_s), draftMember(u"c"_s) },
        { draftLine(u"a"_s, u"b"_s), draftLine(u"b"_s, u"c"_s), draftLine(u"c"_s, u"a"_s) });
    // a>b and c>a go with a while b>c stays. The lead goes too, and no other member takes it over.
    draft.remove(u"a"_s);
    EXPECT_EQ(draft.team.nodes, (QList<TeamNode> { draftMember(u"b"_s), draftMember(u"c"_s) }));
    EXPECT_EQ(draft.team.edges, (QList<BoardEdge> { draftLine(u"b"_s, u"c"_s) }));
    EXPECT_FALSE(draft.team.lead().has_value());

    const TeamDraft before = draft;
    draft.remove(u"z"_s);
    EXPECT_EQ(draft, before);
}

TEST(TeamDraftTest, FreeSpotTakesTheFirstPlaceClearOfEveryCard)
{
    struct Case
    {
        const char *what;
        QList<TeamNode> nodes;
        // Without an area the search starts at 0, 0; with one it starts at the area's corner,
        // rounded up to tens.
        std::optional<CanvasRect> area;
        int columns;
        CanvasPoint expected;
    };
    // Places run along a row and then down. The step is the card plus the gap, here 230 + 40 = 270
    // across and 98 down. The last card in a row needs no gap after it, so a width of 500 counts
    // as 540 and gives 2 columns. The member at 240 reaches to 470, so it blocks the places at 0
    // and 270 and leaves 540.
    const QList<Case> cases {
        { "no members, no area", {}, std::nullopt, 4, { 0, 0 } },
        { "next to one member", { draftMember(u"a"_s) }, std::nullopt, 4, { 270, 0 } },
        { "the area's edges round up to tens", {}, CanvasRect { 5, -15, 1000, 500 }, 4, { 10, -10 } },
        // One card fits across 230, so the second place is below.
        { "an area 230 wide has one column", { draftMember(u"a"_s) }, CanvasRect { 0, 0, 230, 500 }, 4, { 0, 98 } },
        // floor(540 / 270) = 2 columns: the third place starts a row.
        { "an area 500 wide has two columns", { draftMember(u"a"_s), draftMember(u"b"_s, 270, 0) },
            CanvasRect { 0, 0, 500, 500 }, 4, { 0, 98 } },
        { "a member sitting in a gap still blocks", { draftMember(u"a"_s, 240, 0) }, std::nullopt, 4, { 540, 0 } },
        // Touching the grown rectangle is no overlap.
        { "touching is free", { draftMember(u"a"_s, -250, 0) }, std::nullopt, 4, { 0, 0 } },
        { "a width that is no number searches one column", { draftMember(u"a"_s) },
            CanvasRect { 0, 0, std::numeric_limits<double>::infinity(), 500 }, 4, { 0, 98 } },
        { "no column count searches one column", { draftMember(u"a"_s) }, std::nullopt, 0, { 0, 98 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(draftOf(c.nodes).freeSpot(c.area, TeamCard::size, TeamCard::gap, c.columns), c.expected);
    }
}

TEST(TeamDraftTest, FreeSpotBelowTheLowestMemberWhenEveryRowIsTaken)
{
    // With no room between rows every row is the first one, which the member at 0, 5 blocks;
    // the member far to the right is the lowest.
    const TeamDraft draft = draftOf({ draftMember(u"a"_s, 0, 5), draftMember(u"b"_s, 900, 300) });
    // A height of 40 and a gap of -40 make the row step 0, so going down does not get past the
    // member at 0, 5.
    const CanvasSize card { 230, 40 };
    // One column leaves only x = 0. The place below the lowest member is its y plus the height and
    // the gap: 300 + 40 - 40 = 300.
    EXPECT_EQ(draft.freeSpot(std::nullopt, card, -40, 1), (CanvasPoint { 0, 300 }));
    // With no members the first place is free at once, so the search does not have to go below
    // anything.
    EXPECT_EQ(draftOf({}).freeSpot(CanvasRect { 0, 0, 230, 100 }, card, -40, 1), (CanvasPoint { 0, 0 }));
}
