/*
 * Checks the model behind editing a profile: opening, making, saving and deleting it, and
 * restarting the agents that follow it, all against a fake platform. The fixture stores a base and
 * a profile that extends it, refreshes the platform model and builds the model under test over
 * that. An edit copies the open draft, changes the copy, hands it back and reports it as edited; a
 * save then sends the document with the version it was read at and takes over the answered one.
 * Held requests let a test act while an answer is still on its way.
 */
#include "Shell/Models/ProfilesModel.h"

#include "Cloud/CloudFailure.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformRuntime.h"
#include "Presentation/ProfileRestarts.h"
#include "Shell/Kit/EditBuffer.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The sentence a person sees for a code without a detail, built by CloudFailure so that the tests
// don't repeat its wording.
QString profilesSentence(const QString &code)
{
    return CloudFailure(code, std::nullopt).userText();
}

// Optional parts that are nullopt are left out of the document altogether, not written as null. A
// profile without a runtime of its own, such as the base here, is made by passing nullopt for it.
QJsonObject profileJSON(const QString &id, const QString &name, const std::optional<QString> &extends = {},
    const std::optional<QString> &runtime = u"claude-code"_s)
{
    QJsonObject document { { u"schema"_s, 1 }, { u"id"_s, id }, { u"name"_s, name } };
    if (extends)
        document.insert(u"extends"_s, *extends);
    if (runtime)
        document.insert(u"runtime"_s, QJsonObject { { u"type"_s, *runtime }, { u"version"_s, u"1.2.0"_s } });
    return document;
}

// A base ("team-base", no runtime) and "builder" on it at version 3, read into a platform
// model of a present platform; the profiles model under test over it.
class ProfilesModelTest : public PlatformAreaFixture
{
protected:
    ProfilesModelTest()
    {
        // Versions 1 and 3 differ, so a test can tell which document a draft's version came from.
        library.putProfile(profileJSON(u"team-base"_s, u"Team base"_s, std::nullopt, std::nullopt), 1);
        library.putProfile(profileJSON(u"builder"_s, u"Builder"_s, u"team-base"_s), 3);
        shown();
        // The profiles have to be stored before this refresh for the platform model to list them,
        // and the model under test is built on the result.
        runTask(model->refresh());
        profiles = std::make_unique<ProfilesModel>(*model);
        fake.clearRequests();
    }

    // An agent that follows `profile` and takes its changes when restarted.
    void addFollower(const QString &id, const QString &name, const QString &profile)
    {
        // The finished agent is stored again because the added keys live in a copy. The model
        // learns of it at its next refresh, so tests add followers first and refresh afterwards.
        QJsonObject agent = addAgent(id, u"running"_s, name);
        agent.insert(u"profile"_s, QJsonObject { { u"id"_s, profile } });
        agent.insert(u"restartToApply"_s, true);
        agents.putAgent(agent);
    }

    // Opens the stored "builder" and forgets the reads that took, so later checks of the log start
    // at the step under test. The assertion leaves only this helper if nothing opened.
    void openBuilder()
    {
        runTask(profiles->open(u"builder"_s));
        ASSERT_TRUE(profiles->draft());
        fake.clearRequests();
    }

    // Makes one edit; a draft must be open. The draft is changed as a copy, set back, and only
    // then reported with edited().
    void describe(const QString &text)
    {
        ProfileDraft draft = *profiles->draft();
        draft.document.setDescription(text);
        profiles->setDraft(std::move(draft));
        profiles->edited();
    }

    // Searches from the newest request backwards and skips reads, which share the path with
    // writes. Without a PUT it answers an empty object, which callers can tell from a real body.
    [[nodiscard]] QJsonObject lastPut(const QString &id) const
    {
        const QList<RecordedRequest> puts = requestsTo(u"/v1/platform/profiles/"_s + id);
        for (auto it = puts.crbegin(); it != puts.crend(); ++it) {
            if (it->method == "PUT")
                return bodyOf(*it);
        }
        return {};
    }

    // Counts writes to any path since the log was last cleared.
    [[nodiscard]] qsizetype puts() const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : fake.requests())
            count += request.method == "PUT" ? 1 : 0;
        return count;
    }

    // A member of the derived fixture, so it is destroyed before the members of the base fixture,
    // among them the platform model it was built over.
    std::unique_ptr<ProfilesModel> profiles;
};

} // namespace

// ---- Opening -----------------------------------------------------------------------------------

TEST_F(ProfilesModelTest, OpeningReadsTheDocumentItsVersionAndParentsThenWhatThePlatformWillNotApply)
{
    // Tells the fake which field of "builder" it won't apply; the model learns of it from the
    // second request, for the resolved profile.
    library.setUnsupported(u"builder"_s,
        QJsonArray { QJsonObject { { u"field"_s, u"capabilities.runtimeSandbox"_s }, { u"reason"_s, u"No"_s } } });
    runTask(profiles->open(u"builder"_s));

    EXPECT_EQ(profiles->selected(), u"builder"_s);
    ASSERT_TRUE(profiles->draft());
    EXPECT_EQ(profiles->draft()->version, 3);
    ASSERT_EQ(profiles->draft()->ancestors().size(), 1);
    EXPECT_EQ(profiles->draft()->ancestors().first().id(), u"team-base"_s);
    EXPECT_FALSE(profiles->draft()->changed());
    ASSERT_EQ(profiles->unsupported().size(), 1);
    EXPECT_EQ(profiles->unsupported().first().field, u"capabilities.runtimeSandbox"_s);
    // The whole log: the document first, then its resolved form. The parent needs no request of
    // its own.
    EXPECT_EQ(sent(),
        (QStringList { u"GET /v1/platform/profiles/builder"_s, u"GET /v1/platform/profiles/builder/resolved"_s }));
}

TEST_F(ProfilesModelTest, AFailedOpenKeepsWhatWasOpenAndShowsItsSentence)
{
    openBuilder();
    // This answer has a version but no profile in it, so the request succeeds and reading it
    // fails.
    library.malform(FakeLibraryArea::Route::profile, R"({"version": 4})");
    struct Case
    {
        // `sends` tells whether a request is expected. The malformed answer is met after sending,
        // the bad id before it.
        QString id;
        QString failure;
        bool sends;
    };
    const QList<Case> cases {
        { u"missing"_s, profilesSentence(u"profile_invalid"_s), true },
        // Off the id pattern: refused before anything goes out.
        { u"Not An Id"_s, profilesSentence(u"invalid_request"_s), false },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.id.toStdString());
        fake.clearRequests();
        runTask(profiles->open(entry.id));
        EXPECT_EQ(profiles->failure(), entry.failure);
        EXPECT_EQ(profiles->selected(), u"builder"_s);
        ASSERT_TRUE(profiles->draft());
        EXPECT_EQ(profiles->draft()->document.id(), u"builder"_s);
        // The log is empty exactly when the case expects nothing to be sent.
        EXPECT_EQ(sent().isEmpty(), !entry.sends);
    }
}

TEST_F(ProfilesModelTest, OfOverlappingOpensTheLatestAskedForWins)
{
    // Holds back the answer to the first open, so that the second one, asked later, finishes
    // before it.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", u"/v1/platform/profiles/team-base"_s);
    QCoro::Task<void> first = profiles->open(u"team-base"_s);
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    runTask(profiles->open(u"builder"_s));
    held->release();
    // Waits until the late answer has been dealt with; checking earlier would prove nothing about
    // it. A QCoro task can be moved but not copied.
    runTask(std::move(first));
    EXPECT_EQ(profiles->selected(), u"builder"_s);
    EXPECT_EQ(profiles->draft()->document.id(), u"builder"_s);
}

// ---- Making ------------------------------------------------------------------------------------

TEST_F(ProfilesModelTest, ANewProfileTakesAFreeIdTheFirstRuntimeAndNothingIsSent)
{
    // Context gives the test write access to the platform model's state, here a platform that
    // offers a single runtime.
    PlatformModel::Context(*model).setSupport(
        PlatformSupport::present({ PlatformRuntime { .type = u"codex"_s, .name = u"Codex"_s } }));
    profiles->create(QString());
    EXPECT_EQ(profiles->selected(), u"profile"_s);
    EXPECT_EQ(profiles->draft()->document.runtimeType(), u"codex"_s);
    // No version means the profile has never been saved, which the first save reports to the
    // platform.
    EXPECT_FALSE(profiles->draft()->version);

    // Now "profile" is taken, so the next free id is "profile-2". The list of runtimes is emptied
    // as well, which brings out the runtime used when the platform names none.
    PlatformModel::Context(*model).setProfiles({ PlatformProfileSummary { .id = u"profile"_s, .name = u"P"_s } });
    PlatformModel::Context(*model).setSupport(PlatformSupport::present({}));
    profiles->create(QString());
    EXPECT_EQ(profiles->selected(), u"profile-2"_s);
    EXPECT_EQ(profiles->draft()->document.runtimeType(), u"claude-code"_s);
    EXPECT_TRUE(fake.requests().isEmpty());
}

// The copy is made from the draft and not from the stored profile, so the unsaved description goes
// with it. "Builder copy" gives the id "builder-copy", and the parents stay known without a
// request.
TEST_F(ProfilesModelTest, ADuplicateCarriesTheUnsavedEditsUnderANewNameAndStaysUnsaved)
{
    openBuilder();
    describe(u"Builds things"_s);
    profiles->duplicate();
    ASSERT_TRUE(profiles->draft());
    EXPECT_EQ(profiles->draft()->document.name(), u"Builder copy"_s);
    EXPECT_EQ(profiles->selected(), u"builder-copy"_s);
    EXPECT_EQ(profiles->draft()->document.id(), u"builder-copy"_s);
    EXPECT_EQ(profiles->draft()->document.description(), u"Builds things"_s);
    EXPECT_FALSE(profiles->draft()->version);
    EXPECT_EQ(profiles->draft()->ancestors().size(), 1);
    EXPECT_TRUE(fake.requests().isEmpty());
}

// ---- Saving ------------------------------------------------------------------------------------

TEST_F(ProfilesModelTest, ANewProfileIsSentWithNoVersionUnderTheIdOfItsNameAndWithoutARuntimeVersion)
{
    // The profile starts under a provisional id. While it is unsaved the id follows the name, so
    // "Research Bot" is stored as "research-bot".
    profiles->create(QString());
    ProfileDraft draft = *profiles->draft();
    draft.document.setName(u"Research Bot"_s);
    // Set on purpose, so that its absence from the sent body is the work of the save and not of an
    // empty field.
    draft.document.set({ u"runtime"_s, u"version"_s }, JSONValue(u"2.0"_s));
    profiles->setDraft(std::move(draft));
    profiles->edited();

    EXPECT_TRUE(runTask(profiles->save()));

    const QJsonObject body = lastPut(u"research-bot"_s);
    ASSERT_FALSE(body.isEmpty()) << lines(sent());
    // Null in the sent body marks a profile that is new to the platform.
    EXPECT_TRUE(body.value(u"version"_s).isNull());
    const QJsonObject sentProfile = body.value(u"profile"_s).toObject();
    EXPECT_EQ(sentProfile.value(u"id"_s).toString(), u"research-bot"_s);
    EXPECT_EQ(sentProfile.value(u"name"_s).toString(), u"Research Bot"_s);
    const QJsonValue runtimeVersion = sentProfile.value(u"runtime"_s).toObject().value(u"version"_s);
    // Null and a missing key are both accepted, since either way no runtime version is asked for.
    EXPECT_TRUE(runtimeVersion.isNull() || runtimeVersion.isUndefined());
    EXPECT_EQ(profiles->selected(), u"research-bot"_s);
    EXPECT_EQ(profiles->draft()->version, 1);
    EXPECT_FALSE(profiles->draft()->changed());
    EXPECT_EQ(profiles->notice(), u"Saved."_s);
    // The offer follows from the save itself and is made even though no agent uses this profile
    // yet.
    EXPECT_TRUE(profiles->offersRestart());
    EXPECT_FALSE(profiles->saving());
    EXPECT_TRUE(library.profile(u"research-bot"_s));
}

TEST_F(ProfilesModelTest, TextTypedJustBeforeSaveIsInTheSentProfile)
{
    openBuilder();
    // A field still holding its last keys, as one does within 0.3 s of typing.
    QPointer<ProfilesModel> guarded(profiles.get());
    // The held step is the only change in this test. The save has to run it before it looks for
    // changes and builds the body; otherwise the draft would count as unchanged and nothing would
    // be sent.
    profiles->typing().hold(u"description"_s, [guarded] {
        ProfileDraft draft = *guarded->draft();
        draft.document.setDescription(u"Typed a moment ago"_s);
        guarded->setDraft(std::move(draft));
        guarded->edited();
    });
    EXPECT_TRUE(runTask(profiles->save()));
    const QJsonObject body = lastPut(u"builder"_s);
    // The save names version 3, the one the draft was read at, and the platform answers 4.
    EXPECT_EQ(body.value(u"version"_s).toInteger(), 3);
    EXPECT_EQ(body.value(u"profile"_s).toObject().value(u"description"_s).toString(), u"Typed a moment ago"_s);
    EXPECT_EQ(profiles->draft()->version, 4);
}

// Each case leaves the model in a state where a save is refused on the spot. The refusal is
// silent: false is answered, no sentence appears and the draft stays equal to its copy.
TEST_F(ProfilesModelTest, ASaveThatCannotGoChangesNothingAndSendsNothing)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
    };
    const QList<Case> cases {
        { "nothing open", [this] { profiles->close(); } },
        { "nothing changed", [this] { openBuilder(); } },
        { "a new profile without a name", [this] { profiles->create(QString()); } },
        { "a new profile named only by spaces",
            [this] {
                // Spaces alone must count as no name, as there would be nothing to make an id
                // from.
                profiles->create(QString());
                ProfileDraft draft = *profiles->draft();
                draft.document.setName(u"   "_s);
                profiles->setDraft(std::move(draft));
            } },
        { "start-up commands over their limit",
            [this] {
                openBuilder();
                ProfileDraft draft = *profiles->draft();
                // One character over the limit, the smallest length that has to be refused.
                draft.document.set(
                    { u"software"_s, u"setup"_s }, JSONValue(QString(ProfileDraft::setupLimit + 1, u'x')));
                profiles->setDraft(std::move(draft));
            } },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        entry.arrange();
        fake.clearRequests();
        // Copied after the arrangement, so the comparison covers the save alone. It is nullopt in
        // the case with nothing open.
        const std::optional<ProfileDraft> before = profiles->draft();
        EXPECT_FALSE(runTask(profiles->save()));
        EXPECT_EQ(profiles->draft(), before);
        EXPECT_EQ(profiles->failure(), std::nullopt);
        EXPECT_EQ(puts(), 0);
    }
}

// The first save is held at the platform, which keeps `saving` true while the second is tried.
TEST_F(ProfilesModelTest, ASecondSaveWhileOneIsUnderWayIsRefused)
{
    openBuilder();
    describe(u"One"_s);
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("PUT", u"/v1/platform/profiles/builder"_s);
    QCoro::Task<bool> first = profiles->save();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));
    EXPECT_TRUE(profiles->saving());
    // A fresh edit, so the second save can't be turned down merely because nothing changed.
    describe(u"Two"_s);
    EXPECT_FALSE(runTask(profiles->save()));
    held->release();
    EXPECT_TRUE(runTask(std::move(first)));
    // Only the first save reached the platform.
    EXPECT_EQ(puts(), 1);
}

TEST_F(ProfilesModelTest, AVersionClashKeepsTheEditsAndReloadingClearsIt)
{
    openBuilder();
    // Stored after the draft was opened: the draft stays at version 3 while the platform moves to
    // 4, and the save clashes.
    library.putProfile(profileJSON(u"builder"_s, u"Builder (theirs)"_s, u"team-base"_s), 4);
    describe(u"Mine"_s);
    EXPECT_FALSE(runTask(profiles->save()));
    EXPECT_TRUE(profiles->conflict());
    EXPECT_EQ(profiles->failure(), profilesSentence(u"profile_conflict"_s));
    EXPECT_EQ(profiles->draft()->document.description(), u"Mine"_s);
    EXPECT_FALSE(profiles->saving());

    // Opening the same profile again is the way out of a clash. It gives up the local edit and
    // takes the other version with its name.
    runTask(profiles->open(*profiles->selected()));
    EXPECT_FALSE(profiles->conflict());
    EXPECT_EQ(profiles->failure(), std::nullopt);
    EXPECT_EQ(profiles->draft()->version, 4);
    EXPECT_EQ(profiles->draft()->document.name(), u"Builder (theirs)"_s);
}

TEST_F(ProfilesModelTest, TheSavedNoticeCountsTheAgentsThatFollowTheProfile)
{
    struct Case
    {
        int followers;
        QString notice;
    };
    const QList<Case> cases {
        { 0, u"Saved."_s },
        { 1, u"Saved. Applies to 1 agent at its next start."_s },
        { 2, u"Saved. Applies to 2 agents at their next start."_s },
    };
    // Lives outside the loop because agents stay between the cases: the third case adds one agent
    // to the one already there.
    int made = 0;
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.followers);
        while (made < entry.followers) {
            ++made;
            addFollower(agentID(made), u"Agent %1"_s.arg(made), u"builder"_s);
        }
        // Has to come after the agents are added, since notice and offer are worked out from the
        // model's agent list.
        runTask(model->refresh());
        openBuilder();
        describe(u"Change %1"_s.arg(entry.followers));
        EXPECT_TRUE(runTask(profiles->save()));
        EXPECT_EQ(profiles->notice(), entry.notice);
        // In this test every agent that uses the profile also takes changes at a restart, so both
        // counts agree. The next test separates them.
        EXPECT_EQ(profiles->restartable().size(), entry.followers);
        // Any edit takes the notice and the offer back.
        describe(u"After"_s);
        EXPECT_EQ(profiles->notice(), std::nullopt);
        EXPECT_FALSE(profiles->offersRestart());
        EXPECT_TRUE(profiles->restartable().isEmpty());
    }
}

TEST_F(ProfilesModelTest, TheSavedNoticeCountsWhatTheSaveButtonCounted)
{
    // Agents in every state use the profile; only some take their settings at a restart.
    const struct
    {
        // `state` is the agent's state on the platform, and `follows` is written as its
        // restartToApply flag.
        const char *state;
        bool follows;
    } users[] = {
        { "running", true }, { "idle", false }, { "starting", false }, { "waiting-user", false },
        { "waiting-agent", true }, { "suspended", false }, { "failed", false }, { "terminated", true },
    };
    int made = 0;
    for (const auto &user : users) {
        ++made;
        QJsonObject agent = addAgent(agentID(made), QString::fromLatin1(user.state), u"Agent %1"_s.arg(made));
        agent.insert(u"profile"_s, QJsonObject { { u"id"_s, u"builder"_s } });
        agent.insert(u"restartToApply"_s, user.follows);
        agents.putAgent(agent);
    }
    runTask(model->refresh());
    openBuilder();
    // Seven of the eight agents use the profile: all but the terminated one, whatever their flag
    // says.
    const qsizetype using_ = ProfileRestarts::usingCount(u"builder"_s, model->agents(), model->profileDocuments());
    // The ended one uses nothing any more.
    EXPECT_EQ(using_, 7);
    describe(u"Changed"_s);
    EXPECT_TRUE(runTask(profiles->save()));
    // The notice counts the same seven agents as usingCount, not the smaller number that can be
    // restarted now.
    EXPECT_EQ(profiles->notice(), u"Saved. Applies to 7 agents at their next start."_s);
    // Three agents carry the flag, but the terminated one is out, which leaves the running one and
    // the one waiting for an agent.
    EXPECT_EQ(profiles->followers().size(), 2);
}

TEST_F(ProfilesModelTest, FollowersAreRestartedOneAfterAnotherAndAFailedOneIsStillOffered)
{
    addFollower(agentID(1), u"Ada"_s, u"builder"_s);
    addFollower(agentID(2), u"Bo"_s, u"builder"_s);
    // The second follower's restart is refused, to show that a failure is noted and stays open for
    // another try.
    fake.on("POST", u"/v1/platform/agents/"_s + agentID(2) + u"/restart"_s,
        [](const RecordedRequest &) { return FakeResponse::error(409, u"agent_busy"_s); });
    runTask(model->refresh());
    openBuilder();
    describe(u"Restart us"_s);
    ASSERT_TRUE(runTask(profiles->save()));
    fake.clearRequests();

    runTask(profiles->restartFollowers());

    QStringList restarts;
    for (const QString &line : sent()) {
        // Other requests may be in the log as well, so only the restarts are compared, in the
        // order they were sent.
        if (line.endsWith(u"/restart"_s))
            restarts.append(line);
    }
    EXPECT_EQ(restarts,
        (QStringList { u"POST /v1/platform/agents/"_s + agentID(1) + u"/restart"_s,
            u"POST /v1/platform/agents/"_s + agentID(2) + u"/restart"_s }));
    // Each follower has a result, the failed one too, and its line begins with the agent's name.
    ASSERT_EQ(profiles->restarts().results.size(), 2);
    EXPECT_EQ(profiles->restarts().lines().first(), u"Ada: restarts now"_s);
    EXPECT_TRUE(profiles->restarts().lines().last().startsWith(u"Bo: "_s));
    EXPECT_EQ(profiles->notice(), u"Restarting. Each restarts between turns; the conversations continue."_s);
    EXPECT_FALSE(profiles->restarting());
    // Ada's restart was accepted, so she drops out of the offer; Bo stays in it.
    const QList<PlatformAgent> again = profiles->restartable();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().id, agentID(2));
}

// ---- The mend: an answer belongs to the draft it was asked for ---------------------------------

TEST_F(ProfilesModelTest, ASaveAnsweredAfterAnotherProfileOpenedLeavesThatOneAlone)
{
    struct Case
    {
        const char *name;
        bool clash;
    };
    for (const Case &entry : { Case { "saved", false }, Case { "refused", true } }) {
        SCOPED_TRACE(entry.name);
        // The first case saves successfully and moves the stored version on, so each case begins
        // by putting it back to 3.
        library.putProfile(profileJSON(u"builder"_s, u"Builder"_s, u"team-base"_s), 3);
        runTask(model->refresh());
        openBuilder();
        describe(u"Slow save"_s);
        // Raised after opening, so the save still sends 3 and is refused against the stored 9.
        if (entry.clash)
            library.putProfile(profileJSON(u"builder"_s, u"Builder"_s, u"team-base"_s), 9);
        const std::shared_ptr<FakePlatform::Hold> held = fake.hold("PUT", u"/v1/platform/profiles/builder"_s);
        QCoro::Task<bool> saving = profiles->save();
        // Leaving before the PUT has arrived would test something else; the save must be under way
        // when the other profile opens.
        ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));

        // The person leaves and opens the base meanwhile.
        profiles->close();
        runTask(profiles->open(u"team-base"_s));
        ASSERT_EQ(profiles->selected(), u"team-base"_s);
        held->release();

        // False in both cases, even where the platform stored the profile, because the draft the
        // save was made for is no longer open.
        EXPECT_FALSE(runTask(std::move(saving)));
        EXPECT_EQ(profiles->selected(), u"team-base"_s);
        ASSERT_TRUE(profiles->draft());
        EXPECT_EQ(profiles->draft()->document.id(), u"team-base"_s);
        EXPECT_EQ(profiles->draft()->version, 1);
        // From here on nothing of the late answer may show on the base: no new version, conflict,
        // sentence or notice.
        EXPECT_FALSE(profiles->draft()->changed());
        EXPECT_FALSE(profiles->conflict());
        EXPECT_EQ(profiles->failure(), std::nullopt);
        EXPECT_EQ(profiles->notice(), std::nullopt);
        EXPECT_FALSE(profiles->saving());
    }
}

// ---- Deleting ----------------------------------------------------------------------------------

TEST_F(ProfilesModelTest, ADeleteTheProfileRefusesKeepsItOpenAndOneThatGoesThroughClosesIt)
{
    openBuilder();
    // A profile still in use can't be deleted; the refusal shows its sentence and keeps the draft
    // open.
    library.refuse(FakeLibraryArea::Route::deleteProfile, 409, u"profile_in_use"_s);
    runTask(profiles->delete_());
    EXPECT_EQ(profiles->failure(), profilesSentence(u"profile_in_use"_s));
    EXPECT_EQ(profiles->selected(), u"builder"_s);
    EXPECT_TRUE(profiles->draft());

    // Lifts the refusal, so the same call now goes through.
    library.force(FakeLibraryArea::Route::deleteProfile, std::nullopt);
    fake.clearRequests();
    runTask(profiles->delete_());
    // The delete goes out before the refresh that follows it, so it is the first request after
    // clearing the log.
    EXPECT_EQ(sent().first(), u"DELETE /v1/platform/profiles/builder"_s);
    EXPECT_EQ(profiles->selected(), std::nullopt);
    EXPECT_EQ(profiles->draft(), std::nullopt);
    EXPECT_FALSE(library.profile(u"builder"_s));
    EXPECT_EQ(refreshes(), 1);
}

// The sign-in is dropped after opening and editing, as both need to have worked before. The save
// then stops with the sentence, `saving` is off again and the edit is kept for a later try.
TEST_F(ProfilesModelTest, WithoutASignedInPersonEveryOperationStopsWithThatSentence)
{
    openBuilder();
    describe(u"Edit"_s);
    user.reset();
    EXPECT_FALSE(runTask(profiles->save()));
    EXPECT_EQ(profiles->failure(), profilesSentence(u"sign_in_required"_s));
    EXPECT_FALSE(profiles->saving());
    EXPECT_TRUE(profiles->draft()->changed());
}
