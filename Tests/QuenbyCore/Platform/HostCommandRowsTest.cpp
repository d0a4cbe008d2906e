/*
 * Holds HostCommandRows, which updates its rows as records and names change, to the answer of
 * HostCommands::rows, which works the same rows out from the whole list. One test drives both with
 * random changes and compares them after each step; two small ones pin down when a change counts
 * as whole, which ids it names and how records are ordered. Each test calls reset first, and the
 * later calls build on the state it left.
 */
#include "Platform/HostCommandRows.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

HostAccess hostRecord(const QString &agent, bool allowed)
{
    return HostAccess { agent, HostAccess::State(allowed ? u"allowed"_s : u"denied"_s), std::nullopt };
}

QMap<QString, QString> mapOf(const QHash<QString, QString> &names)
{
    QMap<QString, QString> map;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// Agents a0..a39 named from a small set, so names repeat and the order leans on ids; a few
// ids have two records.
struct HostRowsWorld
{
    QList<HostAccess> accesses;
    QHash<QString, QString> names;

    // Draws from the caller's generator, so worlds made one after another differ while a fixed
    // seed repeats the same run.
    explicit HostRowsWorld(QRandomGenerator &random)
    {
        const QStringList words { u"Ann"_s, u"bob"_s, u"Bob"_s, u"cy"_s, u"Émile"_s, u"zed"_s };
        for (int i = 0; i < 40; ++i) {
            const QString id = u"a"_s + QString::number(i);
            // Every fifth id, a4, a9 and so on to a39, stays without a name, so rows of nameless
            // agents are sorted too.
            if (i % 5 != 4)
                names.insert(id, words.at(int(random.bounded(words.size()))));
            accesses.append(hostRecord(id, random.bounded(2) == 0));
        }
        // With its random record at index 3, a3 now has three, the others at 40 and 41, and the
        // list holds 42.
        accesses.append(hostRecord(u"a3"_s, true));
        accesses.append(hostRecord(u"a3"_s, false));
    }
};

TEST(HostCommandRowsTest, ChangesInPlaceGiveTheRowsOfAFullSort)
{
    QRandomGenerator random(91);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        HostRowsWorld world(random);
        HostCommandRows rows;
        rows.reset(world.accesses, world.names);
        ASSERT_EQ(rows.rows(), HostCommands::rows(world.accesses, mapOf(world.names)));
        for (int step = 0; step < 30; ++step) {
            SCOPED_TRACE(step);
            // One to three records change their answer or their agent in their place.
            QSet<QString> touched;
            const int changes = 1 + int(random.bounded(3));
            for (int c = 0; c < changes; ++c) {
                // A reference into the list: records change but its length does not, which the
                // expectation of no whole change rests on. The same record may be drawn twice.
                HostAccess &entry = world.accesses[int(random.bounded(world.accesses.size()))];
                touched.insert(entry.agent);
                if (random.bounded(4) == 0)
                    entry.agent = u"a"_s + QString::number(random.bounded(45));
                else
                    entry.state = HostAccess::State(entry.isAllowed() ? u"asked"_s : u"allowed"_s);
                // Both the old and the new agent count as touched, since a moved record changes
                // the rows of each.
                touched.insert(entry.agent);
            }
            const HostCommandRows::Change change = rows.setAccesses(world.accesses);
            EXPECT_FALSE(change.whole);
            // A subset is enough, because changes can cancel out: a record going from allowed to
            // asked and back leaves nothing to report.
            EXPECT_TRUE(touched.contains(change.ids) || change.ids.isEmpty());
            ASSERT_EQ(rows.rows(), HostCommands::rows(world.accesses, mapOf(world.names)));

            // An agent renamed, joined or gone from the account.
            const QString id = u"a"_s + QString::number(random.bounded(45));
            std::optional<QString> name;
            if (random.bounded(3) != 0)
                name = u"n"_s + QString::number(random.bounded(100));
            if (name)
                world.names.insert(id, *name);
            else
                world.names.remove(id);
            // The id is reported even when no row moves, as when a44 has neither record nor name
            // and its name is removed.
            EXPECT_EQ(rows.rename({ { id, name } }).ids, QSet<QString> { id });
            ASSERT_EQ(rows.rows(), HostCommands::rows(world.accesses, mapOf(world.names)));
        }
    }
}

TEST(HostCommandRowsTest, AnotherLengthOrNoNamesWorkEverythingOutAfresh)
{
    QRandomGenerator random(7);
    HostRowsWorld world(random);
    HostCommandRows rows;
    rows.reset(world.accesses, std::nullopt);
    EXPECT_EQ(rows.rows(), HostCommands::rows(world.accesses, std::nullopt));
    // Without the account's names a rename cannot say which rows it moves.
    EXPECT_TRUE(rows.rename({ { u"a1"_s, u"x"_s } }).whole);

    world.accesses.removeAt(5);
    EXPECT_TRUE(rows.setAccesses(world.accesses).whole);
    // Still compared without names: the rename of a1 above must not have given the rows any.
    EXPECT_EQ(rows.rows(), HostCommands::rows(world.accesses, std::nullopt));

    // A change of nothing a row shows (the time an answer began) moves nothing.
    world.accesses[0].since = QDateTime::fromMSecsSinceEpoch(1000);
    const HostCommandRows::Change none = rows.setAccesses(world.accesses);
    EXPECT_FALSE(none.whole);
    EXPECT_TRUE(none.ids.isEmpty());
}

TEST(HostCommandRowsTest, RecordsOfAnAgentFollowTheirAgent)
{
    HostCommandRows rows;
    QList<HostAccess> accesses { hostRecord(u"a"_s, true), hostRecord(u"b"_s, false), hostRecord(u"a"_s, false) };
    rows.reset(accesses, QHash<QString, QString> { { u"a"_s, u"A"_s }, { u"b"_s, u"B"_s } });
    EXPECT_EQ(rows.recordsOf(u"a"_s), (QList<qsizetype> { 0, 2 }));
    accesses[2].agent = u"b"_s;
    // Record 2 went from a to b, so a lost a row and b gained one, and both are named.
    EXPECT_EQ(rows.setAccesses(accesses).ids, (QSet<QString> { u"a"_s, u"b"_s }));
    EXPECT_EQ(rows.recordsOf(u"a"_s), (QList<qsizetype> { 0 }));
    EXPECT_EQ(rows.recordsOf(u"b"_s), (QList<qsizetype> { 1, 2 }));
    // The allowed record first; the two turned-off ones of b in the list's order.
    EXPECT_EQ(rows.order(), (QList<qsizetype> { 0, 1, 2 }));
    EXPECT_TRUE(rows.before(1, 2));
}

} // namespace
