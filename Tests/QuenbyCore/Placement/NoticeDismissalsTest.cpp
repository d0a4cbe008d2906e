/*
 * Exercises a record of dismissal times kept per agent: a map from agent id to a list of seconds
 * since the epoch, held as doubles. Dismissing a time updates the list, dismissed() turns it back
 * into a set of QDateTime, and save and load carry the whole map through a defaults store as JSON.
 * Lists grown by dismiss are sorted, free of duplicates and capped at twenty, while lists read
 * from stored JSON keep their stored order and lose whatever cannot be a time.
 */
#include "Placement/NoticeDismissals.h"

#include "Support/MemoryDefaultsStore.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

const QString dismissingAgent = u"agt-000000000001"_s;

QDateTime dismissalSecond(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

TEST(NoticeDismissalsTest, DismissKeepsEachTimeOnceAndTheTwentyLatest)
{
    NoticeDismissals dismissals;
    // The times go in out of order and repeated, 300, 100, 300, so the expected list 100, 300
    // shows both the sorting and the duplicate check.
    dismissals.dismiss(dismissingAgent, dismissalSecond(300));
    dismissals.dismiss(dismissingAgent, dismissalSecond(100));
    dismissals.dismiss(dismissingAgent, dismissalSecond(300));
    // The same moment read with an offset is the same time.
    dismissals.dismiss(dismissingAgent, dismissalSecond(100).toOffsetFromUtc(3600));
    EXPECT_EQ(dismissals.times.value(dismissingAgent), (QList<double> { 100, 300 }));
    EXPECT_EQ(dismissals.dismissed(dismissingAgent), (QSet<QDateTime> { dismissalSecond(100), dismissalSecond(300) }));

    // With 100 and 300 already there, these 21 times make 23 in all. The cap drops the smallest
    // three, 100, 300 and 1001, and leaves 1002 to 1021.
    for (qint64 second = 1001; second <= 1021; ++second)
        dismissals.dismiss(dismissingAgent, dismissalSecond(second));
    const QList<double> kept = dismissals.times.value(dismissingAgent);
    ASSERT_EQ(kept.size(), 20);
    EXPECT_EQ(kept.first(), 1002);
    EXPECT_EQ(kept.last(), 1021);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));

    // An earlier time than all twenty drops straight out again.
    dismissals.dismiss(dismissingAgent, dismissalSecond(5));
    EXPECT_EQ(dismissals.times.value(dismissingAgent), kept);

    // An invalid QDateTime must not leave even an empty entry behind for its agent, which is why
    // the map is asked for the key and not just for its times.
    dismissals.dismiss(u"agt-000000000002"_s, QDateTime());
    EXPECT_FALSE(dismissals.times.contains(u"agt-000000000002"_s));
    EXPECT_TRUE(dismissals.dismissed(u"agt-000000000003"_s).isEmpty());
}

TEST(NoticeDismissalsTest, MillisecondsSurviveTheRoundTrip)
{
    const QDateTime at = QDateTime::fromString(u"2024-05-01T10:00:00.250Z"_s, Qt::ISODate);
    NoticeDismissals dismissals;
    dismissals.dismiss(dismissingAgent, at);
    // Comparing doubles for equality is sound here because a quarter of a second has an exact
    // binary form.
    EXPECT_EQ(dismissals.times.value(dismissingAgent), (QList<double> { 1714557600.25 }));
    EXPECT_TRUE(dismissals.dismissed(dismissingAgent).contains(at));
    // The whole second just before must not count as dismissed, so rounding to seconds anywhere on
    // the way would fail here.
    EXPECT_FALSE(dismissals.dismissed(dismissingAgent).contains(at.addMSecs(-250)));
}

TEST(NoticeDismissalsTest, ReadsWhatFitsOfAStoredValue)
{
    struct Case
    {
        const char *name;
        QByteArray plist;
        QMap<QString, QList<double>> times;
    };
    // Bad elements are dropped one by one and the rest of the list survives: ["x",3] gives 3. An
    // agent left with no usable number gets no entry at all, and a root that is not an object
    // gives an empty map.
    const std::vector<Case> cases {
        { "numbers in stored order", R"({"agt-a":[30,10.5,20]})", { { u"agt-a"_s, { 30, 10.5, 20 } } } },
        { "a text among numbers", R"({"agt-a":["x",3]})", { { u"agt-a"_s, { 3 } } } },
        { "an empty array", R"({"agt-a":[],"agt-b":[1]})", { { u"agt-b"_s, { 1 } } } },
        { "a text instead of an array", R"({"agt-a":"1","agt-b":[2]})", { { u"agt-b"_s, { 2 } } } },
        { "only texts and nulls", R"({"agt-a":["1",null,true]})", {} },
        { "a number too large to be a time", R"({"agt-a":[1e300,-1e300,4]})", { { u"agt-a"_s, { 4 } } } },
        { "an array", R"([[1]])", {} },
        { "a number", R"(5)", {} },
        { "a text", R"("agt-a")", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoticeDismissals::fromPlist(JSONValue::fromJSON(c.plist)).times, c.times);
    }
    EXPECT_TRUE(NoticeDismissals::fromPlist(std::nullopt).times.isEmpty());
    EXPECT_EQ(NoticeDismissals::fromPlist(JSONValue::fromJSON(R"({"agt-a":["x",3]})")).dismissed(u"agt-a"_s),
        QSet<QDateTime> { dismissalSecond(3) });
}

TEST(NoticeDismissalsTest, StoredUnderItsKeyAndReadBack)
{
    MemoryDefaultsStore defaults;
    EXPECT_EQ(NoticeDismissals::load(defaults), NoticeDismissals());

    NoticeDismissals dismissals;
    // The later time is dismissed first, so the stored array [100,200] below also shows that the
    // sorted list is what gets written.
    dismissals.dismiss(dismissingAgent, dismissalSecond(200));
    dismissals.dismiss(dismissingAgent, dismissalSecond(100));
    dismissals.dismiss(u"agt-000000000002"_s, dismissalSecond(50));
    EXPECT_TRUE(dismissals.save(defaults));

    // The dismissals of both agents share one key. Changing its name would make load miss what was
    // saved under it.
    EXPECT_EQ(defaults.keys(), QStringList { u"PlatformNoticeDismissals"_s });
    EXPECT_EQ(defaults.value(u"PlatformNoticeDismissals"_s),
        JSONValue::fromJSON(R"({"agt-000000000001":[100,200],"agt-000000000002":[50]})"));
    const NoticeDismissals read = NoticeDismissals::load(defaults);
    EXPECT_EQ(read, dismissals);
    EXPECT_EQ(read.dismissed(dismissingAgent), (QSet<QDateTime> { dismissalSecond(100), dismissalSecond(200) }));

    // A value of another type under the key is no dismissals.
    for (const QByteArray &stored : { QByteArray(R"("agt-000000000001")"), QByteArray("[100]"), QByteArray("true") }) {
        SCOPED_TRACE(stored.toStdString());
        defaults.plant(u"PlatformNoticeDismissals"_s, JSONValue::fromJSON(stored));
        EXPECT_EQ(NoticeDismissals::load(defaults), NoticeDismissals());
    }

    // A store that turns the change down says so.
    defaults.setRefuseChanges(true);
    EXPECT_FALSE(dismissals.save(defaults));
}

} // namespace
