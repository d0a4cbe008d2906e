/*
 * Checks the way from a package name to its latest version: registryURL forms the address, a Fetch
 * gets the bytes, and latest takes the version out of the answer or fails with one code. Most
 * tests pass in a coroutine as the Fetch, so that they choose the answer or the error and count
 * the calls. The later ones run networkFetch against a local fake registry and look at the
 * requests it recorded.
 */
#include "Runtimes/NpmRegistry.h"

#include "Cloud/CloudFailure.h"
#include "Runtimes/AgentAdapter.h"
#include "Support/Failure.h"
#include "Support/TransportError.h"

#include "Fakes/Npm/FakeNpmRegistry.h"
#include "Support/RunTask.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The single code that latest must fail with, whatever went wrong: a bad name, a failed fetch or
// an unusable answer.
const QString kRegistryUnavailable = u"toolchain_latest_unavailable"_s;

// Sets just an id and the package name; the other members of the adapter keep their defaults.
AgentAdapter registryAdapter(const QString &package)
{
    AgentAdapter adapter;
    adapter.id = u"tool"_s;
    adapter.install.package = package;
    return adapter;
}

// A fetch that answers `body` and notes the locations it was asked for.
Toolchain::Fetch answeringFetch(QByteArray body, QList<QUrl> *asked)
{
    // The captures live in the lambda object, not in the coroutine's frame, so the Fetch has to
    // outlive the running task. The list behind `asked` is not owned here and must outlive it too.
    return [body, asked](QUrl location) -> QCoro::Task<QByteArray> {
        asked->append(location);
        co_return body;
    };
}

// The code a task fails with: a CloudFailure's code, or a description of anything else.
template<typename T> QString registryFailureCode(QCoro::Task<T> task)
{
    // Something thrown that is neither type, such as an int, passes both handlers and fails the
    // test. Callers can therefore rely on latest having turned it into a CloudFailure.
    try {
        runTask(std::move(task));
    } catch (const CloudFailure &failure) {
        return failure.code();
    } catch (const std::exception &other) {
        // The prefix keeps a foreign exception from matching an expected code, even if its text
        // happened to equal one.
        return u"other: "_s + QString::fromUtf8(other.what());
    }
    // A task that does not fail must not look like a failure, so it gets a word that no test
    // expects as a code.
    return u"succeeded"_s;
}

} // namespace

TEST(NpmRegistryTest, FormsTheAddressOfAPackage)
{
    struct Case
    {
        const char *name;
        QString package;
        QUrl registry;
        // nullopt means that registryURL has to return an invalid QUrl.
        std::optional<QString> address;
    };
    const QUrl publicRegistry = Toolchain::npmRegistry();
    const QUrl local(u"http://127.0.0.1:4873/npm/"_s);
    // The slash of a scoped name is encoded so that scope and name stay one path segment:
    // "@scope/tool" under ".../npm/" becomes ".../npm/@scope%2Ftool". The registry must end with a
    // slash, so ".../npm" is refused even for the valid name "tool".
    const QList<Case> cases = {
        { "plain name unchanged", u"tool"_s, publicRegistry, u"https://registry.npmjs.org/tool"_s },
        { "name with dots, dashes, underscores", u"my-tool.cli_2"_s, publicRegistry,
            u"https://registry.npmjs.org/my-tool.cli_2"_s },
        { "scoped name with the slash encoded", u"@scope/tool"_s, publicRegistry,
            u"https://registry.npmjs.org/@scope%2Ftool"_s },
        { "another registry with a path", u"@scope/tool"_s, local, u"http://127.0.0.1:4873/npm/@scope%2Ftool"_s },
        { "registry without its closing slash", u"tool"_s, QUrl(u"http://127.0.0.1:4873/npm"_s), std::nullopt },
        { "registry that is no address", u"tool"_s, QUrl(), std::nullopt },
        { "empty name", u""_s, publicRegistry, std::nullopt },
        { "parent folder", u".."_s, publicRegistry, std::nullopt },
        { "walks out of the registry", u"../admin"_s, publicRegistry, std::nullopt },
        { "slash without a scope", u"tool/extra"_s, publicRegistry, std::nullopt },
        { "scope without a name", u"@scope"_s, publicRegistry, std::nullopt },
        { "empty scope", u"@/tool"_s, publicRegistry, std::nullopt },
        { "second slash", u"@scope/tool/x"_s, publicRegistry, std::nullopt },
        { "scoped parent folder", u"@scope/.."_s, publicRegistry, std::nullopt },
        { "query", u"tool?write=1"_s, publicRegistry, std::nullopt },
        { "fragment", u"tool#x"_s, publicRegistry, std::nullopt },
        { "blank", u"my tool"_s, publicRegistry, std::nullopt },
        { "percent sign", u"tool%2f..%2f"_s, publicRegistry, std::nullopt },
        { "letter outside ASCII", u"t\u00f6ol"_s, publicRegistry, std::nullopt },
    };
    // QUrl writes percent escapes in capitals; "%2F" and "%2f" are the same address.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl address = Toolchain::registryURL(registryAdapter(c.package), c.registry);
        // The name rule on its own, as other addresses built from package names use it.
        if (c.registry == publicRegistry) {
            // Limited to the public registry because there a missing address can only come from
            // the name. In the row without the closing slash, "tool" is a valid name that still
            // gets no address.
            EXPECT_EQ(Toolchain::isPackageName(c.package), c.address.has_value());
        }
        if (c.address) {
            ASSERT_TRUE(address.isValid());
            // The fully encoded form shows the escapes as they are sent, so a slash left unencoded
            // would make the texts differ.
            EXPECT_EQ(address.toString(QUrl::FullyEncoded).toStdString(), c.address->toStdString());
        } else {
            EXPECT_FALSE(address.isValid()) << address.toString().toStdString();
        }
    }
    // Without a second argument the public registry is used.
    EXPECT_EQ(Toolchain::registryURL(registryAdapter(u"tool"_s)), QUrl(u"https://registry.npmjs.org/tool"_s));
}

TEST(NpmRegistryTest, TakesOnlyAStrictLatestVersionFromTheAnswer)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        // nullopt means that latest has to fail with kRegistryUnavailable rather than return an
        // empty version.
        std::optional<QString> version;
    };
    // Just a text at dist-tags.latest counts: neither the "next" tag nor the keys of "versions"
    // serve as a fallback. In these raw literals `\n` stays a backslash and an n, which the JSON
    // parser turns into a real line end, so the row tests a version followed by a line break.
    const QList<Case> cases = {
        { "latest tag", R"({"name":"tool","dist-tags":{"latest":"2.1.0","next":"3.0.0-rc.1"},"versions":{}})",
            u"2.1.0"_s },
        { "latest pre-release with build", R"({"dist-tags":{"latest":"3.0.0-rc.1+b7"}})", u"3.0.0-rc.1+b7"_s },
        { "only other tags", R"({"dist-tags":{"next":"3.0.0"}})", std::nullopt },
        { "empty latest", R"({"dist-tags":{"latest":""}})", std::nullopt },
        { "latest a number", R"({"dist-tags":{"latest":2}})", std::nullopt },
        { "latest null", R"({"dist-tags":{"latest":null}})", std::nullopt },
        { "dist-tags a list", R"({"dist-tags":["2.1.0"]})", std::nullopt },
        { "dist-tags a text", R"({"dist-tags":"2.1.0"})", std::nullopt },
        { "no dist-tags", R"({"name":"tool","versions":{"2.1.0":{}}})", std::nullopt },
        { "top level a list", R"([{"dist-tags":{"latest":"2.1.0"}}])", std::nullopt },
        { "top level a text", R"("2.1.0")", std::nullopt },
        { "not JSON", "<html>registry down</html>", std::nullopt },
        { "JSON cut short", R"({"dist-tags":{"latest":"2.1.0")", std::nullopt },
        { "empty body", "", std::nullopt },
        // texts that would name a folder outside the tools root or another package
        { "parent folders", R"({"dist-tags":{"latest":"../../x"}})", std::nullopt },
        { "npm alias", R"({"dist-tags":{"latest":"npm:evil@1.0.0"}})", std::nullopt },
        { "line end after the version", R"({"dist-tags":{"latest":"1.0.0\n"}})", std::nullopt },
        { "absolute path", R"({"dist-tags":{"latest":"/etc"}})", std::nullopt },
        { "address", R"({"dist-tags":{"latest":"https://example.com/x.tgz"}})", std::nullopt },
        { "leading v", R"({"dist-tags":{"latest":"v1.0.0"}})", std::nullopt },
        { "over the length limit",
            R"({"dist-tags":{"latest":"1.0.0-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}})",
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each row, so that the count below covers one call of latest.
        QList<QUrl> asked;
        const Toolchain::Fetch fetch = answeringFetch(c.body, &asked);
        if (c.version) {
            EXPECT_EQ(runTask(Toolchain::latest(registryAdapter(u"@scope/tool"_s), fetch)), *c.version);
        } else {
            EXPECT_EQ(
                registryFailureCode(Toolchain::latest(registryAdapter(u"@scope/tool"_s), fetch)), kRegistryUnavailable);
        }
        // One request for each row, also when the answer is refused: a bad body is not asked for
        // again. The assertion also guards front() against an empty list.
        ASSERT_EQ(asked.size(), 1);
        // latest was given no registry here, so this also shows that it falls back to the public
        // one.
        EXPECT_EQ(asked.front(), QUrl(u"https://registry.npmjs.org/@scope%2ftool"_s));
    }
}

TEST(NpmRegistryTest, AnyFailureOfTheFetchBecomesUnavailable)
{
    struct Case
    {
        const char *name;
        // A function instead of a stored exception, so that a row can throw a value of any type,
        // even an int.
        std::function<void()> raise;
    };
    // A CloudFailure from the fetch is not passed on either: "rate_limited" must come out as the
    // same code as a timeout. Cancelling is treated no differently.
    const QList<Case> cases = {
        { "transport error", [] { throw TransportError(QNetworkReply::TimeoutError, u"timed out"_s); } },
        { "another refusal", [] { throw CloudFailure(u"rate_limited"_s, u"slow down"_s); } },
        { "cancelled", [] { throw CancelledError(); } },
        { "standard error", [] { throw std::runtime_error("disk on fire"); } },
        { "not even an exception", [] { throw 42; } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // `calls` is captured by reference to count across the call; `raise` is copied into the
        // lambda.
        const Toolchain::Fetch failing = [&calls, raise = c.raise](QUrl) -> QCoro::Task<QByteArray> {
            ++calls;
            raise();
            // Not reached, as each row throws before it, but the co_return makes the lambda a
            // coroutine. The exception is thus kept in the task and appears when the task is
            // awaited, as with a real fetch.
            co_return QByteArray();
        };
        EXPECT_EQ(registryFailureCode(Toolchain::latest(registryAdapter(u"tool"_s), failing)), kRegistryUnavailable);
        // One call means that a failed fetch is not tried again.
        EXPECT_EQ(calls, 1);
    }
}

TEST(NpmRegistryTest, RefusesAPackageNameThatFormsNoAddressWithoutFetching)
{
    int calls = 0;
    // The answer would be a valid version, so a failure can only come from the refused name, and
    // the counter shows that it came before any fetch.
    const Toolchain::Fetch counting = [&calls](QUrl) -> QCoro::Task<QByteArray> {
        ++calls;
        co_return QByteArray(R"({"dist-tags":{"latest":"1.0.0"}})");
    };
    EXPECT_EQ(registryFailureCode(Toolchain::latest(registryAdapter(u"../admin"_s), counting)), kRegistryUnavailable);
    EXPECT_EQ(calls, 0);
}

TEST(NpmRegistryTest, NetworkFetchAsksForTheAbbreviatedDocumentOnce)
{
    // A scoped name, so that the test also covers how the encoded slash travels over the network.
    FakeNpmRegistry fake(u"@larkwell/fixture-tool"_s, u"fixture-tool"_s, { u"1.0.0"_s, u"1.2.3"_s });
    ASSERT_TRUE(fake.isReady()) << fake.setupError().toStdString();
    const QUrl address = Toolchain::registryURL(registryAdapter(fake.packageName()), fake.registry());

    // The body has to arrive byte for byte; reading the version out of it is left to latest.
    EXPECT_EQ(runTask(Toolchain::networkFetch(address)), fake.document());

    const QList<RecordedRequest> requests = fake.requests();
    ASSERT_EQ(requests.size(), 1);
    const RecordedRequest &request = requests.front();
    EXPECT_EQ(request.method, "GET");
    // Lower case makes "%2F" and "%2f" equal. An escape decoded on the way would show up as a
    // second slash.
    EXPECT_EQ(request.path.toLower().toStdString(), "/@larkwell%2ffixture-tool");
    EXPECT_EQ(request.header("Accept"), QByteArray("application/vnd.npm.install-v1+json"));
    // Counted as well as compared, so that a second Accept header beside the wanted one is
    // noticed.
    EXPECT_EQ(request.headerCount("Accept"), 1);
    // The request must carry no cookies and no credentials.
    EXPECT_EQ(request.headerCount("Cookie"), 0);
    EXPECT_EQ(request.headerCount("Authorization"), 0);
    EXPECT_TRUE(request.body.isEmpty());
}

TEST(NpmRegistryTest, LatestThroughTheNetworkAsksEveryTimeAndRefusesBadAnswers)
{
    struct Case
    {
        const char *name;
        // Changes the fake before the first request; the first row leaves it as built, with 1.2.3
        // as its latest version.
        std::function<void(FakeNpmRegistry &)> arrange;
        std::optional<QString> version;
    };
    const QList<Case> cases = {
        { "newest version tagged", [](FakeNpmRegistry &) {}, u"1.2.3"_s },
        { "not found", [](FakeNpmRegistry &fake) { fake.setDocumentStatus(404); }, std::nullopt },
        { "server error", [](FakeNpmRegistry &fake) { fake.setDocumentStatus(500); }, std::nullopt },
        { "malformed document", [](FakeNpmRegistry &fake) { fake.setMalformedDocument(true); }, std::nullopt },
        { "tag walks out of the tools root",
            [](FakeNpmRegistry &fake) {
                fake.setDistTags(QJsonObject { { u"latest"_s, u"../../x"_s } });
            },
            std::nullopt },
        { "tag names another package",
            [](FakeNpmRegistry &fake) {
                fake.setDistTags(QJsonObject { { u"latest"_s, u"npm:evil@1.0.0"_s } });
            },
            std::nullopt },
        { "tag with a line end",
            [](FakeNpmRegistry &fake) {
                fake.setDistTags(QJsonObject { { u"latest"_s, u"1.0.0\n"_s } });
            },
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each row: its request count starts at zero and no setting of an earlier
        // row remains.
        FakeNpmRegistry fake(u"fixture-tool"_s, u"fixture-tool"_s, { u"1.0.0"_s, u"1.2.3"_s });
        ASSERT_TRUE(fake.isReady()) << fake.setupError().toStdString();
        c.arrange(fake);
        // The second round shows that nothing is remembered: the count has to go from 1 to 2,
        // where a cached answer would leave it at 1. This holds for refused answers too.
        for (int round = 1; round <= 2; ++round) {
            // Builds a new task on each call, because a task stands for a single run and each
            // round needs its own.
            const auto task = [&] {
                // The fake's address has to be passed along, as latest would otherwise turn to the
                // public registry.
                return Toolchain::latest(
                    registryAdapter(fake.packageName()), [](QUrl at) { return Toolchain::networkFetch(at); },
                    fake.registry());
            };
            if (c.version)
                EXPECT_EQ(runTask(task()), *c.version);
            else
                EXPECT_EQ(registryFailureCode(task()), kRegistryUnavailable);
            EXPECT_EQ(fake.requests().size(), round);
        }
    }
}

TEST(NpmRegistryTest, NetworkFetchRefusesOtherStatusesAndRaisesTransportFailures)
{
    FakeNpmRegistry fake(u"fixture-tool"_s, u"fixture-tool"_s, { u"1.0.0"_s });
    ASSERT_TRUE(fake.isReady()) << fake.setupError().toStdString();
    const QUrl address = Toolchain::registryURL(registryAdapter(fake.packageName()), fake.registry());

    // 201 is refused although it reports success, and 301 ends in the same failure. Each status
    // replaces the one before on the same fake.
    for (const int status : { 201, 301, 403, 404, 429, 503 }) {
        SCOPED_TRACE(status);
        fake.setDocumentStatus(status);
        EXPECT_EQ(registryFailureCode(Toolchain::networkFetch(address)), kRegistryUnavailable);
    }

    // Nothing listens on port 1: the transport error comes through unchanged.
    try {
        // Caught by hand, since registryFailureCode would flatten the error to text and lose its
        // network error value. It is latest, not networkFetch, that turns transport errors into
        // the common code.
        runTask(Toolchain::networkFetch(QUrl(u"http://127.0.0.1:1/fixture-tool"_s)));
        // Without this line, a fetch that returned normally would let the test pass.
        ADD_FAILURE() << "expected a transport error";
    } catch (const TransportError &error) {
        EXPECT_EQ(error.error(), QNetworkReply::ConnectionRefusedError);
    }
}
