/*
 * Exercises the model calls that decide which platform profiles use a library item. A test hands
 * setUse the whole wanted set of profile ids; the model compares it with what it last read, then
 * for each profile that differs sends a GET and a PUT, one profile after another. The results are
 * checked in three places: the requests the fake platform recorded, the documents its library now
 * holds, and what the refreshed model reports. Later tests hold a PUT open to overlap calls, and
 * the last one works on a bare model with no platform behind it.
 */
#include "Shell/Models/PlatformMarketOperations.h"

#include "Cloud/CloudFailure.h"
#include "Library/Marketplace.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpCatalogField.h"
#include "Library/McpCatalogServer.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using UseList = ProfileLists::LibraryList;

const QString kUseItem = u"linear"_s;

QString useSentence(const QString &code)
{
    // Expected sentences are built from the error code, so the tests stay true when the wording
    // changes.
    return CloudFailure(code, std::nullopt).userText();
}

QString useProfilePath(const QString &id)
{
    return u"/v1/platform/profiles/"_s + id;
}

// A profile document: its parent, whether it names a runtime, and its own connections.
QJsonObject useProfile(const QString &id, std::optional<QString> extends, QStringList mcps, bool runtime = true)
{
    // An entry in mcps with a leading "-" takes back what a parent gives: "-linear" below a base
    // holding "linear" ends the use for that profile and for those that extend it.
    QJsonObject document { { u"schema"_s, 1 }, { u"id"_s, id }, { u"name"_s, id.toUpper() } };
    if (extends)
        document.insert(u"extends"_s, *extends);
    if (runtime)
        document.insert(u"runtime"_s, QJsonObject { { u"type"_s, u"claude"_s } });
    // With an empty list the capabilities key is left out altogether, so such a profile holds
    // neither an addition nor a take-back of its own.
    if (!mcps.isEmpty())
        document.insert(u"capabilities"_s, QJsonObject { { u"mcps"_s, QJsonArray::fromStringList(mcps) } });
    return document;
}

// The platform's library: a base that gives "linear", a child that inherits it, a middle
// profile that takes it back and its own child, and a profile of its own.
class PlatformMarketOperationsTest : public PlatformAreaFixture
{
protected:
    PlatformMarketOperationsTest()
    {
        // The second argument is the stored version. The five differ, so a version found in a save
        // shows which document it was read from.
        library.putProfile(useProfile(u"base"_s, std::nullopt, { kUseItem }, false), 3);
        library.putProfile(useProfile(u"child"_s, u"base"_s, {}), 5);
        library.putProfile(useProfile(u"middle"_s, u"base"_s, { u"-"_s + kUseItem }), 2);
        library.putProfile(useProfile(u"leaf"_s, u"middle"_s, {}), 1);
        library.putProfile(useProfile(u"solo"_s, std::nullopt, { u"notes"_s }), 7);
        shown();
        readAgain();
    }

    void readAgain()
    {
        // The model has to read first and the record be cleared after, or the refresh's own
        // requests would count against the test. Call this again after adding profiles to the
        // library: an id the model has not read is passed over by setUse.
        runTask(model->refresh());
        fake.clearRequests();
    }

    [[nodiscard]] QStringList storedMcps(const QString &id) const
    {
        // Reads the server's copy, not the model's. A document without capabilities or mcps gives
        // an empty list, because a missing JSON value converts to an empty object or array; the id
        // itself must exist, since the lookup is dereferenced.
        const QJsonArray list
            = library.profile(id)->document.value(u"capabilities"_s).toObject().value(u"mcps"_s).toArray();
        QStringList names;
        for (const QJsonValue &name : list)
            names.append(name.toString());
        return names;
    }

    std::optional<QString> use(QSet<QString> wanted)
    {
        // The set is the full target, not a list of additions: a profile that uses the item now
        // and is absent from it gets unticked. An empty optional means success, otherwise the
        // value is the sentence to show.
        return runTask(model->setUse(kUseItem, UseList::mcps, std::move(wanted)));
    }

    [[nodiscard]] QStringList profileCalls() const
    {
        QStringList calls;
        for (const QString &line : sent()) {
            // Keeps requests for single profiles, in the order sent. Other traffic, such as the
            // rest of a refresh, drops out, so tests can compare exact sequences.
            if (line.contains(u"/v1/platform/profiles/"_s))
                calls.append(line);
        }
        return calls;
    }
};

// Two calls run side by side: each captured as the page would start it.
struct UseCall
{
    // Must be declared before runner: members are built in order, and runner is given this one's
    // address to write the answer to. For the same reason the object has to stay in place and
    // outlive the call.
    detail::Outcome<std::optional<QString>> outcome;
    QCoro::Task<void> runner;

    explicit UseCall(QCoro::Task<std::optional<QString>> task)
        : runner(detail::capture(std::move(task), &outcome))
    { }
};

} // namespace

TEST_F(PlatformMarketOperationsTest, ProfilesUsingCountsInheritedUseAndAParentsTakeBack)
{
    // The leaf's parent takes back what the grandparent gives, so the leaf does not use it.
    EXPECT_EQ(model->profilesUsing(kUseItem, UseList::mcps), (QSet<QString> { u"base"_s, u"child"_s }));
    EXPECT_EQ(model->profilesUsing(u"notes"_s, UseList::mcps), QSet<QString> { u"solo"_s });
    // The same name in another list is a different item, so use as a connection does not count as
    // use as a skill.
    EXPECT_TRUE(model->profilesUsing(kUseItem, UseList::skills).isEmpty());
    // Ids are compared exactly.
    EXPECT_TRUE(model->profilesUsing(u"Linear"_s, UseList::mcps).isEmpty());
}

TEST_F(PlatformMarketOperationsTest, TickingWhatAlreadyUsesTheItemSendsNothingAndRefreshesNothing)
{
    const struct
    {
        const char *name;
        QSet<QString> wanted;
    } cases[] = {
        { "the same set", { u"base"_s, u"child"_s } },
        // Ids of no profile are passed over.
        { "with an unknown id", { u"base"_s, u"child"_s, u"gone"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(use(c.wanted), std::nullopt);
        // Zero requests rules out a refresh as well as a save. Since neither case changes
        // anything, both can share one fixture without clearing the record.
        EXPECT_EQ(fake.requestCount(), 0) << lines(sent());
    }
}

TEST_F(PlatformMarketOperationsTest, UntickingAnInheritedUseTakesItBackAndTickingAgainOnlyDropsTheTakeBack)
{
    // The child has no entry of its own to remove, as "linear" comes from the base. Leaving it out
    // of the set must therefore write "-linear" into the child.
    EXPECT_EQ(use({ u"base"_s }), std::nullopt);
    EXPECT_EQ(
        lines(profileCalls()), lines({ u"GET /v1/platform/profiles/child"_s, u"PUT /v1/platform/profiles/child"_s }));
    EXPECT_TRUE(refreshed());
    EXPECT_EQ(storedMcps(u"child"_s), QStringList { u"-linear"_s });
    // Saved at the version just read.
    const QList<RecordedRequest> saves = requestsTo(useProfilePath(u"child"_s));
    // The GET and the PUT share one path, so the save is the second of the two.
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(bodyOf(saves.at(1)).value(u"version"_s).toInteger(), 5);
    EXPECT_EQ(model->profilesUsing(kUseItem, UseList::mcps), QSet<QString> { u"base"_s });

    fake.clearRequests();
    EXPECT_EQ(use({ u"base"_s, u"child"_s }), std::nullopt);
    EXPECT_EQ(
        lines(profileCalls()), lines({ u"GET /v1/platform/profiles/child"_s, u"PUT /v1/platform/profiles/child"_s }));
    // The parent still gives it: nothing of the child's own is added.
    EXPECT_TRUE(storedMcps(u"child"_s).isEmpty());
    EXPECT_EQ(model->profilesUsing(kUseItem, UseList::mcps), (QSet<QString> { u"base"_s, u"child"_s }));
}

TEST_F(PlatformMarketOperationsTest, AProfileIsSavedAsReadEvenWhenItAlreadyHoldsTheChange)
{
    // Someone else added it since the model was read.
    library.putProfile(useProfile(u"solo"_s, std::nullopt, { u"notes"_s, kUseItem }), 8);
    // The model still believes solo lacks the item, so it starts a change. The fresh GET returns
    // version 8 with the item in it; the PUT goes out all the same, raising the version to 9, and
    // the item is not listed twice.
    EXPECT_EQ(use({ u"base"_s, u"child"_s, u"solo"_s }), std::nullopt);
    EXPECT_EQ(
        lines(profileCalls()), lines({ u"GET /v1/platform/profiles/solo"_s, u"PUT /v1/platform/profiles/solo"_s }));
    EXPECT_EQ(storedMcps(u"solo"_s), (QStringList { u"notes"_s, kUseItem }));
    EXPECT_EQ(library.profile(u"solo"_s)->version, 9);
}

TEST_F(PlatformMarketOperationsTest, ASampleModelAnswersNothingAndSendsNothing)
{
    shown(true);
    // Gives the sample model a profile it could tick, so the silence below does not come from an
    // unknown id.
    PlatformModel::Context(*model).setProfileDocuments({ PlatformDocument::profile(u"solo"_s, u"Solo"_s) });
    fake.clearRequests();
    EXPECT_EQ(use({ u"solo"_s }), std::nullopt);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PlatformMarketOperationsTest, TheThirdOfFiveFailingLeavesTwoSavedTwoUnreadAndAnswersItsSentence)
{
    for (int n = 1; n <= 5; ++n)
        library.putProfile(useProfile(u"p%1"_s.arg(n), std::nullopt, {}), 1);
    readAgain();
    // Just the PUT fails; the GET of p3 is still answered from the library.
    fake.on("PUT", useProfilePath(u"p3"_s),
        [](const RecordedRequest &) { return FakeResponse::error(409, u"profile_conflict"_s); });

    // The base and the child are named because they use the item already; without them this call
    // would untick them too.
    EXPECT_EQ(use({ u"base"_s, u"child"_s, u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s, u"p5"_s }),
        useSentence(u"profile_conflict"_s));

    // The run stops at the first failure: p1 and p2 stay saved, nothing is rolled back, and p4 and
    // p5 are not even read.
    EXPECT_EQ(lines(profileCalls()),
        lines({ u"GET /v1/platform/profiles/p1"_s, u"PUT /v1/platform/profiles/p1"_s, u"GET /v1/platform/profiles/p2"_s,
            u"PUT /v1/platform/profiles/p2"_s, u"GET /v1/platform/profiles/p3"_s, u"PUT /v1/platform/profiles/p3"_s }));
    EXPECT_EQ(storedMcps(u"p1"_s), QStringList { kUseItem });
    EXPECT_EQ(storedMcps(u"p2"_s), QStringList { kUseItem });
    EXPECT_TRUE(storedMcps(u"p3"_s).isEmpty());
    // The refresh shows the mixed result.
    EXPECT_TRUE(refreshed());
    EXPECT_EQ(
        model->profilesUsing(kUseItem, UseList::mcps), (QSet<QString> { u"base"_s, u"child"_s, u"p1"_s, u"p2"_s }));
}

TEST_F(PlatformMarketOperationsTest, WithoutAClientNoProfileIsTouchedAndTheSentenceComesBack)
{
    user = std::nullopt;
    EXPECT_EQ(use({ u"solo"_s }), useSentence(u"sign_in_required"_s));
    EXPECT_TRUE(profileCalls().isEmpty());
}

TEST_F(PlatformMarketOperationsTest, AnUntickWhileTheTickIsSavedWaitsAndTheServerEndsAsTheLastTicks)
{
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("PUT", useProfilePath(u"solo"_s));
    UseCall tick(model->setUse(kUseItem, UseList::mcps, { u"base"_s, u"child"_s, u"solo"_s }));
    // Once the PUT is parked, the first run is known to be midway: solo has been read but not
    // saved.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(model->area<PlatformMarketOperations>().changing(kUseItem, UseList::mcps));

    UseCall untick(model->setUse(kUseItem, UseList::mcps, { u"base"_s, u"child"_s }));
    // The second waits: it sends nothing while the first runs.
    QCoreApplication::processEvents();
    // These two are the first call's GET and its held PUT.
    EXPECT_EQ(profileCalls().size(), 2);
    EXPECT_FALSE(untick.outcome.done);

    held->release();
    ASSERT_TRUE(spinFor([&] { return tick.outcome.done && untick.outcome.done; }));
    EXPECT_EQ(lines(profileCalls()),
        lines({ u"GET /v1/platform/profiles/solo"_s, u"PUT /v1/platform/profiles/solo"_s,
            u"GET /v1/platform/profiles/solo"_s, u"PUT /v1/platform/profiles/solo"_s }));
    // Solo has no parent giving the item, so unticking removes its own entry and writes no
    // "-linear".
    EXPECT_EQ(storedMcps(u"solo"_s), QStringList { u"notes"_s });
    EXPECT_EQ(model->profilesUsing(kUseItem, UseList::mcps), (QSet<QString> { u"base"_s, u"child"_s }));
    EXPECT_EQ(*tick.outcome.value, std::nullopt);
    EXPECT_EQ(*untick.outcome.value, std::nullopt);
    EXPECT_FALSE(model->area<PlatformMarketOperations>().changing(kUseItem, UseList::mcps));
}

TEST_F(PlatformMarketOperationsTest, EveryWaitingCallerGetsTheLastRunsAnswer)
{
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("PUT", useProfilePath(u"solo"_s));
    fake.on("PUT", useProfilePath(u"leaf"_s),
        [](const RecordedRequest &) { return FakeResponse::error(409, u"profile_conflict"_s); });
    UseCall first(model->setUse(kUseItem, UseList::mcps, { u"base"_s, u"child"_s, u"solo"_s }));
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // Two more while the first is saved: only the last set is run, once.
    UseCall second(model->setUse(kUseItem, UseList::mcps, { u"base"_s, u"child"_s }));
    // Replaces the second set, which is never run. Had it run, solo would show a further GET and
    // PUT for its untick.
    UseCall third(model->setUse(kUseItem, UseList::mcps, { u"base"_s, u"child"_s, u"solo"_s, u"leaf"_s }));
    held->release();
    ASSERT_TRUE(spinFor([&] { return first.outcome.done && second.outcome.done && third.outcome.done; }));

    // The first run saved its tick; the last set then needs only the leaf, whose save fails.
    EXPECT_EQ(lines(profileCalls()),
        lines({ u"GET /v1/platform/profiles/solo"_s, u"PUT /v1/platform/profiles/solo"_s,
            u"GET /v1/platform/profiles/leaf"_s, u"PUT /v1/platform/profiles/leaf"_s }));
    EXPECT_EQ(storedMcps(u"solo"_s), (QStringList { u"notes"_s, kUseItem }));
    // The first caller gets the failure too, although its own save went through: callers are
    // answered when the last run ends, with that run's result.
    for (const UseCall *call : { &first, &second, &third })
        EXPECT_EQ(*call->outcome.value, useSentence(u"profile_conflict"_s));

    // A set that the refreshed model already matches sends nothing in the follow-up run.
    fake.clearRequests();
    // At this point base, child and solo use the item, so the set below differs by the child alone
    // and its PUT is the one to hold.
    const std::shared_ptr<FakePlatform::Hold> again = fake.hold("PUT", useProfilePath(u"child"_s));
    UseCall untick(model->setUse(kUseItem, UseList::mcps, { u"base"_s, u"solo"_s }));
    ASSERT_TRUE(spinFor([&] { return again->waiting() == 1; }));
    UseCall back(model->setUse(kUseItem, UseList::mcps, { u"base"_s, u"solo"_s }));
    again->release();
    ASSERT_TRUE(spinFor([&] { return untick.outcome.done && back.outcome.done; }));
    EXPECT_EQ(
        lines(profileCalls()), lines({ u"GET /v1/platform/profiles/child"_s, u"PUT /v1/platform/profiles/child"_s }));
    EXPECT_EQ(*untick.outcome.value, std::nullopt);
    EXPECT_EQ(*back.outcome.value, std::nullopt);
}

TEST_F(PlatformMarketOperationsTest, ChangesOfOtherItemsRunSideBySide)
{
    // The hold covers solo's PUT. The two calls made meanwhile need no save of solo: it already
    // uses "notes", leaving the child to change, and the skills call concerns the leaf.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("PUT", useProfilePath(u"solo"_s));
    UseCall linear(model->setUse(kUseItem, UseList::mcps, { u"base"_s, u"child"_s, u"solo"_s }));
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    // Another connection, and the same name in the skills list, do not wait for it.
    EXPECT_EQ(runTask(model->setUse(u"notes"_s, UseList::mcps, { u"solo"_s, u"child"_s })), std::nullopt);
    EXPECT_EQ(runTask(model->setUse(kUseItem, UseList::skills, { u"leaf"_s })), std::nullopt);
    EXPECT_FALSE(linear.outcome.done);
    held->release();
    ASSERT_TRUE(spinFor([&] { return linear.outcome.done; }));
    EXPECT_EQ(*linear.outcome.value, std::nullopt);
}

TEST(PlatformMarketKeyTest, NoteKeyPutsAnOptionalKeyInAndTakesAnyOtherOut)
{
    PlatformModel model;
    // Entry, server and connection have to agree for this test: the server repeats the entry's
    // name and version, and the connection carries the same address, transport and registry
    // source.
    McpCatalogEntry entry(u"com.example/mcp"_s, std::nullopt, std::nullopt, u"1.0.0"_s, u"active"_s, std::nullopt,
        { McpDraft::Kind::remote }, {}, std::nullopt);
    McpCatalogServer server;
    server.name = entry.name;
    server.version = entry.version;
    McpCatalogField header;
    header.kind = McpCatalogField::Kind::header;
    header.name = u"X-Key"_s;
    header.secret = true;
    header.required = false;
    server.remotes = { { u"streamable-http"_s, u"https://mcp.example.com/mcp"_s, { header } } };

    PlatformMcp connection(u"c"_s, u"C"_s,
        PlatformMcp::Run::remote(u"https://mcp.example.com/mcp"_s, u"streamable-http"_s), {}, {}, {}, std::nullopt,
        std::nullopt);
    connection.signIn = u"c-in"_s;
    connection.setRegistrySource(entry.name, entry.version);
    PlatformModel::Context(model).setSignInStates({ { u"c"_s, McpSignInState::needsSignIn() } });
    // The stored sign-in state stays the same from here to the end; what moves the answer is
    // whether the key is noted as optional.
    EXPECT_EQ(model.marketState(connection), Marketplace::ConnectionState::notConnected());

    int changes = 0;
    QObject::connect(&model, &PlatformModel::keyOptionalChanged, &model, [&changes] { ++changes; });
    model.noteKey(entry, server);
    EXPECT_EQ(model.keyOptional(), QSet<QString> { entry.name });
    EXPECT_EQ(model.marketState(connection), Marketplace::ConnectionState::noSignIn());
    // Noting the same fact twice leaves the set as it was and must not signal again.
    model.noteKey(entry, server);
    EXPECT_EQ(changes, 1);

    // A version whose key is required takes the name out again.
    server.remotes.first().headers.first().required = true;
    // The header was copied into the server's list, so the change is made there; altering the
    // local variable would have no effect.
    model.noteKey(entry, server);
    EXPECT_TRUE(model.keyOptional().isEmpty());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(model.marketState(connection), Marketplace::ConnectionState::notConnected());
}
