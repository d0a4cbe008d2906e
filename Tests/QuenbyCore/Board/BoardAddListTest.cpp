/*
 * Covers what a board offers when agents are added to it: a limited list of profiles, with a note
 * counting their agents on that board, and the existing agents that sit on no known board. Two
 * builders make the input, and the expected lists reuse elements of that input, so order is
 * checked along with content.
 */
#include "Board/BoardAddList.h"

#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QList<BoardAddList::Profile> addListProfiles(int count)
{
    QList<BoardAddList::Profile> profiles;
    for (int index = 1; index <= count; ++index) {
        const QString number = QString::number(index);
        // Starting with a note lets a test tell a note that was replaced or cleared from one
        // passed through.
        profiles.append({ u"prf-"_s + number, u"Profile "_s + number, u"claude"_s, u"stale note"_s });
    }
    return profiles;
}

PlatformAgent addListAgent(const QString &profile, PlatformAgentState state, std::optional<QString> board)
{
    // The counter is shared by all tests in the process, so ids are unique but depend on the order
    // of calls. Compare agents by list element, not by a literal id.
    static int next = 0;
    return PlatformAgent { .id = u"agt-%1"_s.arg(++next, 12, 10, QLatin1Char('0')),
                           .profileID = profile,
                           .state = state,
                           .board = std::move(board) };
}

} // namespace

TEST(BoardAddListTest, OffersTheFirstProfilesUpToTheLimit)
{
    struct Case
    {
        int limit;
        qsizetype shown;
    };
    // With six profiles, a limit of 10 gives all 6, and -1 gives an empty list just as 0 does.
    const QList<Case> cases {
        { BoardAddList::panelLimit, 4 }, { BoardAddList::emptyLimit, 3 }, { 10, 6 }, { 0, 0 }, { -1, 0 },
    };
    const QList<BoardAddList::Profile> profiles = addListProfiles(6);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        const QList<BoardAddList::Profile> offered = BoardAddList::profiles(profiles, {}, u"brd-000000000001"_s, c.limit);
        ASSERT_EQ(offered.size(), c.shown);
        for (qsizetype index = 0; index < offered.size(); ++index)
            EXPECT_EQ(offered[index].id, profiles[index].id);
    }
}

TEST(BoardAddListTest, NotesCountLiveAgentsOfTheProfileOnThisBoardOnly)
{
    const QString board = u"brd-000000000001"_s;
    // The first two agents both count for prf-1, giving "2 here", as a state known only by its raw
    // text is still live. The terminated agent of prf-2 and the prf-3 agent on another board count
    // for nothing.
    const QList<PlatformAgent> agents {
        addListAgent(u"prf-1"_s, PlatformAgentState::running, board),
        addListAgent(u"prf-1"_s, PlatformAgentState::fromRaw(u"hibernating"_s), board),
        addListAgent(u"prf-2"_s, PlatformAgentState::terminated, board),
        addListAgent(u"prf-3"_s, PlatformAgentState::running, u"brd-000000000002"_s),
    };
    const QList<BoardAddList::Profile> offered = BoardAddList::profiles(addListProfiles(3), agents, board, 4);
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[0], (BoardAddList::Profile { u"prf-1"_s, u"Profile 1"_s, u"claude"_s, u"2 here"_s }));
    // The note the profile came with never survives.
    EXPECT_EQ(offered[1].note, std::nullopt);
    EXPECT_EQ(offered[2].note, std::nullopt);
    EXPECT_EQ(offered[2].runtime, u"claude"_s);
}

TEST(BoardAddListTest, AgentsOnNoKnownBoardCanBeMovedHere)
{
    const QList<PlatformAgent> agents {
        addListAgent(u"prf-1"_s, PlatformAgentState::running, u"brd-000000000001"_s),
        addListAgent(u"prf-1"_s, PlatformAgentState::idle, u"brd-999999999999"_s),
        addListAgent(u"prf-1"_s, PlatformAgentState::idle, std::nullopt),
        addListAgent(u"prf-1"_s, PlatformAgentState::terminated, std::nullopt),
    };
    const QList<PlatformBoard> boards { PlatformBoard(u"brd-000000000001"_s, u"Launch"_s) };
    // agents[1] names a board missing from the list and agents[2] names none, so both qualify;
    // agents[3] has no board either but is terminated.
    EXPECT_EQ(BoardAddList::notOnABoard(agents, boards), (QList<PlatformAgent> { agents[1], agents[2] }));
}

} // namespace quenby
