#include "Credentials/CredentialFactsEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Platform/PlatformCredential.h"

#include "Fakes/Platform/FakeCredentialFactsArea.h"
#include "Fakes/Platform/FakeLibraryArea.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class CredentialFactsEndpointsTest : public EndpointTest
{
protected:
    FakeCredentialFactsArea &facts = fake.area<FakeCredentialFactsArea>();
};

TEST_F(CredentialFactsEndpointsTest, ReadsTheFactsWithOnePlainGet)
{
    fake.area<FakeLibraryArea>().putCredential(
        QJsonObject { { u"id"_s, u"gh"_s }, { u"kind"_s, u"token"_s }, { u"provider"_s, u"github"_s } });
    facts.putFacts(u"gh"_s,
        QJsonObject { { u"expiresAt"_s, u"2026-05-01T12:00:00Z"_s },
            { u"usedBy"_s,
                QJsonArray { QJsonObject { { u"agent"_s, u"ag-1"_s }, { u"at"_s, u"2026-04-30T08:00:00.5Z"_s } } } } });
    facts.putFacts(u"plain"_s);
    facts.listExtra(QJsonObject { { u"id"_s, 3 } });

    const QList<CredentialFacts> read = runTask(CredentialFactsEndpoints::credentialFacts(client()));

    const QList<CredentialFacts> expected {
        { u"gh"_s, QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc()),
            QList<PlatformCredentialUse> {
                { u"ag-1"_s, QDateTime(QDate(2026, 4, 30), QTime(8, 0, 0, 500), QTimeZone::utc()) } } },
        { u"plain"_s, std::nullopt, std::nullopt },
    };
    EXPECT_EQ(read, expected);
    ASSERT_EQ(fake.requestCount(), 1);
    const RecordedRequest request = fake.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, u"/v1/platform/credentials"_s);
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer tok"));
}

TEST_F(CredentialFactsEndpointsTest, AnEmptyListIsAnAnswer)
{
    EXPECT_TRUE(runTask(CredentialFactsEndpoints::credentialFacts(client())).isEmpty());
}

// A caller keeps the facts it held when a read fails; an answer of another shape must fail
// the same way rather than pass for "no credential has an expiry or a user".
TEST_F(CredentialFactsEndpointsTest, AnAnswerOfAnotherShapeFailsInsteadOfReadingAsNoFacts)
{
    const QByteArray answers[] = { "[]", "{}", "{\"credentials\":{}}", "<html>busy</html>" };
    for (const QByteArray &answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        facts.force(FakeResponse::ok(answer));
        EXPECT_EQ(failureCode(CredentialFactsEndpoints::credentialFacts(client())), u"invalid_response"_s);
    }
}

TEST_F(CredentialFactsEndpointsTest, RefusalsPassThroughUnchanged)
{
    const struct
    {
        FakeResponse answer;
        QString code;
        std::optional<QString> detail;
    } cases[] = {
        { FakeResponse::error(403, u"sign_in_required"_s, u"again"_s), u"sign_in_required"_s, u"again"_s },
        { FakeResponse::empty(404), u"not_deployed"_s, std::nullopt },
        { FakeResponse::html(502, "<p>bad gateway</p>"), u"unavailable"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        facts.force(c.answer);
        EXPECT_EQ(failureCode(CredentialFactsEndpoints::credentialFacts(client())), c.code);
        EXPECT_EQ(lastDetail, c.detail);
    }
}

} // namespace
