/*
 * Drives FilesClient against a fake platform: runTask takes a read to its end, and the test
 * compares the record or exception with what the fake was given and what it recorded. A read asks
 * for a token, sends one GET and decodes the answer. It throws CloudFailure for a refusal,
 * DecodingError for a body that is not JSON, TransportError for a broken transfer and
 * CancelledError when stopped. A fault set on the fake stays in force until another replaces it,
 * so the order of steps within a test matters.
 */
#include "Files/FilesClient.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "Files/FilesRefusingReader.h"
#include "Files/PlatformFiles.h"
#include "Support/DecodingError.h"
#include "Support/Failure.h"
#include "Support/TransportError.h"

#include "Fakes/Platform/FakeFilesArea.h"
#include "Fakes/Platform/FakeGitHubArea.h"
#include "Support/RunTask.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtEndian>

#include <QCoroNetworkReply>
#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kFilesAgent = u"agt-0123456789ab"_s;
const QString kFilesAddress = u"/v1/platform/agents/agt-0123456789ab/files"_s;

// Drops the typed result so that reads with different answers fit the one FilesCall signature. An
// exception from the inner task still passes through the co_await to whoever runs the outer one.
template<typename T> QCoro::Task<void> discardFilesAnswer(QCoro::Task<T> task)
{
    co_await std::move(task);
}

using FilesCall = std::function<QCoro::Task<void>(FilesClient &)>;

// Gives each test its own fake platform that already serves one agent, along with a token source
// that counts how often it is asked. Tests use that count with the fake's request count to prove
// that something failed before reaching the network.
class FilesClientTest : public ::testing::Test
{
protected:
    FilesClientTest() { files.serve(kFilesAgent); }

    // Tokens are numbered by ask, tok-1, then tok-2, so an Authorization header shows which ask it
    // came from. The lambda keeps a pointer to the fixture, so a client must not ask for tokens
    // after the fixture is gone.
    FilesClient::TokenSource tokens()
    {
        return [this]() -> QCoro::Task<QString> {
            ++tokenAsks;
            co_return u"tok-"_s + QString::number(tokenAsks);
        };
    }

    // The default stop token has no source behind it, so a client made without one cannot be
    // stopped from outside.
    std::unique_ptr<FilesClient> client(std::stop_token stop = {})
    {
        return std::make_unique<FilesClient>(fake.origin(), kFilesAgent, tokens(), std::move(stop));
    }

    // The refusal a call ends with; a test failure when it ends otherwise.
    template<typename T> std::optional<CloudFailure> refusal(QCoro::Task<T> task)
    {
        // Only CloudFailure is caught. Another exception leaves this method and fails the test by
        // itself, so a transport error cannot pass for a refusal.
        try {
            runTask(std::move(task));
            ADD_FAILURE() << "expected a CloudFailure";
        } catch (const CloudFailure &failure) {
            return failure;
        }
        return std::nullopt;
    }

    // Runs the call on a fresh client and returns the code it was refused with. An empty string
    // means there was no refusal, which refusal() has by then recorded as a test failure.
    QString codeOf(const FilesCall &call)
    {
        auto files = client();
        const std::optional<CloudFailure> failure = refusal(call(*files));
        if (!failure)
            return QString();
        // The service's detail is never passed on.
        EXPECT_EQ(failure->detail(), std::nullopt);
        return failure->code();
    }

    // The platform must be declared before the reference below it: members are initialised in this
    // order, and the files area is fetched from the platform.
    FakePlatform fake;
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    int tokenAsks = 0;
};

TEST_F(FilesClientTest, MalformedAgentIdsAreRefusedBeforeAnythingIsAsked)
{
    const CloudHTTPClient cloud(fake.origin(), tokens());
    // An id is "agt-" and exactly twelve lowercase hex digits. These miss by a capital, by one
    // digit too few or too many, by a "g", or by extra characters. The trailing newline matters
    // because "$" in many regular expressions also matches just before one.
    for (const QString &agent : { u"agt-0123456789AB"_s, u"agt-0123456789a"_s, u"agt-0123456789abc"_s,
             u"AGT-0123456789ab"_s, u"agt-0123456789ab\n"_s, u" agt-0123456789ab"_s, u"agt-0123456789ag"_s, QString(),
             u"agt-0123456789ab/../x"_s }) {
        SCOPED_TRACE(agent.toStdString());
        try {
            FilesClient files(cloud, agent);
            ADD_FAILURE() << "expected invalid_request";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), u"invalid_request"_s);
            EXPECT_EQ(failure.detail(), std::nullopt);
        }
        // The constructor that takes an origin has to apply the same check as the one that takes a
        // cloud client.
        EXPECT_THROW(FilesClient(fake.origin(), agent, tokens()), CloudFailure);
    }
    EXPECT_EQ(tokenAsks, 0);
    EXPECT_EQ(fake.requestCount(), 0);

    const FilesClient made(cloud, kFilesAgent);
    EXPECT_EQ(made.agent(), kFilesAgent);
    EXPECT_EQ(made.origin(), fake.origin());
}

TEST_F(FilesClientTest, EachReadSendsOneAuthorisedGetWithItsMembersInOrder)
{
    const QDateTime nine(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    // A missing cursor or limit leaves its key out, but an empty path is still sent as "path=".
    // Slashes and the colon in since stay as they are, while a space becomes %20 and a real plus
    // %2B, so a server that reads "+" as a space cannot confuse them. The "ü" becomes its two
    // UTF-8 bytes, %C3%BC.
    const struct
    {
        FilesCall call;
        QString suffix;
        QByteArray query;
    } cases[] = {
        { [](FilesClient &c) { return discardFilesAnswer(c.browse(QString(), std::nullopt, std::nullopt)); }, QString(),
            "path=" },
        { [](FilesClient &c) { return discardFilesAnswer(c.browse(QString(), u"2"_s, 500)); }, QString(),
            "path=&cursor=2&limit=500" },
        { [](FilesClient &c) { return discardFilesAnswer(c.browse(u"src/main file.txt"_s, std::nullopt, 500)); },
            QString(), "path=src/main%20file.txt&limit=500" },
        { [](FilesClient &c) { return discardFilesAnswer(c.search(u"a b&c=d"_s, std::nullopt)); }, u"/search"_s,
            "q=a%20b%26c%3Dd" },
        { [](FilesClient &c) { return discardFilesAnswer(c.search(u"main"_s, u"100"_s)); }, u"/search"_s,
            "q=main&cursor=100" },
        { [](FilesClient &c) { return discardFilesAnswer(c.search(u"[a]!$'()*,;~"_s, std::nullopt)); }, u"/search"_s,
            "q=%5Ba%5D%21%24%27%28%29%2A%2C%3B~" },
        { [](FilesClient &c) { return discardFilesAnswer(c.preview(u"docs/über+?#.md"_s)); }, u"/preview"_s,
            "path=docs/%C3%BCber%2B%3F%23.md" },
        { [](FilesClient &c) { return discardFilesAnswer(c.versions()); }, u"/versions"_s, "" },
        { [nine](FilesClient &c) { return discardFilesAnswer(c.changed(FilesSince { FilesSince::Time { nine } })); },
            u"/changed"_s, "since=time:2025-03-01T09:30:00.000Z" },
        { [](FilesClient &c) { return discardFilesAnswer(c.changed(FilesSince { FilesSince::Version { u"v 1"_s } })); },
            u"/changed"_s, "since=version:v%201" },
        { [](FilesClient &c) {
             return discardFilesAnswer(c.diff(u"a b.txt"_s, FilesSince { FilesSince::LastMessage {} }));
         },
            u"/diff"_s, "path=a%20b.txt&since=last-message" },
    };
    // Only what was asked matters here: every read gets an empty object.
    files.setFault(FakeFilesArea::Fault::refuse(200, "{}"));
    auto reader = client();
    int asked = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        runTask(c.call(*reader));
        ++asked;
        // The running count proves that each call sent exactly one request. It has to be an
        // ASSERT, since last() on an empty list would be undefined.
        ASSERT_EQ(files.requests().size(), asked);
        const RecordedRequest sent = files.requests().last();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.path, kFilesAddress + c.suffix);
        EXPECT_EQ(sent.query, c.query);
        EXPECT_TRUE(sent.body.isEmpty());
        // The token is asked afresh for every read, so a renewed one is used at once.
        EXPECT_EQ(sent.header("Authorization"), "Bearer tok-" + QByteArray::number(asked));
        EXPECT_EQ(sent.header("Cookie"), std::nullopt);
    }
    // One token for each request also means that none was fetched and then left unused.
    EXPECT_EQ(tokenAsks, asked);
}

TEST_F(FilesClientTest, ReadsTheServicesAnswersIntoTheirRecords)
{
    // The times are set around this moment: v1 is saved at it, v2 a minute later, the change to
    // src/main.cpp half a minute after it and the deletion of old.txt half a minute before.
    const QDateTime saved(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    files.putFile(kFilesAgent, u"README.md"_s, "# Hi\n", u"text/markdown"_s);
    files.putFile(kFilesAgent, u"logo.png"_s, "PNGDATA", u"image/png"_s, QSize(3, 2));
    files.putFile(kFilesAgent, u"src/main.cpp"_s, "int main() {}\n", u"text/x-c++"_s);
    files.putVersion(kFilesAgent, u"v1"_s, u"turn-ended"_s, saved);
    files.putVersion(kFilesAgent, u"v2"_s, u"manual"_s, saved.addSecs(60));
    files.putChange(
        kFilesAgent, { u"src/main.cpp"_s, u"M"_s, saved.addSecs(30), 2, 1, u"@@ -1 +1,2 @@\n-a\n+b\n+c\n"_s });
    files.putChange(kFilesAgent, { u"old.txt"_s, u"D"_s, saved.addSecs(-30), 0, 4, QString() });
    auto reader = client();

    const FilesListing top = runTask(reader->browse(QString(), std::nullopt, PlatformFiles::pageSize));
    QStringList names;
    for (const FilesEntry &entry : top.entries)
        names.append(entry.name + u':' + entry.kind.raw());
    // No folder was put into the fake; src is listed because src/main.cpp lies below it, and that
    // file itself does not show at the top level.
    EXPECT_EQ(names, (QStringList { u"README.md:file"_s, u"logo.png:file"_s, u"src:folder"_s }));
    // The size counts bytes: "# Hi" and its newline make 5.
    EXPECT_EQ(top.entries[0].size, 5);
    EXPECT_EQ(top.source, FilesSource::live);
    EXPECT_EQ(top.next, std::nullopt);

    using PreviewText = FilesPreview::Content::Text;
    using PreviewImage = FilesPreview::Content::Image;
    const FilesPreview::Content text { PreviewText { u"text/markdown"_s, u"# Hi\n"_s } };
    const FilesPreview::Content image { PreviewImage { u"image/png"_s, 3, 2, "PNGDATA"_ba } };
    EXPECT_EQ(runTask(reader->preview(u"README.md"_s)).content, text);
    EXPECT_EQ(runTask(reader->preview(u"logo.png"_s)).content, image);

    const FilesVersionList versions = runTask(reader->versions());
    ASSERT_EQ(versions.versions.size(), 2);
    // Versions come newest first, so v2, saved 60 seconds later, leads although it was added
    // second.
    EXPECT_EQ(versions.versions[0].id, u"v2"_s);
    EXPECT_EQ(versions.versions[1].savedAt, saved);

    // Only the change made after v1 is expected. The deletion of old.txt came 30 seconds before v1
    // was saved, so it must not be listed.
    const FilesChangedList changed = runTask(reader->changed(FilesSince { FilesSince::Version { u"v1"_s } }));
    ASSERT_EQ(changed.changes.size(), 1);
    EXPECT_EQ(changed.changes[0].path, u"src/main.cpp"_s);
    EXPECT_EQ(changed.changes[0].added, 2);
    ASSERT_TRUE(changed.base.has_value());
    EXPECT_EQ(changed.base->id, u"v1"_s);

    const FilesDiff diff = runTask(reader->diff(u"src/main.cpp"_s, FilesSince { FilesSince::Version { u"v1"_s } }));
    EXPECT_EQ(diff.diff, u"@@ -1 +1,2 @@\n-a\n+b\n+c\n"_s);
    EXPECT_EQ(diff.removed, 1);

    // The service's own refusals keep their codes.
    EXPECT_EQ(codeOf([](FilesClient &c) { return discardFilesAnswer(c.preview(u"src"_s)); }), u"files_not_a_file"_s);
    EXPECT_EQ(codeOf([](FilesClient &c) { return discardFilesAnswer(c.browse(u"gone"_s, std::nullopt, 500)); }),
        u"file_not_found"_s);
    // An id that was never saved is refused, instead of being answered with an empty list of
    // changes.
    EXPECT_EQ(codeOf([](FilesClient &c) {
        return discardFilesAnswer(c.changed(FilesSince { FilesSince::Version { u"v9"_s } }));
    }),
        u"version_not_found"_s);
}

TEST_F(FilesClientTest, PagesFollowTheirNextCursorToTheEnd)
{
    for (const QString &name : { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s })
        files.putFile(kFilesAgent, u"many/"_s + name + u".txt"_s, "x");
    auto reader = client();

    QStringList seen;
    std::optional<QString> cursor;
    int pages = 0;
    // Five files at two to a page come as 2, 2 and 1. The first pass sends no cursor, and the loop
    // ends when a page names no next one.
    do {
        const FilesListing page = runTask(reader->browse(u"many"_s, cursor, 2));
        for (const FilesEntry &entry : page.entries)
            seen.append(entry.name);
        // The total counts the whole folder and not the page, so it stays 5 even on the last page,
        // which holds one entry.
        EXPECT_EQ(page.total, 5);
        cursor = page.next;
        // Stops the test if the cursor never runs out; without this bound a fault in paging would
        // loop forever.
        ASSERT_LE(++pages, 3);
    } while (cursor);
    EXPECT_EQ(seen, (QStringList { u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.txt"_s, u"e.txt"_s }));
    EXPECT_EQ(files.requests().last().query, "path=many&cursor=4&limit=2");

    // A search takes no limit from its caller, so the page size is set on the fake: five matches
    // split into 3 and 2. The capitals in ".TXT" also show that case is ignored.
    files.setPageSize(3);
    const FilesSearchResult first = runTask(reader->search(u".TXT"_s, std::nullopt));
    ASSERT_TRUE(first.next.has_value());
    const FilesSearchResult second = runTask(reader->search(u".TXT"_s, first.next));
    EXPECT_EQ(first.matches.size() + second.matches.size(), 5);
    EXPECT_EQ(second.next, std::nullopt);
    EXPECT_EQ(second.matches.last().path, u"many/e.txt"_s);
}

TEST_F(FilesClientTest, RefusalsReadTheServicesCodeElseTheStatus)
{
    using Fault = FakeFilesArea::Fault;
    const qint64 cap = FilesClient::maxAnswerBytes;
    // The refusal is 22 bytes of JSON and then as many spaces as the cap allows, which puts it 22
    // bytes over. Spaces after a JSON value are valid, so without the cap it would read as
    // files_busy.
    QByteArray bigRefusal = R"({"error":"files_busy"})";
    bigRefusal.append(QByteArray(cap, ' '));
    // A text "error" member of a JSON object decides the code whatever the status, even on a 302.
    // Failing that, a 404 means not_deployed and the other statuses here mean unavailable. Going
    // over the cap comes before both: the last row has a 404 and a readable code, yet ends as
    // unavailable.
    const struct
    {
        const char *name;
        Fault fault;
        QString code;
    } cases[] = {
        { "404 empty", Fault::refuse(404, {}, {}), u"not_deployed"_s },
        { "404 with a code", Fault::refuse(404, R"({"error":"file_not_found"})"), u"file_not_found"_s },
        { "404 plain text", Fault::refuse(404, "Not Found", "text/plain"), u"not_deployed"_s },
        { "500 plain text", Fault::refuse(500, "upstream broke", "text/plain"), u"unavailable"_s },
        { "error and detail", Fault::refuse(409, R"({"error":"files_busy","detail":"try later"})"), u"files_busy"_s },
        { "error not text", Fault::refuse(404, R"({"error":42})"), u"not_deployed"_s },
        { "error in an array", Fault::refuse(400, R"([{"error":"files_busy"}])"), u"unavailable"_s },
        { "no error member", Fault::refuse(503, R"({"detail":"x"})"), u"unavailable"_s },
        { "302 not followed", Fault::redirect(), u"unavailable"_s },
        { "302 naming a code", Fault::redirect(R"({"error":"files_in_folder"})", "application/json"),
            u"files_in_folder"_s },
        { "200 over the cap", Fault::oversized(cap + 1), u"unavailable"_s },
        { "refusal over the cap", Fault::refuse(404, bigRefusal), u"unavailable"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the record for each row lets the count below be exactly 1 instead of a running
        // total.
        fake.clearRequests();
        files.setFault(c.fault);
        EXPECT_EQ(codeOf([](FilesClient &r) { return discardFilesAnswer(r.versions()); }), c.code);
        // Nothing is retried and no redirect is followed.
        EXPECT_EQ(fake.requestCount(), 1);
    }

    // Exactly at the cap is still read.
    files.setFault(Fault::oversized(cap));
    // The cap is therefore inclusive: maxAnswerBytes passes and one byte more is refused in the
    // table above. The padded answer decodes to an empty list.
    EXPECT_EQ(runTask(client()->versions()), FilesVersionList {});
}

TEST_F(FilesClientTest, FailuresThatAreNotRefusalsReachTheCallerUnchanged)
{
    using Fault = FakeFilesArea::Fault;
    auto reader = client();

    // An answer that arrives but is not JSON is no refusal, so it must not be turned into the
    // unavailable code.
    files.setFault(Fault::notJSON());
    EXPECT_THROW(runTask(reader->versions()), DecodingError);

    files.setFault(Fault::truncated());
    EXPECT_THROW(runTask(reader->browse(QString(), std::nullopt, 500)), TransportError);

    // A compressed body counts as a failed transfer here; the client does not unpack it.
    files.setFault(Fault::compressed());
    EXPECT_THROW(runTask(reader->versions()), TransportError);

    const int sent = int(files.requests().size());
    // A type local to this test can come only from the token source below, so catching it proves
    // that the client neither wraps nor replaces the exception.
    struct TokenTrouble : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };
    FilesClient signedOut(fake.origin(), kFilesAgent, []() -> QCoro::Task<QString> {
        throw TokenTrouble("signed out");
        // Never reached, but the co_return makes this lambda a coroutine. The exception is
        // therefore kept in the task and appears when it is awaited, as with a real token source.
        co_return QString();
    });
    EXPECT_THROW(runTask(signedOut.versions()), TokenTrouble);
    // The token is needed before the request goes out, so a failed ask leaves the count as it was.
    EXPECT_EQ(files.requests().size(), sent);
}

TEST_F(FilesClientTest, StoppingEndsReadsBeforeAndWhileTheyRun)
{
    std::stop_source owner;
    auto reader = client(owner.get_token());
    // Stopping before the first call must end a read and a download alike, with no token asked and
    // nothing sent.
    owner.request_stop();
    EXPECT_THROW(runTask(reader->versions()), CancelledError);
    EXPECT_THROW(runTask(reader->download(u"a"_s, false, QUrl(u"file:///nowhere"_s))), CancelledError);
    EXPECT_EQ(tokenAsks, 0);
    EXPECT_EQ(fake.requestCount(), 0);

    // The newest route wins: every files request now hangs unanswered.
    fake.onPrefix("GET", kFilesAddress, [](const RecordedRequest &) { return FakeResponse::stall(); });

    std::stop_source second;
    auto stopped = client(second.get_token());
    QCoro::Task<FilesVersionList> running = stopped->versions();
    // The request has to reach the fake before the stop; otherwise this would only repeat the case
    // above, where nothing had been sent. A QCoro task starts when it is called, so turning the
    // event loop is enough.
    ASSERT_TRUE(spinFor([this] { return fake.requestCount() == 1; }));
    second.request_stop();
    EXPECT_THROW(runTask(std::move(running)), CancelledError);

    // Letting the client go ends what it still has in flight.
    auto released = client();
    QCoro::Task<FilesListing> orphan = released->browse(QString(), std::nullopt, 500);
    // The count runs on from the stopped read above, so the second request is this one.
    ASSERT_TRUE(spinFor([this] { return fake.requestCount() == 2; }));
    // The task outlives its client here. It has to end with CancelledError, since the route never
    // answers and waiting for it would hang.
    released.reset();
    EXPECT_THROW(runTask(std::move(orphan)), CancelledError);
}

TEST_F(FilesClientTest, DownloadsAskForTheFileOrTheZipOnTheClientsTerms)
{
    auto reader = client();
    // No path and an empty path are different requests: the first sends no query at all, the
    // second sends "path=".
    const struct
    {
        std::optional<QString> path;
        bool zip;
        QString expected;
    } cases[] = {
        { u"src/a b.txt"_s, false, kFilesAddress + u"/download?path=src/a%20b.txt"_s },
        { u"src"_s, true, kFilesAddress + u"/zip?path=src"_s },
        { std::nullopt, true, kFilesAddress + u"/zip"_s },
        { QString(), true, kFilesAddress + u"/zip?path="_s },
    };
    for (const auto &c : cases) {
        const QNetworkRequest request = reader->downloadRequest(c.path, c.zip);
        EXPECT_EQ(request.url().toString(QUrl::FullyEncoded), fake.origin().toString() + c.expected);
        // With the manual policy Qt hands a 302 back as the answer, so it can be read as a refusal
        // and the request is not repeated at another address.
        EXPECT_EQ(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
            int(QNetworkRequest::ManualRedirectPolicy));
        EXPECT_EQ(request.transferTimeout(), 60'000);
        // Tokens come from a coroutine, while this call returns its request at once, so the
        // request carries no token yet.
        EXPECT_FALSE(request.hasRawHeader("Authorization"));
    }
}

TEST_F(FilesClientTest, AnOriginWithAPathKeepsIt)
{
    QUrl origin = fake.origin();
    // The slash at the end of the base path and the one that begins "/v1" must join into one; a
    // plain concatenation would give "/base//v1".
    origin.setPath(u"/base/"_s);
    const FilesClient under(origin, kFilesAgent, tokens());
    EXPECT_EQ(under.address(u"/versions"_s, {}).value_or(QUrl()).path(),
        u"/base/v1/platform/agents/agt-0123456789ab/files/versions"_s);
    // A member without a value is left out whole, so no bare "cursor=" reaches the service.
    EXPECT_EQ(under.address(QString(), { { u"path"_s, u"x"_s }, { u"cursor"_s, std::nullopt } })
                  .value_or(QUrl())
                  .query(QUrl::FullyEncoded),
        u"path=x"_s);
}

TEST_F(FilesClientTest, AValueThatCannotGoAsFormedIsRefusedNotDropped)
{
    // A lone surrogate has no UTF-8 form, so the value goes unencoded; with a "%" after it the
    // query is no longer a query. Dropped, it would turn a zip of "src" into a zip of everything.
    const QString broken = u"src"_s + QChar(0xD800) + u"%zz"_s;
    const QString lone = u"src"_s + QChar(0xD800);
    auto reader = client();
    for (const QString &path : { broken, lone }) {
        // address() reports the problem as nullopt, while the reads and downloads throw instead,
        // so a caller that uses address() directly has to test its result.
        EXPECT_EQ(reader->address(u"/zip"_s, { { u"path"_s, path } }), std::nullopt);
        EXPECT_THROW((void)reader->downloadRequest(path, true), CloudFailure);
        EXPECT_EQ(codeOf([path](FilesClient &c) { return discardFilesAnswer(c.browse(path, std::nullopt, 500)); }),
            u"invalid_request"_s);
        EXPECT_EQ(codeOf([path](FilesClient &c) {
            return discardFilesAnswer(c.download(path, true, QUrl(u"file:///tmp/x.zip"_s)));
        }),
            u"invalid_request"_s);
    }
    // The address is formed before the token is asked for, so a value that cannot be sent costs
    // neither a token nor a request.
    EXPECT_EQ(tokenAsks, 0);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(FilesClientTest, SupportedTellsWhetherTheFilesCanBeShown)
{
    using Fault = FakeFilesArea::Fault;
    const CloudHTTPClient cloud(fake.origin(), tokens());
    // There are three outcomes. A refusal about a file or a version still proves that the service
    // is there, so it counts as true. Only the codes for a service that is not deployed give
    // false. An outage, a bad body or a broken transfer says nothing either way and gives nullopt.
    const struct
    {
        const char *name;
        std::optional<Fault> fault;
        std::optional<bool> expected;
    } cases[] = {
        { "versions read", std::nullopt, true },
        { "too large", Fault::refuse(409, R"({"error":"files_version_too_large"})"), true },
        { "no such file", Fault::refuse(404, R"({"error":"file_not_found"})"), true },
        { "no files service", Fault::refuse(404, {}, {}), false },
        { "files not deployed", Fault::refuse(404, R"({"error":"files_not_deployed"})"), false },
        { "unavailable", Fault::refuse(500, "down", "text/plain"), std::nullopt },
        { "not JSON", Fault::notJSON(), std::nullopt },
        { "transport", Fault::truncated(), std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first row sets no fault, so the fake gives its real answer. The agent has no
        // versions, and an empty list still counts as supported.
        files.setFault(c.fault);
        EXPECT_EQ(runTask(PlatformFiles::supported(cloud, kFilesAgent)), c.expected);
    }
    const qsizetype sent = fake.requestCount();
    // The constructor throws for this id, but supported() turns that into nullopt, and no request
    // goes out.
    EXPECT_EQ(runTask(PlatformFiles::supported(cloud, u"agt-0123456789AB"_s)), std::nullopt);
    EXPECT_EQ(fake.requestCount(), sent);
}

TEST_F(FilesClientTest, TheFilesAreaLeavesTheOtherAgentRoutesToTheirAreas)
{
    // Made before serve(): the GitHub area's catch-all for agent paths must not hide files.
    FakePlatform both;
    FakeGitHubArea &github = both.area<FakeGitHubArea>();
    FakeFilesArea &served = both.area<FakeFilesArea>();
    served.serve(kFilesAgent);
    served.putVersion(kFilesAgent, u"v1"_s, u"manual"_s, QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC));
    FilesClient reader(both.origin(), kFilesAgent, tokens());
    EXPECT_EQ(runTask(reader.versions()).versions.size(), 1);

    const CloudHTTPClient cloud(both.origin(), tokens());
    // The reverse must hold as well: the files routes may take only their own paths, so this push
    // has to reach the GitHub area and be recorded there.
    runTask(cloud.send(u"/v1/platform/agents/agt-0123456789ab/github/push"_s, "POST", QByteArray("{}")));
    EXPECT_EQ(github.starts().size(), 1);
}

// One plain GET of the fake, for what the client's reads do not show: headers and raw bodies.
struct FakeFilesFetched
{
    int status = 0;
    QByteArray body;
    QByteArray source;
    qint64 announced = -1;
};

// The address is taken by value because a coroutine can outlive its caller's arguments; a
// reference to a temporary could dangle after the first suspension.
QCoro::Task<FakeFilesFetched> fetchFromFakeFiles(QUrl url)
{
    QNetworkAccessManager network;
    // Declared after the manager so that it is destroyed first. The manager is the parent of its
    // replies and would otherwise delete this one before the unique_ptr did.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    co_await reply.get();
    co_return FakeFilesFetched { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
        reply->rawHeader("X-Larkwell-Source"), reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() };
}

TEST_F(FilesClientTest, TheFakeServesFilesAndZipsWholeWithTheirSource)
{
    files.putFile(kFilesAgent, u"src/a.txt"_s, "alpha");
    files.putFile(kFilesAgent, u"src/deep/b.txt"_s, "bravo!");
    files.putFile(kFilesAgent, u"top.txt"_s, "top");
    files.setDownloadSource("version:v7");
    const FilesClient reader(fake.origin(), kFilesAgent, tokens());

    const FakeFilesFetched file = runTask(fetchFromFakeFiles(reader.downloadRequest(u"src/deep/b.txt"_s, false).url()));
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, "bravo!");
    // The announced length is the number of body bytes, 6 for "bravo!".
    EXPECT_EQ(file.announced, 6);
    EXPECT_EQ(file.source, "version:v7");

    const FakeFilesFetched zip = runTask(fetchFromFakeFiles(reader.downloadRequest(u"src"_s, true).url()));
    EXPECT_EQ(zip.status, 200);
    EXPECT_EQ(zip.announced, zip.body.size());
    // The archive ends in its end record: signature, then the member count twice.
    ASSERT_GE(zip.body.size(), 22);
    // Without an archive comment the end record is 22 bytes long, and the total member count is a
    // 16-bit little-endian number at offset 10 within it.
    const QByteArray end = zip.body.right(22);
    EXPECT_EQ(end.left(4), "PK\x05\x06"_ba);
    EXPECT_EQ(qFromLittleEndian<quint16>(end.constData() + 10), 2);
    EXPECT_TRUE(zip.body.contains("deep/b.txt"));
    // A zip of src holds the two files below it, at both depths, and not the one beside it; the
    // whole workspace further down holds all 3.
    EXPECT_FALSE(zip.body.contains("top.txt"));

    files.setDownloadSource(std::nullopt);
    const FakeFilesFetched whole = runTask(fetchFromFakeFiles(reader.downloadRequest(std::nullopt, true).url()));
    EXPECT_EQ(qFromLittleEndian<quint16>(whole.body.right(22).constData() + 10), 3);
    EXPECT_TRUE(whole.source.isEmpty());

    // A folder asked for as a file is a bad request, which differs from a path that does not
    // exist.
    EXPECT_EQ(runTask(fetchFromFakeFiles(reader.downloadRequest(u"src"_s, false).url())).status, 400);
    EXPECT_EQ(runTask(fetchFromFakeFiles(reader.downloadRequest(u"gone.txt"_s, false).url())).status, 404);
}

TEST_F(FilesClientTest, DownloadsLandWholeAtTheDestinationOrNotAtAll)
{
    // Three MiB is far more than one network read is likely to bring. The pattern repeats every 26
    // bytes, which does not divide a power of two (65,536 leaves 16), so a block of such a size
    // that was lost or swapped would shift the letters and show.
    QByteArray large(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char('a' + i % 26);
    files.putFile(kFilesAgent, u"src/a.txt"_s, "alpha");
    files.putFile(kFilesAgent, u"src/large.bin"_s, large);
    files.setDownloadSource("version:v3");
    const TempDir folder;
    auto reader = client();

    // A short file, replacing what was there, with the answer's source.
    const QString report = folder.write(u"a.txt"_s, "old contents");
    const FilesDownload small = runTask(reader->download(u"src/a.txt"_s, false, QUrl::fromLocalFile(report)));
    EXPECT_EQ(small.url, QUrl::fromLocalFile(report));
    EXPECT_EQ(small.bytes, 5);
    EXPECT_EQ(small.source, u"version:v3"_s);
    EXPECT_EQ(folder.read(u"a.txt"_s), "alpha");

    // A long one arrives byte for byte.
    const FilesDownload big
        = runTask(reader->download(u"src/large.bin"_s, false, QUrl::fromLocalFile(folder.filePath(u"large.bin"_s))));
    EXPECT_EQ(big.bytes, large.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both large arrays when they
    // differ.
    EXPECT_TRUE(folder.read(u"large.bin"_s) == large);

    // The whole workspace as an archive that ends in its end record.
    files.setDownloadSource(std::nullopt);
    const QString archive = folder.filePath(u"all.zip"_s);
    const FilesDownload zip = runTask(reader->download(std::nullopt, true, QUrl::fromLocalFile(archive)));
    // Without a source header the field stays empty as nullopt and does not become an empty
    // string.
    EXPECT_EQ(zip.source, std::nullopt);
    // The byte count reported by the download is checked against the file on disk, with the flag
    // that says it is an archive.
    EXPECT_TRUE(PlatformFiles::isComplete(archive, zip.bytes, true));
    EXPECT_TRUE(folder.read(u"all.zip"_s).contains("large.bin"));

    // A body cut short and a refusal leave the earlier archive as it was.
    const QByteArray before = folder.read(u"all.zip"_s);
    files.setFault(FakeFilesArea::Fault::truncated());
    EXPECT_THROW(runTask(reader->download(std::nullopt, true, QUrl::fromLocalFile(archive))), Failure);
    files.setFault(FakeFilesArea::Fault::refuse(404, R"({"error":"file_not_found"})"));
    const std::optional<CloudFailure> refused
        = refusal(reader->download(u"gone"_s, true, QUrl::fromLocalFile(archive)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), u"file_not_found"_s);
    EXPECT_TRUE(folder.read(u"all.zip"_s) == before);

    // Nothing but the three files is left behind: no partial or hidden transfer files.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}

TEST(FilesRefusingReaderTest, RefusesEveryReadWithItsOwnCode)
{
    struct
    {
        const char *name;
        FilesRefusingReader reader;
        QString code;
    } cases[] = {
        { "no reason given", FilesRefusingReader(), u"not_deployed"_s },
        { "signed out", FilesRefusingReader(u"sign_in_required"_s), u"sign_in_required"_s },
        { "an agent id the client refuses", FilesRefusingReader(u"invalid_request"_s), u"invalid_request"_s },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        FilesRefusingReader &reader = c.reader;
        EXPECT_EQ(reader.code(), c.code);
        const FilesSince since { FilesSince::LastMessage {} };
        // Wrapped in lambdas so that no read starts while the array is built; each begins inside
        // the try below. They capture by reference, so they must not be used beyond this pass of
        // the loop.
        const std::function<QCoro::Task<void>()> reads[] = {
            [&] { return discardFilesAnswer(reader.browse(QString(), std::nullopt, 500)); },
            [&] { return discardFilesAnswer(reader.search(u"x"_s, std::nullopt)); },
            [&] { return discardFilesAnswer(reader.preview(u"x"_s)); },
            [&] { return discardFilesAnswer(reader.versions()); },
            [&] { return discardFilesAnswer(reader.changed(since)); },
            [&] { return discardFilesAnswer(reader.diff(u"x"_s, since)); },
            [&] { return discardFilesAnswer(reader.download(std::nullopt, true, QUrl(u"file:///tmp/x.zip"_s))); },
        };
        for (const auto &read : reads) {
            try {
                // Both the call and the wait are inside the try, so a refusal is caught whether it
                // is thrown at once or kept in the task.
                runTask(read());
                ADD_FAILURE() << "expected a refusal";
            } catch (const CloudFailure &failure) {
                EXPECT_EQ(failure.code(), c.code);
                EXPECT_EQ(failure.detail(), std::nullopt);
            }
        }
    }
    // The board reads the default refusal as "no files here", as for a platform without the
    // service.
    EXPECT_EQ(
        PlatformFiles::supported(std::make_exception_ptr(CloudFailure(FilesRefusingReader::notDeployed, std::nullopt))),
        false);
}

} // namespace
