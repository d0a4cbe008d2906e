#include "Shell/Chat/Renders/ChatListenWatchdog.h"

#include "Renders/SelfCheckReport.h"
#include "Support/Clock.h"
#include "Support/JSONValue.h"

#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Support/JsonText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;
using namespace std::chrono_literals;

namespace {

JSONValue::Object watchdogMember(const JSONValue::Object &report, const QString &key)
{
    return report.value(key).object().value_or(JSONValue::Object {});
}

SelfCheckReport watchdogResults(std::initializer_list<QString> passed)
{
    SelfCheckReport results(SelfCheckReport::Kind::chat);
    for (const QString &name : passed)
        results.check(name, true);
    results.note(u"opening"_s, u"the box opened"_s);
    return results;
}

// The check's side of a freeze, run in a child process: two phases announced, the second
// blocking the main thread for good; only the watchdog (1 s limit), writing the report and
// ending the process, gets it out, however slow the machine. The moment just before the
// frozen phase began goes to `began`.
[[noreturn]] void watchdogFreezeInChild(const QString &report, const QString &began)
{
    ChatListenWatchdog watchdog(report, ChatListenWatchdog::Timing { 1s, 100ms }, Clock::system());
    watchdog.start();
    SelfCheckReport results(SelfCheckReport::Kind::chat);
    results.check(u"the box opens"_s, true);
    watchdog.begin(u"opening the box"_s, results);
    results.check(u"the box listens"_s, true);
    results.note(u"opening"_s, u"0.2 s"_s);
    const std::shared_ptr<Clock> clock = Clock::system();
    QFile stamp(began);
    if (stamp.open(QIODevice::WriteOnly))
        stamp.write(QByteArray::number(static_cast<qint64>(clock->monotonic().count())));
    stamp.close();
    watchdog.begin(u"hearing a phrase"_s, results);
    // Recorded inside the frozen phase: not in the watchdog's report.
    results.check(u"the phrase is heard"_s, true);
    for (;;)
        std::this_thread::sleep_for(1h);
}

} // namespace

TEST(ChatListenWatchdogTest, APhaseOfExactlyTheLimitIsNoFreezeAndALongerOneReportsTheResultsBeforeIt)
{
    struct Case
    {
        const char *label;
        std::chrono::milliseconds lasted;
        bool frozen;
    };
    const Case cases[] = {
        { "under the limit", 999ms, false },
        { "exactly the limit", 1000ms, false },
        { "over the limit", 1001ms, true },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.label);
        auto clock = std::make_shared<TestClock>();
        ChatListenWatchdog watchdog(u"/nowhere/report.json"_s, ChatListenWatchdog::Timing { 1s, 500ms }, clock);
        clock->advance(5s); // Before this phase: only the phase's own time counts.
        watchdog.begin(u"hearing a phrase"_s, watchdogResults({ u"the box opens"_s }));
        clock->advance(row.lasted);

        const ChatListenWatchdog::Look seen = watchdog.look();

        EXPECT_FALSE(seen.finished);
        ASSERT_EQ(seen.freeze.has_value(), row.frozen);
        if (!row.frozen) {
            EXPECT_TRUE(watchdog.finish());
            continue;
        }
        EXPECT_EQ(seen.freeze->checks(),
            (QMap<QString, bool> { { u"the box opens"_s, true }, { ChatListenWatchdog::freezeCheck(), false } }));
        EXPECT_EQ(seen.freeze->notes().value(u"frozen"_s),
            JSONValue(u"the main thread never came back from: hearing a phrase (over 1 s)"_s));
        EXPECT_EQ(seen.freeze->notes().value(u"opening"_s), JSONValue(u"the box opened"_s));
        EXPECT_FALSE(seen.freeze->passed());
        // The watchdog owns the report now: the check's finish must not write one as well.
        EXPECT_FALSE(watchdog.finish());
        EXPECT_TRUE(watchdog.look().finished);
    }
}

TEST(ChatListenWatchdogTest, TheFrozenNoteNamesThePhaseAndTheLimitInWholeSeconds)
{
    EXPECT_EQ(ChatListenWatchdog::freezeCheck(), u"the app never freezes while the box listens"_s);
    EXPECT_EQ(ChatListenWatchdog::frozenWords(u"hearing a phrase"_s, 12s),
        u"the main thread never came back from: hearing a phrase (over 12 s)"_s);
    EXPECT_EQ(ChatListenWatchdog::frozenWords(u"stopping"_s, 1500ms),
        u"the main thread never came back from: stopping (over 1 s)"_s);
    // Before the first phase is announced the name is empty and the creation counts as begun.
    auto clock = std::make_shared<TestClock>();
    ChatListenWatchdog watchdog(u"/nowhere/report.json"_s, ChatListenWatchdog::Timing { 2s, 500ms }, clock);
    clock->advance(2001ms);
    const ChatListenWatchdog::Look seen = watchdog.look();
    ASSERT_TRUE(seen.freeze.has_value());
    EXPECT_EQ(
        seen.freeze->notes().value(u"frozen"_s), JSONValue(u"the main thread never came back from:  (over 2 s)"_s));
    EXPECT_EQ(seen.freeze->checks().size(), 1);
}

TEST(ChatListenWatchdogTest, ANormalEndStopsTheThreadAndLeavesNeitherKeyInTheCheckReport)
{
    TempDir dir;
    const QString path = dir.filePath(u"listen.json"_s);
    auto clock = std::make_shared<TestClock>();
    ChatListenWatchdog watchdog(path, ChatListenWatchdog::Timing { 1s, 1ms }, clock);
    watchdog.start();
    SelfCheckReport results = watchdogResults({ u"the box opens"_s });
    watchdog.begin(u"opening the box"_s, results);
    clock->advance(900ms);
    results.check(u"the box listens"_s, true);
    watchdog.begin(u"hearing a phrase"_s, results);

    ASSERT_TRUE(watchdog.finish());
    // Long after the end the watchdog has nothing to find (were its thread still looking, it
    // would end this process now).
    clock->advance(10s);
    const ChatListenWatchdog::Look seen = watchdog.look();
    EXPECT_TRUE(seen.finished);
    EXPECT_FALSE(seen.freeze.has_value());
    EXPECT_FALSE(QFileInfo::exists(path));

    EXPECT_TRUE(results.write(path));
    const JSONValue::Object report = test::jsonFileObject(path);
    EXPECT_EQ(report.value(u"ok"_s), JSONValue(true));
    EXPECT_FALSE(watchdogMember(report, u"checks"_s).contains(ChatListenWatchdog::freezeCheck()));
    EXPECT_FALSE(watchdogMember(report, u"notes"_s).contains(u"frozen"_s));
}

TEST(ChatListenWatchdogTest, AFrozenMainThreadGetsItsReportWrittenAndTheProcessEndedWithOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from its start: the parent's folder reaches it through
    // the environment, so both read and write the same files.
    const char *const shared = "LARKWELL_WATCHDOG_TEST_FOLDER";
    std::optional<TempDir> own;
    ScopedEnvironment environment;
    QString folder = qEnvironmentVariable(shared);
    if (folder.isEmpty()) {
        own.emplace();
        folder = own->path();
        environment.set(shared, QFile::encodeName(folder));
    }
    const QString path = QDir(folder).filePath(u"listen.json"_s);
    const QString began = QDir(folder).filePath(u"began"_s);

    EXPECT_EXIT(watchdogFreezeInChild(path, began), ::testing::ExitedWithCode(1), "");

    const auto ended = Clock::system()->monotonic();
    QFile stamp(began);
    ASSERT_TRUE(stamp.open(QIODevice::ReadOnly));
    const std::chrono::nanoseconds start(stamp.readAll().toLongLong());
    // Ended by the watchdog (status 1), the only way out of the block; never before the phase
    // had lasted its limit. How soon past it the first look falls is read on a test clock above.
    EXPECT_GE(ended - start, 1s);
    const JSONValue::Object report = test::jsonFileObject(path);
    EXPECT_EQ(report.value(u"ok"_s), JSONValue(false));
    EXPECT_EQ(watchdogMember(report, u"checks"_s),
        (JSONValue::Object { { u"the box opens"_s, JSONValue(true) }, { u"the box listens"_s, JSONValue(true) },
            { ChatListenWatchdog::freezeCheck(), JSONValue(false) } }));
    const JSONValue::Object notes = watchdogMember(report, u"notes"_s);
    EXPECT_EQ(notes.value(u"opening"_s), JSONValue(u"0.2 s"_s));
    const QString frozen = notes.value(u"frozen"_s).string().value_or(QString());
    EXPECT_TRUE(frozen.endsWith(u"(over 1 s)"_s)) << qPrintable(frozen);
    EXPECT_EQ(frozen, u"the main thread never came back from: hearing a phrase (over 1 s)"_s);
}
