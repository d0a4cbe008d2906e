/*
 * Checks which team runs can take a message, how one is picked by id, and how the placeholder and
 * the refusal are worded. One list of five runs feeds both the filter test and the lookup test, so
 * the two must agree that just the first and the fifth qualify. The wording tests need no run and
 * compare whole sentences.
 */
#include "Conversation/TeamMessage.h"

#include "Board/TeamRun.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The initialisers are positional, so their order has to follow the members of TeamRun.
TeamRun teamMessageRun(const QString &id, const QString &board, QStringList agents, std::optional<QString> lead)
{
    return TeamRun { id, u"team-1"_s, board, u"Launch Week"_s, std::move(agents), std::nullopt, std::move(lead), std::nullopt };
}

const QString kHere = u"board-here"_s;

const QList<TeamRun> &teamMessageRuns()
{
    // Built on the first call from a test, by which time kHere is initialised; both tests then
    // share it.
    static const QList<TeamRun> runs {
        teamMessageRun(u"trn-000000000001"_s, kHere, { u"agt-a"_s, u"agt-b"_s }, u"agt-a"_s),
        // Another board's run, a run without a lead and one whose lead is not its own.
        teamMessageRun(u"trn-000000000002"_s, u"board-there"_s, { u"agt-c"_s }, u"agt-c"_s),
        teamMessageRun(u"trn-000000000003"_s, kHere, { u"agt-d"_s }, std::nullopt),
        teamMessageRun(u"trn-000000000004"_s, kHere, { u"agt-e"_s }, u"agt-z"_s),
        teamMessageRun(u"trn-000000000005"_s, kHere, { u"agt-f"_s, u"agt-g"_s }, u"agt-g"_s),
    };
    return runs;
}

TEST(TeamMessageTest, OnlyRunsOfThisBoardWithTheirOwnLeadTakeAMessageInTheirOrder)
{
    const QList<TeamRun> kept = TeamMessage::runs(teamMessageRuns(), kHere);
    // Stops the test on a wrong count, since the index reads below need two elements.
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].id, u"trn-000000000001"_s);
    EXPECT_EQ(kept[1].id, u"trn-000000000005"_s);
    EXPECT_TRUE(TeamMessage::runs(teamMessageRuns(), u"board-none"_s).isEmpty());
}

TEST(TeamMessageTest, TheChosenRunIsFoundOnlyAmongThoseThatTakeAMessage)
{
    const struct
    {
        const char *name;
        std::optional<QString> id;
        std::optional<QString> expected;
    } cases[] = {
        { "none chosen", std::nullopt, std::nullopt },
        { "a run that takes one", u"trn-000000000005"_s, u"trn-000000000005"_s },
        { "another board's run", u"trn-000000000002"_s, std::nullopt },
        { "a run without a lead", u"trn-000000000003"_s, std::nullopt },
        { "a lead outside its run", u"trn-000000000004"_s, std::nullopt },
        { "an unknown id", u"trn-0000000000ff"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TeamRun> run = TeamMessage::chosen(teamMessageRuns(), kHere, c.id);
        // Once both sides agree on having a value, a run that was found means c.expected can be
        // dereferenced.
        ASSERT_EQ(run.has_value(), c.expected.has_value());
        if (run) {
            EXPECT_EQ(run->id, *c.expected);
        }
    }
}

TEST(TeamMessageTest, ThePlaceholderNamesTheTeamAndItsLead)
{
    EXPECT_EQ(TeamMessage::placeholder(u"Launch Week"_s, u"Ada"_s), u"Message Launch Week (goes to Ada)"_s);
}

TEST(TeamMessageTest, TheRefusalNamesTheLeadAndAsksForAnotherTry)
{
    EXPECT_EQ(TeamMessage::refused(u"Ada"_s), u"Ada couldn’t take it now. Try again in a moment."_s);
    // An id in place of a name goes into the sentence unchanged.
    EXPECT_EQ(TeamMessage::refused(u"agt-0123456789ab"_s),
        u"agt-0123456789ab couldn’t take it now. Try again in a moment."_s);
}

} // namespace
