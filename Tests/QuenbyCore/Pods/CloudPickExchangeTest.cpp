/*
 * Runs CloudPickExchange against a temporary folder, where one side posts a request as a notice
 * file and the other side hears it, acknowledges it and files an answer for the tab. Two exchange
 * objects on the same folder play the two sides. They share nothing but the folder and a test
 * clock, which decides when a notice is too old. A listener has to be started before a request is
 * posted, because requests already waiting are ignored. Other tests cover file modes, linked
 * folders, bad notices and stale answers.
 */
#include "Pods/CloudPickExchange.h"

#include "Pods/CloudTerminals.h"
#include "Support/PosixError.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using CloudTerminals::PickRequest;

namespace {

// A fixed UTC moment, so results do not depend on the machine's clock or time zone. In
// milliseconds since the epoch it is 1772355600000, the number that starts the hand-written notice
// names further down.
QDateTime exchangeTestStart()
{
    return QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
}

// The ids are random, so two requests share no tab, session or request id unless a test copies one
// across.
PickRequest newPickRequest()
{
    return { QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid() };
}

// Uses lstat, so a symbolic link would report its own mode and not that of its target. The mask
// drops the file type and keeps the permission and special bits. A failed call gives 0, which
// matches neither 0700 nor 0600, so a missing file fails the expectation.
mode_t exchangeModeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// Members are set up in the order they are declared, so temp has to stay ahead of folder, which is
// a path inside it. The folder itself is not created here: the exchange has to make it, or a test
// puts a link in its place.
struct ExchangeFixture
{
    test::TempDir temp;
    QString folder = temp.filePath(u"pick"_s);
    std::shared_ptr<test::TestClock> clock = std::make_shared<test::TestClock>(exchangeTestStart());

    // Returns bare file names, which a caller has to join to the folder again, and an empty list
    // while the folder does not exist.
    QStringList notices() const { return QDir(folder).entryList({ u"*.notice"_s }, QDir::Files); }
};

TEST(CloudPickExchangeTest, TwoExchangesHandTheChoiceOver)
{
    ExchangeFixture fixture;
    CloudPickExchange asking(fixture.folder, fixture.clock);
    CloudPickExchange answering(fixture.folder, fixture.clock);
    // Listening starts before the post below, since a request posted earlier would never be
    // announced.
    ASSERT_TRUE(answering.listen());

    // The answering side acknowledges at once and answers only after the asker has waited.
    std::optional<PickRequest> heard;
    // The request is kept for later and only acknowledged here, which leaves the answer to the
    // wait callback further down.
    QObject::connect(&answering, &CloudPickExchange::requested, &answering, [&](const PickRequest &request) {
        heard = request;
        answering.acknowledge(request);
    });
    const PickRequest request = newPickRequest();
    asking.post(request);
    // Nothing here calls collect, so the listener has to notice the new file by itself while the
    // test spins.
    ASSERT_TRUE(test::spinFor([&] { return heard.has_value(); }));
    EXPECT_EQ(*heard, request);

    int waits = 0;
    const CloudTerminalChoice chosen
        = CloudTerminals::pick(std::nullopt, { u"abcd1234"_s }, { u"agent"_s }, CloudTerminals::newID());
    // The callback stands in for the asker's real waiting, so the test takes no time over it. The
    // answer is filed during the first wait and found by the read that follows, which is why
    // exactly one wait is expected.
    const auto choice = test::runTask(
        CloudTerminals::awaitPick(request.request, 2, 4, asking.pickReader(request.tab), [&]() -> QCoro::Task<void> {
            if (++waits == 1)
                answering.answer(*heard, chosen);
            co_return;
        }));
    EXPECT_EQ(choice, chosen);
    EXPECT_EQ(waits, 1);

    // The answer outlives being read, so the asker has to drop it. Afterwards the same tab reads
    // as having no answer.
    asking.forgetPick(request.tab);
    EXPECT_EQ(asking.pickReader(request.tab)(), std::nullopt);
}

TEST(CloudPickExchangeTest, FoldersAndFilesAreThisUsersAlone)
{
    ExchangeFixture fixture;
    CloudPickExchange exchange(fixture.folder, fixture.clock);
    const PickRequest request = newPickRequest();
    // Post leaves a notice and acknowledge leaves a file for the tab, so together they create both
    // folders and both kinds of file whose modes are checked.
    exchange.post(request);
    exchange.acknowledge(request);

    EXPECT_EQ(exchangeModeOf(fixture.folder), 0700u);
    EXPECT_EQ(exchangeModeOf(exchange.picksFolder()), 0700u);
    ASSERT_EQ(fixture.notices().size(), 1);
    EXPECT_EQ(exchangeModeOf(QDir(fixture.folder).filePath(fixture.notices().first())), 0600u);
    EXPECT_EQ(exchangeModeOf(CloudTerminals::pickFile(exchange.picksFolder(), request.tab)), 0600u);
}

TEST(CloudPickExchangeTest, AFolderReachedThroughALinkIsRefused)
{
    ExchangeFixture fixture;
    const QString real = fixture.temp.filePath(u"real"_s);
    ASSERT_TRUE(QDir().mkpath(real));
    // Makes the exchange's folder path a symbolic link to a real, writable directory, so
    // permissions cannot be the reason for the refusal.
    ASSERT_TRUE(QFile::link(real, fixture.folder));
    CloudPickExchange exchange(fixture.folder, fixture.clock);
    // Listening reports the refusal through its return value, while posting throws. A caller has
    // to handle both forms.
    EXPECT_FALSE(exchange.listen());
    try {
        exchange.post(newPickRequest());
        FAIL() << "a linked folder was written to";
    } catch (const PosixError &error) {
        EXPECT_EQ(error.errorNumber(), ELOOP);
    }
    // The directory behind the link is still empty, so post gave up before it wrote anything.
    EXPECT_TRUE(QDir(real).isEmpty());
}

TEST(CloudPickExchangeTest, ListenerTakesOnlyNewValidRequestsOnce)
{
    ExchangeFixture fixture;
    CloudPickExchange asking(fixture.folder, fixture.clock);
    const PickRequest before = newPickRequest();
    // Posted before the other exchange exists, so this notice is already in the folder when
    // listening begins.
    asking.post(before);

    CloudPickExchange answering(fixture.folder, fixture.clock);
    QSignalSpy spy(&answering, &CloudPickExchange::requested);
    ASSERT_TRUE(answering.listen());
    // Calling collect directly makes the check immediate, with no need to wait for a folder change
    // to be noticed.
    answering.collect();
    EXPECT_EQ(spy.count(), 0) << "a request waiting before the listener started";

    // Notices of another name, of a bad payload and of no JSON at all are passed over.
    const QUuid id = QUuid::createUuid();
    // The number in the name is the test clock's current time, so this notice is not passed over
    // for its age. Its ids are well formed, which leaves the foreign name as the reason to ignore
    // it.
    fixture.temp.write(u"pick/1772355600000-a.notice"_s,
        R"({"name":"com.example.other","userInfo":{"tab":")" + id.toString(QUuid::WithoutBraces).toUtf8()
            + R"(","session":")" + id.toString(QUuid::WithoutBraces).toUtf8() + R"(","request":")"
            + id.toString(QUuid::WithoutBraces).toUtf8() + R"("}})");
    // This one has the expected name, but its tab is a number and the session and request are
    // absent.
    fixture.temp.write(
        u"pick/1772355600000-b.notice"_s, R"({"name":"com.ostwyn.quenby.cloud-pick","userInfo":{"tab":1}})");
    fixture.temp.write(u"pick/1772355600000-c.notice"_s, "not json");
    const PickRequest after = newPickRequest();
    asking.post(after);
    answering.collect();
    // The notice is still in the folder on this second pass, so the count of one below shows that
    // a request is announced once and not on each pass.
    answering.collect();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<PickRequest>(), after);
}

TEST(CloudPickExchangeTest, NoticesPastTheirLifetimeAreSkippedAndRemoved)
{
    ExchangeFixture fixture;
    CloudPickExchange asking(fixture.folder, fixture.clock);
    CloudPickExchange answering(fixture.folder, fixture.clock);
    QSignalSpy spy(&answering, &CloudPickExchange::requested);
    ASSERT_TRUE(answering.listen());

    asking.post(newPickRequest());
    // Moves the clock one millisecond past the lifetime, the smallest step that makes the notice
    // too old, without any real waiting.
    fixture.clock->advance(CloudPickExchange::noticeLifetime + std::chrono::milliseconds(1));
    answering.collect();
    EXPECT_EQ(spy.count(), 0) << "a request older than any asker waits";

    const PickRequest fresh = newPickRequest();
    asking.post(fresh);
    // Collecting skipped the old notice but nothing had to delete it until now. Two files were
    // possible after this post, and the count of one shows that the old one went.
    EXPECT_EQ(fixture.notices().size(), 1) << "the old notice is removed by the next post";
    answering.collect();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<PickRequest>(), fresh);
}

TEST(CloudPickExchangeTest, PostingRemovesTheTabsEarlierAnswer)
{
    ExchangeFixture fixture;
    CloudPickExchange exchange(fixture.folder, fixture.clock);
    const PickRequest first = newPickRequest();
    // Files an answer with no post before it, which is enough for the tab's reader to find a
    // choice.
    exchange.answer(first, CloudTerminalChoice::first());
    ASSERT_TRUE(exchange.pickReader(first.tab)().has_value());

    PickRequest again = newPickRequest();
    // The new request shares just the tab with the first one. Answers are filed by tab, so without
    // the removal the new asker could come upon the choice made for the earlier request.
    again.tab = first.tab;
    exchange.post(again);
    EXPECT_EQ(exchange.pickReader(first.tab)(), std::nullopt);
}

} // namespace
