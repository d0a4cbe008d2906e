/*
 * Checks the sample data and seeded models of PlatformSamples, which other sample sets build on.
 * The tests compare whole models with expected values, then check the links between samples, such
 * as a fork naming its parent agent or a merge naming its first open path. Helpers that make keys
 * and profile summaries are tried with awkward input. Later tests run the seeded models through
 * SeededTripwire and read the fixed instants under two time zones. Merge models also enter a
 * registry shared by the process, which the fixture clears around each test.
 */
#include "Shell/Renders/PlatformSamples.h"

#include "Cloud/CloudFailure.h"
#include "Shell/Credentials/Renders/CredentialsSamples.h"
#include "Shell/Models/PlatformMergeModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"

#include "Support/FieldList.h"
#include "Support/SampleRecordText.h"
#include "Quenby/Shell/SeededTripwire.h"
#include "Support/RunTask.h"
#include "Support/ScopedTimeZone.h"
#include "Support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

namespace Text = SampleRecordText;

// PlatformSamples::mergeModel registers its merge model under the merge id, in state that outlives
// a single test. Clearing it before and after keeps a test from finding a model left by an earlier
// one, whatever order the tests run in.
class PlatformSamplesTest : public ::testing::Test
{
protected:
    void SetUp() override { PlatformMergeModel::forgetAll(); }
    void TearDown() override { PlatformMergeModel::forgetAll(); }
};

TEST_F(PlatformSamplesTest, TheGeneralModelHoldsEverySampleAndNoMoveOrComputer)
{
    // The argument is the GitHub status; nullopt leaves the model without one, as checked below.
    const std::unique_ptr<PlatformModel> model = PlatformSamples::model(std::nullopt);
    EXPECT_TRUE(model->seeded());
    EXPECT_EQ(model->localDefaults(), nullptr);
    EXPECT_EQ(model->agents(), PlatformSamples::agents());
    EXPECT_EQ(model->agents().size(), 7);
    EXPECT_EQ(model->credentials().size(), 3);
    EXPECT_TRUE(model->devices().isEmpty());
    EXPECT_FALSE(model->moves().has_value());
    EXPECT_FALSE(model->github().has_value());
    ASSERT_EQ(model->support().value(), PlatformSupport::Case::present);
    EXPECT_EQ(model->support().runtimes(), PlatformSamples::runtimes());
    EXPECT_EQ(model->support().runtimes().size(), 3);
    EXPECT_TRUE(model->seededSkillFiles().isEmpty());

    // Stops the test on a wrong count, since the loop pairs each key with the name at the same
    // index.
    ASSERT_EQ(model->keys().size(), 3);
    for (qsizetype index = 0; index < model->keys().size(); ++index) {
        const CloudKey &key = model->keys().at(index);
        SCOPED_TRACE(key.name.toStdString());
        EXPECT_EQ(key.name, PlatformSamples::keyNames().at(index));
        EXPECT_EQ(key.kind, u"value"_s);
        EXPECT_EQ(key.revision, 1);
        EXPECT_EQ(key.projects, std::nullopt);
        EXPECT_EQ(key.rotating, false);
        EXPECT_EQ(key.origin, std::nullopt);
        // Fourteen hours before PlatformSamples::now(), which is midnight UTC on 10 October 2026.
        EXPECT_EQ(key.updatedAt, QDateTime(QDate(2026, 10, 9), QTime(10, 0), Qt::UTC));
    }

    // The fields are id, name, the profile it extends, and version. A parent may come after its
    // child: frontend-developer is second and extends house-rules, which is third.
    const QList<PlatformProfileSummary> expected {
        { u"backend-developer"_s, u"Backend Developer"_s, std::nullopt, 1 },
        { u"frontend-developer"_s, u"Frontend Developer"_s, u"house-rules"_s, 2 },
        { u"house-rules"_s, u"House rules"_s, std::nullopt, 3 },
    };
    EXPECT_EQ(model->profiles(), expected);
    EXPECT_EQ(model->profileDocuments(), PlatformSamples::profiles());
}

TEST_F(PlatformSamplesTest, TheGitHubStatusIsStoredAsGiven)
{
    const QList<std::optional<PlatformGitHubStatus>> statuses {
        std::nullopt,
        PlatformGitHubStatus(true, u"octo-ensel"_s, QUrl(u"https://github.com/settings/installations/1"_s)),
        PlatformGitHubStatus(false, std::nullopt, std::nullopt),
    };
    // Three states must stay distinct: no status at all, connected with an account and a link, and
    // a status that says not connected. The last must not collapse into nullopt.
    for (const std::optional<PlatformGitHubStatus> &status : statuses) {
        SCOPED_TRACE(status ? (status->connected ? "connected" : "not connected") : "none");
        EXPECT_EQ(PlatformSamples::model(status)->github(), status);
    }
}

TEST_F(PlatformSamplesTest, TheMergeModelsShowTheLeadAndTheFirstOpenConflict)
{
    // One row for each way to a merge. The agents are listed in model order, and firstPath is the
    // conflict that the merge model should have selected from the start.
    struct Row
    {
        bool move;
        QStringList agents;
        QString merge;
        QString firstPath;
        std::optional<PlatformPlacement> leadPlacement;
        qsizetype devices;
        QStringList supports;
    };
    // In the fork row the fork, agt-000000000008, stands right after the lead, and the lead is in
    // the cloud. The move row has no fork; its lead sits in a folder on the one listed device, and
    // the platform supports moves.
    const QList<Row> rows {
        { false,
            { u"agt-000000000001"_s, u"agt-000000000008"_s, u"agt-000000000002"_s, u"agt-000000000003"_s,
                u"agt-000000000004"_s, u"agt-000000000005"_s, u"agt-000000000006"_s, u"agt-000000000007"_s },
            u"mg-00000000000a"_s, u"api/src/routes/billing.ts"_s, PlatformPlacement::cloud(), 0, {} },
        { true,
            { u"agt-000000000001"_s, u"agt-000000000002"_s, u"agt-000000000003"_s, u"agt-000000000004"_s,
                u"agt-000000000005"_s, u"agt-000000000006"_s, u"agt-000000000007"_s },
            u"mg-00000000000b"_s, u"c.txt"_s,
            PlatformPlacement::local(
                u"dev-0123456789ab"_s, PlatformPlacement::FolderRef { u"fld-00000000000a"_s, false }),
            1, { u"managed"_s, u"folder"_s } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.move ? "move" : "fork");
        const PlatformSamples::MergeModels made = PlatformSamples::mergeModel(row.move);
        // Both pointers are followed below, so a null one has to end the test here.
        ASSERT_NE(made.platform, nullptr);
        ASSERT_NE(made.merge, nullptr);
        EXPECT_TRUE(made.platform->seeded());
        EXPECT_EQ(fieldList(made.platform->agents(), &PlatformAgent::id), row.agents);
        const PlatformAgent &lead = made.platform->agents().constFirst();
        // The lead is idle here, while the shared agents list has it running; the checks after the
        // loop make sure that the shared list keeps its own state.
        EXPECT_EQ(lead.state, PlatformAgentState::idle);
        EXPECT_EQ(lead.unresolvedMerge, row.merge);
        EXPECT_EQ(lead.placement, row.leadPlacement);
        EXPECT_EQ(made.platform->devices().size(), row.devices);
        EXPECT_TRUE(made.platform->keys().isEmpty());
        EXPECT_FALSE(made.platform->github().has_value());

        EXPECT_TRUE(made.merge->isSeeded());
        EXPECT_EQ(made.merge->agentID(), lead.id);
        EXPECT_EQ(made.merge->mergeID(), row.merge);
        EXPECT_EQ(made.merge->selected(), row.firstPath);
        ASSERT_TRUE(made.merge->shown().has_value());
        EXPECT_EQ(made.merge->shown()->path, row.firstPath);
        // Looking the merge up by id must give this very object, not an equal one, so that whoever
        // asks the registry works on the same model.
        EXPECT_EQ(PlatformMergeModel::registered(row.merge), made.merge);

        // A fork involves no move, so this row ends here; the checks below read moves(), which is
        // nullopt for it.
        if (!row.move) {
            EXPECT_EQ(made.platform->moves(), std::nullopt);
            EXPECT_EQ(made.platform->agents().at(1).forkOf, u"agt-000000000001"_s);
            continue;
        }
        ASSERT_TRUE(made.platform->moves().has_value());
        QStringList supports;
        for (const MoveCapability::Support &support : made.platform->moves()->supports)
            supports.append(support.raw());
        EXPECT_EQ(supports, row.supports);
        ASSERT_EQ(made.platform->moves()->moves.size(), 1);
        const PlatformMove &finished = made.platform->moves()->moves.constFirst();
        EXPECT_TRUE(finished.isEnded());
        // The finished move ends exactly where the lead now sits, folder included.
        EXPECT_EQ(finished.to, row.leadPlacement);
        ASSERT_EQ(finished.steps.size(), 1);
        EXPECT_EQ(finished.steps.constFirst().step, PlatformMove::Step::merged);
        EXPECT_EQ(finished.steps.constFirst().merge, row.merge);
        EXPECT_EQ(finished.steps.constFirst().conflicts, 3);
        // The merged step carries a merge id and a conflict count but no time, so code showing it
        // has to cope with a missing instant.
        EXPECT_EQ(finished.steps.constFirst().at, std::nullopt);
    }
    // The shared fixtures are copied, never changed.
    EXPECT_EQ(PlatformSamples::agents().constFirst().state, PlatformAgentState::running);
    EXPECT_EQ(PlatformSamples::agents().constFirst().unresolvedMerge, std::nullopt);
}

TEST_F(PlatformSamplesTest, ASecondMergeModelReplacesTheFirstInTheRegistry)
{
    const PlatformSamples::MergeModels first = PlatformSamples::mergeModel(false);
    // The same argument gives the same merge id, so this call takes over the registry entry of the
    // first. The first result stays in scope, so its platform cannot lend its address to the
    // second.
    const PlatformSamples::MergeModels second = PlatformSamples::mergeModel(false);
    EXPECT_NE(first.merge, second.merge);
    EXPECT_EQ(PlatformMergeModel::registered(u"mg-00000000000a"_s), second.merge);
    EXPECT_NE(first.platform.get(), second.platform.get());
}

TEST_F(PlatformSamplesTest, ThePresyncModelsFollowTheMoveOnlyOnceMoved)
{
    // Runs the same agent through both states. Before the move it has presync data, a placement
    // outside the cloud and nothing followed; afterwards it has no presync data, sits in the cloud
    // and has one followed move.
    for (const bool moved : { false, true }) {
        SCOPED_TRACE(moved ? "moved" : "before");
        const std::unique_ptr<PlatformModel> model = PlatformSamples::presyncModel(moved);
        ASSERT_EQ(model->agents().size(), 1);
        const PlatformAgent &agent = model->agents().constFirst();
        EXPECT_EQ(agent.id, u"agt-000000000013"_s);
        // The offer stands in both states; only the presync data goes away with the move.
        EXPECT_TRUE(agent.presyncOffered);
        EXPECT_EQ(agent.presync.has_value(), !moved);
        EXPECT_EQ(agent.placement.isCloud(), moved);
        ASSERT_TRUE(model->moves().has_value());
        EXPECT_EQ(model->moves()->supports, QList { MoveCapability::Support(u"managed"_s) });
        // The move is never in the capability's own list. Once moved, it is found through
        // following() alone.
        EXPECT_TRUE(model->moves()->moves.isEmpty());
        EXPECT_EQ(model->devices().size(), 3);
        EXPECT_EQ(model->devices().constFirst().id, PlatformSamples::folderDevice().id);
        if (!moved) {
            EXPECT_TRUE(model->following().isEmpty());
            continue;
        }
        // Also makes sure that the map has an entry before first() is called on it.
        ASSERT_EQ(model->following().keys(), QStringList { u"agt-000000000013"_s });
        const PlatformMove &move = model->following().first();
        EXPECT_EQ(move.steps.size(), 9);
        QStringList steps;
        for (const PlatformMove::StepRecord &record : move.steps)
            steps.append(record.step.raw());
        // The order matters as much as the words: these are the nine steps from checked to
        // released, and a swapped pair fails even though the count still fits.
        EXPECT_EQ(steps,
            (QStringList { u"checked"_s, u"prepared"_s, u"paused"_s, u"saved"_s, u"fenced"_s, u"restored"_s,
                u"resumed"_s, u"committed"_s, u"released"_s }));
        // The move starts from the computer without a folder, unlike the lead of the move merge,
        // which is placed in one.
        EXPECT_EQ(move.from, PlatformPlacement::local(u"dev-0123456789ab"_s));
        EXPECT_EQ(move.endedAt, PlatformSamples::now());
    }
}

TEST_F(PlatformSamplesTest, TheSamplesMeetWhatTheirReadersRelyOn)
{
    const QDateTime instant = PlatformSamples::now();
    // The clock is a constant: these seconds are 2026-10-10T00:00:00Z. Sample ages are measured
    // from it, so moving it alone would alter what every age reads as.
    EXPECT_EQ(instant.toSecsSinceEpoch(), 1'791'590'400);
    // From here the samples are checked against each other: the fork names the first agent as its
    // parent, each merge names the agent it came from, and each merge's first open path is the one
    // its sides describe.
    EXPECT_EQ(PlatformSamples::fork().forkOf, PlatformSamples::agents().constFirst().id);
    EXPECT_EQ(PlatformSamples::merge().fromAgent, PlatformSamples::fork().id);
    EXPECT_EQ(PlatformSamples::moveMerge().fromAgent, PlatformSamples::agents().constFirst().id);
    EXPECT_EQ(PlatformSamples::merge().open().constFirst().path, PlatformSamples::mergeSides().path);
    EXPECT_EQ(PlatformSamples::moveMerge().open().constFirst().path, PlatformSamples::moveMergeSides().path);
    // One computer under every presync sample and the move merge's folder.
    const QString mac = PlatformSamples::folderDevice().id;
    EXPECT_EQ(mac, u"dev-0123456789ab"_s);
    EXPECT_EQ(PlatformSamples::presyncAgent().presync->device, mac);
    EXPECT_EQ(PlatformSamples::presyncAgent().placement.device(), mac);
    EXPECT_EQ(PlatformSamples::presyncMove().from->device(), mac);

    // Identifiers keep the platform's forms.
    const QRegularExpression form(u"^(agt|mg|mv|dev|fld)-[0-9a-f]{12}$"_s);
    // Gathers thirteen ids: the seven agents, then the fork, two merges, the computer, its first
    // folder and the presync move. Each needs a known prefix, a dash and exactly twelve digits or
    // letters a to f in lower case, so agt-00000000000A would fail.
    QStringList ids = fieldList(PlatformSamples::agents(), &PlatformAgent::id);
    ids << PlatformSamples::fork().id << PlatformSamples::merge().id << PlatformSamples::moveMerge().id << mac
        << PlatformSamples::folderDevice().folders.constFirst().id << PlatformSamples::presyncMove().id;
    for (const QString &id : ids)
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();

    // Profile ids follow the runtime.
    for (const PlatformAgent &agent : PlatformSamples::agents()) {
        // Codex alone maps to frontend-developer; any other runtime is expected to use
        // backend-developer.
        EXPECT_EQ(agent.profileID, agent.runtimeType == u"codex"_s ? u"frontend-developer"_s : u"backend-developer"_s)
            << agent.id.toStdString();
    }
    EXPECT_EQ(PlatformSamples::agents().at(5).reason, u"provision_unhealthy"_s);
    EXPECT_EQ(PlatformSamples::agents().at(1).state, PlatformAgentState::waitingUser);
    // The state says that the agent waits for the user, yet there is no detail of what for. Code
    // reading the state must not take the detail for granted.
    EXPECT_FALSE(PlatformSamples::agents().at(1).waiting.has_value());
}

TEST_F(PlatformSamplesTest, AKeyNameCannotBreakTheKeyText)
{
    // Names are written as JSON strings, so quotes and braces stay inside the name.
    const QStringList names { u"PLAIN"_s, u"QUOTE\"D"_s, u"BRACE}\",\"kind\":\"file"_s, u"BACK\\SLASH"_s, u"ÜNÏ"_s };
    // Pasted in raw, the third name would end its string after BRACE} and bring in a kind of its
    // own, file. The check on kind below expects value, which shows that the text stayed part of
    // the name.
    const QList<CloudKey> made = PlatformSamples::keys(names);
    ASSERT_EQ(made.size(), names.size());
    for (qsizetype index = 0; index < names.size(); ++index) {
        EXPECT_EQ(made.at(index).name, names.at(index));
        EXPECT_EQ(made.at(index).kind, u"value"_s);
    }
    // The second argument sets the kind, so value is not fixed for every key.
    EXPECT_EQ(PlatformSamples::key(u"CODEX_AUTH"_s, u"file"_s)->kind, u"file"_s);
    EXPECT_TRUE(PlatformSamples::keys({}).isEmpty());
}

TEST_F(PlatformSamplesTest, SummariesAreNumberedByPositionWhateverTheDocumentsSay)
{
    PlatformDocument versioned = PlatformDocument::profile(u"a"_s, u"A"_s);
    // The document claims version 41, but its summary is expected to say 1, since it comes first
    // in the list.
    versioned.set({ u"version"_s }, JSONValue(41));
    PlatformDocument child = PlatformDocument::profile(u"b"_s, u"B"_s);
    child.set({ u"extends"_s }, JSONValue(u"a"_s));
    const QList<PlatformProfileSummary> made
        = PlatformSamples::summaries({ versioned, child, PlatformDocument::profile(u"c"_s, u"C"_s) });
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made.at(0), (PlatformProfileSummary { u"a"_s, u"A"_s, std::nullopt, 1 }));
    // The parent id is taken over from the document, whereas the version comes from the place in
    // the list: index 1 gives 2.
    EXPECT_EQ(made.at(1), (PlatformProfileSummary { u"b"_s, u"B"_s, u"a"_s, 2 }));
    EXPECT_EQ(made.at(2).version, 3);
    EXPECT_TRUE(PlatformSamples::summaries({}).isEmpty());
}

// Every seeded platform model of the sample sets, made afresh.
QList<std::pair<const char *, std::function<std::unique_ptr<PlatformModel>()>>> platformSampleBuilders()
{
    // Functions instead of finished models, so that each model is built inside its own turn of the
    // loop, under the trace with its name. The merge entries hand over the platform only and drop
    // the merge model. A new sample set with a seeded platform model needs an entry here to be
    // covered.
    return {
        { "model", [] { return PlatformSamples::model(std::nullopt); } },
        { "merge fork", [] { return PlatformSamples::mergeModel(false).platform; } },
        { "merge move", [] { return PlatformSamples::mergeModel(true).platform; } },
        { "presync", [] { return PlatformSamples::presyncModel(false); } },
        { "presync moved", [] { return PlatformSamples::presyncModel(true); } },
        { "this computer", [] { return ThisMacSamples::platform(std::nullopt, std::nullopt); } },
        { "this computer credentials", [] { return ThisMacSamples::credentialsModel(); } },
        { "credentials", [] { return CredentialsSamples::platform(false, false); } },
        { "credentials empty", [] { return CredentialsSamples::platform(true, false); } },
        { "credentials crowd", [] { return CredentialsSamples::platform(false, true); } },
    };
}

TEST_F(PlatformSamplesTest, ASeededSampleModelReachesNoServiceAndRemembersNothing)
{
    // Shared by all the builders and checked once after the loop. A failure there does not say
    // which model caused it, as the trace with the name has ended by then.
    SeededTripwire tripwire;
    for (const auto &[name, build] : platformSampleBuilders()) {
        SCOPED_TRACE(name);
        const std::unique_ptr<PlatformModel> model = build();
        EXPECT_TRUE(model->seeded());
        EXPECT_EQ(model->localDefaults(), nullptr);
        // A seeded model must refuse to give out a client by throwing, not by returning an
        // unusable one. The cast to void marks the result as dropped on purpose.
        EXPECT_THROW((void)model->client(), CloudFailure);
        // The whole model as text, taken before the exercise, so that the comparison at the end of
        // the turn covers every field the text includes without naming each.
        const QByteArray before = Text::platform(*model).toJSON();

        const SeededTripwire::Watched watched = tripwire.exercise(*model);
        // Waits for the answer. No value is expected, which differs from an empty map, the answer
        // for a skill that has no files.
        const std::optional<QMap<QString, QString>> files = runTask(model->skillFiles(u"release-notes"_s));
        EXPECT_FALSE(files.has_value()) << "a sample model has the files of no skill";
        EXPECT_FALSE(watched.agents);
        EXPECT_FALSE(watched.approvals);
        EXPECT_EQ(Text::platform(*model).toJSON(), before) << "a seeded model changed by itself";
    }
    EXPECT_EQ(tripwire.fake.requestCount(), 0);
    EXPECT_EQ(tripwire.written(), QStringList()) << "a sample model wrote a settings file";
}

TEST_F(PlatformSamplesTest, TheFixedInstantsReadTheSameInEveryTimeZone)
{
    // Built once, in whatever zone the first reader had: only instants kept in UTC read the
    // same in every other zone.
    QList<QDateTime> instants { PlatformSamples::now(), *PlatformSamples::merge().createdAt,
        *PlatformSamples::presyncMove().createdAt, *PlatformSamples::presyncAgent().presync->updatedAt,
        *PlatformSamples::folderDevice().lastSeen };
    for (const PlatformAgent &agent : PlatformSamples::agents())
        instants.append(*agent.updatedAt);
    for (const QDateTime &instant : instants)
        EXPECT_EQ(instant.timeSpec(), Qt::UTC) << instant.toString(Qt::ISODate).toStdString();

    // The second zone is thirteen hours ahead of UTC in October. An instant kept as local midnight
    // would read there as 11:00 UTC on the day before, and the first comparison would fail.
    for (const char *zone : { "UTC", "Pacific/Auckland" }) {
        SCOPED_TRACE(zone);
        // Needs a name: an unnamed object would be destroyed at the end of this line, before the
        // comparisons run.
        const ScopedTimeZone inZone(zone);
        EXPECT_EQ(PlatformSamples::now().toUTC().toString(Qt::ISODate), u"2026-10-10T00:00:00Z"_s);
        EXPECT_EQ(PlatformSamples::agents().at(3).updatedAt->toUTC().toString(Qt::ISODate), u"2026-10-09T22:00:00Z"_s);
        EXPECT_EQ(
            PlatformSamples::keys(PlatformSamples::keyNames()).constFirst().updatedAt->toUTC().toString(Qt::ISODate),
            u"2026-10-09T10:00:00Z"_s);
    }
}

} // namespace
} // namespace quenby::test
