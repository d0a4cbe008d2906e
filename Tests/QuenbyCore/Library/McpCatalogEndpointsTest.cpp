/*
 * Runs the catalog calls against a fake platform and checks both ends: the request the fake
 * recorded, and the value or failure the caller gets back. A test first sets up the catalog area
 * with entries, a refusal or a raw body, then runs the call through client() and reads the fake's
 * records. Order matters, because the fake answers from what was set before the call. failureCode
 * is used where the platform itself answers with an error, refusedCode where an answer arrives but
 * its content is not accepted.
 */
#include "Library/McpCatalogEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using CatalogRoute = FakeMcpCatalogArea::Route;

// Fills in both name and version, which an entry needs in order to be read. Tests that want an
// entry to be dropped write a bare object by hand instead.
QJsonObject catalogEntryJson(const QString &name, const QString &title, const QStringList &categories = {})
{
    return QJsonObject { { u"name"_s, name }, { u"title"_s, title }, { u"version"_s, u"1.0.0"_s },
        { u"ways"_s, QJsonArray { u"remote"_s } }, { u"categories"_s, QJsonArray::fromStringList(categories) } };
}

// Keeps the order of the entries, so comparing the result checks sequence as well as membership.
QStringList catalogNamesOf(const QList<McpCatalogEntry> &entries)
{
    QStringList names;
    for (const McpCatalogEntry &entry : entries)
        names.append(entry.name);
    return names;
}

class McpCatalogEndpointsTest : public EndpointTest
{
protected:
    // Compares the whole path, so calls to the recommended and versions paths, which begin with
    // the page path, are not mixed in.
    QList<RecordedRequest> catalogCalls(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : fake.requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }

    QByteArray lastQueryOf(const QString &path) const
    {
        const QList<RecordedRequest> calls = catalogCalls(path);
        // The placeholder turns a missing request into a readable mismatch; last() must not be
        // called on an empty list.
        return calls.isEmpty() ? QByteArray("(no call)") : calls.last().query;
    }

    // A reference into the fake that the client talks to, so a change made through it shapes the
    // answers to later calls.
    FakeMcpCatalogArea &catalog = fake.area<FakeMcpCatalogArea>();
};

const QString kPagePath = u"/v1/platform/catalog/mcp"_s;

// The query order is limit, search, cursor, category, which differs from the argument order, where
// the cursor comes before the limit. An empty search and unset options leave out their items
// entirely.
TEST_F(McpCatalogEndpointsTest, PageSendsItsQueryItemsInOrderAndEncoded)
{
    const QString longSearch = QString(150, u'g');
    struct Case
    {
        QString search;
        std::optional<QString> cursor;
        std::optional<QString> category;
        qint64 limit;
        QByteArray query;
    };
    // In the third row the search holds "&" and "="; unescaped, it would bring in a category item
    // of its own. The fourth shows that outer spaces are kept and sent as %20, and the last that
    // 150 letters are cut to 100.
    for (const Case &c : {
             Case { QString(), std::nullopt, std::nullopt, 50, "limit=50" },
             Case { u"git hub"_s, std::nullopt, std::nullopt, 50, "limit=50&search=git%20hub" },
             Case { u"a&category=x"_s, u"after-5"_s, u"data"_s, 5,
                 "limit=5&search=a%26category%3Dx&cursor=after-5&category=data" },
             Case { u"  db "_s, std::nullopt, u"web tools"_s, 5, "limit=5&search=%20%20db%20&category=web%20tools" },
             Case { longSearch, std::nullopt, std::nullopt, 50, "limit=50&search=" + QByteArray(100, 'g') },
         }) {
        SCOPED_TRACE(c.query.toStdString());
        runTask(McpCatalogEndpoints::catalogPage(client(), c.search, c.cursor, c.limit, c.category));
        const RecordedRequest sent = fake.lastRequest();
        EXPECT_EQ(sent.method, QByteArray("GET"));
        EXPECT_EQ(sent.path, kPagePath);
        EXPECT_EQ(sent.query, c.query);
        EXPECT_EQ(sent.body, QByteArray());
        EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
    }
}

// Checks the fake's own counter, which records a peak per route and not a running total.
TEST_F(McpCatalogEndpointsTest, FakeCountsTheMostRequestsOfARouteHeldAtOnce)
{
    EXPECT_EQ(catalog.mostInFlight(CatalogRoute::page), 0);
    runTask(McpCatalogEndpoints::catalogRecommended(client()));
    EXPECT_EQ(catalog.mostInFlight(CatalogRoute::recommended), 1);

    // The hold has to exist before the reads start, or they could be answered at once and never
    // overlap.
    const std::shared_ptr<FakePlatform::Hold> held = catalog.holdAnswers(CatalogRoute::page);
    std::optional<McpCatalogPage> first;
    std::optional<McpCatalogPage> second;
    // Captures nothing on purpose: parameters are copied into the coroutine frame, while captures
    // would stay behind in the lambda object. The results go through pointers to locals that
    // outlive the wait below.
    const auto read = [](CloudHTTPClient c, std::optional<McpCatalogPage> *into) -> QCoro::Task<void> {
        *into = co_await McpCatalogEndpoints::catalogPage(c, QString(), std::nullopt, 5, std::nullopt);
    };
    auto one = read(client(), &first);
    auto two = read(client(), &second);
    // Both requests must be waiting before the release. Letting go after the first one alone could
    // leave the peak at 1.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 2; }));
    // Another route is not held and not counted with the page.
    runTask(McpCatalogEndpoints::catalogRecommended(client()));
    EXPECT_EQ(catalog.mostInFlight(CatalogRoute::recommended), 1);
    held->release();
    ASSERT_TRUE(spinFor([&] { return first && second; }));
    // A third page call, made alone after the other two ended. The expected 2 then rules out a
    // total, which would be 3, and a current count, which would be 0.
    runTask(McpCatalogEndpoints::catalogPage(client(), QString(), std::nullopt, 5, std::nullopt));
    EXPECT_EQ(catalog.mostInFlight(CatalogRoute::page), 2);
}

// The input is 101 characters in 103 units. Cutting at 100 units would keep 99 letters and half of
// the first emoji's surrogate pair.
TEST_F(McpCatalogEndpointsTest, LongSearchIsCutByCharactersNotCodeUnits)
{
    // 99 letters and an emoji make 100 characters in 101 UTF-16 units; the emoji is kept whole.
    const QString search = QString(99, u'a') + u"😀😀"_s;
    runTask(McpCatalogEndpoints::catalogPage(client(), search, std::nullopt, 5, std::nullopt));
    EXPECT_EQ(fake.lastRequest().query, "limit=5&search=" + QByteArray(99, 'a') + "%F0%9F%98%80");
}

TEST_F(McpCatalogEndpointsTest, PagesWalkTheCatalogByCursorWithCategoryCounts)
{
    catalog.setCategories({ { u"developer"_s, u"Developer tools"_s }, { u"data"_s, u"Data"_s } });
    // A search for "git" matches all of these but the SQL entry. With a limit of 2, the first page
    // holds git and github, the second gitless and gitlab.
    catalog.setEntries(QJsonArray {
        catalogEntryJson(u"io.github.acme/git"_s, u"Git"_s, { u"developer"_s }),
        catalogEntryJson(u"com.example/sql"_s, u"SQL"_s, { u"data"_s }),
        catalogEntryJson(u"com.example/github"_s, u"GitHub"_s, { u"developer"_s }),
        QJsonObject { { u"name"_s, u"com.example/gitless"_s } },
        catalogEntryJson(u"com.example/gitlab"_s, u"GitLab"_s, { u"developer"_s, u"data"_s }),
    });

    const McpCatalogPage first
        = runTask(McpCatalogEndpoints::catalogPage(client(), u"git"_s, std::nullopt, 2, std::nullopt));
    EXPECT_EQ(catalogNamesOf(first.entries), (QStringList { u"io.github.acme/git"_s, u"com.example/github"_s }));
    // The total counts matches across pages, not the entries of this page.
    EXPECT_EQ(first.total, 4);
    // Stops the test here when there is no cursor, since it is dereferenced further down.
    ASSERT_TRUE(first.cursor.has_value());
    // Counts cover the whole search result: git, github and gitlab make 3 for developer. GitLab
    // counts again under data, while the SQL entry does not match the search and adds nothing.
    EXPECT_EQ(first.categories,
        (QList<McpCatalogPage::CategoryCount> {
            { u"developer"_s, u"Developer tools"_s, 3 }, { u"data"_s, u"Data"_s, 1 } }));

    // The entry without a version is on the second page and left out of it.
    const McpCatalogEndpoints::CatalogSlice second
        = runTask(McpCatalogEndpoints::catalog(client(), u"git"_s, first.cursor, 2));
    EXPECT_EQ(catalogNamesOf(second.entries), QStringList { u"com.example/gitlab"_s });
    // Still 4, although one of the matches was dropped while reading, so the total can exceed the
    // number of entries a caller collects.
    EXPECT_EQ(second.total, 4);
    // An unset cursor marks the end of the walk.
    EXPECT_EQ(second.cursor, std::nullopt);
    // The cursor goes back unchanged. It is appended here without escaping, so the comparison
    // relies on the fake's cursors having no characters that need it.
    EXPECT_EQ(lastQueryOf(kPagePath), "limit=2&search=git&cursor=" + first.cursor->toUtf8());

    const McpCatalogPage data
        = runTask(McpCatalogEndpoints::catalogPage(client(), QString(), std::nullopt, 50, u"data"_s));
    EXPECT_EQ(catalogNamesOf(data.entries), (QStringList { u"com.example/sql"_s, u"com.example/gitlab"_s }));
    EXPECT_EQ(data.total, 2);
}

// Valid JSON of the wrong shape reads as an empty page. This differs from the recommended list,
// which refuses such an answer, and from text that is not JSON, which throws.
TEST_F(McpCatalogEndpointsTest, PageNeverFailsOnTheShapeOfTheAnswer)
{
    for (const QByteArray &body : { QByteArray("[1,2]"), QByteArray("\"x\""), QByteArray(R"({"entries":"x"})") }) {
        SCOPED_TRACE(body.toStdString());
        catalog.malform(CatalogRoute::page, body);
        EXPECT_EQ(runTask(McpCatalogEndpoints::catalogPage(client(), QString(), std::nullopt, 50, std::nullopt)),
            McpCatalogPage());
    }
}

TEST_F(McpCatalogEndpointsTest, FailuresOfTheRequestAndOfJsonArePassedOn)
{
    catalog.refuse(CatalogRoute::page, 503, u"catalog_unavailable"_s);
    EXPECT_EQ(
        failureCode(McpCatalogEndpoints::catalog(client(), QString(), std::nullopt, 50)), u"catalog_unavailable"_s);
    // An empty answer has no body to carry a code, yet the caller still gets one to act on.
    catalog.force(CatalogRoute::recommended, FakeResponse::empty(404));
    EXPECT_EQ(failureCode(McpCatalogEndpoints::catalogRecommended(client())), u"not_deployed"_s);

    // Text that does not parse surfaces as DecodingError on all three routes, even on the page
    // route that tolerates odd shapes.
    catalog.malform(CatalogRoute::page, "not json");
    EXPECT_THROW(
        runTask(McpCatalogEndpoints::catalogPage(client(), QString(), std::nullopt, 50, std::nullopt)), DecodingError);
    catalog.malform(CatalogRoute::recommended, "{\"entries\":");
    EXPECT_THROW(runTask(McpCatalogEndpoints::catalogRecommended(client())), DecodingError);
    catalog.malform(CatalogRoute::versions, "<html>");
    EXPECT_THROW(runTask(McpCatalogEndpoints::catalogServer(client(), u"a/b"_s, u"1"_s)), DecodingError);
}

TEST_F(McpCatalogEndpointsTest, RecommendedNeedsAnEntriesArray)
{
    // Bad items are skipped one by one: the object lacks a version and the string is no object.
    // The two good entries around them keep their order.
    catalog.setRecommended(QJsonArray { catalogEntryJson(u"io.github.github/github-mcp-server"_s, u"GitHub"_s),
        QJsonObject { { u"name"_s, u"broken"_s } }, u"text"_s, catalogEntryJson(u"app.linear/linear"_s, u"Linear"_s) });
    const QList<McpCatalogEntry> entries = runTask(McpCatalogEndpoints::catalogRecommended(client()));
    EXPECT_EQ(
        catalogNamesOf(entries), (QStringList { u"io.github.github/github-mcp-server"_s, u"app.linear/linear"_s }));
    EXPECT_EQ(fake.lastRequest().path, kPagePath + u"/recommended"_s);
    EXPECT_EQ(fake.lastRequest().query, QByteArray());

    // Without an array under "entries" the whole answer is refused, so a caller can tell a broken
    // answer from an empty list.
    for (const QByteArray &body :
        { QByteArray(R"({"entries":{}})"), QByteArray("{}"), QByteArray("[]"), QByteArray(R"({"entries":null})") }) {
        SCOPED_TRACE(body.toStdString());
        catalog.malform(CatalogRoute::recommended, body);
        EXPECT_EQ(refusedCode(McpCatalogEndpoints::catalogRecommended(client())), u"invalid_response"_s);
    }
    catalog.malform(CatalogRoute::recommended, R"({"entries":[]})");
    EXPECT_TRUE(runTask(McpCatalogEndpoints::catalogRecommended(client())).isEmpty());
}

TEST_F(McpCatalogEndpointsTest, ServerIsAskedByNameAndVersion)
{
    catalog.putServer(u"io.github.acme/files"_s, u"2.1.0"_s,
        QJsonObject { { u"name"_s, u"io.github.acme/files"_s }, { u"version"_s, u"2.1.0"_s },
            { u"packages"_s,
                QJsonArray { QJsonObject { { u"registryType"_s, u"npm"_s }, { u"identifier"_s, u"@acme/files"_s },
                    { u"version"_s, u"2.1.0"_s } } } } });
    const McpCatalogServer server
        = runTask(McpCatalogEndpoints::catalogServer(client(), u"io.github.acme/files"_s, u"2.1.0"_s));
    EXPECT_EQ(server.name, u"io.github.acme/files"_s);
    // Guards the index access that follows.
    ASSERT_EQ(server.packages.size(), 1);
    EXPECT_EQ(server.packages[0].identifier, u"@acme/files"_s);
    EXPECT_EQ(fake.lastRequest().path, kPagePath + u"/versions"_s);
    // The slash in the name is sent as %2F, while the dots stay as they are.
    EXPECT_EQ(fake.lastRequest().query, QByteArray("name=io.github.acme%2Ffiles&version=2.1.0"));

    // The platform's own refusal is passed on as it came.
    EXPECT_EQ(failureCode(McpCatalogEndpoints::catalogServer(client(), u"io.github.acme/files"_s, u"9"_s)),
        u"catalog_server_not_found"_s);

    // An answer without a usable server gives the same code as the platform's own refusal, so
    // callers have one case to handle. A server object holding just a name counts as unusable too.
    for (const QByteArray &body : { QByteArray(R"({"server":{"name":"a/b"}})"), QByteArray(R"({"server":"a/b"})"),
             QByteArray("{}"), QByteArray("[]") }) {
        SCOPED_TRACE(body.toStdString());
        catalog.malform(CatalogRoute::versions, body);
        EXPECT_EQ(
            refusedCode(McpCatalogEndpoints::catalogServer(client(), u"a/b"_s, u"1"_s)), u"catalog_server_not_found"_s);
    }
}

// The stop is requested before the call is made. The call count matters as much as the throw,
// which would also occur if the request went out and its answer were discarded.
TEST_F(McpCatalogEndpointsTest, CancellationEndsTheCallBeforeSending)
{
    std::stop_source stop;
    stop.request_stop();
    EXPECT_ANY_THROW(runTask(McpCatalogEndpoints::catalogRecommended(client(), stop.get_token())));
    EXPECT_EQ(catalog.calls(CatalogRoute::recommended), 0);
}

} // namespace
