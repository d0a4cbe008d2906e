/*
 * Checks how CloudHTTPClient::query percent-encodes name and value pairs, and that address() then
 * carries the result unchanged. The first test compares exact output; the second parses the
 * finished address and expects the original values back.
 */
#include "Cloud/CloudHTTPClient.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(CloudHTTPClientQueryTest, EncodesEachValueSoItStaysOneItem)
{
    struct Case
    {
        CloudHTTPClient::QueryItems items;
        QString query;
    };
    // Half of a surrogate pair followed by a letter, which is not valid UTF-16. The expected
    // result is an empty value: the "x" goes too, and the name stays.
    const QString loneSurrogate = QString(QChar(0xD83D)) + u"x"_s;
    // Characters that would split or alter an item, such as & = + and #, are escaped, while others
    // like ! and * stay plain. A missing value still gives "cursor=".
    for (const Case &c : {
             Case { { { u"limit"_s, u"50"_s } }, u"limit=50"_s },
             Case { { { u"search"_s, u"git hub"_s } }, u"search=git%20hub"_s },
             Case { { { u"search"_s, u"a&b=c+d?e/f#g%h"_s } }, u"search=a%26b%3Dc%2Bd%3Fe%2Ff%23g%25h"_s },
             Case { { { u"name"_s, u"io.github.acme/weather"_s } }, u"name=io.github.acme%2Fweather"_s },
             Case { { { u"q"_s, u"-._~!$'()*,;:@"_s } }, u"q=-._~!$'()*,;:@"_s },
             Case { { { u"q"_s, u"café 😀"_s } }, u"q=caf%C3%A9%20%F0%9F%98%80"_s },
             Case { { { u"q"_s, u"[x]{y}|\"<>\\^`"_s } }, u"q=%5Bx%5D%7By%7D%7C%22%3C%3E%5C%5E%60"_s },
             Case { { { u"cursor"_s, std::nullopt }, { u"limit"_s, u"5"_s } }, u"cursor=&limit=5"_s },
             Case { { { u"q"_s, loneSurrogate } }, u"q="_s },
             Case { {}, QString() },
         }) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(CloudHTTPClient::query(c.items), c.query);
    }
}

TEST(CloudHTTPClientQueryTest, SendPathKeepsTheQueryAndReadsBackEachValueWhole)
{
    // Only address() is called on this client, so its token source is never needed.
    const CloudHTTPClient client(QUrl(u"https://platform.example"_s), []() -> QCoro::Task<QString> { co_return {}; });
    const QString value = u"a&b=c+d?e/f#g %h!$'()*,;:@é"_s;
    const QString query = CloudHTTPClient::query({ { u"search"_s, value }, { u"limit"_s, u"5"_s } });
    const std::optional<QUrl> address = client.address(u"/v1/platform/catalog/mcp"_s, query);
    ASSERT_TRUE(address.has_value());
    // Equal text here means that QUrl neither decoded nor escaped anything a second time.
    EXPECT_EQ(address->query(QUrl::FullyEncoded), query);
    const QUrlQuery read(*address);
    EXPECT_EQ(read.queryItems(QUrl::FullyDecoded).size(), 2);
    EXPECT_EQ(read.queryItemValue(u"search"_s, QUrl::FullyDecoded), value);
}

} // namespace
