/*
 * Checks the small rules that requests for files rest on: how dates are written and read, how text
 * is escaped for an address, which links may be opened, and what a failed read says about whether
 * versions are supported. These run as plain calls on values. The repeated question is tested as a
 * coroutine, driven by a script that supplies both the answers and the pauses, so no test waits
 * for real time to pass. The script counts questions and pauses, which shows where a run ended as
 * well as what it returned.
 */
#include "Files/PlatformFiles.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/TransportError.h"

#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <stop_token>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::json;

namespace {

TEST(PlatformFilesTest, SendsDatesInUTCWithMilliseconds)
{
    // The fraction is written even when it is zero, so the text has one fixed form. The second
    // date is 10:30:00.123 at an offset of 3600 seconds, which has to be moved to 09:30:00.123
    // before the "Z" is true of it.
    const QDateTime utc(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    EXPECT_EQ(PlatformFiles::iso(utc), u"2025-03-01T09:30:00.000Z"_s);
    const QDateTime berlin(QDate(2025, 3, 1), QTime(10, 30, 0, 123), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(PlatformFiles::iso(berlin), u"2025-03-01T09:30:00.123Z"_s);
    EXPECT_EQ(PlatformFiles::pageSize, 500);
}

TEST(PlatformFilesTest, ReadsDatesWithAndWithoutFractionsAndNothingElse)
{
    // The text without a fraction is the same moment less its 123 milliseconds, hence the
    // addMSecs(-123) below. The refused texts lack a time, use a blank for the "T" or name a
    // thirteenth month; a number, a null, a missing member and a root that is not an object also
    // give no date rather than a failure.
    const QDateTime expected(QDate(2025, 3, 1), QTime(9, 30, 0, 123), Qt::UTC);
    EXPECT_EQ(PlatformFiles::dateMember(json(R"({"d":"2025-03-01T09:30:00.123Z"})"), u"d"_s), expected);
    EXPECT_EQ(PlatformFiles::dateMember(json(R"({"d":"2025-03-01T09:30:00Z"})"), u"d"_s), expected.addMSecs(-123));
    for (const QByteArray &text : { R"({"d":"2025-03-01"})"_ba, R"({"d":"2025-03-01 09:30:00Z"})"_ba,
             R"({"d":"2025-13-01T09:30:00Z"})"_ba, R"({"d":1740821400})"_ba, R"({"d":null})"_ba, R"({})"_ba,
             R"(["2025-03-01T09:30:00Z"])"_ba })
        EXPECT_EQ(PlatformFiles::dateMember(json(text), u"d"_s), std::nullopt) << text.constData();
}

TEST(PlatformFilesTest, EncodesAllButTheKeptCharactersAsUTF8Escapes)
{
    // Letters, digits and - . _ ~ / : @ stay as they are. Everything else is escaped byte by byte
    // from its UTF-8 form, so "ü" becomes two escapes, %C3%BC, and the emoji four. The slash is
    // kept so that a path stays a path, while "&", "=", "+" and "#" must be escaped or they would
    // change the meaning of a query.
    const std::pair<QString, QString> cases[] = {
        { u"a b&c=d"_s, u"a%20b%26c%3Dd"_s },
        { u"src/main file.txt"_s, u"src/main%20file.txt"_s },
        { u"AZaz09-._~/:@"_s, u"AZaz09-._~/:@"_s },
        { u"+?#%[]!$'()*,;"_s, u"%2B%3F%23%25%5B%5D%21%24%27%28%29%2A%2C%3B"_s },
        { u"über"_s, u"%C3%BCber"_s },
        { QString::fromUtf8("\xF0\x9F\x98\x80"), u"%F0%9F%98%80"_s },
        { u"tab\there\n"_s, u"tab%09here%0A"_s },
        { QString(), QString() },
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(PlatformFiles::encode(value), expected) << value.toStdString();
    // A lone surrogate has no UTF-8 form; it goes as it is rather than as nothing.
    const QString lone = u"a"_s + QChar(0xD800);
    EXPECT_EQ(PlatformFiles::encode(lone), lone);
}

TEST(PlatformFilesTest, OpensOnlyWebLinks)
{
    // The scheme decides, in any mix of upper and lower case. An address without a scheme, such as
    // "example.com/a", is a relative URL to QUrl and is refused rather than completed.
    const std::pair<QString, bool> cases[] = {
        { u"HTTPS://example.com/a"_s, true },
        { u"http://example.com"_s, true },
        { u"Https://example.com"_s, true },
        { u"file:///etc/passwd"_s, false },
        { u"javascript:alert(1)"_s, false },
        { u"ftp://example.com"_s, false },
        { u"example.com/a"_s, false },
        { u"/local/path"_s, false },
        { QString(), false },
    };
    for (const auto &[address, expected] : cases)
        EXPECT_EQ(PlatformFiles::opensLink(QUrl(address)), expected) << address.toStdString();
}

TEST(PlatformFilesTest, ClassifiesAVersionsReadIntoSupportedOrNot)
{
    const auto refusedWith = [](const QString &code) {
        return PlatformFiles::supported(std::make_exception_ptr(CloudFailure(code, std::nullopt)));
    };
    // The result has three values: true and false are findings, and an empty one means that this
    // read settled nothing. A refusal about a file, a version or a busy service still proves that
    // the service knows versions. The match is exact about case and spelling: "files_busy" is a
    // yes, but "Files_busy" and "file_busy" say nothing, and "Not Found" is a no where "not_found"
    // is not.
    const std::pair<QString, std::optional<bool>> codes[] = {
        { u"files_version_too_large"_s, true },
        { u"file_not_found"_s, true },
        { u"version_not_found"_s, true },
        { u"agent_not_found"_s, true },
        { u"files_busy"_s, true },
        { u"files_mac_offline"_s, true },
        { u"not_deployed"_s, false },
        { u"files_not_deployed"_s, false },
        { u"Not Found"_s, false },
        { u"unavailable"_s, std::nullopt },
        { u"invalid_request"_s, std::nullopt },
        { u"file_busy"_s, std::nullopt },
        { u"Files_busy"_s, std::nullopt },
        { u"not_found"_s, std::nullopt },
    };
    for (const auto &[code, expected] : codes)
        EXPECT_EQ(refusedWith(code), expected) << code.toStdString();

    // A list that was read proves support even when it is empty.
    EXPECT_EQ(PlatformFiles::supported(FilesVersionList {}), true);
    // Transport, decoding and cancelling failures say nothing about the service. The empty
    // exception_ptr at the end needs an answer too, and it cannot be had by rethrowing, which is
    // undefined for an empty pointer.
    for (const std::exception_ptr &other : { std::make_exception_ptr(TransportError(QNetworkReply::TimeoutError, u"slow"_s)),
             std::make_exception_ptr(DecodingError(QString(), u"not JSON"_s)), std::make_exception_ptr(CancelledError()),
             std::make_exception_ptr(std::runtime_error("token")), std::exception_ptr() })
        EXPECT_EQ(PlatformFiles::supported(other), std::nullopt);
}

// A question that gives its scripted answers in turn, and a sleep that only writes down its
// pauses; either may stop the run at a set point.
struct KeepAskingScript
{
    QList<std::optional<bool>> answers;
    int asked = 0;
    QList<std::chrono::milliseconds> pauses;
    int failPause = -1; // the pause (from 0) that fails
    int stopAtPause = -1; // the pause during which the owner stops
    std::stop_source owner;

    PlatformFiles::FilesQuestion question()
    {
        return [this]() -> QCoro::Task<std::optional<bool>> {
            // QList::value gives a default, here an empty optional, once the script has run out,
            // so a run that asks too often shows up in the count instead of reading past the end.
            const std::optional<bool> answer = answers.value(asked);
            ++asked;
            co_return answer;
        };
    }

    // Both lambdas hold a pointer to this script, so it must stay in place until the run has
    // ended. The pause is written down before it can stop or fail, so a broken pause is counted as
    // well. A stop lets the pause itself end normally, which leaves it to keepAsking to notice the
    // token afterwards.
    Sleep sleep()
    {
        return [this](std::chrono::milliseconds pause, std::stop_token) -> QCoro::Task<void> {
            const int index = int(pauses.size());
            pauses.append(pause);
            if (index == stopAtPause)
                owner.request_stop();
            if (index == failPause)
                throw CancelledError();
            co_return;
        };
    }

    std::optional<bool> run(QList<std::chrono::milliseconds> delays)
    {
        return quenby::test::runTask(PlatformFiles::keepAsking(std::move(delays), sleep(), question(), owner.get_token()));
    }
};

TEST(PlatformFilesTest, KeepsAskingWithTheLastPauseRepeatedUntilAnAnswer)
{
    using std::chrono::seconds;
    // The first question comes before any pause. Three empty answers then use the pauses 1 s, 5 s
    // and 5 s, and the fourth question gets the answer.
    KeepAskingScript untilTrue { { std::nullopt, std::nullopt, std::nullopt, true } };
    EXPECT_EQ(untilTrue.run({ seconds(1), seconds(5) }), true);
    EXPECT_EQ(untilTrue.pauses, (QList<std::chrono::milliseconds> { seconds(1), seconds(5), seconds(5) }));
    EXPECT_EQ(untilTrue.asked, 4);

    // False is an answer like true and ends the asking; only an empty optional leads to another
    // question.
    KeepAskingScript falseAtOnce { { false } };
    EXPECT_EQ(falseAtOnce.run({ seconds(1) }), false);
    EXPECT_TRUE(falseAtOnce.pauses.isEmpty());

    // With no pauses to take there is no second try, although the script has true ready for it.
    KeepAskingScript noPauses { { std::nullopt, true } };
    EXPECT_EQ(noPauses.run({}), std::nullopt);
    EXPECT_EQ(noPauses.asked, 1);
}

TEST(PlatformFilesTest, KeepAskingEndsWithoutAnAnswerWhenStoppedOrAPauseFails)
{
    using std::chrono::seconds;
    // Question, pause 0, question, pause 1, which throws: the run ends after two questions and the
    // scripted true is never reached. The CancelledError stays inside keepAsking and comes out as
    // an empty result.
    KeepAskingScript failing { { std::nullopt, std::nullopt, true } };
    failing.failPause = 1;
    EXPECT_EQ(failing.run({ seconds(2) }), std::nullopt);
    EXPECT_EQ(failing.asked, 2);

    KeepAskingScript stoppedDuringPause { { std::nullopt, true } };
    stoppedDuringPause.stopAtPause = 0;
    EXPECT_EQ(stoppedDuringPause.run({ seconds(2) }), std::nullopt);
    EXPECT_EQ(stoppedDuringPause.asked, 1);

    // The token is looked at before the first question, so even an answer that is ready is not
    // fetched.
    KeepAskingScript stoppedBefore { { true } };
    stoppedBefore.owner.request_stop();
    EXPECT_EQ(stoppedBefore.run({ seconds(2) }), std::nullopt);
    EXPECT_EQ(stoppedBefore.asked, 0);

    // The real pause gives way to a stop at once, without waiting.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(quenby::test::runTask(pauseFor(std::chrono::hours(1), stopped.get_token())),
        CancelledError);
}

} // namespace
