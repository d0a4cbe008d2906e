/*
 * Drives CatalogSource against a fake platform and a fake npm registry, and checks both what it
 * hands back and which requests it sent. The first fixture makes a live source on the fixture's
 * platform model; a test arranges entries, refusals or held answers in the catalog area, runs the
 * returned task to its end and then reads the recorded requests. The second fixture leaves the
 * model out and calls the bins reader alone, with its own time limits. Arranging comes before
 * running, and the request record keeps growing within a test unless it is cleared.
 */
#include "Shell/Marketplace/Store/CatalogSource.h"

#include "Cloud/CloudFailure.h"
#include "Library/McpCatalog.h"
#include "Support/Failure.h"

#include "Fakes/Npm/FakeNpmRegistry.h"
#include "Fakes/Platform/FakeMcpCatalogArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using CatalogRoute = FakeMcpCatalogArea::Route;

// An entry as the fake catalog takes it. Version and ways are fixed, because the tests tell
// entries apart by name and category; without categories the entry carries an empty array, not a
// missing key.
QJsonObject liveCatalogEntry(const QString &name, const QStringList &categories = {})
{
    return QJsonObject { { u"name"_s, name }, { u"version"_s, u"1.0.0"_s }, { u"ways"_s, QJsonArray { u"remote"_s } },
        { u"categories"_s, QJsonArray::fromStringList(categories) } };
}

// Keeps the order of the entries, so comparing two name lists also compares their order. A test
// that does not care about order has to sort first.
QStringList liveCatalogNames(const QList<McpCatalogEntry> &entries)
{
    QStringList names;
    for (const McpCatalogEntry &entry : entries)
        names.append(entry.name);
    return names;
}

// The members fake, user, model and make() are inherited, so a test can take the account or the
// model away from under a source that already exists.
class CatalogSourceTest : public PlatformModelFixture
{
protected:
    // Tests that drop the account or the model call this first and hold on to the source, so that
    // it was made while both were still there.
    CatalogSource source() { return CatalogSource::live(make()); }

    // The queries the catalog's page route received, in order.
    [[nodiscard]] QList<QByteArray> pageQueries() const
    {
        QList<QByteArray> found;
        for (const RecordedRequest &request : fake.requests()) {
            // Requests to other routes are left out, so a recommended or server read on the same
            // fake does not disturb the expected list.
            if (request.path == u"/v1/platform/catalog/mcp"_s)
                found.append(request.query);
        }
        return found;
    }

    // Runs the task and gives the code of the CloudFailure it ended with. A task that ends well
    // gives a text that is no failure code, so a missing failure shows as a plain mismatch. An
    // exception of another type is not caught here and reaches the test.
    template<typename T> QString failureCodeOf(QCoro::Task<T> task)
    {
        try {
            // A QCoro task can be moved but not copied, so the parameter is handed on with a move.
            runTask(std::move(task));
        } catch (const CloudFailure &failure) {
            return failure.code();
        }
        return u"(no failure)"_s;
    }

    // Base members are built before those of this class, so `fake` exists when the reference is
    // taken.
    FakeMcpCatalogArea &catalog = fake.area<FakeMcpCatalogArea>();
};

// Sixty entries need two pages: the first holds 00 to 49 and a cursor, the second 50 to 59 and
// none, which is how a caller learns that the list has ended.
TEST_F(CatalogSourceTest, PagesFiftyAtATimeWithAndWithoutCursor)
{
    QJsonArray entries;
    // The numbers are padded to two digits so that text order and number order agree: tool-09
    // comes before tool-10.
    for (int i = 0; i < 60; ++i)
        entries.append(liveCatalogEntry(u"com.example/tool-"_s + QString::number(i).rightJustified(2, u'0')));
    catalog.setEntries(entries);
    const CatalogSource live = source();

    const CatalogSource::Slice first = runTask(live.page(u"tool"_s, std::nullopt));
    EXPECT_EQ(first.entries.size(), 50);
    EXPECT_EQ(first.total, 60);
    // Asserted and not just expected, because the cursor is dereferenced further down and that
    // needs a value.
    ASSERT_TRUE(first.cursor.has_value());

    const CatalogSource::Slice second = runTask(live.page(u"tool"_s, first.cursor));
    EXPECT_EQ(liveCatalogNames(second.entries).first(), u"com.example/tool-50"_s);
    EXPECT_EQ(second.entries.size(), 10);
    EXPECT_EQ(second.cursor, std::nullopt);

    // The second query repeats the limit and the search beside the cursor. The first has no cursor
    // parameter at all, rather than an empty one.
    EXPECT_EQ(pageQueries(),
        (QList<QByteArray> { "limit=50&search=tool", "limit=50&search=tool&cursor=" + first.cursor->toUtf8() }));
}

TEST_F(CatalogSourceTest, BrowseNarrowsToACategoryAndKeepsTheCounts)
{
    catalog.setCategories({ { u"developer"_s, u"Developer tools"_s }, { u"data"_s, u"Data"_s } });
    catalog.setEntries(QJsonArray { liveCatalogEntry(u"com.example/git"_s, { u"developer"_s }),
        liveCatalogEntry(u"com.example/sql"_s, { u"data"_s }) });
    const CatalogSource live = source();
    ASSERT_TRUE(live.browses());

    const McpCatalogPage all = runTask(live.browse(QString(), std::nullopt, std::nullopt));
    EXPECT_EQ(liveCatalogNames(all.entries), (QStringList { u"com.example/git"_s, u"com.example/sql"_s }));
    EXPECT_EQ(all.categories.size(), 2);

    const McpCatalogPage data = runTask(live.browse(QString(), u"data"_s, u"after-0"_s));
    EXPECT_EQ(liveCatalogNames(data.entries), QStringList { u"com.example/sql"_s });
    // An empty search adds no search parameter. The raw bytes are compared, so the order of the
    // parameters counts too: limit, cursor, category.
    EXPECT_EQ(pageQueries(), (QList<QByteArray> { "limit=50", "limit=50&cursor=after-0&category=data" }));
}

// While the recommended route answers, its list is the shelf in the order given. A page query here
// would mean that the fall-back had run as well.
TEST_F(CatalogSourceTest, ShelfAnswersTheRecommendedReadAsItComes)
{
    catalog.setRecommended(
        QJsonArray { liveCatalogEntry(u"app.linear/linear"_s), liveCatalogEntry(u"com.example/b"_s) });
    const QList<McpCatalogEntry> shelf = runTask(source().shelf());
    EXPECT_EQ(liveCatalogNames(shelf), (QStringList { u"app.linear/linear"_s, u"com.example/b"_s }));
    EXPECT_TRUE(pageQueries().isEmpty());
}

// With the recommended route refused, the shelf looks the built-in names up through the page
// route. Holding those answers shows how many run side by side; releasing them shows which matches
// reach the shelf.
TEST_F(CatalogSourceTest, ShelfFallsBackToOneLookUpPerRecommendedNameAllInFlightAtOnce)
{
    const auto &names = McpCatalog::recommended();
    QJsonArray entries;
    // Every name but the first two is listed exactly; the first only in another case, the
    // second not at all, and a longer name that holds the third comes before it.
    entries.append(liveCatalogEntry(names[0].toUpper()));
    // A search for the third name meets this entry first, so a look-up that took the first hit
    // would put the longer name on the shelf.
    entries.append(liveCatalogEntry(names[2] + u"-extra"_s));
    for (std::size_t i = 2; i < names.size(); ++i)
        entries.append(liveCatalogEntry(names[i]));
    catalog.setEntries(entries);
    catalog.refuse(CatalogRoute::recommended, 503, u"catalog_unavailable"_s);
    // The hold is set before the shelf is asked, so that no look-up can end before the ones in
    // flight are counted.
    const std::shared_ptr<FakePlatform::Hold> held = catalog.holdAnswers(CatalogRoute::page);

    const CatalogSource live = source();
    // Stays empty until the reading has ended, which tells an unfinished read from an empty shelf.
    std::optional<QList<McpCatalogEntry>> shelf;
    // The source and the pointer are parameters and not captures: a coroutine keeps its parameters
    // in its own frame, while captures would be gone with the lambda object at the end of this
    // statement.
    auto reading = [](CatalogSource s, std::optional<QList<McpCatalogEntry>> *into) -> QCoro::Task<void> {
        *into = co_await s.shelf();
    }(live, &shelf);
    // The network layer opens at most six connections to one host; a shelf that looked the
    // names up one after another would have one in flight.
    const bool allOpen = spinFor([&] { return held->waiting() == 6; });
    // An EXPECT, so that a wrong count still gets to the release below. Returning here would leave
    // the look-ups held while `shelf`, which the coroutine writes to, goes out of scope.
    EXPECT_TRUE(allOpen);
    EXPECT_EQ(catalog.mostInFlight(CatalogRoute::page), 6);
    held->release();
    ASSERT_TRUE(spinFor([&] { return shelf.has_value(); }));

    QStringList found = liveCatalogNames(*shelf);
    std::sort(found.begin(), found.end());
    // The first name is listed in capitals only, so its absence shows that the match heeds case.
    QStringList wanted(names.begin() + 2, names.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(found, wanted);

    // The limit of 5 marks a look-up by name, as a page read asks for 50. The count takes in the
    // two names that were not found: a miss costs one query and is not tried again.
    QList<QByteArray> asked = pageQueries();
    for (const QByteArray &query : asked)
        EXPECT_TRUE(query.startsWith("limit=5&search=")) << query.constData();
    EXPECT_EQ(asked.size(), 8);
}

// A look-up that fails counts as a name not found, so the shelf is empty instead of failing. The
// call count shows that one failure does not stop the other look-ups.
TEST_F(CatalogSourceTest, ShelfFallBackNeverFailsEvenWhenEveryLookUpDoes)
{
    catalog.refuse(CatalogRoute::recommended, 500, u"internal"_s);
    catalog.refuse(CatalogRoute::page, 500, u"internal"_s);
    EXPECT_TRUE(runTask(source().shelf()).isEmpty());
    EXPECT_EQ(catalog.calls(CatalogRoute::page), 8);
}

TEST_F(CatalogSourceTest, ServerReadsTheEntrysNameAndVersion)
{
    const QJsonObject record { { u"name"_s, u"com.example/git"_s }, { u"version"_s, u"2.1.0"_s } };
    catalog.putServer(u"com.example/git"_s, u"2.1.0"_s, record);
    const CatalogSource live = source();
    McpCatalogEntry entry(u"com.example/git"_s, std::nullopt, std::nullopt, u"2.1.0"_s, u"active"_s, std::nullopt,
        { McpDraft::Kind::remote }, {}, std::nullopt);
    const McpCatalogServer server = runTask(live.server(entry));
    EXPECT_EQ(server.name, u"com.example/git"_s);
    EXPECT_EQ(server.version, u"2.1.0"_s);
    // Of the whole entry just the name and the version are sent, and the slash in the name is
    // encoded as %2F within the query value.
    EXPECT_EQ(fake.lastRequest().query, "name=com.example%2Fgit&version=2.1.0");

    // The fake has a record for 2.1.0 alone. Asking for another version of a known name fails and
    // does not fall back to the version that exists.
    entry.version = u"9.9.9"_s;
    EXPECT_EQ(failureCodeOf(live.server(entry)), u"catalog_server_not_found"_s);
}

TEST_F(CatalogSourceTest, FailuresAreTheClientsOwn)
{
    const CatalogSource live = source();
    catalog.refuse(CatalogRoute::page, 429, u"rate_limited"_s);
    EXPECT_EQ(failureCodeOf(live.page(u"x"_s, std::nullopt)), u"rate_limited"_s);
    EXPECT_EQ(failureCodeOf(live.browse(u"x"_s, std::nullopt, std::nullopt)), u"rate_limited"_s);

    // Without an account nothing is sent, the shelf's fall-back included.
    fake.clearRequests();
    user.reset();
    EXPECT_EQ(failureCodeOf(live.page(u"x"_s, std::nullopt)), u"sign_in_required"_s);
    // A missing sign-in reaches whoever asked for the shelf, unlike the 503 and 500 answers in the
    // tests above, which lead to the fall-back.
    EXPECT_EQ(failureCodeOf(live.shelf()), u"sign_in_required"_s);
    EXPECT_EQ(failureCodeOf(live.browse(QString(), std::nullopt, std::nullopt)), u"sign_in_required"_s);
    // The two refused reads were cleared from the record before the account went, so this zero
    // speaks for the three reads made without one.
    EXPECT_EQ(fake.requestCount(), 0);
}

// The source outlives the model it was made from. A read must notice that before it sends
// anything, and it ends in CancelledError rather than in a CloudFailure with a code.
TEST_F(CatalogSourceTest, AReadAfterTheModelWentAwayIsCancelled)
{
    const CatalogSource live = source();
    model.reset();
    EXPECT_THROW(runTask(live.page(u"x"_s, std::nullopt)), CancelledError);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(CatalogSourceTest, BinsReadTheRegistryTheLiveSourceIsGivenAndNotThePlatform)
{
    FakeNpmRegistry npm(u"@scope/name"_s, u"name-server"_s, { u"1.2.3"_s });
    ASSERT_TRUE(npm.isReady()) << npm.setupError().toStdString();
    const CatalogSource live = CatalogSource::live(make(), npm.registry());
    EXPECT_EQ(runTask(live.bins(u"@scope/name"_s, u"1.2.3"_s)), QStringList { u"name-server"_s });
    // The slash of the scoped name is encoded, so that @scope/name stays a single path segment in
    // front of the version.
    EXPECT_EQ(npm.targets(), QStringList { u"/@scope%2Fname/1.2.3"_s });
    EXPECT_EQ(fake.requestCount(), 0);
}

// ---- bins ---------------------------------------------------------------------------------

class CatalogSourceBinsTest : public ::testing::Test
{
protected:
    // Both limits default to the wait the source itself declares; the test of a silent registry
    // passes shorter ones so as not to sit that out. A new reader is made on each call, while the
    // fake keeps its settings and its request record.
    CatalogSource::Bins bins(Toolchain::FetchLimits limits = { CatalogSource::binsWait, CatalogSource::binsWait })
    {
        return CatalogSource::registryBins(npm.registry(), limits);
    }

    FakeNpmRegistry npm { u"@scope/name"_s, u"name-server"_s, { u"1.2.3"_s } };
};

TEST_F(CatalogSourceBinsTest, OneGetOfTheVersionDocumentWithNoHeaderOrToken)
{
    ASSERT_TRUE(npm.isReady()) << npm.setupError().toStdString();
    // The commands are given as zeta, alpha and expected as alpha, zeta: the result is in
    // alphabetical order, as QJsonObject sorts its keys.
    npm.setVersionBin(QJsonObject { { u"zeta"_s, u"z.js"_s }, { u"alpha"_s, u"a.js"_s } });
    EXPECT_EQ(runTask(bins()(u"@scope/name"_s, u"1.2.3"_s)), (QStringList { u"alpha"_s, u"zeta"_s }));
    EXPECT_EQ(npm.targets(), QStringList { u"/@scope%2Fname/1.2.3"_s });
    const RecordedRequest sent = npm.requests().constFirst();
    EXPECT_EQ(sent.header("Authorization"), std::nullopt);
    EXPECT_EQ(sent.header("Accept"), std::nullopt);

    // A single command is named after the package.
    npm.setVersionBin(u"cli.js"_s);
    // The scope is dropped when the command takes the package's name: @scope/name gives name.
    EXPECT_EQ(runTask(bins()(u"@scope/name"_s, u"1.2.3"_s)), QStringList { u"name"_s });
}

// The caller gets no exception and cannot tell a failed read from a package without commands.
TEST_F(CatalogSourceBinsTest, EveryFailureIsTheEmptyList)
{
    ASSERT_TRUE(npm.isReady()) << npm.setupError().toStdString();
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString version;
    };
    // The cases run in this order on one fake, and a later one undoes what an earlier one set: the
    // status goes back to 200 before the malformed body, and the malformed body is switched off
    // before the missing bin. Moving a case changes what the others test.
    for (const Case &c : {
             Case { "an unknown version (404)", [] {}, u"4.0.4"_s },
             Case { "a 500", [this] { npm.setDocumentStatus(500); }, u"1.2.3"_s },
             Case { "a body that is not JSON",
                 [this] {
                     npm.setDocumentStatus(200);
                     npm.setMalformedDocument(true);
                 },
                 u"1.2.3"_s },
             Case { "a document without bin",
                 [this] {
                     npm.setMalformedDocument(false);
                     npm.setVersionBin(QJsonValue());
                 },
                 u"1.2.3"_s },
         }) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(runTask(bins()(u"@scope/name"_s, c.version)), QStringList());
    }
    // Four cases and four requests: each empty list followed a real request, and none was repeated
    // after its failure.
    EXPECT_EQ(npm.targets().size(), 4);
}

TEST_F(CatalogSourceBinsTest, ARegistrySilentPastTheLimitGivesTheEmptyList)
{
    ASSERT_TRUE(npm.isReady()) << npm.setupError().toStdString();
    npm.setStalled(true);
    const std::chrono::milliseconds tiny(200);
    // The fake receives the request but stays silent, so the 200 ms limit is what ends the read.
    // The single target shows that there is no second try.
    EXPECT_EQ(runTask(bins({ tiny, tiny })(u"@scope/name"_s, u"1.2.3"_s)), QStringList());
    EXPECT_EQ(npm.targets().size(), 1);
}

TEST_F(CatalogSourceBinsTest, NamesAndVersionsThatCouldLeaveTheirSegmentSendNothing)
{
    ASSERT_TRUE(npm.isReady()) << npm.setupError().toStdString();
    struct Case
    {
        QString package;
        QString version;
    };
    // The package is at fault in the first six cases and the version in the last five. A tag such
    // as latest and a range such as ^1.2.0 are turned down too, since the reader asks for one
    // exact version.
    for (const Case &c : {
             Case { u".."_s, u"1.2.3"_s },
             Case { u"."_s, u"1.2.3"_s },
             Case { u"@scope/.."_s, u"1.2.3"_s },
             Case { u"my package"_s, u"1.2.3"_s },
             Case { u"name?x=1"_s, u"1.2.3"_s },
             Case { QString(), u"1.2.3"_s },
             Case { u"@scope/name"_s, u"1.2.3/../../other"_s },
             Case { u"@scope/name"_s, u".."_s },
             Case { u"@scope/name"_s, u"latest"_s },
             Case { u"@scope/name"_s, u"^1.2.0"_s },
             Case { u"@scope/name"_s, QString() },
         }) {
        SCOPED_TRACE(QString(c.package + u" @ "_s + c.version).toStdString());
        EXPECT_EQ(runTask(bins()(c.package, c.version)), QStringList());
    }
    // A failed request would give an empty list as well, so it takes the empty record to show that
    // nothing was sent.
    EXPECT_EQ(npm.targets(), QStringList());
}

} // namespace
