/*
 * Exercises the calls that share an agent type by link or by recipient, and the parsing of what
 * they return. The endpoint tests set a reply with answer(), run the call to its end with runTask
 * or failureCode, then look at the request the fake recorded. Names and links are checked before
 * anything is sent, so bad input leaves the request count at zero. A reply of the wrong shape
 * raises DecodingError, whereas a refusal by the server surfaces as a failure code.
 */
#include "Pods/SharingEndpoints.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Pods/CloudIncomingShare.h"
#include "Pods/CloudTypeLink.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakePlatform.h"
#include "Support/EndpointTest.h"
#include "Support/RunTask.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Exactly 32 characters from letters, digits, underscore and hyphen, so left(31) and one added
// letter give the nearest lengths that must be refused.
const QString kToken = u"AbCdEfGhIjKlMnOpQrStUvWxYz012_-9"_s;

class SharingEndpointsTest : public EndpointTest
{
};

TEST_F(SharingEndpointsTest, TypeLinkTokenFromPastedText)
{
    // Surrounding white space is trimmed, then the text is either the bare token or a link. A link
    // needs lower-case http or https, a host, and a path of exactly t and the token; empty path
    // segments, the query and the fragment do not count. So //t// before the token passes, while
    // /share/t/, /T/ and a token followed by /more do not. The token split by a space after 16
    // characters still has 32 in all, which shows that the alphabet is checked as well as the
    // length.
    const struct
    {
        QString text;
        std::optional<QString> token;
    } cases[] = {
        { kToken, kToken },
        { u"  "_s + kToken + u"\n"_s, kToken },
        { u"\t"_s + kToken + u"\r\n "_s, kToken },
        { kToken.left(31), std::nullopt },
        { kToken + u"a"_s, std::nullopt },
        { kToken.left(31) + u"."_s, std::nullopt },
        { kToken.left(31) + u"="_s, std::nullopt },
        { kToken.left(16) + u" "_s + kToken.left(15), std::nullopt },
        { u"https://larkwell.example/t/"_s + kToken, kToken },
        { u"http://localhost:8080/t/"_s + kToken, kToken },
        { u"https://larkwell.example/t/"_s + kToken + u"/"_s, kToken },
        { u"https://larkwell.example//t//"_s + kToken, kToken },
        { u"https://larkwell.example/t/"_s + kToken + u"?from=mail"_s, kToken },
        { u"https://larkwell.example/t/"_s + kToken + u"#top"_s, kToken },
        { u"  https://larkwell.example/t/"_s + kToken + u"\n"_s, kToken },
        { u"https://larkwell.example/share/t/"_s + kToken, std::nullopt },
        { u"https://larkwell.example/t/"_s + kToken + u"/more"_s, std::nullopt },
        { u"https://larkwell.example/T/"_s + kToken, std::nullopt },
        { u"https://larkwell.example/t/"_s, std::nullopt },
        { u"https://larkwell.example/t/"_s + kToken.left(31), std::nullopt },
        { u"ftp://larkwell.example/t/"_s + kToken, std::nullopt },
        { u"HTTPS://larkwell.example/t/"_s + kToken, std::nullopt },
        { u"larkwell.example/t/"_s + kToken, std::nullopt },
        { u"/t/"_s + kToken, std::nullopt },
        { u"https:/t/"_s + kToken, std::nullopt },
        { u"https:///t/"_s + kToken, std::nullopt },
        { u"https://larkwell .example/t/"_s + kToken, std::nullopt },
        { QString(), std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CloudTypeLink::token(c.text), c.token);
    }
}

TEST_F(SharingEndpointsTest, IncomingShareHeadline)
{
    using From = CloudIncomingShare::From;
    // An empty name falls through to the email, but an empty email is used as it stands and leaves
    // a leading space. Only when the email is absent too does the sentence say "Someone". An empty
    // title is likewise kept, giving two spaces in the last row, whereas an absent one becomes "an
    // agent".
    const struct
    {
        From from;
        std::optional<QString> title;
        QString headline;
    } cases[] = {
        { From {}, std::nullopt, u"Someone shared an agent with you"_s },
        { From { u"Ada"_s, u"ada@example.com"_s }, u"Reviewer"_s, u"Ada shared Reviewer with you"_s },
        { From { QString(), u"ada@example.com"_s }, std::nullopt, u"ada@example.com shared an agent with you"_s },
        { From { std::nullopt, QString() }, u"Reviewer"_s, u" shared Reviewer with you"_s },
        { From { QString(), QString() }, std::nullopt, u" shared an agent with you"_s },
        { From { QString(), std::nullopt }, QString(), u"Someone shared  with you"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.headline.toStdString());
        EXPECT_EQ((CloudIncomingShare { QUuid::createUuid(), c.from, c.title, std::nullopt }.headline()), c.headline);
    }
}

TEST_F(SharingEndpointsTest, IncomingShareJsonWritesUpperCaseIdAndLeavesOutAbsentFields)
{
    // The unknown keys extra and x must be ignored on reading, and they do not come back when the
    // share is encoded.
    const QJsonObject read = QJsonDocument::fromJson(
        R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","from":{"email":"a@b.c","extra":1},"title":"T","x":2})")
                                 .object();
    const CloudIncomingShare share = CloudIncomingShare::decode(read);

    EXPECT_EQ(share.id, QUuid::fromString(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s));
    EXPECT_EQ(share.from, (CloudIncomingShare::From { std::nullopt, u"a@b.c"_s }));
    EXPECT_EQ(share.title, u"T"_s);
    EXPECT_EQ(share.description, std::nullopt);
    // Qt writes object keys in sorted order, so the text can be compared whole; it shows that name
    // and description are left out, not written as null.
    EXPECT_EQ(QJsonDocument(share.encode()).toJson(QJsonDocument::Compact),
        R"({"from":{"email":"a@b.c"},"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"T"})");
    EXPECT_EQ(CloudIncomingShare::decode(share.encode()), share);
}

TEST_F(SharingEndpointsTest, ShareLinkPostsEmptyObjectToTheTypesSharePath)
{
    answer("POST", u"/v1/pods/definitions/web/share"_s, FakeResponse::ok(R"({"url":"https://l.example/t/x"})"));

    EXPECT_EQ(runTask(SharingEndpoints::shareLink(client(), u"web"_s)), u"https://l.example/t/x"_s);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "{}");

    // A null url is an error here, whereas currentShareLink takes the same reply to mean that
    // there is no link.
    answer("POST", u"/v1/pods/definitions/web/share"_s, FakeResponse::ok(R"({"url":null})"));
    EXPECT_THROW(runTask(SharingEndpoints::shareLink(client(), u"web"_s)), DecodingError);
}

TEST_F(SharingEndpointsTest, TypeNameCallsRefuseBadNamesBeforeSending)
{
    // A capital, a space, 41 characters and a trailing newline are each refused. The newline
    // matters because a pattern ending in $ can match just before it.
    for (const QString &name : { u"Web"_s, u"web app"_s, QString(41, u'a'), u"web\n"_s }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(failureCode(SharingEndpoints::shareLink(client(), name)), u"invalid_request"_s);
        EXPECT_EQ(failureCode(SharingEndpoints::currentShareLink(client(), name)), u"invalid_request"_s);
        EXPECT_EQ(failureCode(SharingEndpoints::share(client(), name, u"a@b.c"_s)), u"invalid_request"_s);
        EXPECT_EQ(failureCode(SharingEndpoints::stopSharing(client(), name)), u"invalid_request"_s);
    }
    // Neither a request nor a token was asked for, so the name check comes before both.
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(SharingEndpointsTest, CurrentShareLinkIsAbsentWithoutUrlOrOnNotFound)
{
    const QString path = u"/v1/pods/definitions/web/share"_s;
    answer("GET", path, FakeResponse::ok(R"({"url":"https://l.example/t/x"})"));
    EXPECT_EQ(runTask(SharingEndpoints::currentShareLink(client(), u"web"_s)), u"https://l.example/t/x"_s);
    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_TRUE(fake.lastRequest().body.isEmpty());

    // A missing url, a null url and a 404 whose code is "Not Found" all mean that there is no
    // link, which is a normal answer and not a failure.
    for (const FakeResponse &reply :
        { FakeResponse::ok("{}"), FakeResponse::ok(R"({"url":null})"), FakeResponse::error(404, u"Not Found"_s) }) {
        answer("GET", path, reply);
        EXPECT_EQ(runTask(SharingEndpoints::currentShareLink(client(), u"web"_s)), std::nullopt);
    }
}

TEST_F(SharingEndpointsTest, CurrentShareLinkPassesOtherFailuresOn)
{
    const QString path = u"/v1/pods/definitions/web/share"_s;
    // A 404 with an empty body is not taken for an absent link; it becomes not_deployed.
    answer("GET", path, FakeResponse::empty(404));
    EXPECT_EQ(failureCode(SharingEndpoints::currentShareLink(client(), u"web"_s)), u"not_deployed"_s);

    // The match on the code is exact: not_found differs from "Not Found" and is passed on as a
    // failure.
    answer("GET", path, FakeResponse::error(404, u"not_found"_s));
    EXPECT_EQ(failureCode(SharingEndpoints::currentShareLink(client(), u"web"_s)), u"not_found"_s);

    answer("GET", path, FakeResponse::ok(R"({"url":5})"));
    EXPECT_THROW(runTask(SharingEndpoints::currentShareLink(client(), u"web"_s)), DecodingError);
}

TEST_F(SharingEndpointsTest, ShareSendsTheRecipientUnchanged)
{
    answer("POST", u"/v1/pods/definitions/web/share"_s, FakeResponse::ok(R"({"to":"ada@example.com"})"));

    EXPECT_EQ(runTask(SharingEndpoints::share(client(), u"web"_s, u" Ada@Example.com "_s)), u"ada@example.com"_s);
    // Spaces and capitals go out untouched; the tidied address returned above comes from the
    // server's reply.
    EXPECT_EQ(fake.lastRequest().body, R"({"to":" Ada@Example.com "})");

    // The same path also serves shareLink, so a reply with url but without to must not pass for a
    // successful share.
    answer("POST", u"/v1/pods/definitions/web/share"_s, FakeResponse::ok(R"({"url":"x"})"));
    EXPECT_THROW(runTask(SharingEndpoints::share(client(), u"web"_s, u"a"_s)), DecodingError);

    answer("POST", u"/v1/pods/definitions/web/share"_s, FakeResponse::error(400, u"share_self"_s));
    EXPECT_EQ(failureCode(SharingEndpoints::share(client(), u"web"_s, u"me"_s)), u"share_self"_s);
}

TEST_F(SharingEndpointsTest, StopSharingAndRejectSucceedOnAnyReplyBody)
{
    const QUuid id = QUuid::fromString(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
    // These calls have no result to read, so an empty body, text that is not JSON and a 204 must
    // all count as success.
    for (const FakeResponse &reply :
        { FakeResponse::empty(200), FakeResponse::ok("garbage"), FakeResponse::empty(204) }) {
        answer("DELETE", u"/v1/pods/definitions/web/shares"_s, reply);
        answer("POST", u"/v1/pods/shares/0f8fad5b-d9cb-469f-a165-70867728950e/reject"_s, reply);

        runTask(SharingEndpoints::stopSharing(client(), u"web"_s));
        RecordedRequest sent = fake.lastRequest();
        EXPECT_EQ(sent.method, "DELETE");
        EXPECT_EQ(sent.path, u"/v1/pods/definitions/web/shares"_s);
        EXPECT_EQ(sent.body, "{}");

        runTask(SharingEndpoints::rejectShare(client(), id));
        sent = fake.lastRequest();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, u"/v1/pods/shares/0f8fad5b-d9cb-469f-a165-70867728950e/reject"_s);
        EXPECT_EQ(sent.body, "{}");
    }
}

TEST_F(SharingEndpointsTest, SharedTypeReadsTheLinkFromPastedText)
{
    // What lies inside definition is kept whole, hooks included, while the unknown key beside it
    // is ignored.
    answer("GET", u"/v1/pods/shared/"_s + kToken, FakeResponse::ok(R"({
        "title":"Reviewer","description":"Reviews PRs","from":{"name":"Ada","email":"a@b.c"},
        "definition":{"name":"reviewer","hooks":{"x":1}},"extra":true})"));

    const CloudSharedType shared
        = runTask(SharingEndpoints::sharedType(client(), u" https://l.example/t/"_s + kToken + u"\n"_s));

    EXPECT_EQ(shared.title, u"Reviewer"_s);
    EXPECT_EQ(shared.description, u"Reviews PRs"_s);
    // Only the sharer's name is taken from the from object; the next test shows that an email
    // alone leaves it absent.
    EXPECT_EQ(shared.from, u"Ada"_s);
    EXPECT_EQ(shared.definition.data(), R"({"hooks":{"x":1},"name":"reviewer"})");
    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_EQ(fake.lastRequest().path, u"/v1/pods/shared/"_s + kToken);
}

TEST_F(SharingEndpointsTest, SharedTypeWithoutSharerNameOrDefinition)
{
    const QString path = u"/v1/pods/shared/"_s + kToken;
    // An absent from, one with only an email and a null one give equal results, and an empty
    // definition object is enough to be valid.
    for (const QByteArray &reply :
        { QByteArray(R"({"definition":{}})"), QByteArray(R"({"from":{"email":"a@b.c"},"definition":{}})"),
            QByteArray(R"({"from":null,"definition":{}})") }) {
        SCOPED_TRACE(reply.toStdString());
        answer("GET", path, FakeResponse::ok(reply));
        const CloudSharedType shared = runTask(SharingEndpoints::sharedType(client(), kToken));
        EXPECT_EQ(shared, (CloudSharedType { std::nullopt, std::nullopt, std::nullopt, CloudDefinition() }));
    }
    // The definition is required and must be an object, and a name that is present must be a
    // string, so these fail instead of turning into absent values.
    for (const QByteArray &reply : { QByteArray(R"({"title":"T"})"), QByteArray(R"({"definition":[]})"),
             QByteArray(R"({"from":{"name":3},"definition":{}})") }) {
        SCOPED_TRACE(reply.toStdString());
        answer("GET", path, FakeResponse::ok(reply));
        EXPECT_THROW(runTask(SharingEndpoints::sharedType(client(), kToken)), DecodingError);
    }
}

TEST_F(SharingEndpointsTest, LinkCallsRefuseTextWithoutATokenBeforeSending)
{
    // Text without a token gives share_not_found, unlike a bad type name, which gives
    // invalid_request.
    for (const QString &text :
        { QString(), u"hello"_s, QString(u"https://l.example/x/"_s + kToken), kToken.left(31) }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(failureCode(SharingEndpoints::sharedType(client(), text)), u"share_not_found"_s);
        EXPECT_EQ(failureCode(SharingEndpoints::acceptSharedLink(client(), text)), u"share_not_found"_s);
    }
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(tokenAsks, 0);
}

TEST_F(SharingEndpointsTest, AcceptSharedLinkPostsEmptyObject)
{
    answer("POST", u"/v1/pods/shared/"_s + kToken + u"/accept"_s, FakeResponse::ok(R"({"name":"reviewer-2"})"));

    EXPECT_EQ(
        runTask(SharingEndpoints::acceptSharedLink(client(), u"https://l.example/t/"_s + kToken)), u"reviewer-2"_s);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "{}");

    // The name in the reply is the result of the call, so a reply without it is an error and not
    // an empty name.
    answer("POST", u"/v1/pods/shared/"_s + kToken + u"/accept"_s, FakeResponse::ok(R"({})"));
    EXPECT_THROW(runTask(SharingEndpoints::acceptSharedLink(client(), kToken)), DecodingError);
}

TEST_F(SharingEndpointsTest, IncomingSharesReadAllOrFail)
{
    const QString path = u"/v1/pods/shares/incoming"_s;
    // The second id is in upper case and its from is empty; both are accepted, since the id is
    // parsed as a UUID and only the from object itself is required.
    answer("GET", path, FakeResponse::ok(R"({"shares":[
        {"id":"0f8fad5b-d9cb-469f-a165-70867728950e","from":{"name":"Ada"},"title":"Reviewer"},
        {"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","from":{},"description":"D"}]})"));

    const QList<CloudIncomingShare> shares = runTask(SharingEndpoints::incomingShares(client()));

    ASSERT_EQ(shares.size(), 2);
    EXPECT_EQ(shares[0].headline(), u"Ada shared Reviewer with you"_s);
    EXPECT_EQ(shares[1].id, QUuid::fromString(u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s));
    EXPECT_EQ(shares[1].description, u"D"_s);
    EXPECT_EQ(fake.lastRequest().method, "GET");

    // One bad entry fails the whole list: in the second reply the first share is valid, yet the
    // missing id of the next makes the call throw. The others lack shares, lack from, or hold an
    // id that is no UUID or an email that is a number.
    const QByteArray bad[] = {
        R"({})",
        R"({"shares":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","from":{}},{"from":{}}]})",
        R"({"shares":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e"}]})",
        R"({"shares":[{"id":"not-a-uuid","from":{}}]})",
        R"({"shares":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","from":{"email":1}}]})",
    };
    for (const QByteArray &reply : bad) {
        SCOPED_TRACE(reply.toStdString());
        answer("GET", path, FakeResponse::ok(reply));
        EXPECT_THROW(runTask(SharingEndpoints::incomingShares(client())), DecodingError);
    }
}

TEST_F(SharingEndpointsTest, AcceptSharePutsTheIdInLowerCase)
{
    // Encoding a share writes its id in upper case, but the paths use lower case, so the reply is
    // set under the lower-case path.
    const QUuid id = QUuid::fromString(u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s);
    answer("POST", u"/v1/pods/shares/7c9e6679-7425-40de-944b-e07fc1f90ae7/accept"_s,
        FakeResponse::ok(R"({"name":"reviewer"})"));

    EXPECT_EQ(runTask(SharingEndpoints::acceptShare(client(), id)), u"reviewer"_s);
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, u"/v1/pods/shares/7c9e6679-7425-40de-944b-e07fc1f90ae7/accept"_s);
    EXPECT_EQ(sent.body, "{}");

    answer("POST", u"/v1/pods/shares/7c9e6679-7425-40de-944b-e07fc1f90ae7/accept"_s,
        FakeResponse::error(404, u"share_not_found"_s));
    EXPECT_EQ(failureCode(SharingEndpoints::acceptShare(client(), id)), u"share_not_found"_s);
}

} // namespace
