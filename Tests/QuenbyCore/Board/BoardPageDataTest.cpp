/*
 * Checks the helpers that turn agents, cards, boards and an account plan into what a board page
 * shows. Several choose between sources: the platform's board list comes before what is known
 * locally, and a fixed credits value comes before the plan's. Some are chained: serverBoard's
 * result goes into boardName, and agentsByID builds the hash in which selectedAgents looks up the
 * agent of a card.
 */
#include "Board/BoardPageData.h"

#include "Board/BoardsSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

PlatformAgent pageDataAgent(const QString &id, QString name)
{
    return PlatformAgent { .id = id, .name = std::move(name), .state = PlatformAgentState::running };
}

// Different n give different ids, since n fills the first field of the UUID and the rest is fixed.
BoardCard pageDataCard(uint n, QString kind, QString agent)
{
    return BoardCard { .id = QUuid(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xd1),
        .kind = std::move(kind),
        .agent = std::move(agent),
        .frame = { 0, 0, 400, 240 },
        .extra = {} };
}

const PlatformBoard pageDataLaunch(u"brd-00000000d001"_s, u"Launch"_s);
const PlatformBoard pageDataDocs(u"brd-00000000d002"_s, u"Docs"_s);

} // namespace

TEST(BoardPageDataTest, TheListedBoardsFallBackToWhatTheBoardModelKnows)
{
    struct Case
    {
        const char *name;
        BoardsSupport support;
        QList<PlatformBoard> known;
        std::optional<PlatformBoard> record;
        QList<PlatformBoard> listed;
        std::optional<PlatformBoard> server;
        QString boardName;
    };
    // Same id as the Launch board but another name, so the first row shows that the platform's
    // name wins over the record's.
    const PlatformBoard renamed(pageDataLaunch.id, u"Launch week"_s);
    const QList<Case> cases {
        { "present: the platform's boards, the page's among them", BoardsSupport::present({ pageDataDocs, renamed }),
            { pageDataLaunch }, pageDataLaunch, { pageDataDocs, renamed }, renamed, u"Launch week"_s },
        { "present without the page's board", BoardsSupport::present({ pageDataDocs }), {}, pageDataLaunch,
            { pageDataDocs }, std::nullopt, u"Launch"_s },
        { "unknown with known boards", BoardsSupport::unknown(), { pageDataDocs, pageDataLaunch }, pageDataLaunch,
            { pageDataDocs, pageDataLaunch }, std::nullopt, u"Launch"_s },
        { "absent, nothing known, a record", BoardsSupport::absent(), {}, pageDataLaunch, { pageDataLaunch },
            std::nullopt, u"Launch"_s },
        { "absent, nothing known, no record", BoardsSupport::absent(), {}, std::nullopt, {}, std::nullopt, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up first because boardName takes it: with no server board the name comes from the
        // record, and with neither it is an empty string.
        const std::optional<PlatformBoard> server = BoardPageData::serverBoard(c.support, pageDataLaunch.id);
        EXPECT_EQ(server, c.server);
        EXPECT_EQ(BoardPageData::listedBoards(c.support, c.known, c.record), c.listed);
        EXPECT_EQ(BoardPageData::boardName(server, c.record), c.boardName);
    }
}

TEST(BoardPageDataTest, OfTwoAgentsWithOneIdTheFirstWins)
{
    // The third entry repeats the first id; had it overwritten the first, the hash would still
    // hold two agents, so the name has to be checked as well as the size.
    const QList<PlatformAgent> agents { pageDataAgent(u"agt-000000000001"_s, u"Ada"_s),
        pageDataAgent(u"agt-000000000002"_s, u"Bo"_s), pageDataAgent(u"agt-000000000001"_s, u"Ada again"_s) };
    const QHash<QString, PlatformAgent> byID = BoardPageData::agentsByID(agents);
    EXPECT_EQ(byID.size(), 2);
    EXPECT_EQ(byID.value(u"agt-000000000001"_s).name, u"Ada"_s);
    EXPECT_EQ(byID.value(u"agt-000000000002"_s).name, u"Bo"_s);
    EXPECT_TRUE(BoardPageData::agentsByID({}).isEmpty());
}

TEST(BoardPageDataTest, SelectedAgentsKeepLayoutOrderAndSkipOtherKindsAndUnknownAgents)
{
    const QHash<QString, PlatformAgent> byID
        = BoardPageData::agentsByID({ pageDataAgent(u"agt-000000000001"_s, u"Ada"_s),
            pageDataAgent(u"agt-000000000002"_s, u"Bo"_s), pageDataAgent(u"agt-000000000003"_s, u"Cy"_s) });
    // Card 2 is a note, so it is skipped although its agent is known, and card 3 names an agent
    // missing from the hash. What is left is Cy, then Ada, the order of the cards and not of the
    // agents.
    const QList<BoardCard> selected { pageDataCard(1, u"agent"_s, u"agt-000000000003"_s),
        pageDataCard(2, u"note"_s, u"agt-000000000002"_s), pageDataCard(3, u"agent"_s, u"agt-0000000000ff"_s),
        pageDataCard(4, u"agent"_s, u"agt-000000000001"_s) };
    QStringList names;
    for (const PlatformAgent &agent : BoardPageData::selectedAgents(selected, byID))
        names.append(agent.name);
    EXPECT_EQ(names, (QStringList { u"Cy"_s, u"Ada"_s }));
}

TEST(BoardPageDataTest, TheCreditsLineTakesEachFixedValueAndThePlanForTheRest)
{
    const QDateTime now = QDateTime::fromString(u"2026-03-02T10:00:00Z"_s, Qt::ISODate);
    const QDateTime planRenews = QDateTime::fromString(u"2026-03-20T00:00:00Z"_s, Qt::ISODate);
    const QDateTime fixedRenews = QDateTime::fromString(u"2026-04-01T00:00:00Z"_s, Qt::ISODate);
    AccountPlan plan;
    plan.plan = u"pro"_s;
    plan.credits = AccountPlan::Credits { .left = 0.05, .renewsAt = planRenews, .kind = u"monthly"_s };
    const QTimeZone utc = QTimeZone::utc();
    const CreditsMeter meter = CreditsMeter::of(plan, now, utc);
    ASSERT_EQ(meter.renews, planRenews);
    // Were the plan's own state plenty, the row that fixes plenty would pass even if the fixed
    // value were ignored.
    ASSERT_NE(meter.state, CreditsMeter::State::plenty);

    struct Case
    {
        const char *name;
        std::optional<AccountPlan> plan;
        std::optional<CreditsMeter::State> credits;
        std::optional<QDateTime> renews;
        BoardPageData::CreditsLine line;
    };
    // State and renewal are chosen separately: fixing plenty leaves the plan's renewal, and a
    // fixed renewal shows even where the state is unknown for want of a plan.
    const QList<Case> cases {
        { "nothing fixed: the plan's meter", plan, std::nullopt, std::nullopt, { meter.state, planRenews } },
        { "credits fixed, renewal from the plan", plan, CreditsMeter::State::plenty, std::nullopt,
            { CreditsMeter::State::plenty, planRenews } },
        { "both fixed", plan, CreditsMeter::State::out, fixedRenews, { CreditsMeter::State::out, fixedRenews } },
        { "no plan: unknown, no renewal", std::nullopt, std::nullopt, std::nullopt,
            { CreditsMeter::State::unknown, std::nullopt } },
        { "no plan, renewal fixed", std::nullopt, std::nullopt, fixedRenews,
            { CreditsMeter::State::unknown, fixedRenews } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardPageData::creditsLine(c.plan, now, utc, c.credits, c.renews), c.line);
    }
}

} // namespace quenby
