/*
 * Runs the ModelEndpoints calls against a fake platform and checks both ends: the request that
 * went out and the value that came back. A test sets or breaks the fake's answer, runs the task to
 * its end and then reads the last recorded request. Outcomes come in three kinds: a value, whose
 * list may be empty; no value, when the platform lacks the route or sends JSON without a list; and
 * an exception, for other refusals and for a body that is not JSON.
 */
#include "Profiles/ModelEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Support/DecodingError.h"

#include "Fakes/Platform/FakeLibraryArea.h"
#include "Fakes/Platform/FakeModelsArea.h"
#include "Support/EndpointTest.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Text that does not parse gives an empty array, since QJsonDocument::fromJson then returns a null
// document. A slip in a literal shows up as missing entries and not as an error.
QJsonArray modelsArray(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// No catalogue and an empty catalogue both come out as an empty list, so a test that cares about
// the difference must check the optional itself.
QStringList modelIDs(const std::optional<RuntimeModels> &catalogue)
{
    QStringList ids;
    if (catalogue) {
        for (const RuntimeModel &model : catalogue->models)
            ids.append(model.id);
    }
    return ids;
}

// SetUp seeds the lists of two runtimes before each test, so a test may replace, refuse or malform
// them and the next one still starts from the same data.
class ModelEndpointsTest : public EndpointTest
{
protected:
    void SetUp() override
    {
        // These ids carry their provider before the first slash, one of them with a space in it,
        // which gives the narrowing something to work on. Only openai/davinci has tools switched
        // off, so it tells a call with all from one without.
        models.setModels(u"opencode"_s, jsonObject(R"({"models":[
            {"id":"openai/gpt-5","name":"GPT-5","contextWindow":400000,"cost":{"input":1.25,"output":10}},
            {"id":"openai/davinci","tools":false},
            {"id":"open router/x/y"},
            {"id":"anthropic/claude"}],
            "current":"openai/gpt-5","source":"reported","at":"2026-01-01T00:00:00Z"})"));
        // These ids have no provider part. The source is a release with a version, which the
        // source words quote later.
        models.setModels(u"codex"_s, jsonObject(R"({"models":[{"id":"gpt-5","recommended":true},{"id":"o3"}],
            "current":"gpt-5","source":"release","version":"0.46.0"})"));
    }

    // Looks at the latest request only, so it belongs right after the call it checks, before
    // anything else is sent. Content-Type is expected even though a GET has no body here.
    void expectModelsRequest(const QString &query)
    {
        const RecordedRequest sent = fake.lastRequest();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.path, u"/v1/platform/models"_s);
        EXPECT_EQ(sent.query, query.toUtf8());
        EXPECT_TRUE(sent.body.isEmpty());
        EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));
        EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    }

    // Refers into the fake itself, so what a test sets through it shapes the answers that client()
    // gets.
    FakeModelsArea &models = fake.area<FakeModelsArea>();
};

TEST_F(ModelEndpointsTest, QueryTexts)
{
    struct Case
    {
        QString runtime;
        bool refresh;
        std::optional<QString> provider;
        bool all;
        QString query;
    };
    // The items keep a fixed order: runtime, refresh, provider, all. The item all goes out only
    // beside a provider, so the first case asks for it and sends none. A provider that is present
    // but empty is still sent as "provider=", unlike std::nullopt.
    const QList<Case> cases {
        { u"codex"_s, true, std::nullopt, true, u"runtime=codex&refresh=1"_s },
        { u"codex"_s, false, std::nullopt, false, u"runtime=codex"_s },
        { u"opencode"_s, false, u"open router"_s, true, u"runtime=opencode&provider=open%20router&all=1"_s },
        { u"opencode"_s, true, u"openai"_s, false, u"runtime=opencode&refresh=1&provider=openai"_s },
        { u"opencode"_s, false, QString(), false, u"runtime=opencode&provider="_s },
        // Nothing in a value can add or change an item of the query.
        { u"a&refresh=1"_s, false, u"x#y?z=1/+"_s, false, u"runtime=a%26refresh%3D1&provider=x%23y%3Fz%3D1%2F%2B"_s },
        { u"Az09-._~"_s, false, u"é"_s, false, u"runtime=Az09-._~&provider=%C3%A9"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(ModelEndpoints::modelsQuery(c.runtime, c.refresh, c.provider, c.all), c.query);
    }
    // A lone surrogate has no UTF-8 form; it goes out as an encoded "?", never as raw text.
    EXPECT_EQ(ModelEndpoints::queryValue(u"a"_s + QChar(0xD800) + u"&b"_s), u"a%3F%26b"_s);
}

TEST_F(ModelEndpointsTest, ReadsARuntimesCatalogue)
{
    const std::optional<RuntimeModels> codex
        = runTask(ModelEndpoints::runtimeModels(client(), u"codex"_s, true, std::nullopt, true));
    expectModelsRequest(u"runtime=codex&refresh=1"_s);
    EXPECT_EQ(models.refreshes(), 1);

    ASSERT_TRUE(codex);
    EXPECT_EQ(modelIDs(codex), (QStringList { u"gpt-5"_s, u"o3"_s }));
    EXPECT_EQ(codex->source, RuntimeModels::Source::release);
    // The default comes from "current" in the answer, the tag from the entry's own "recommended";
    // here both fall on the same model.
    EXPECT_TRUE(codex->isDefault(codex->models[0]));
    EXPECT_EQ(codex->models[0].tag(), u"RECOMMENDED"_s);
    // Joins the runtime name passed in with the version from the answer.
    EXPECT_EQ(codex->sourceWords(u"Codex"_s, QDateTime::currentDateTimeUtc()), u"From Codex 0.46.0"_s);

    // A runtime without a seeded list still gets a catalogue, empty and marked as suggested. That
    // is a different outcome from std::nullopt, which stands for a platform that has no such
    // lists.
    const std::optional<RuntimeModels> unknown
        = runTask(ModelEndpoints::runtimeModels(client(), u"claude-code"_s, false, std::nullopt, false));
    expectModelsRequest(u"runtime=claude-code"_s);
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->models.isEmpty());
    EXPECT_EQ(unknown->source, RuntimeModels::Source::suggested);
    // The count stays at 1 because the second call did not ask for a refresh.
    EXPECT_EQ(models.refreshes(), 1);
}

TEST_F(ModelEndpointsTest, NarrowsOpenCodesCatalogueToOneProvider)
{
    const std::optional<RuntimeModels> tools
        = runTask(ModelEndpoints::runtimeModels(client(), u"opencode"_s, false, u"openai"_s, false));
    expectModelsRequest(u"runtime=opencode&provider=openai"_s);
    // The model with tools off is left out here; the next call sets all and gets it back.
    EXPECT_EQ(modelIDs(tools), QStringList { u"openai/gpt-5"_s });
    ASSERT_TRUE(tools);
    // No runtime name is passed, and the words credit the provider by its display name and not by
    // its id.
    EXPECT_EQ(tools->sourceWords(std::nullopt, QDateTime::currentDateTimeUtc()), u"From OpenAI"_s);

    const std::optional<RuntimeModels> all
        = runTask(ModelEndpoints::runtimeModels(client(), u"opencode"_s, false, u"openai"_s, true));
    expectModelsRequest(u"runtime=opencode&provider=openai&all=1"_s);
    EXPECT_EQ(modelIDs(all), (QStringList { u"openai/gpt-5"_s, u"openai/davinci"_s }));

    // A provider id with a space reaches the platform whole.
    const std::optional<RuntimeModels> spaced
        = runTask(ModelEndpoints::runtimeModels(client(), u"opencode"_s, false, u"open router"_s, true));
    expectModelsRequest(u"runtime=opencode&provider=open%20router&all=1"_s);
    // The id splits at its first slash only: "open router/x/y" belongs to "open router", and the
    // rest of the id may hold slashes of its own.
    EXPECT_EQ(modelIDs(spaced), QStringList { u"open router/x/y"_s });
}

TEST_F(ModelEndpointsTest, APlatformWithoutTheListsGivesNoList)
{
    // Each of these means that the platform does not have the route: a 404 whose body is no
    // platform failure, the exact code "Not Found", and not_deployed, which arrives with 501.
    const QList<std::pair<const char *, FakeResponse>> cases {
        { "404 without a failure body", FakeResponse::empty(404) },
        { "404 with a page", FakeResponse::html(404, "<html>missing</html>") },
        { "Not Found", FakeResponse::error(404, u"Not Found"_s) },
        { "not_deployed", FakeResponse::error(501, u"not_deployed"_s) },
    };
    for (const auto &[name, response] : cases) {
        SCOPED_TRACE(name);
        // Both routes get the same answer because both calls must draw the same conclusion from
        // it.
        models.force(FakeModelsArea::Route::models, response);
        models.force(FakeModelsArea::Route::providers, response);
        EXPECT_EQ(runTask(ModelEndpoints::runtimeModels(client(), u"codex"_s, false, std::nullopt, false)), std::nullopt);
        EXPECT_EQ(runTask(ModelEndpoints::modelProviders(client(), u"opencode"_s)), std::nullopt);
    }
}

TEST_F(ModelEndpointsTest, OtherRefusalsReachTheCaller)
{
    // A proper failure body decides by its code and not by its status: "not_found" is passed on
    // with 404 and with 503 alike. "not found" in lower case is passed on as well, so the match on
    // "Not Found" is exact.
    for (const QString &code : { u"not_found"_s, u"unavailable"_s, u"sign_in_required"_s, u"not found"_s }) {
        SCOPED_TRACE(code.toStdString());
        models.refuse(FakeModelsArea::Route::models, 404, code);
        models.refuse(FakeModelsArea::Route::providers, 503, code);
        EXPECT_EQ(failureCode(ModelEndpoints::runtimeModels(client(), u"codex"_s, false, std::nullopt, false)), code);
        EXPECT_EQ(failureCode(ModelEndpoints::modelProviders(client(), u"opencode"_s)), code);
    }
    // A status without a failure body other than 404 is "unavailable", not a missing list.
    models.force(FakeModelsArea::Route::models, FakeResponse::empty(500));
    EXPECT_EQ(failureCode(ModelEndpoints::runtimeModels(client(), u"codex"_s, false, std::nullopt, false)),
        u"unavailable"_s);
    // The fake refuses a request without a runtime, as the platform does.
    models.force(FakeModelsArea::Route::models, std::nullopt);
    EXPECT_EQ(failureCode(ModelEndpoints::runtimeModels(client(), QString(), false, std::nullopt, false)),
        u"invalid_request"_s);
}

TEST_F(ModelEndpointsTest, MalformedAnswers)
{
    // JSON that holds no list gives no list.
    for (const QByteArray body : { R"({"current":"x"})", R"([])", R"("models")", R"({"models":{}})", "null" }) {
        SCOPED_TRACE(body.toStdString());
        models.malform(FakeModelsArea::Route::models, body);
        EXPECT_EQ(runTask(ModelEndpoints::runtimeModels(client(), u"codex"_s, false, std::nullopt, false)), std::nullopt);
    }
    for (const QByteArray body : { R"({"at":"2026-01-01T00:00:00Z"})", R"([])", R"({"providers":"all"})" }) {
        SCOPED_TRACE(body.toStdString());
        models.malform(FakeModelsArea::Route::providers, body);
        EXPECT_EQ(runTask(ModelEndpoints::modelProviders(client(), u"opencode"_s)), std::nullopt);
    }

    // Broken elements are skipped one by one.
    models.malform(FakeModelsArea::Route::models, R"({"models":[1,{"id":""},{"id":"ok","contextWindow":"big"}]})");
    const std::optional<RuntimeModels> kept
        = runTask(ModelEndpoints::runtimeModels(client(), u"codex"_s, false, std::nullopt, false));
    ASSERT_TRUE(kept);
    // The number and the entry with an empty id are dropped. The third stays without its
    // unreadable contextWindow and takes its name from its id.
    EXPECT_EQ(kept->models, (QList<RuntimeModel> { RuntimeModel { u"ok"_s, u"ok"_s } }));

    // A body that is not JSON raises the reader's error.
    models.malform(FakeModelsArea::Route::models, "not json");
    models.malform(FakeModelsArea::Route::providers, "{");
    EXPECT_THROW(runTask(ModelEndpoints::runtimeModels(client(), u"codex"_s, false, std::nullopt, false)), DecodingError);
    EXPECT_THROW(runTask(ModelEndpoints::modelProviders(client(), u"opencode"_s)), DecodingError);
}

TEST_F(ModelEndpointsTest, ReadsTheProvidersOfARuntime)
{
    // The entries differ on purpose: one is unsupported, one has a web page and no key yet, and
    // one has a key but a page address that is not a web address.
    models.setProviders(u"opencode"_s, modelsArray(R"([
            {"id":"legacy","name":"Legacy","supported":false,"reason":"Retired"},
            {"id":"openai","name":"OpenAI","models":40,"toolModels":31,"keyEnv":["OPENAI_API_KEY"],
             "doc":"https://platform.example.com/api-keys"},
            {"id":"openrouter","name":"OpenRouter","keyEnv":["OPENROUTER_API_KEY"],"hasKey":true,"doc":"ftp://x"}])"),
        u"2026-02-03T04:05:06Z"_s);

    const std::optional<ModelProviders> list = runTask(ModelEndpoints::modelProviders(client(), u"opencode"_s));
    const RecordedRequest sent = fake.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, u"/v1/platform/models/providers"_s);
    EXPECT_EQ(sent.query, QByteArray("runtime=opencode"));
    EXPECT_TRUE(sent.body.isEmpty());
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok"));

    ASSERT_TRUE(list);
    QStringList ids;
    for (const ModelProvider &provider : list->providers())
        ids.append(provider.id);
    // The unsupported legacy is sent first and comes out last, while the other two keep their
    // order.
    EXPECT_EQ(ids, (QStringList { u"openai"_s, u"openrouter"_s, u"legacy"_s }));
    EXPECT_EQ(list->at(), QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC));
    // Counts the models that can use tools, 31, and not all 40.
    EXPECT_EQ(ModelProviders::countWords(list->providers()[0].toolModels), u"31 models"_s);
    EXPECT_EQ(ModelProviders::keyAsk(list->providers()[0]), u"Add your OpenAI key"_s);
    EXPECT_EQ(ModelProviders::keyOption(list->providers()[0])->link(), QUrl(u"https://platform.example.com/api-keys"_s));
    // hasKey is true, so there is no key to ask for. Its ftp address is not kept as a page, so the
    // link on the next line falls back to catalogueHome().
    EXPECT_EQ(ModelProviders::keyAsk(list->providers()[1]), std::nullopt);
    EXPECT_EQ(ModelProviders::keyOption(list->providers()[1])->link(), ConnectKeyOption::catalogueHome());
    EXPECT_EQ(list->providers()[2].reason, u"Retired"_s);

    const std::optional<ModelProviders> none
        = runTask(ModelEndpoints::modelProviders(client(), u"claude code&x=1"_s));
    // The whole text stays one value: the space becomes %20, & becomes %26 and = becomes %3D, so
    // no separate item x appears.
    EXPECT_EQ(fake.lastRequest().query, QByteArray("runtime=claude%20code%26x%3D1"));
    ASSERT_TRUE(none);
    // The answer is a present value with nothing usable in it, again distinct from std::nullopt.
    EXPECT_FALSE(none->usable());
}

TEST_F(ModelEndpointsTest, TheModelRoutesLeaveTheRuntimeListAlone)
{
    FakeLibraryArea &library = fake.area<FakeLibraryArea>();
    library.setRuntimes(modelsArray(R"([{"type":"codex","name":"Codex"}])"));
    // Refuses the models route alone; the runtime list and the providers must still answer below.
    models.refuse(FakeModelsArea::Route::models, 503, u"unavailable"_s);

    EXPECT_EQ(failureCode(ModelEndpoints::runtimeModels(client(), u"codex"_s, false, std::nullopt, false)),
        u"unavailable"_s);
    const QByteArray runtimes = runTask(client().send(u"/v1/platform/runtimes"_s, "GET"));
    EXPECT_EQ(JSONValue::fromJSON(runtimes).member(u"runtimes"_s)->array()->size(), 1);
    // No providers were set for this runtime, so the result equals an empty ModelProviders and is
    // not std::nullopt.
    EXPECT_EQ(runTask(ModelEndpoints::modelProviders(client(), u"codex"_s)), ModelProviders());
}

} // namespace
