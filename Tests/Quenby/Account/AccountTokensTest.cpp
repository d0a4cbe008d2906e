/*
 * Fixes the stored form of the tokens: a JSON object with two texts and an expiry in seconds from
 * the start of 2001 in UTC. Some tests read it back with fromStoredForm(), others with Qt's own
 * JSON reader, so a mistake shared by writer and reader would still show. Reading is strict about
 * the three keys and their types, but not about order or extra keys.
 */
#include "Account/AccountTokens.h"
#include "Support/DecodingError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AccountTokensTest, StoredFormCountsSecondsFrom2001)
{
    // 10 seconds and 500 ms into 2001 must be stored as 10.5; counted from 1970 it would be
    // 978307210.5.
    const AccountTokens tokens { u"acc"_s, u"ref+/="_s,
        QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10, 500), QTimeZone::utc()) };

    const QJsonObject stored = QJsonDocument::fromJson(tokens.storedForm()).object();

    EXPECT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.value(u"accessToken"_s).toString(), u"acc"_s);
    EXPECT_EQ(stored.value(u"refreshToken"_s).toString(), u"ref+/="_s);
    EXPECT_DOUBLE_EQ(stored.value(u"expiresAt"_s).toDouble(), 10.5);
    EXPECT_FALSE(tokens.storedForm().contains('\n'));
}

TEST(AccountTokensTest, StoredFormRoundTripsToTheMillisecond)
{
    // A fraction such as .535 has no exact binary form, so cutting it off instead of rounding
    // could lose a millisecond.
    const AccountTokens tokens { u"a"_s, u"r"_s,
        QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26, 535), QTimeZone::utc()) };

    const AccountTokens read = AccountTokens::fromStoredForm(tokens.storedForm());

    EXPECT_EQ(read, tokens);
    EXPECT_EQ(read.expiresAt.toMSecsSinceEpoch(), tokens.expiresAt.toMSecsSinceEpoch());
}

TEST(AccountTokensTest, StoredTokensThatStartWithU_FEFFReadBackWhole)
{
    // One token starts with one mark and the other with two, so dropping just the first mark would
    // show as well.
    const AccountTokens tokens { u"\uFEFFacc"_s, u"\uFEFF\uFEFFref"_s,
        QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26), QTimeZone::utc()) };

    EXPECT_EQ(AccountTokens::fromStoredForm(tokens.storedForm()), tokens);
    // Qt's own reader takes a raw U+FEFF at the start of a string for a byte order mark.
    const QJsonObject stored = QJsonDocument::fromJson(tokens.storedForm()).object();
    EXPECT_EQ(stored.value(u"accessToken"_s).toString(), tokens.accessToken);
    EXPECT_EQ(stored.value(u"refreshToken"_s).toString(), tokens.refreshToken);
}

TEST(AccountTokensTest, ReadsAnyKeyOrderAndIgnoresOtherKeys)
{
    // 86400 seconds are one day, which gives 2 January 2001.
    const AccountTokens read = AccountTokens::fromStoredForm(
        R"( { "expiresAt" : 86400, "extra": [1], "refreshToken": "r", "accessToken": "a" } )");

    EXPECT_EQ(read.accessToken, u"a"_s);
    EXPECT_EQ(read.refreshToken, u"r"_s);
    EXPECT_EQ(read.expiresAt, QDateTime(QDate(2001, 1, 2), QTime(0, 0), QTimeZone::utc()));
}

TEST(AccountTokensTest, RefusesStoredFormsThatAreNotATokenSet)
{
    // A number given as text is not converted, and 1e300 is valid JSON but far beyond the dates a
    // QDateTime can hold.
    const QList<QByteArray> cases {
        "",
        "not json",
        "[]",
        R"({"accessToken":"a","refreshToken":"r"})",
        R"({"accessToken":"a","expiresAt":1})",
        R"({"refreshToken":"r","expiresAt":1})",
        R"({"accessToken":1,"refreshToken":"r","expiresAt":1})",
        R"({"accessToken":"a","refreshToken":"r","expiresAt":"1"})",
        R"({"accessToken":"a","refreshToken":"r","expiresAt":null})",
        R"({"accessToken":"a","refreshToken":"r","expiresAt":1e300})",
    };
    for (const QByteArray &json : cases) {
        SCOPED_TRACE(json.toStdString());
        EXPECT_THROW((void)AccountTokens::fromStoredForm(json), DecodingError);
    }
}
