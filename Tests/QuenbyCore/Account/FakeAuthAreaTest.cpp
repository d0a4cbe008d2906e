/*
 * Sends real HTTP requests to a fake platform's authorize endpoint and checks the answers with the
 * sign-in page off and on. Each request carries the same authorization parameters, in the URL for
 * a GET and in the form body for a POST unless a test supplies its own form. Redirects are not
 * followed, so the tests can inspect the status, body and Location header. The fixture's platform
 * serves the requests, while the tests change its behaviour through the auth area it owns.
 */
#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Support/RunTask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct AuthAnswer
{
    // Stays 0 when the reply carries no HTTP status, since an invalid attribute converts to 0.
    int status = 0;
    QByteArray body;
    QByteArray location;
};

class FakeAuthAreaTest : public ::testing::Test
{
protected:
    AuthAnswer send(const QByteArray &method, const QByteArray &form = {})
    {
        QUrlQuery query;
        query.addQueryItem(u"client_id"_s, FakeAuthArea::clientID.toString());
        // QUrlQuery expects values already encoded, so the address is escaped first: "://" goes in
        // as "%3A%2F%2F".
        query.addQueryItem(
            u"redirect_uri"_s, QString::fromLatin1(QUrl::toPercentEncoding(FakeAuthArea::redirectAddress.toString())));
        query.addQueryItem(u"response_type"_s, u"code"_s);
        query.addQueryItem(u"code_challenge"_s, u"challenge"_s);
        query.addQueryItem(u"code_challenge_method"_s, u"S256"_s);
        query.addQueryItem(u"state"_s, u"st"_s);
        QUrl url = fake.origin();
        url.setPath(u"/api/auth/oauth2/authorize"_s);
        if (method == "GET")
            url.setQuery(query);
        QNetworkAccessManager network;
        QNetworkRequest request(url);
        // Qt 6 follows redirects by default, which would replace the 302 and its Location with the
        // target's answer.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        // A null form, the default argument, posts the standard parameters; an empty but non-null
        // one would post an empty body.
        std::unique_ptr<QNetworkReply> reply(method == "GET"
                ? network.get(request)
                : network.post(request, form.isNull() ? query.toString(QUrl::FullyEncoded).toUtf8() : form));
        EXPECT_TRUE(spinFor([&reply] { return reply->isFinished(); }));
        return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("Location") };
    }

    // Must be declared before auth, which is a reference obtained from it during construction.
    FakePlatform fake;
    FakeAuthArea &auth = fake.area<FakeAuthArea>();
};

TEST_F(FakeAuthAreaTest, WithoutThePageAuthorizeRedirectsAtOnceAndAPostIsNotServed)
{
    const AuthAnswer direct = send("GET");
    EXPECT_EQ(direct.status, 302);
    EXPECT_TRUE(direct.location.startsWith(QByteArray(FakeAuthArea::redirectAddress.toString().toUtf8() + "?code=")));

    // Turning the page on and off again must restore the immediate redirect.
    auth.setSignInPage(true);
    auth.setSignInPage(false);
    EXPECT_EQ(send("GET").status, 302);
    const AuthAnswer posted = send("POST");
    EXPECT_EQ(posted.status, 404);
    EXPECT_TRUE(posted.location.isEmpty());
}

TEST_F(FakeAuthAreaTest, ThePageNamesThePersonEscapedAndOnlyItsPostRedirects)
{
    auth.setUser(FakeAuthArea::User { u"u-1"_s, u"<b>Mallory</b> & Co"_s, u"m@example.com\"><i>"_s });
    auth.setSignInPage(true);

    const AuthAnswer page = send("GET");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.location.isEmpty());
    EXPECT_TRUE(page.body.contains("&lt;b&gt;Mallory&lt;/b&gt; &amp; Co"));
    EXPECT_TRUE(page.body.contains("m@example.com&quot;&gt;&lt;i&gt;"));
    EXPECT_FALSE(page.body.contains("<b>Mallory"));
    EXPECT_FALSE(page.body.contains("<i>"));

    const AuthAnswer posted = send("POST");
    EXPECT_EQ(posted.status, 302);
    const QUrlQuery back(QUrl(QString::fromUtf8(posted.location)).query());
    EXPECT_EQ(back.queryItemValue(u"state"_s), u"st"_s);
    EXPECT_FALSE(back.queryItemValue(u"code"_s).isEmpty());
    // The issuer comes back percent-encoded inside the Location query, so it is fully decoded
    // before the comparison.
    EXPECT_EQ(back.queryItemValue(u"iss"_s, QUrl::FullyDecoded), auth.issuer());

    // A post that does not name the registered client and address is refused.
    EXPECT_EQ(send("POST",
                  "client_id=larkwell-macos&redirect_uri=https%3A%2F%2Fevil.example%2F&response_type=code"
                  "&code_challenge=c&code_challenge_method=S256&state=s")
                  .status,
        400);
}

} // namespace
