#include "Board/PreviewChoice.h"

#include "Pods/CloudForwardedPort.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PreviewChoiceTest, PortPrefersAskedThenUsualOrderThenSmallest)
{
    EXPECT_EQ(PreviewChoice::port(4000, { 4000, 3000 }), 4000);
    EXPECT_EQ(PreviewChoice::port(9999, { 8080, 3000 }), 3000);
    EXPECT_EQ(PreviewChoice::port(std::nullopt, { 8888, 5173 }), 5173);
    EXPECT_EQ(PreviewChoice::port(std::nullopt, { 9229, 7000 }), 7000);
    EXPECT_EQ(PreviewChoice::port(3000, {}), std::nullopt);
    EXPECT_EQ(PreviewChoice::port(std::nullopt, {}), std::nullopt);
}

TEST(PreviewChoiceTest, AddressTextAddsThePathOnlyWhenItSaysSomething)
{
    EXPECT_EQ(PreviewChoice::address(std::nullopt, u"docs"_s), u"localhost"_s);
    EXPECT_EQ(PreviewChoice::address(5173, u"/"_s), u"localhost:5173"_s);
    EXPECT_EQ(PreviewChoice::address(5173, u""_s), u"localhost:5173"_s);
    EXPECT_EQ(PreviewChoice::address(5173, std::nullopt), u"localhost:5173"_s);
    EXPECT_EQ(PreviewChoice::address(3000, u"docs"_s), u"localhost:3000/docs"_s);
    EXPECT_EQ(PreviewChoice::address(3000, u"/a?b=1"_s), u"localhost:3000/a?b=1"_s);
}

TEST(PreviewChoiceTest, UrlIsTheForwardsLoopbackPortWithEncodedPathAndQuery)
{
    const CloudForwardedPort forward { 3000, 52011, u"http"_s };
    struct Case { std::optional<QString> path; QString expected; };
    const Case cases[] = {
        { std::nullopt, u"http://127.0.0.1:52011/"_s },
        { u"docs"_s, u"http://127.0.0.1:52011/docs"_s },
        { u"/a b?c d"_s, u"http://127.0.0.1:52011/a%20b?c%20d"_s },
        { u"/already%20there"_s, u"http://127.0.0.1:52011/already%20there"_s },
        { u"/100%"_s, u"http://127.0.0.1:52011/100%25"_s },
        // A path that looks like an authority stays a path of this forward.
        { u"//evil.example/x"_s, u"http://127.0.0.1:52011//evil.example/x"_s },
        { u"@evil.example"_s, u"http://127.0.0.1:52011/@evil.example"_s },
        { u"/\\evil.example"_s, u"http://127.0.0.1:52011/%5Cevil.example"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.value_or(u"(none)"_s).toStdString());
        const std::optional<QUrl> url = PreviewChoice::url(forward, c.path);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), c.expected);
        EXPECT_EQ(url->host(), u"127.0.0.1"_s);
        EXPECT_EQ(url->port(), 52011);
    }
    const std::optional<QUrl> secure = PreviewChoice::url({ 443, 52012, u"https"_s }, u"/"_s);
    ASSERT_TRUE(secure);
    EXPECT_EQ(secure->toString(), u"https://127.0.0.1:52012/"_s);
    EXPECT_FALSE(PreviewChoice::url({ 1, 52013, u"javascript"_s }, u"/"_s));
}

TEST(PreviewChoiceTest, StaysOnlyOnTheForwardsOwnLoopbackPortOrAnAboutPage)
{
    const CloudForwardedPort forward { 3000, 3000, u"http"_s };
    const CloudForwardedPort other { 3000, 3001, u"http"_s };
    EXPECT_TRUE(PreviewChoice::stays(QUrl(u"http://localhost:3000/x"_s), forward));
    EXPECT_FALSE(PreviewChoice::stays(QUrl(u"http://localhost:3000/x"_s), other));
    EXPECT_TRUE(PreviewChoice::stays(QUrl(u"http://LOCALHOST:3000/"_s), forward));
    EXPECT_TRUE(PreviewChoice::stays(QUrl(u"http://127.0.0.1:3000/"_s), forward));
    EXPECT_FALSE(PreviewChoice::stays(QUrl(u"http://localhost/"_s), forward));
    EXPECT_TRUE(PreviewChoice::stays(QUrl(u"about:blank"_s), forward));
    EXPECT_FALSE(PreviewChoice::stays(QUrl(u"https://example.com:3000/"_s), forward));
    EXPECT_FALSE(PreviewChoice::stays(QUrl(u"http://localhost:3000@evil.example:3000/"_s), forward));
}

TEST(PreviewChoiceTest, OnlyWebSchemesOpenOutside)
{
    EXPECT_TRUE(PreviewChoice::opensOutside(QUrl(u"HTTPS://example.com"_s)));
    EXPECT_TRUE(PreviewChoice::opensOutside(QUrl(u"http://example.com"_s)));
    EXPECT_FALSE(PreviewChoice::opensOutside(QUrl(u"mailto:someone@example.com"_s)));
    EXPECT_FALSE(PreviewChoice::opensOutside(QUrl(u"/relative"_s)));
}

TEST(PreviewChoiceTest, PathOfUrlIsSlashWhenEmptyAndCarriesTheQuery)
{
    EXPECT_EQ(PreviewChoice::path(QUrl(u"http://example.com"_s)), u"/"_s);
    EXPECT_EQ(PreviewChoice::path(QUrl(u"http://example.com/a?b=1"_s)), u"/a?b=1"_s);
    EXPECT_EQ(PreviewChoice::path(QUrl(u"http://example.com/a?"_s)), u"/a?"_s);
}

} // namespace
