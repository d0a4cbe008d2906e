/*
 * Drives RuntimeModelLists against a fake platform and checks which requests go out, which lists
 * end up stored and in what order the change signals arrive. The fixture signs a person in, makes
 * the platform model and writes the signals into one log, so a test can compare a whole sequence.
 * Tests set the fake's answer, then either run a load to its end or hold its request to look at
 * the state in between. Seeds are static, shared by every instance, so the fixture's destructor
 * resets them.
 */
#include "Shell/Models/RuntimeModelLists.h"

#include "Fakes/Platform/FakeModelsArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Each id becomes an object with nothing but `id`, so the parser gets no name or flags; no ids
// gives an empty `models` array, not a missing one.
QJsonObject listsAnswer(const QStringList &ids)
{
    QJsonArray models;
    for (const QString &id : ids)
        models.append(QJsonObject { { u"id"_s, id } });
    return QJsonObject { { u"models"_s, models }, { u"source"_s, u"suggested"_s } };
}

RuntimeModels listsModels(const QStringList &ids)
{
    RuntimeModels models;
    for (const QString &id : ids)
        models.models.append(RuntimeModel { .id = id, .name = id });
    return models;
}

// A missing list and an empty one both come back as no ids, so a test that cares about absence
// must check the optional itself.
QStringList listsIDs(const std::optional<RuntimeModels> &models)
{
    QStringList ids;
    if (models) {
        for (const RuntimeModel &model : models->models)
            ids.append(model.id);
    }
    return ids;
}

// The lists against the fake platform, one signed-in platform model, and a log of what the
// published state was each time it changed.
class RuntimeModelListsTest : public PlatformModelFixture
{
protected:
    RuntimeModelListsTest()
    {
        signIn(u"person-a"_s);
        make();
        // Only codex is logged, and as it stands when the signal fires: ids a and b give "lists
        // a,b", and no codex list gives "lists " with nothing after it.
        QObject::connect(&lists, &RuntimeModelLists::listsChanged, &lists,
            [this] { changes.append(u"lists "_s + listsIDs(lists.lists().value(u"codex"_s)).join(u',')); });
        QObject::connect(&lists, &RuntimeModelLists::checkingChanged, &lists,
            [this] { changes.append(lists.checking().contains(u"codex"_s) ? u"checking"_s : u"checked"_s); });
    }

    ~RuntimeModelListsTest() override { RuntimeModelLists::resetForTests(); }

    // The model-list requests, as their queries.
    [[nodiscard]] QStringList queries() const
    {
        // The question mark is added even when the query is empty, so such a request would read as
        // its path with a trailing "?".
        QStringList out;
        for (const RecordedRequest &request : fake.requests())
            out.append(request.path + u'?' + QString::fromLatin1(request.query));
        return out;
    }

    FakeModelsArea &area = fake.area<FakeModelsArea>();
    RuntimeModelLists lists;
    QStringList changes;
};

TEST_F(RuntimeModelListsTest, AFirstLoadWithRefreshPublishesThePlainListThenTheRecheckedOne)
{
    area.setModels(u"codex"_s, listsAnswer({ u"gpt-5"_s }));
    auto held = fake.hold("GET", u"/v1/platform/models"_s);
    auto first = lists.load(u"codex"_s, model.get(), true);
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // Marked as asked while the answer is still held, not once it has arrived.
    EXPECT_TRUE(lists.asked().contains(u"codex"_s));
    // The log below expects the first publish to be gpt-5 alone, so the held request must keep the
    // answer it met on arrival; only the re-check sees gpt-5.1.
    area.setModels(u"codex"_s, listsAnswer({ u"gpt-5"_s, u"gpt-5.1"_s }));
    // Set before the first request is released, or the re-check could pass through before anything
    // holds it.
    auto recheck = fake.hold("GET", u"/v1/platform/models"_s);
    held->release();
    // The re-check is under way: a second refreshing load neither reads plainly again nor
    // re-checks twice.
    ASSERT_TRUE(spinFor([&] { return recheck->waiting() == 1; }));
    EXPECT_TRUE(lists.checking().contains(u"codex"_s));
    runTask(lists.load(u"codex"_s, model.get(), true));
    EXPECT_EQ(fake.requestCount(), 2);
    recheck->release();
    runTask(std::move(first));
    ASSERT_TRUE(spinFor([&] { return lists.checking().isEmpty(); }));

    // The plain list is out before checking starts, and the new list is out before checking ends.
    EXPECT_EQ(changes, (QStringList { u"lists gpt-5"_s, u"checking"_s, u"lists gpt-5,gpt-5.1"_s, u"checked"_s }));
    EXPECT_EQ(queries(),
        (QStringList { u"/v1/platform/models?runtime=codex"_s, u"/v1/platform/models?runtime=codex&refresh=1"_s }));
    EXPECT_EQ(area.refreshes(), 1);

    // Read once: a later plain load sends nothing at all.
    fake.clearRequests();
    runTask(lists.load(u"codex"_s, model.get(), false));
    EXPECT_TRUE(queries().isEmpty());
}

TEST_F(RuntimeModelListsTest, AFailedPlainReadIsForgottenSoTheNextLoadReadsAgain)
{
    area.refuse(FakeModelsArea::Route::models, 500, u"internal"_s);
    runTask(lists.load(u"codex"_s, model.get(), true));
    EXPECT_FALSE(lists.list(u"codex"_s));
    EXPECT_FALSE(lists.asked().contains(u"codex"_s));
    // No re-check of a list that is not there.
    EXPECT_EQ(area.refreshes(), 0);
    // The load asked for a refresh, yet the failed plain read is the only request.
    EXPECT_EQ(fake.requestCount(), 1);
    EXPECT_TRUE(changes.isEmpty());

    // Lifts the forced 500, so the answer set next is the one served.
    area.force(FakeModelsArea::Route::models, std::nullopt);
    area.setModels(u"codex"_s, listsAnswer({ u"gpt-5"_s }));
    runTask(lists.load(u"codex"_s, model.get(), false));
    EXPECT_EQ(listsIDs(lists.list(u"codex"_s)), QStringList { u"gpt-5"_s });
}

TEST_F(RuntimeModelListsTest, AFailedRecheckKeepsThePlainListAndEndsTheCheck)
{
    area.setModels(u"codex"_s, listsAnswer({ u"gpt-5"_s }));
    // With the plain list already stored, the refreshing load below has only its re-check left to
    // fail.
    runTask(lists.load(u"codex"_s, model.get(), false));
    area.malform(FakeModelsArea::Route::models, "not json");
    runTask(lists.load(u"codex"_s, model.get(), true));
    EXPECT_EQ(listsIDs(lists.list(u"codex"_s)), QStringList { u"gpt-5"_s });
    // One "lists" entry: the failed re-check publishes nothing, but "checked" still follows
    // "checking".
    EXPECT_EQ(changes, (QStringList { u"lists gpt-5"_s, u"checking"_s, u"checked"_s }));
}

TEST_F(RuntimeModelListsTest, SeedsAndModelsThatCannotReachThePlatformSendNothing)
{
    RuntimeModelLists::seed().insert(u"claude-code"_s, listsModels({ u"opus"_s }));
    RuntimeModelLists::seedProviders() = ModelProviders({ ModelProvider { .id = u"openai"_s, .name = u"OpenAI"_s } });
    RuntimeModelLists::seed().insert(RuntimeModelLists::providerKey(u"openai"_s, false), listsModels({ u"openai/o3"_s }));
    // Differs from the seeded opus on purpose: had the platform been read, sonnet would show up.
    area.setModels(u"claude-code"_s, listsAnswer({ u"sonnet"_s }));

    runTask(lists.load(u"claude-code"_s, model.get(), true));
    runTask(lists.loadProviders(model.get(), true));
    runTask(lists.loadProvider(u"openai"_s, false, model.get()));
    EXPECT_EQ(listsIDs(lists.list(u"claude-code"_s)), QStringList { u"opus"_s });
    EXPECT_EQ(lists.providerList()->providers().size(), 1);
    // A seeded provider list is there to use but does not count as read.
    EXPECT_FALSE(lists.providersRead());

    // Drops the seeds, so what keeps the loads below from sending is the model they are given, not
    // a list already present.
    RuntimeModelLists::resetForTests();
    PlatformModel seeded;
    runTask(lists.load(u"claude-code"_s, nullptr, true));
    runTask(lists.load(u"claude-code"_s, &seeded, true));
    runTask(lists.loadProviders(&seeded, true));
    runTask(lists.loadProvider(u"openai"_s, true, nullptr));
    // Nobody signed in: the client cannot be made.
    user.reset();
    runTask(lists.load(u"claude-code"_s, model.get(), true));
    runTask(lists.loadProviders(model.get(), false));
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_TRUE(lists.lists().isEmpty());
    EXPECT_FALSE(lists.providersRead());
    // A load that could send nothing leaves no mark that would stop a later one from reading.
    EXPECT_TRUE(lists.asked().isEmpty());
}

TEST_F(RuntimeModelListsTest, TheProviderListIsReadOnceUnlessForcedAndCountsAsReadAfterAFailure)
{
    area.refuse(FakeModelsArea::Route::providers, 500, u"internal"_s);
    QSignalSpy read(&lists, &RuntimeModelLists::providersReadChanged);
    runTask(lists.loadProviders(model.get(), false));
    EXPECT_TRUE(lists.providersRead());
    EXPECT_FALSE(lists.providers());
    EXPECT_EQ(read.size(), 1);

    runTask(lists.loadProviders(model.get(), false));
    // Still the one failed request: a failure alone does not make an unforced load read again.
    EXPECT_EQ(fake.requestCount(), 1);

    area.force(FakeModelsArea::Route::providers, std::nullopt);
    area.setProviders(u"opencode"_s,
        QJsonArray { QJsonObject { { u"id"_s, u"openrouter"_s }, { u"name"_s, u"OpenRouter"_s } } });
    runTask(lists.loadProviders(model.get(), true));
    ASSERT_TRUE(lists.providers());
    EXPECT_EQ(lists.providers()->providers().first().id, u"openrouter"_s);
    // The caller names no runtime; the request carries opencode by itself.
    EXPECT_EQ(queries().last(), u"/v1/platform/models/providers?runtime=opencode"_s);
}

TEST_F(RuntimeModelListsTest, EachProviderListIsKeptUnderItsOwnKeyAndReadOnce)
{
    // The entry with `tools` false tells the two lists apart: b is missing when the flag passed is
    // false and present when it is true.
    area.setModels(u"opencode"_s,
        QJsonObject { { u"models"_s,
            QJsonArray { QJsonObject { { u"id"_s, u"openrouter/a"_s } },
                QJsonObject { { u"id"_s, u"openrouter/b"_s }, { u"tools"_s, false } } } } });
    auto held = fake.hold("GET", u"/v1/platform/models"_s);
    auto tools = lists.loadProvider(u"openrouter"_s, false, model.get());
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // The key in the loading set is the one the list is later stored under.
    EXPECT_EQ(lists.loadingProvider(), QSet<QString> { u"opencode@openrouter"_s });
    // Under way: a second call sends nothing.
    runTask(lists.loadProvider(u"openrouter"_s, false, model.get()));
    held->release();
    runTask(std::move(tools));
    runTask(lists.loadProvider(u"openrouter"_s, true, model.get()));
    // Stored: read once, never again.
    runTask(lists.loadProvider(u"openrouter"_s, true, model.get()));

    EXPECT_EQ(queries(),
        (QStringList { u"/v1/platform/models?runtime=opencode&provider=openrouter"_s,
            u"/v1/platform/models?runtime=opencode&provider=openrouter&all=1"_s }));
    EXPECT_EQ(listsIDs(lists.list(u"opencode@openrouter"_s)), QStringList { u"openrouter/a"_s });
    EXPECT_EQ(listsIDs(lists.list(u"opencode@openrouter+all"_s)), (QStringList { u"openrouter/a"_s, u"openrouter/b"_s }));
    EXPECT_TRUE(lists.loadingProvider().isEmpty());
}

} // namespace
