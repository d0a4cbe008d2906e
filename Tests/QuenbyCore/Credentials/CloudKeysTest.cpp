/*
 * Checks the rules and wording for cloud keys: names, suggested names, dates, failure messages and
 * the age line, plus how a CloudKey is read from and written to JSON. Decoding is strict about
 * types but lenient about absent fields and unreadable date text, and encoding writes dates in the
 * one form that stamp() gives. Suggested names are run back through isValidName(), so the name
 * rule and the suggestions cannot drift apart.
 */
#include "Credentials/CloudKeys.h"
#include "Cloud/CloudFailure.h"
#include "Credentials/CloudKey.h"
#include "Support/DecodingError.h"
#include "Support/TransportError.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Text that does not parse gives an empty object, which looks like a key without a name, so a typo
// in a test body shows up as a DecodingError.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

TEST(CloudKeysTest, NameRuleAdmitsCapitalsDigitsAndUnderscoresUpTo64Bytes)
{
    // The rule is limited to ASCII, so Ä fails although it is a capital. The last case makes sure
    // that a trailing newline is not overlooked at the end of the match.
    const struct
    {
        QString name;
        bool valid;
    } cases[] = {
        { u"GH_TOKEN"_s, true },
        { u"A"_s, true },
        { u"AWS_KEY_2"_s, true },
        { QString(64, u'A'), true },
        { QString(65, u'A'), false },
        { QString(), false },
        { u"gh_token"_s, false },
        { u"Gh_TOKEN"_s, false },
        { u"_TOKEN"_s, false },
        { u"9LIVES"_s, false },
        { u"GH-TOKEN"_s, false },
        { u"GH TOKEN"_s, false },
        { u"ÄPFEL"_s, false },
        { u"GH_TOKEN\n"_s, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CloudKeys::isValidName(c.name), c.valid);
    }
}

TEST(CloudKeysTest, NameProblemCountsBytesBeforeTheRule)
{
    EXPECT_EQ(CloudKeys::nameProblem(QString()), u"Enter a name, like GH_TOKEN."_s);
    EXPECT_EQ(CloudKeys::nameProblem(QString(65, u'A')), u"A name is at most 64 characters."_s);
    // 33 characters but 66 UTF-8 bytes: too long, not merely breaking the rule.
    EXPECT_EQ(CloudKeys::nameProblem(QString(33, u'É')), u"A name is at most 64 characters."_s);
    const QString rule
        = u"A name starts with a capital letter and uses only capital letters, digits and underscores, like GH_TOKEN."_s;
    EXPECT_EQ(CloudKeys::nameProblem(u"gh_token"_s), rule);
    EXPECT_EQ(CloudKeys::nameProblem(u"_A"_s), rule);
    EXPECT_EQ(CloudKeys::nameProblem(u"GH_TOKEN"_s), std::nullopt);
}

TEST(CloudKeysTest, SuggestedNameForLoginFiles)
{
    // The extension goes, other characters become single underscores, and underscores at the ends
    // are trimmed, so "--my  key--.pem" gives MY_KEY_LOGIN. A leading digit gets FILE_ in front
    // because a name must start with a letter. When nothing is left, the result is LOGIN_FILE.
    // Long names are cut to 58 characters, which with the six of _LOGIN makes exactly 64.
    const struct
    {
        QString file;
        QString name;
    } cases[] = {
        { u"gcloud-credentials.json"_s, u"GCLOUD_CREDENTIALS_LOGIN"_s },
        { u"2fa.txt"_s, u"FILE_2FA_LOGIN"_s },
        { u"..."_s, u"LOGIN_FILE"_s },
        { QString(), u"LOGIN_FILE"_s },
        { u".env"_s, u"ENV_LOGIN"_s },
        { u"--my  key--.pem"_s, u"MY_KEY_LOGIN"_s },
        { u"héllo.txt"_s, u"H_LLO_LOGIN"_s },
        { u"-_-.txt"_s, u"LOGIN_FILE"_s },
        { QString(100, u'a'), QString(58, u'A') + u"_LOGIN"_s },
        // The cut lands right after a separator, which is trimmed before the suffix.
        { QString(57, u'a') + u"-bbbb"_s, QString(57, u'A') + u"_LOGIN"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString name = CloudKeys::suggestedName(c.file);
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(CloudKeys::isValidName(name));
    }
}

TEST(CloudKeysTest, DatesReadWithOrWithoutFractionAndNothingElse)
{
    EXPECT_EQ(CloudKeys::date(u"2025-01-02T03:04:05.678Z"_s), utc(2025, 1, 2, 3, 4, 5, 678));
    EXPECT_EQ(CloudKeys::date(u"2025-01-02T03:04:05Z"_s), utc(2025, 1, 2, 3, 4, 5));
    // The offset is applied: 03:04:05 at +02:00 is 01:04:05 in UTC.
    EXPECT_EQ(CloudKeys::date(u"2025-01-02T03:04:05+02:00"_s), utc(2025, 1, 2, 1, 4, 5));

    // A zone is required, as is the T between date and time. A point needs digits after it, and a
    // trailing newline is refused instead of being trimmed.
    const QString refused[] = {
        QString(),
        u"yesterday"_s,
        u"2025-01-02"_s,
        u"2025-01-02T03:04:05"_s,
        u"2025-01-02 03:04:05Z"_s,
        u"2025-13-02T03:04:05Z"_s,
        u"2025-01-02T03:04:05.Z"_s,
        u"2025-01-02T03:04:05Z\n"_s,
    };
    for (const QString &text : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CloudKeys::date(text), std::nullopt);
    }
}

TEST(CloudKeysTest, StampWritesUtcWithMilliseconds)
{
    EXPECT_EQ(CloudKeys::stamp(utc(2025, 1, 2, 3, 4, 5)), u"2025-01-02T03:04:05.000Z"_s);
    // One hour ahead of UTC, so 03:04:05 is written as 02:04:05, and 60 ms is padded to .060.
    const QDateTime offset(QDate(2025, 1, 2), QTime(3, 4, 5, 60), QTimeZone(3600));
    EXPECT_EQ(CloudKeys::stamp(offset), u"2025-01-02T02:04:05.060Z"_s);
}

TEST(CloudKeysTest, KeyDecodesEveryField)
{
    const CloudKey key = CloudKey::decode(object(R"({"name":"GH_TOKEN","projects":["web","api"],"revision":3,
        "updatedAt":"2025-01-02T03:04:05.678Z","kind":"file","rotating":true,"origin":"github","extra":1})"));

    // The unknown member "extra" is ignored. The initialisers are positional and follow the member
    // order of CloudKey.
    const CloudKey expected { u"GH_TOKEN"_s, QStringList { u"web"_s, u"api"_s }, 3, utc(2025, 1, 2, 3, 4, 5, 678),
        u"file"_s, true, u"github"_s };
    EXPECT_EQ(key, expected);
    EXPECT_EQ(key.id(), u"GH_TOKEN"_s);
}

TEST(CloudKeysTest, KeyWithOnlyANameWritesRevisionZeroAndNullProjects)
{
    // A null field reads the same as an absent one.
    const CloudKey key = CloudKey::decode(object(R"({"name":"A","revision":null,"updatedAt":null})"));

    EXPECT_EQ(key.revision, 0);
    EXPECT_EQ(key.projects, std::nullopt);
    EXPECT_EQ(key.updatedAt, std::nullopt);
    // Projects and revision are written even when unset, while the other empty fields are left
    // out. QJsonObject keeps its keys sorted, so comparing the text is stable.
    EXPECT_EQ(
        QJsonDocument(key.encode()).toJson(QJsonDocument::Compact), R"({"name":"A","projects":null,"revision":0})");
}

TEST(CloudKeysTest, KeyDateWithoutFractionIsWrittenBackWithOne)
{
    const CloudKey key = CloudKey::decode(object(R"({"name":"A","updatedAt":"2025-01-02T03:04:05Z"})"));

    ASSERT_TRUE(key.updatedAt);
    EXPECT_EQ(key.encode().value(u"updatedAt"_s).toString(), u"2025-01-02T03:04:05.000Z"_s);
    // The added .000 does not change the moment, so the key survives the round trip.
    EXPECT_EQ(CloudKey::decode(key.encode()), key);
}

TEST(CloudKeysTest, KeyDateThatIsNoDateReadsAsNone)
{
    // Text that is no date is dropped quietly, whereas a number in the same field makes decoding
    // fail.
    const CloudKey key = CloudKey::decode(object(R"({"name":"A","updatedAt":"last tuesday"})"));
    EXPECT_EQ(key.updatedAt, std::nullopt);
    EXPECT_FALSE(key.encode().contains(u"updatedAt"_s));
}

TEST(CloudKeysTest, KeyWithoutNameOrWithMistypedFieldFails)
{
    // A name must be present and be a string. For the other fields the wrong type is an error, and
    // so is a revision that is not a whole number.
    const char *bodies[] = {
        R"({"revision":1})",
        R"({"name":null})",
        R"({"name":7})",
        R"({"name":"A","revision":"3"})",
        R"({"name":"A","revision":1.5})",
        R"({"name":"A","projects":[1]})",
        R"({"name":"A","projects":"web"})",
        R"({"name":"A","updatedAt":12})",
        R"({"name":"A","kind":true})",
        R"({"name":"A","rotating":"yes"})",
        R"({"name":"A","origin":{}})",
    };
    for (const char *body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_THROW((void)CloudKey::decode(object(body)), DecodingError);
    }
}

TEST(CloudKeysTest, MessageWordsEachKindOfFailure)
{
    // An exception of an unrelated type gets the same connection advice as a real transport error.
    EXPECT_EQ(CloudKeys::message(std::runtime_error("boom")),
        u"Couldn’t reach Larkwell. Check your connection and try again."_s);
    EXPECT_EQ(CloudKeys::message(TransportError(QNetworkReply::HostNotFoundError, u"no host"_s)),
        u"Couldn’t reach Larkwell. Check your connection and try again."_s);
    const QString missing = u"Keys aren’t available on Larkwell’s cloud yet. Try again after the next update."_s;
    // Two different codes lead to the same sentence.
    EXPECT_EQ(CloudKeys::message(CloudFailure(u"not_deployed"_s, std::nullopt)), missing);
    EXPECT_EQ(CloudKeys::message(CloudFailure(u"Not Found"_s, std::nullopt)), missing);
    // The detail passed along with this code does not appear in the message.
    EXPECT_EQ(CloudKeys::message(CloudFailure(u"invalid_request"_s, u"ignored"_s)),
        u"The cloud refused this key. Check its name and value, then try again."_s);
    const CloudFailure exists(u"key_exists"_s, u"GH_TOKEN"_s);
    // For a code without its own wording here, the failure's userText() is used, with the detail
    // on a line of its own.
    EXPECT_EQ(CloudKeys::message(exists), exists.userText());
    EXPECT_TRUE(CloudKeys::message(exists).endsWith(u"\nGH_TOKEN"_s));
}

TEST(CloudKeysTest, SuggestionsAreValidNames)
{
    // Each suggestion has to pass the name rule, or picking one would lead straight to a name
    // problem.
    const QStringList names = CloudKeys::suggestions();
    EXPECT_EQ(names.size(), 4);
    for (const QString &name : names)
        EXPECT_TRUE(CloudKeys::isValidName(name)) << name.toStdString();
    EXPECT_EQ(CloudKeys::githubTokenPage().path(), u"/settings/personal-access-tokens/new"_s);
}

TEST(CloudKeysTest, UpdatedSaysJustNowForTheLastMinuteAndTheFutureElseHowLongAgo)
{
    // A fixed moment is passed in, so the results do not depend on the clock.
    const QDateTime now = utc(2025, 6, 1, 12, 0, 0);
    EXPECT_EQ(CloudKeys::updated(std::nullopt, now), std::nullopt);
    struct UpdatedCase
    {
        qint64 secondsAgo;
        QString sentence;
    };
    // Amounts round down: 119 seconds is 1 minute, 15 days is 2 weeks and 65 days is 2 months.
    // Three times 366 days is 1,098, enough for three full years whatever the leap days. The
    // negative entry lies an hour in the future.
    const UpdatedCase cases[] = {
        { 0, u"Updated just now"_s },
        { 59, u"Updated just now"_s },
        { -3600, u"Updated just now"_s },
        { 60, u"Updated 1 minute ago"_s },
        { 119, u"Updated 1 minute ago"_s },
        { 2 * 3600 + 5, u"Updated 2 hours ago"_s },
        { 86400, u"Updated 1 day ago"_s },
        { 15 * 86400, u"Updated 2 weeks ago"_s },
        { 65 * 86400, u"Updated 2 months ago"_s },
        { 3 * 366 * 86400, u"Updated 3 years ago"_s },
    };
    for (const UpdatedCase &c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        EXPECT_EQ(CloudKeys::updated(now.addSecs(-c.secondsAgo), now), c.sentence);
    }
}

} // namespace
