#include "Shell/Board/BoardOpenings.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QStringList openingsAgents(int count)
{
    QStringList agents;
    for (int n = 0; n < count; ++n)
        agents.append(QStringLiteral("agt-%1").arg(n, 12, 10, QLatin1Char('0')));
    return agents;
}

// Counts what the board opens: each call is opened at once, within one turn.
struct CountingOpens
{
    QList<QStringList> calls;
    QStringList opened;

    BoardOpenings::Services services(std::function<QStringList(QStringList)> order = {})
    {
        return { .open =
                     [this](const QStringList &agents) {
                         calls.append(agents);
                         opened += agents;
                     },
            .order = std::move(order) };
    }

    [[nodiscard]] qsizetype largest() const
    {
        qsizetype most = 0;
        for (const QStringList &call : calls)
            most = std::max(most, call.size());
        return most;
    }
};

// Runs turns of the event loop until nothing waits, or `turns` ran.
int drain(const BoardOpenings &openings, int turns)
{
    int ran = 0;
    while (openings.waiting() > 0 && ran < turns) {
        QApplication::processEvents();
        ++ran;
    }
    return ran;
}

} // namespace

TEST(BoardOpeningsTest, TwentyThousandAgentsOpenAFewATurnTheCardsInViewFirstEachOnce)
{
    const QStringList agents = openingsAgents(20000);
    // The page's order: the last 40 are the cards in view.
    const QSet<QString> inView(agents.cend() - 40, agents.cend());
    CountingOpens opens;
    BoardOpenings openings(opens.services([&inView](QStringList list) {
        std::stable_partition(list.begin(), list.end(), [&inView](const QString &agent) { return inView.contains(agent); });
        return list;
    }));
    int changes = 0;
    QObject::connect(&openings, &BoardOpenings::changed, &openings, [&changes] { ++changes; });

    openings.hold(agents);
    // Held again in the same turn, as each change of the agents holds them: no more open.
    openings.hold(agents);
    ASSERT_EQ(opens.calls.size(), 1) << "the first ones open at once";
    EXPECT_EQ(opens.opened.size(), BoardOpenings::atOnce);
    EXPECT_EQ(openings.waiting(), 20000 - BoardOpenings::atOnce);
    for (const QString &agent : std::as_const(opens.opened))
        EXPECT_TRUE(inView.contains(agent)) << "cards in view open first";
    EXPECT_EQ(changes, 1);

    // The next turn opens the rest of the cards in view, then the others, a few a turn.
    QApplication::processEvents();
    ASSERT_GE(opens.opened.size(), 40);
    for (qsizetype n = 0; n < 40; ++n)
        EXPECT_TRUE(inView.contains(opens.opened.at(n)));

    drain(openings, 2000);
    EXPECT_EQ(openings.waiting(), 0);
    EXPECT_LE(opens.largest(), BoardOpenings::atOnce);
    EXPECT_EQ(opens.opened.size(), 20000);
    const QSet<QString> unique(opens.opened.cbegin(), opens.opened.cend());
    EXPECT_EQ(unique.size(), 20000) << "each opens once";

    // Held again with the same agents, none opens again.
    const qsizetype calls = opens.calls.size();
    openings.hold(agents);
    QApplication::processEvents();
    EXPECT_EQ(opens.calls.size(), calls);
}

TEST(BoardOpeningsTest, AgentsLeavingAreForgottenAndTheViewMovingReordersTheWaiting)
{
    const QStringList agents = openingsAgents(200);
    QSet<QString> inView;
    CountingOpens opens;
    BoardOpenings openings(opens.services([&inView](QStringList list) {
        std::stable_partition(list.begin(), list.end(), [&inView](const QString &agent) { return inView.contains(agent); });
        return list;
    }));
    openings.hold(agents);
    ASSERT_EQ(opens.opened, agents.first(BoardOpenings::atOnce)) << "in the order held while none is in view";

    // The view moves to the last agents' cards: they open next.
    inView = QSet<QString>(agents.cend() - 5, agents.cend());
    openings.reorder();
    QApplication::processEvents();
    ASSERT_EQ(opens.calls.size(), 2);
    EXPECT_EQ(opens.calls.at(1).first(5), agents.last(5));

    // Those left are no longer opened or waiting; held again, they open afresh.
    const QStringList kept = agents.first(10);
    openings.hold(kept);
    EXPECT_EQ(openings.waiting(), 0);
    EXPECT_EQ(openings.opened().size(), 10);
    EXPECT_FALSE(openings.opened(agents.last()));
    const qsizetype before = opens.opened.size();
    openings.hold(agents.first(11));
    QApplication::processEvents();
    EXPECT_EQ(opens.opened.size(), before + 1);
    EXPECT_EQ(opens.opened.last(), agents.at(10));
}

TEST(BoardOpeningsTest, TheBoardSaysHowManyWait)
{
    const struct
    {
        qsizetype waiting;
        std::optional<QString> words;
    } rows[] = {
        { 0, std::nullopt },
        { 1, u"Connecting to 1 more agent…"_s },
        { 2, u"Connecting to 2 more agents…"_s },
        { 19968, u"Connecting to 19,968 more agents…"_s },
    };
    for (const auto &row : rows)
        EXPECT_EQ(BoardOpenings::words(row.waiting), row.words) << row.waiting;
}
