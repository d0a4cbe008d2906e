/*
 * Drives ThisMacModel against fakes and checks what it publishes, what it asks for and how long it
 * pauses. ThisMacRig holds a fake daemon, platform, login item, host, clock and sleep, and a test
 * builds the model from them. A refresh asks the daemon for its status and the platform for its
 * devices; the tests read the outcome from the model and count requests in the fakes' logs. The
 * polling tests start a loop and let virtual time run, while the refresh tests run single
 * refreshes and advance the clock between them. Models built without services are seeded ones,
 * filled by the caller.
 */
#include "Shell/Models/ThisMacModel.h"

#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdError.h"
#include "Agentd/ThisDeviceRecord.h"
#include "Cloud/CloudFailure.h"
#include "Support/Failure.h"

#include "Quenby/Shell/Models/ThisMacRig.h"
#include "Support/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

using ModelPhase = ThisMacStatus::Phase;

// Each row throws for real, so words() and code() get the failure as a std::exception reference
// and must tell its kind at run time. Where the expected sentence is computed from the failure's
// own class, the row shows that words() passes that text through; the literal sentences pin the
// wording.
TEST(ThisMacModelTest, WordsAndCodesReadEachFailureByItsKind)
{
    struct Case
    {
        const char *name;
        std::function<void()> raise;
        QString sentence;
        std::optional<QString> code;
    };
    const QList<Case> cases {
        { "daemon failure reads as the shared sentence of its code", [] { throw AgentdError(u"agentd_unreachable"_s); },
            CloudFailure(u"agentd_unreachable"_s, std::nullopt).userText(), u"agentd_unreachable"_s },
        { "a replaced daemon has a sentence of its own", [] { throw AgentdError(u"agentd_replaced"_s); },
            u"Larkwell's agent service was updated while it ran, so Larkwell sent the old one nothing. Restart it to finish the update."_s,
            u"agentd_replaced"_s },
        { "platform failure", [] { throw CloudFailure(u"sign_in_required"_s, std::nullopt); },
            u"Sign in to Larkwell to use your agents."_s, u"sign_in_required"_s },
        { "credential failure", [] { throw AgentdCredentialFailure(u"keychain_item_missing"_s); },
            AgentdCredentialFailure(u"keychain_item_missing"_s).errorDescription(), u"keychain_item_missing"_s },
        { "anything else gives its own text and no code", [] { throw std::runtime_error("disk on fire"); },
            Failure::sentenceOf(std::runtime_error("disk on fire")), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            // FAIL() returns from the test, so a row that throws nothing stops here and the rows
            // after it do not run.
            FAIL() << "nothing was thrown";
        } catch (const std::exception &failure) {
            EXPECT_EQ(ThisMacModel::words(failure), c.sentence);
            // Several expected sentences come from the same classes that words() reads, so both
            // sides could be empty and still be equal; this check rules that out.
            EXPECT_FALSE(ThisMacModel::words(failure).isEmpty());
            EXPECT_EQ(ThisMacModel::code(failure), c.code);
        }
    }
}

// The record and the current device carry different ids, so each answer shows its source. A record
// counts only when the machine id it was written for is this host's; otherwise storedDevice()
// gives the current device's id, and nothing when there is none either.
TEST(ThisMacModelTest, TheStoredDeviceIsBelievedOnlyOnTheMachineThatStoredIt)
{
    const QString other = u"dev-000000000b02"_s;
    struct Case
    {
        const char *name;
        std::optional<QString> storedFor; // the machine id the record was written for
        bool current; // a current device is shown
        std::optional<QString> expected;
    };
    // Has to equal the machine id the rig's host reports: the first row expects a record written
    // for this id to be believed, and the second differs from it only in that id.
    const QString here = u"0123456789abcdef0123456789abcdef"_s;
    const QList<Case> cases {
        { "kept for this machine", here, true, other },
        { "kept on another machine falls back to the current device", u"fedcba9876543210fedcba9876543210"_s, true,
            ThisMacRig::device },
        { "no record, the current device", std::nullopt, true, ThisMacRig::device },
        { "neither", std::nullopt, false, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThisMacRig rig;
        if (c.storedFor)
            ThisDeviceRecord::write(*rig.defaults, other, c.storedFor);
        ThisMacModel &model = rig.make();
        if (c.current) {
            PlatformDevice shown;
            shown.id = ThisMacRig::device;
            model.setDevice(shown);
        }
        EXPECT_EQ(model.storedDevice(), c.expected);
    }
}

// A host name or processor made of blanks counts as missing: two spaces give "This Computer" and
// one space gives no chip, the same as an empty name and no processor at all.
TEST(ThisMacModelTest, TheHostFactsNameTheComputerItsSystemAndProcessor)
{
    struct Case
    {
        const char *name;
        QString hostName;
        std::optional<QString> processor;
        QString macName;
        std::optional<QString> chip;
    };
    const QList<Case> cases {
        { "named", u"Ada's desk"_s, u"AMD Ryzen 7 7840U"_s, u"Ada's desk"_s, u"AMD Ryzen 7 7840U"_s },
        { "no name, a blank processor", u"  "_s, u" "_s, u"This Computer"_s, std::nullopt },
        { "nothing known", QString(), std::nullopt, u"This Computer"_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThisMacRig rig;
        rig.host->hostName = c.hostName;
        rig.host->processor = c.processor;
        ThisMacModel &model = rig.make();
        EXPECT_EQ(model.macName(), c.macName);
        EXPECT_EQ(model.chip(), c.chip);
        EXPECT_EQ(model.macOS(), u"12"_s);
    }
}

// ---- Polling ------------------------------------------------------------------------------------

TEST(ThisMacModelTest, TheLoopKeepsTwoSecondsWhileAnythingIsUnderWayAndNapsOtherwise)
{
    // Each row brings the rig into one situation, starts the loop and lets 10 virtual seconds
    // pass. The quick field says which rhythm is expected: pauses of 2 s with a pass after each,
    // or naps of 5 s between which nothing is asked.
    struct Case
    {
        const char *name;
        QJsonObject script;
        bool startDaemon;
        std::function<void(ThisMacRig &)> begin;
        bool quick;
    };
    const auto poll = [](ThisMacRig &rig) { rig.model->poll(); };
    // Status is refused as unknown while the other requests follow the ready script, which makes
    // the daemon too old. The last two rows share it: the same phase naps when left alone but
    // keeps the quick rhythm once a set-up has been begun.
    QJsonObject tooOld = ThisMacRig::stateful(
        ThisMacRig::ready(), QJsonObject { { u"status"_s, ThisMacRig::refusing(u"unknown_request"_s) } });
    const QList<Case> cases {
        { "ready and nobody watching", ThisMacRig::stateful(ThisMacRig::ready()), true, poll, false },
        { "a page watches", ThisMacRig::stateful(ThisMacRig::ready()), true,
            [](ThisMacRig &rig) { rig.model->watch(); }, true },
        { "an operation runs", ThisMacRig::stateful(ThisMacRig::ready()), true,
            [poll](ThisMacRig &rig) {
                // Set before the loop starts, so that the first pause is already chosen with the
                // operation under way.
                rig.model->setWorking(ThisMacModel::Working::restarting);
                poll(rig);
            },
            true },
        { "the image is still coming (preparing)",
            ThisMacRig::stateful(jsonObject(R"({"pairing":{"state":"online","device":"dev-000000000a01"},
                "image":{"state":"absent"}})")),
            true, poll, true },
        { "the daemon starts (silent, item enabled)", ThisMacRig::stateful(ThisMacRig::ready()), false, poll, true },
        { "too old is no busy phase", tooOld, true, poll, false },
        { "a set-up waits to be continued", tooOld, true,
            [poll](ThisMacRig &rig) {
                // The set-up runs to its end before the loop starts: registered once, no longer
                // working, and its refresh already showing tooOld. What keeps the loop quick
                // afterwards is therefore the set-up still to be continued and not a running
                // operation.
                rig.model->setUp();
                ASSERT_TRUE(spinFor([&] { return !rig.model->working() && rig.loginItem->count(u"register"_s) == 1; }));
                // The set-up's own refresh stops before pairing: the daemon is too old.
                ASSERT_TRUE(spinFor([&] { return rig.model->status().phase == ModelPhase::tooOld; }));
                poll(rig);
            },
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThisMacRig rig(c.script);
        // Registering a too old daemon again goes by the installed copy, as
        // ADaemonTooOldIsRegisteredAgainOncePerInstalledCopy shows. Naming no copy keeps those
        // attempts and their pauses out of the ones counted here.
        rig.installed.reset();
        rig.listDevice();
        if (c.startDaemon) {
            ASSERT_TRUE(rig.daemon->start());
        }
        rig.make();
        c.begin(rig);
        // Any pause asked for while begin ran is left out by counting from here.
        const qsizetype before = rig.sleep.asked().size();
        rig.runFor(10s);
        const QList<std::chrono::milliseconds> asked = rig.sleep.asked().mid(before);
        ASSERT_FALSE(asked.isEmpty());
        if (c.quick) {
            for (const std::chrono::milliseconds pause : asked)
                EXPECT_EQ(pause, 2s);
            // A pass at 0, 2, ... 10 s.
            EXPECT_GE(rig.deviceLists(), 6);
        } else {
            // One pass at 0 s, then naps of 5 s. Ten seconds hold two of them, far from the six
            // that make up the 30 s between passes, so the device list is read once.
            EXPECT_EQ(asked.front(), 5s);
            EXPECT_EQ(rig.deviceLists(), 1);
        }
    }
}

TEST(ThisMacModelTest, NapsEndAfterThirtySecondsOrAtOnceWhenAPageWatches)
{
    ThisMacRig rig;
    rig.listDevice();
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();
    model.poll();
    // The pass at 0 s is followed by six naps of 5 s, so at 29 s the sixth is still running and
    // the second pass comes at 30 s.
    rig.runFor(29s);
    EXPECT_EQ(rig.deviceLists(), 1);
    rig.runFor(1s);
    EXPECT_EQ(rig.deviceLists(), 2);
    EXPECT_EQ(rig.sleep.asked().mid(0, 6), QList<std::chrono::milliseconds>(6, 5s));

    // Mid-nap at 42 s: the page's watch refreshes without waiting for the nap's end.
    rig.runFor(12s);
    EXPECT_EQ(rig.deviceLists(), 2);
    // The loop is in the nap from 40 to 45 s. Settling lets pending work finish without moving
    // virtual time, as the unchanged 42 s below confirms, so the third list can only come from the
    // watch. Further passes then follow at 44 and 46 s, which makes five.
    model.watch();
    rig.settle();
    EXPECT_EQ(rig.deviceLists(), 3);
    EXPECT_EQ(rig.sleep.now(), 42s);
    rig.runFor(4s);
    EXPECT_EQ(rig.deviceLists(), 5);

    // Unwatched, the loop naps again after the pass under way.
    model.unwatch();
    EXPECT_EQ(model.watchers(), 0);
    // The pause begun at 46 s ends at 48 s with the sixth pass. The next one is due 30 s later, at
    // 78 s, and this run stops at 66 s.
    rig.runFor(20s);
    EXPECT_EQ(rig.deviceLists(), 6);
}

// A sign-in (or out) changes what this computer offers the account: the napping loop passes
// again at once, then naps as before; a wake with no loop starts none.
TEST(ThisMacModelTest, AWakeEndsTheNapsWithAPassAndStartsNoLoop)
{
    ThisMacRig rig;
    rig.listDevice();
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();
    // Before the loop: nothing sleeps, and the loop's first pass below is the only one.
    model.wake();
    EXPECT_EQ(rig.sleep.sleeping(), 0);

    model.poll();
    rig.runFor(12s);
    EXPECT_EQ(rig.deviceLists(), 1);
    model.wake();
    rig.settle();
    EXPECT_EQ(rig.deviceLists(), 2);
    EXPECT_EQ(rig.sleep.now(), 12s);
    // No watcher: the loop takes its naps again, the next pass 30 s after the woken one.
    EXPECT_EQ(model.watchers(), 0);
    // The naps are counted from the woken pass at 12 s: at 41 s it is still too early, and the
    // pass comes at 42 s, not at 30 s as it would without the wake.
    rig.runFor(29s);
    EXPECT_EQ(rig.deviceLists(), 2);
    rig.runFor(1s);
    EXPECT_EQ(rig.deviceLists(), 3);
}

// A sleep may come back before its time (a coarse timer, a suspend): the pause lasts by the
// monotonic clock all the same.
TEST(ThisMacModelTest, ASleepThatComesBackEarlyIsAskedAgainForTheRest)
{
    ThisMacRig rig;
    rig.listDevice();
    ASSERT_TRUE(rig.daemon->start());
    QList<std::chrono::milliseconds> asked;
    ThisMacModel::Services services = rig.services();
    // Each sleep lets only half its time pass, at once.
    services.sleep = [&asked, clock = rig.clock](std::chrono::milliseconds span, std::stop_token) -> QCoro::Task<void> {
        asked.append(span);
        // Half is rounded up so that the rest reaches zero: 2000 ms goes down to 1000, 500, 250,
        // 125, 62 and at last 1 ms, whose half is again 1 ms. Rounded down, that last half would
        // be 0, the clock would stop short of 2 s and the pause would never end.
        clock->advance((span + 1ms) / 2);
        // The outer lambda is no coroutine: it does its work during the call and hands back a task
        // with nothing left to do. The inner one captures nothing, so no coroutine frame refers to
        // the temporary lambda once it is gone.
        return []() -> QCoro::Task<void> { co_return; }();
    };
    rig.model = std::make_unique<ThisMacModel>(std::move(services));
    rig.model->watch();
    ASSERT_TRUE(spinFor([&] { return rig.deviceLists() == 2; }));
    // The loop keeps appending to asked through a reference, so the model is ended before the list
    // is read, and before asked, which is declared after the rig, is destroyed.
    rig.model.reset();
    ASSERT_GE(asked.size(), 3);
    EXPECT_EQ(asked.mid(0, 3), (QList<std::chrono::milliseconds> { 2000ms, 1000ms, 500ms }));
    EXPECT_GE(rig.clock->monotonic(), 2s) << "the second pass came only once 2 s had passed";
    // The first sleep of the next pause would let 1 s pass and bring the clock to 3 s, so this
    // bound shows that the second pass came as soon as the first pause was over.
    EXPECT_LT(rig.clock->monotonic(), 3s);
}

// Given services but no login item, the model still counts its watchers, yet neither poll(),
// watch() nor refresh() sends a request to the daemon or the platform, and the status stays
// hidden.
TEST(ThisMacModelTest, WatchersNeverGoBelowZeroAndWithoutALoginItemNothingRefreshes)
{
    ThisMacRig rig;
    rig.withLoginItem = false;
    rig.listDevice();
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();
    model.unwatch();
    EXPECT_EQ(model.watchers(), 0);
    model.poll();
    model.watch();
    EXPECT_EQ(model.watchers(), 1);
    runTask(model.refresh());
    EXPECT_FALSE(rig.settle(300ms));
    EXPECT_TRUE(rig.daemonLog().isEmpty());
    EXPECT_EQ(rig.platform.requestCount(), 0);
    EXPECT_EQ(model.status(), ThisMacStatus::hidden());
    // One watch against two unwatch calls: the second finds the count at zero and leaves it there.
    // A count of -1 would swallow the next page's watch, since -1 + 1 is 0 watchers.
    model.unwatch();
    model.unwatch();
    EXPECT_EQ(model.watchers(), 0);
}

// The load of the loop, counted on both fakes' logs over virtual minutes: shown, every pass
// reads the devices once and asks the daemon four things; hidden, a pass every 30 s.
TEST(ThisMacModelTest, ThePageShownCostsAPassEveryTwoSecondsAndHiddenOneEveryHalfMinute)
{
    ThisMacRig rig;
    rig.listDevice();
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();
    model.watch();
    rig.runFor(60s);
    const qsizetype shownPlatform = rig.platform.requestCount();
    const qsizetype shownDaemon = rig.daemonLog().size();
    const qsizetype shownPasses = rig.deviceLists();

    model.unwatch();
    // The pause begun at 60 s ends at 62 s with one last pass. Letting it happen before the
    // counters are read keeps it out of the hidden figures: the 300 s that start at 62 s then hold
    // the passes at 92, 122 and so on up to 362 s, ten in all.
    rig.runFor(2s);
    const qsizetype hiddenFromPlatform = rig.platform.requestCount();
    const qsizetype hiddenFromDaemon = rig.daemonLog().size();
    const qsizetype hiddenFromPasses = rig.deviceLists();
    rig.runFor(300s);
    // 300 s are five minutes, so dividing by 5 gives requests per minute; for the daemon that is
    // 40 / 5 = 8.
    const double hiddenPlatform = double(rig.platform.requestCount() - hiddenFromPlatform) / 5;
    const double hiddenDaemon = double(rig.daemonLog().size() - hiddenFromDaemon) / 5;
    const qsizetype hiddenPasses = rig.deviceLists() - hiddenFromPasses;

    std::printf("This Computer load per minute: shown %lld platform + %lld daemon requests (%lld passes); "
                "hidden %.1f platform + %.1f daemon requests\n",
        qlonglong(shownPlatform), qlonglong(shownDaemon), qlonglong(shownPasses), hiddenPlatform, hiddenDaemon);
    // RecordProperty attaches the figures to this test's entry in GoogleTest's XML or JSON report,
    // where they can be compared between runs.
    RecordProperty("shown_platform_per_minute", int(shownPlatform));
    RecordProperty("shown_daemon_per_minute", int(shownDaemon));

    // Shown: a pass at 0, 2, ... 60 s; each one device list and four daemon exchanges, and
    // the device is prepared once for the hour.
    EXPECT_EQ(shownPasses, 31);
    // 31 passes of four exchanges make 124 daemon requests.
    EXPECT_EQ(shownDaemon, 4 * shownPasses);
    // The whole test spans 362 virtual seconds, well within the hour between two preparations, so
    // one request covers both the shown and the hidden stretch.
    EXPECT_EQ(rig.platformCount("POST", u"/prepare"_s), 1);
    // Hidden: one pass per six naps.
    EXPECT_EQ(hiddenPasses, 10);
    EXPECT_EQ(rig.daemonLog().size() - hiddenFromDaemon, 4 * hiddenPasses);
}

// ---- Refresh ------------------------------------------------------------------------------------

TEST(ThisMacModelTest, AnAnsweredRefreshPublishesEverythingAndReadsTheRestOfTheDaemon)
{
    ThisMacRig rig;
    rig.listDevice();
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();
    runTask(model.refresh());

    EXPECT_EQ(model.status().phase, ModelPhase::ready);
    ASSERT_TRUE(model.agentd());
    ASSERT_TRUE(model.device());
    EXPECT_EQ(model.device()->id, ThisMacRig::device);
    // Virtual time stands still during the refresh, so the time of the answer can be compared
    // exactly.
    EXPECT_EQ(model.checkedAt(), rig.clock->now());
    EXPECT_EQ(ThisDeviceRecord::read(*rig.defaults, rig.host->machineID()), ThisMacRig::device);
    ASSERT_EQ(model.grants().size(), 1);
    EXPECT_EQ(model.grants().at(0).path, u"/home/ada/src"_s);
    ASSERT_EQ(model.hostAccess().size(), 1);
    EXPECT_TRUE(model.hostAccess().at(0).isWaiting());
    ASSERT_EQ(model.localItems().size(), 1);
    EXPECT_EQ(model.localItems().at(0).label, u"Claude"_s);
    EXPECT_FALSE(model.failure());

    // The four requests may arrive in another order, so they are sorted before comparing; a fifth
    // or a repeated one would still show.
    QStringList ops = rig.daemonOps();
    ops.sort();
    EXPECT_EQ(ops, (QStringList { u"credentialList"_s, u"folderList"_s, u"hostAccessList"_s, u"status"_s }));
    EXPECT_EQ(rig.deviceLists(), 1);
    // The device is prepared as a follow-up that may still be on its way when refresh() has ended,
    // hence the wait.
    EXPECT_TRUE(spinFor([&] { return rig.platformCount("POST", u"/prepare"_s) == 1; }));
}

// The summary and headline count the account's agents here as the shell counts them, at once
// and without asking the daemon again; with no count they fall back on the daemon's units.
TEST(ThisMacModelTest, TheStatusCountsTheAgentsHereItIsGivenInPlaceOfTheDaemonsUnits)
{
    ThisMacRig rig;
    rig.listDevice();
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();
    runTask(model.refresh());
    ASSERT_EQ(model.status().phase, ModelPhase::ready);
    // The daemon's own wording, kept to show that taking the count away again restores it exactly.
    const QString units = model.status().summary;
    const qsizetype asked = rig.daemonOps().size();

    int changes = 0;
    // Connected before the first count is given: 7 emits statusChanged once, and the same 7 again
    // emits nothing. The number of daemon requests stays what it was after the refresh, so the
    // status is composed anew from what the model already holds.
    QObject::connect(&model, &ThisMacModel::statusChanged, [&changes] { ++changes; });
    model.setAgentsHere(7);
    EXPECT_TRUE(model.status().summary.startsWith(u"Ready · 7 agents"_s)) << model.status().summary.toStdString();
    EXPECT_TRUE(model.status().headline.startsWith(u"Local agents run here. 7 agents"_s))
        << model.status().headline.toStdString();
    EXPECT_EQ(changes, 1);
    model.setAgentsHere(7);
    EXPECT_EQ(changes, 1);
    model.setAgentsHere(std::nullopt);
    EXPECT_EQ(model.status().summary, units);
    EXPECT_EQ(rig.daemonOps().size(), asked);
}

// The daemon does answer in each row, but with a refusal or with a result of the wrong shape, a
// list in place of an object. All three count as too old and not as silent, and agentd() stays
// empty.
TEST(ThisMacModelTest, ADaemonTooOldIsRegisteredAgainOncePerInstalledCopy)
{
    struct Case
    {
        const char *name;
        QJsonObject status;
    };
    const QList<Case> cases {
        { "unknown_request", ThisMacRig::refusing(u"unknown_request"_s) },
        { "agentd_too_old", ThisMacRig::refusing(u"agentd_too_old"_s) },
        { "an answer that is no status", ThisMacRig::replying(R"({"ok":true,"result":[1,2,3]})") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThisMacRig rig(ThisMacRig::stateful(ThisMacRig::ready(), QJsonObject { { u"status"_s, c.status } }));
        rig.listDevice();
        ASSERT_TRUE(rig.daemon->start());
        ThisMacModel &model = rig.make();
        rig.drive(model.refresh());
        EXPECT_EQ(model.status().phase, ModelPhase::tooOld);
        EXPECT_FALSE(model.agentd());
        EXPECT_FALSE(model.working());
        // The fake goes on giving the same answer, so the attempts run out: nine in 180 virtual
        // seconds, which is 20 s for each. Afterwards the model is no longer working.
        EXPECT_EQ(rig.loginItem->count(u"reregister"_s), 9) << "an old daemon that never answers: 180 s of attempts";
        // Neither folders nor anything else is read from a daemon that predates us.
        EXPECT_EQ(rig.daemonCount(u"folderList"_s), 0);

        // The attempts belong to the installed copy. With the same copy, a refresh finds the
        // daemon too old and registers nothing; once the copy is described by another text, nine
        // more attempts follow, 9 + 9 = 18.
        rig.drive(model.refresh());
        EXPECT_EQ(rig.loginItem->count(u"reregister"_s), 9);
        rig.installed = u"8192 2"_s;
        rig.drive(model.refresh());
        EXPECT_EQ(rig.loginItem->count(u"reregister"_s), 18);
    }
}

// A package update puts a new daemon file in place while the old program keeps running.
TEST(ThisMacModelTest, ADaemonAnUpdateReplacedIsRestartedOnceAndThenAnswers)
{
    TempDir installedAt;
    const QString executable = installedAt.filePath(u"agentd"_s);
    const auto install = [&](qint64 secondsSinceEpoch) {
        // QFile::copy() does not overwrite, so the old file has to go first. On a Unix-like system
        // a running daemon keeps the removed file as its program, while the path now leads to a
        // new one.
        QFile::remove(executable);
        ASSERT_TRUE(QFile::copy(FakeAgentd::program(), executable));
        QFile file(executable);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Both installs copy the same bytes, so the size is the same. The modification time, set
        // by hand and 600 s later for the second install, is what tells them apart in
        // installedDaemon below. setFileTime() needs the file to be open.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch), QFileDevice::FileModificationTime));
    };
    install(1'700'000'000);

    ThisMacRig rig;
    rig.listDevice();
    rig.peer = AgentdPeer::Rule::requirement(executable);
    rig.daemon->setExecutable(executable);
    ASSERT_TRUE(rig.daemon->start());
    rig.installed.reset();
    ThisMacModel::Services services = rig.services();
    // Read from disk at each call, so the second install changes the answer without the model
    // being told: the same size, but another time in milliseconds.
    services.installedDaemon = [executable]() -> std::optional<QString> {
        const QFileInfo file(executable);
        return QString::number(file.size()) + u' ' + QString::number(file.lastModified().toMSecsSinceEpoch());
    };
    rig.model = std::make_unique<ThisMacModel>(std::move(services));
    ThisMacModel &model = *rig.model;
    // This hook does the restart that registering again brings about. Without it the program from
    // the first install would keep running, and the refresh after the update could not become
    // ready.
    rig.loginItem->afterReregister = [&] {
        // The service manager starts the daemon anew, from the file installed now.
        rig.daemon->stop();
        ASSERT_TRUE(rig.daemon->start());
    };

    rig.drive(model.refresh());
    EXPECT_EQ(model.status().phase, ModelPhase::ready);

    install(1'700'000'600);
    const std::chrono::milliseconds before = rig.sleep.now();
    rig.drive(model.refresh());
    EXPECT_EQ(rig.loginItem->count(u"reregister"_s), 1);
    // The restart saw the new daemon at its first read, and the refresh after it is ready.
    EXPECT_EQ(rig.sleep.now() - before, 2s);
    EXPECT_EQ(model.status().phase, ModelPhase::ready);
    EXPECT_TRUE(model.agentd());
    EXPECT_FALSE(model.failure()) << "the page never says something else answers";

    // The daemon now runs from the file that is installed, so two more refreshes find nothing to
    // replace and the count stays at one.
    rig.drive(model.refresh());
    rig.drive(model.refresh());
    EXPECT_EQ(rig.loginItem->count(u"reregister"_s), 1);
}

TEST(ThisMacModelTest, ASilentDaemonCountsFromItsFirstSilenceOnlyWhileItsItemIsEnabled)
{
    struct Case
    {
        const char *name;
        LoginItemStatus item;
        ModelPhase first;
        ModelPhase later;
    };
    const QList<Case> cases {
        { "enabled: starting, then not answering", LoginItemStatus::enabled, ModelPhase::starting,
            ModelPhase::notAnswering },
        { "not registered", LoginItemStatus::notRegistered, ModelPhase::notSetUp, ModelPhase::notSetUp },
        { "waiting for approval", LoginItemStatus::requiresApproval, ModelPhase::requiresApproval,
            ModelPhase::requiresApproval },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThisMacRig rig;
        rig.listDevice();
        rig.loginItem->item.state = c.item;
        ThisMacModel &model = rig.make();
        runTask(model.refresh());
        EXPECT_EQ(model.status().phase, c.first);
        // Both steps count from the first silent refresh: at 15 s the phase is unchanged, at 25 s
        // an enabled item reads as not answering. The limit lies between the two and is not pinned
        // more closely. For the other item states the phase follows the item at both times.
        rig.clock->advance(15s);
        runTask(model.refresh());
        EXPECT_EQ(model.status().phase, c.first) << "15 s after the first silence";
        rig.clock->advance(10s);
        runTask(model.refresh());
        EXPECT_EQ(model.status().phase, c.later);
        EXPECT_FALSE(model.agentd());
        // Only an answer sets this time, and none has come yet.
        EXPECT_FALSE(model.checkedAt());
    }

    // The first answer ends the silence: a later one starts counting anew.
    ThisMacRig rig;
    rig.listDevice();
    ThisMacModel &model = rig.make();
    runTask(model.refresh());
    rig.clock->advance(25s);
    ASSERT_TRUE(rig.daemon->start());
    runTask(model.refresh());
    EXPECT_EQ(model.status().phase, ModelPhase::ready);
    const std::optional<QDateTime> answeredAt = model.checkedAt();
    rig.daemon->stop();
    // Counted from the very first silence this would be 30 s and give notAnswering, so starting
    // shows that the count began anew. The clock has also moved on since the answer, so an equal
    // checkedAt below means that the silence did not touch it.
    rig.clock->advance(5s);
    runTask(model.refresh());
    EXPECT_EQ(model.status().phase, ModelPhase::starting);
    EXPECT_EQ(model.checkedAt(), answeredAt);
    // What the daemon last listed stays while it is silent.
    EXPECT_EQ(model.grants().size(), 1);
    EXPECT_EQ(model.hostAccess().size(), 1);
}

TEST(ThisMacModelTest, TheStoredDeviceFollowsOnlyAPairingTheDaemonHolds)
{
    ThisMacRig rig;
    rig.listDevice();
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();
    runTask(model.refresh());
    ASSERT_EQ(ThisDeviceRecord::read(*rig.defaults, rig.host->machineID()), ThisMacRig::device);

    // Silent, the daemon names no device: the kept one is still shown as this computer.
    rig.daemon->stop();
    runTask(model.refresh());
    ASSERT_TRUE(model.device());
    EXPECT_EQ(model.device()->id, ThisMacRig::device);

    // Unpaired, a device id the daemon still mentions is no pairing to remember.
    ThisMacRig other(ThisMacRig::stateful(
        jsonObject(R"({"pairing":{"state":"unpaired","device":"dev-000000000b02"},"image":{"state":"absent"}})")));
    other.listDevice();
    // The record names one device and the unpaired daemon mentions another, so overwriting the
    // record would show in the check below.
    ThisDeviceRecord::write(*other.defaults, ThisMacRig::device, other.host->machineID());
    ASSERT_TRUE(other.daemon->start());
    ThisMacModel &unpaired = other.make();
    runTask(unpaired.refresh());
    EXPECT_EQ(ThisDeviceRecord::read(*other.defaults, other.host->machineID()), ThisMacRig::device);
    // An answer outranks the record here: with a silent daemon the kept device was still shown,
    // but a daemon that answers without a pairing leaves device() empty.
    EXPECT_FALSE(unpaired.device()) << "the daemon answered and holds no device";
}

TEST(ThisMacModelTest, APlatformWithoutDevicesHidesThePageAndANetworkFailureChangesNothing)
{
    struct Step
    {
        const char *name;
        std::optional<FakeResponse> list;
        bool hidden;
        qsizetype devices;
    };
    // The steps of one run share a model, so each builds on the state before it. A 404 with
    // route_not_found or not_deployed hides the page. A closed connection or a 500 leaves it as it
    // was, hidden in the first run and shown in the second. The device list keeps its one entry
    // throughout.
    const QList<QList<Step>> runs {
        {
            { "listed", std::nullopt, false, 1 },
            { "route_not_found", FakeResponse::error(404, u"route_not_found"_s), true, 1 },
            { "then the network fails", FakeResponse::close(), true, 1 },
            { "listed again", std::nullopt, false, 1 },
        },
        {
            { "listed", std::nullopt, false, 1 },
            { "the network fails", FakeResponse::close(), false, 1 },
            { "a server error", FakeResponse::error(500, u"internal"_s), false, 1 },
            { "not_deployed", FakeResponse::error(404, u"not_deployed"_s), true, 1 },
        },
    };
    for (const QList<Step> &run : runs) {
        ThisMacRig rig;
        rig.listDevice();
        ASSERT_TRUE(rig.daemon->start());
        ThisMacModel &model = rig.make();
        for (const Step &step : run) {
            SCOPED_TRACE(step.name);
            // With no response given, the fake goes back to its normal list, which ends a failure
            // forced by an earlier step.
            rig.devices.force(FakeDevicesArea::Route::list, step.list);
            runTask(model.refresh());
            EXPECT_EQ(model.status() == ThisMacStatus::hidden(), step.hidden);
            EXPECT_EQ(model.devices().size(), step.devices);
        }
    }

    // Signed out there is no platform client at all: the page hides, no request goes out.
    ThisMacRig rig;
    rig.listDevice();
    ASSERT_TRUE(rig.daemon->start());
    rig.signedIn = false;
    ThisMacModel &model = rig.make();
    runTask(model.refresh());
    EXPECT_EQ(model.status(), ThisMacStatus::hidden());
    EXPECT_EQ(rig.platform.requestCount(), 0);
}

TEST(ThisMacModelTest, TheFollowUpsAreThrottled)
{
    struct Case
    {
        const char *name;
        QJsonObject script;
        std::function<qsizetype(const ThisMacRig &)> count;
        // Seconds after the first refresh: one that asks nothing new, then one that asks again.
        int quiet;
        int again;
    };
    // One answer line: the reply is written as it stands.
    const QJsonObject refusedStatus
        = ThisMacRig::replying(R"({"ok":true,"result":{)"
                               R"("pairing":{"state":"refused","device":"dev-000000000a01","refused":"unauthorized"},)"
                               R"("image":{"state":"ready","ready":"img-1"}}})");
    // The edges differ and are pinned to the second: a device is prepared again at exactly 3600 s,
    // while the repair at 60 s and the image request at 30 s still hold back and go out one second
    // later. The scripts keep reporting the same need, so it is the throttle that holds a request
    // back.
    const QList<Case> cases {
        { "the device is prepared at most hourly", ThisMacRig::stateful(ThisMacRig::ready()),
            [](const ThisMacRig &rig) { return rig.platformCount("POST", u"/prepare"_s); }, 3599, 3600 },
        { "a refused pairing is repaired at most each minute",
            ThisMacRig::stateful(ThisMacRig::unpaired(), QJsonObject { { u"status"_s, refusedStatus } }),
            [](const ThisMacRig &rig) { return rig.platformCount("POST", u"/rotate"_s); }, 60, 61 },
        { "the image is asked for at most each half minute",
            ThisMacRig::stateful(jsonObject(R"({"pairing":{"state":"online","device":"dev-000000000a01"},
                "image":{"state":"absent"}})"),
                QJsonObject {
                    { u"imageInstall"_s, ThisMacRig::replying(R"({"ok":true,"result":{"state":"waiting"}})") } }),
            [](const ThisMacRig &rig) { return rig.daemonCount(u"imageInstall"_s); }, 30, 31 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThisMacRig rig(c.script);
        rig.listDevice();
        ASSERT_TRUE(rig.daemon->start());
        ThisMacModel &model = rig.make();
        runTask(model.refresh());
        EXPECT_TRUE(spinFor([&] { return c.count(rig) == 1; }));
        rig.clock->advance(std::chrono::seconds(c.quiet));
        runTask(model.refresh());
        EXPECT_EQ(c.count(rig), 1);
        // Both times count from the first refresh, so this step adds only the difference, for
        // example 3600 - 3599 = 1 s.
        rig.clock->advance(std::chrono::seconds(c.again - c.quiet));
        runTask(model.refresh());
        EXPECT_TRUE(spinFor([&] { return c.count(rig) == 2; }));
        EXPECT_FALSE(model.working());
    }
}

TEST(ThisMacModelTest, AdoptingStopsAtTheFirstRefusalAndAlwaysListsAgain)
{
    ThisMacRig rig;
    rig.listDevice();
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel &model = rig.make();

    // With no items given there is nothing to adopt: the offer is withdrawn and the credentials
    // are listed once. That listing also fills localItems(), from which the second half takes its
    // valid item, as no refresh has run before.
    model.setAdoptOffered(true);
    runTask(model.adoptSavedCredentials({}));
    EXPECT_FALSE(model.adoptOffered());
    EXPECT_EQ(model.localItems().size(), 1);
    EXPECT_EQ(rig.daemonCount(u"credentialList"_s), 1);

    model.setAdoptOffered(true);
    // The unknown item goes first. Its refusal ends the run, so the valid one is not sent and the
    // daemon counts a single credentialAdopt. The offer stays open, and the second credentialList
    // shows that the list is read again after a failure too.
    AgentdCredentialItem missing;
    missing.item = u"kc-00000000000000ff"_s;
    AgentdCredentialItem kept = model.localItems().at(0);
    runTask(model.adoptSavedCredentials({ missing, kept }));
    EXPECT_TRUE(model.adoptOffered());
    EXPECT_EQ(model.failure(), AgentdCredentialFailure(u"keychain_item_missing"_s).errorDescription());
    EXPECT_FALSE(model.working());
    EXPECT_EQ(rig.daemonCount(u"credentialAdopt"_s), 1);
    EXPECT_EQ(rig.daemonCount(u"credentialList"_s), 2);
}

// Name and path follow from the id, so two grants with one id can differ only in bytes: the same
// folder with another size. Another id makes another folder.
FolderGrant modelGrant(const QString &id, qint64 bytes)
{
    FolderGrant grant;
    grant.id = id;
    grant.name = id;
    grant.path = u"/home/ann/"_s + id;
    grant.bytes = bytes;
    return grant;
}

// One grant changing is taken in its place and announced by its place alone; a change of which
// folders are granted or of their order moves the shape and the index with it.
TEST(ThisMacModelTest, OneGrantIsTakenInItsPlaceAndTheIndexFollowsTheShape)
{
    const QString a = u"fld-00000000000a"_s, b = u"fld-00000000000b"_s, c = u"fld-00000000000c"_s,
                  d = u"fld-00000000000d"_s;
    struct Case
    {
        const char *name;
        std::function<void(ThisMacModel &)> change;
        QList<FolderGrant> after;
        // The places grantChanged is emitted for, in order; a change that moves the shape
        // announces none.
        QList<qsizetype> announced;
        // Whether grantsShape() gives another value than before. It follows the ids and their
        // order, not the sizes.
        bool reshaped;
        // How often changed is emitted: once for a refresh even when two sizes differ, and not at
        // all when nothing does.
        int changes;
    };
    // Folder a is granted twice, at places 0 and 3, with sizes 1 and 4. This tells a change made
    // by place from one made by id, and gives the index a repeated id of which only the first
    // place counts.
    const QList<FolderGrant> start { modelGrant(a, 1), modelGrant(b, 2), modelGrant(c, 3), modelGrant(a, 4) };
    const QList<Case> cases {
        { "one size by its place", [&](ThisMacModel &m) { m.setGrant(1, modelGrant(b, 20)); },
            { modelGrant(a, 1), modelGrant(b, 20), modelGrant(c, 3), modelGrant(a, 4) }, { 1 }, false, 1 },
        { "the second grant of a repeated id", [&](ThisMacModel &m) { m.setGrant(3, modelGrant(a, 40)); },
            { modelGrant(a, 1), modelGrant(b, 2), modelGrant(c, 3), modelGrant(a, 40) }, { 3 }, false, 1 },
        { "the same grant again", [&](ThisMacModel &m) { m.setGrant(2, modelGrant(c, 3)); }, start, {}, false, 0 },
        { "no such place", [&](ThisMacModel &m) { m.setGrant(4, modelGrant(d, 5)); }, start, {}, false, 0 },
        { "another folder in a place", [&](ThisMacModel &m) { m.setGrant(2, modelGrant(d, 5)); },
            { modelGrant(a, 1), modelGrant(b, 2), modelGrant(d, 5), modelGrant(a, 4) }, {}, true, 1 },
        { "a refresh with two sizes changed",
            [&](ThisMacModel &m) {
                // Sizes go from 1 to 10 and from 3 to 30 while the ids stay put, so places 0 and 2
                // are announced one by one under a single changed.
                m.setGrants({ modelGrant(a, 10), modelGrant(b, 2), modelGrant(c, 30), modelGrant(a, 4) });
            },
            { modelGrant(a, 10), modelGrant(b, 2), modelGrant(c, 30), modelGrant(a, 4) }, { 0, 2 }, false, 1 },
        { "a refresh of the same list, read again",
            [&](ThisMacModel &m) {
                m.setGrants({ modelGrant(a, 1), modelGrant(b, 2), modelGrant(c, 3), modelGrant(a, 4) });
            },
            start, {}, false, 0 },
        { "a refresh in another order",
            [&](ThisMacModel &m) {
                m.setGrants({ modelGrant(c, 3), modelGrant(a, 1), modelGrant(b, 2), modelGrant(a, 4) });
            },
            { modelGrant(c, 3), modelGrant(a, 1), modelGrant(b, 2), modelGrant(a, 4) }, {}, true, 1 },
        { "a refresh with one folder fewer",
            [&](ThisMacModel &m) {
                // The first a is dropped, so the first place of that id moves from 0 to 2, while b
                // and c each move up by one.
                m.setGrants({ modelGrant(b, 2), modelGrant(c, 3), modelGrant(a, 4) });
            },
            { modelGrant(b, 2), modelGrant(c, 3), modelGrant(a, 4) }, {}, true, 1 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ThisMacModel model;
        // Set before the signals are connected, so the starting list adds nothing to the counts.
        model.setGrants(start);
        const quint64 shape = model.grantsShape();
        QList<qsizetype> announced;
        int changes = 0;
        QObject::connect(&model, &ThisMacModel::grantChanged, [&](qsizetype place) { announced.append(place); });
        QObject::connect(&model, &ThisMacModel::changed, [&] { ++changes; });
        row.change(model);
        EXPECT_EQ(model.grants(), row.after);
        EXPECT_EQ(announced, row.announced);
        EXPECT_EQ(model.grantsShape() != shape, row.reshaped);
        EXPECT_EQ(changes, row.changes);
        // The index names the first place of every id the list holds, and nothing else.
        for (const QString &id : { a, b, c, d }) {
            // A plain search from the front is the yardstick for the index. After the refresh in
            // another order it finds a at 1, though a also stands at 3; an id that is not in the
            // list must give no place.
            const auto first = std::ranges::find(model.grants(), id, &FolderGrant::id);
            const std::optional<qsizetype> place = first == model.grants().cend()
                ? std::nullopt
                : std::optional(qsizetype(first - model.grants().cbegin()));
            EXPECT_EQ(model.grantPlace(id), place) << id.toStdString();
        }
    }
}

// A default constructed model has no services. In a live model, adopting an empty list withdraws
// the offer, and watch() counts even without a login item; here the offer stays and the count
// remains zero. The daemon is running meanwhile, so a request would appear in its log.
TEST(ThisMacModelTest, ASeededModelNeverReachesTheDaemon)
{
    ThisMacRig rig;
    ASSERT_TRUE(rig.daemon->start());
    ThisMacModel model;
    model.setAdoptOffered(true);
    model.poll();
    model.watch();
    runTask(model.refresh());
    runTask(model.adoptSavedCredentials({}));
    EXPECT_EQ(model.watchers(), 0);
    EXPECT_TRUE(model.adoptOffered());
    EXPECT_EQ(model.macName(), u"This Computer"_s);
    EXPECT_TRUE(rig.daemonLog().isEmpty());
}

} // namespace
