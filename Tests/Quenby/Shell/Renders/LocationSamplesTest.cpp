/*
 * Pins the fixed sample data behind LocationSamples: agents and their placements, moves with their
 * step records, this computer's status, and the models built from them. The first three tests
 * compare samples with tables of expected values, where times are seconds relative to
 * LocationSamples::now(). The next two build a PlatformModel and check which parts come from the
 * call's arguments and which from PlatformSamples. The last one puts three models through
 * SeededTripwire and expects no request, no written setting and unchanged data. Many checks go by
 * list position, so reordering a sample list fails here as surely as changing a value.
 */
#include "Shell/Renders/LocationSamples.h"

#include "Placement/PlatformPlacement.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/PlatformSamples.h"

#include "Quenby/Shell/SeededTripwire.h"
#include "Support/FieldList.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(LocationSamplesTest, TheEightAgentsSitWhereTheirPlacesSay)
{
    struct Row
    {
        const char16_t *id;
        const char16_t *name;
        const char16_t *profile;
        const char16_t *state;
        PlatformPlacement::Kind kind;
        const char16_t *target;
        // Seconds before LocationSamples::now(), so 7'200 means two hours and 345'600 four days
        // earlier.
        qint64 updatedAgo;
    };
    using Kind = PlatformPlacement::Kind;
    // Rows stand in the order of the samples, because the loop pairs the two by index. An agent
    // inserted in the middle shifts every pair after it.
    const Row rows[] = {
        { u"agt-000000000011", u"Lead", u"backend-developer", u"running", Kind::cloud, u"cloud", 5 },
        { u"agt-000000000012", u"site-fix", u"backend-developer", u"suspended", Kind::local, u"dev-0123456789ab", 60 },
        { u"agt-000000000013", u"Reviewer", u"backend-developer", u"idle", Kind::local, u"dev-0123456789ab", 180 },
        { u"agt-000000000014", u"Docs writer", u"frontend-developer", u"suspended", Kind::local, u"dev-00000000000c",
            7'200 },
        { u"agt-000000000015", u"Researcher", u"frontend-developer", u"running", Kind::cloud, u"cloud", 20 },
        { u"agt-000000000016", u"Papers reader", u"backend-developer", u"idle", Kind::local, u"dev-0123456789ab", 600 },
        { u"agt-000000000017", u"Night shift", u"backend-developer", u"idle", Kind::unknown, u"orbit", 86'400 },
        { u"agt-000000000018", u"Old Mac agent", u"backend-developer", u"suspended", Kind::local, u"dev-0000000000ff",
            345'600 },
    };
    const QList<PlatformAgent> &agents = LocationSamples::agents();
    // Stops the test on a mismatch, since rows[i] below has no bound check of its own and would
    // read past the array if there were more agents than rows.
    ASSERT_EQ(agents.size(), std::size(rows));
    const QStringList known = fieldList(LocationSamples::devices(), &PlatformDevice::id);
    for (qsizetype i = 0; i < agents.size(); ++i) {
        const Row &row = rows[i];
        const PlatformAgent &agent = agents.at(i);
        SCOPED_TRACE(agent.id.toStdString());
        EXPECT_EQ(agent.id, QString::fromUtf16(row.id));
        EXPECT_EQ(agent.name, QString::fromUtf16(row.name));
        EXPECT_EQ(agent.profileID, QString::fromUtf16(row.profile));
        EXPECT_EQ(agent.state.raw(), QString::fromUtf16(row.state));
        EXPECT_EQ(agent.placement.kind(), row.kind);
        // Compares the device id where the placement has one and the raw target otherwise. Papers
        // reader is checked against dev-0123456789ab, while Night shift, whose kind is unknown,
        // must still keep the word orbit.
        EXPECT_EQ(agent.placement.device().value_or(agent.placement.target()), QString::fromUtf16(row.target));
        EXPECT_EQ(agent.updatedAt, LocationSamples::now().addSecs(-row.updatedAgo));
        EXPECT_EQ(agent.runtimeVersion, u"latest"_s);
        // Only the fifth agent, Researcher, carries a move; a move on another agent fails as well
        // as a missing one here.
        EXPECT_EQ(agent.move.has_value(), i == 4);
    }
    // The last agent's computer is not one the account lists.
    EXPECT_FALSE(known.contains(*agents.at(7).placement.device()));
    // The order of the two notices is part of the sample: the replacement comes first, the one
    // leading to NOTES.md second.
    EXPECT_EQ(agents.at(1).notices.size(), 2);
    EXPECT_EQ(agents.at(1).notices.at(0), LocationSamples::replaced());
    EXPECT_EQ(agents.at(1).notices.at(1).to, u"NOTES.md"_s);
    EXPECT_EQ(agents.at(1).placement.folder(),
        (PlatformPlacement::FolderRef { .id = u"fld-00000000000a"_s, .readOnly = false }));
}

TEST(LocationSamplesTest, StepRecordsStartAtTheMoveAndComeFiveSecondsApart)
{
    using Step = PlatformMove::Step;
    EXPECT_TRUE(LocationSamples::steps({}).isEmpty());
    const QList<PlatformMove::StepRecord> two = LocationSamples::steps({ Step(u"checked"_s), Step(u"prepared"_s) });
    ASSERT_EQ(two.size(), 2);
    // Counting from zero, record n falls 120 - 5n seconds before the clock: the first at -120, the
    // second at -115.
    EXPECT_EQ(two.at(0).at, LocationSamples::now().addSecs(-120));
    EXPECT_EQ(two.at(1).at, LocationSamples::now().addSecs(-115));
    EXPECT_EQ(two.at(1).step, Step(u"prepared"_s));
    EXPECT_FALSE(two.at(1).skipped);
    EXPECT_FALSE(two.at(1).merge);

    struct Row
    {
        // A reference, so the rows compare the samples themselves and copy no move.
        const PlatformMove &move;
        qsizetype count;
        const char16_t *lastStep;
        qint64 lastAt;
    };
    // The counts and times follow the five-second spacing: six records end at -120 + 5 * 5 = -95,
    // two at -115 and seven at -90. Ten evenly spaced records would end at -75, but the last row
    // expects -78.
    const Row rows[] = {
        { LocationSamples::restored(), 6, u"restored", -95 },
        { LocationSamples::waiting(), 2, u"prepared", -115 },
        { LocationSamples::failed(), 2, u"prepared", -115 },
        { LocationSamples::unknownStep(), 2, u"teleported", -115 },
        { LocationSamples::merging(), 7, u"resumed", -90 },
        // Three records past the seven of merging, timed on their own.
        { LocationSamples::mergedWithConflicts(), 10, u"released", -78 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.move.id.toStdString());
        // Must hold before first() and last() are called, as both need a list that is not empty. A
        // failure ends the whole test, so later rows are not checked either.
        ASSERT_EQ(row.move.steps.size(), row.count);
        EXPECT_EQ(row.move.steps.first().at, row.move.createdAt);
        EXPECT_EQ(row.move.steps.last().step.raw(), QString::fromUtf16(row.lastStep));
        EXPECT_EQ(row.move.steps.last().at, LocationSamples::now().addSecs(row.lastAt));
    }
    // A step word outside the known set reads as unknown by value, while the table above expects
    // the last record to keep its raw word, teleported.
    EXPECT_EQ(LocationSamples::unknownStep().step->value(), PlatformMove::StepWords::unknown);
    // Both samples share one id, so the trace in the loop above prints the same text for their two
    // rows; the expected record counts, 7 and 10, tell them apart.
    EXPECT_EQ(LocationSamples::merging().id, LocationSamples::mergedWithConflicts().id);
    // Index 7 is the eighth record, the first of the three that follow merging's seven.
    const PlatformMove::StepRecord merged = LocationSamples::mergedWithConflicts().steps.at(7);
    EXPECT_EQ(merged.merge, u"mg-0123456789ab"_s);
    EXPECT_EQ(merged.changed, 2);
    EXPECT_EQ(merged.conflicts, 1);
    // The failure ends after the clock.
    EXPECT_EQ(LocationSamples::failed().endedAt, LocationSamples::now().addSecs(30));
    // The error names paused although the last record is prepared, so the failing step has to be
    // read from the error and not from the end of the records.
    EXPECT_EQ(LocationSamples::failed().error->step, PlatformMove::Step(u"paused"_s));
}

TEST(LocationSamplesTest, ThisComputerShowsItsOwnDeviceAndFoldersOnlyWhenReady)
{
    struct Row
    {
        const ThisMacStatus &status;
        // No value means that the model has no device of its own.
        std::optional<QString> device;
        QStringList devices;
        qsizetype grants;
    };
    // In the ready row this computer's device heads the list. The unset row lacks that device but
    // keeps the other two, and has no folder grants.
    const Row rows[] = {
        { LocationSamples::ready(), u"dev-0123456789ab"_s,
            { u"dev-0123456789ab"_s, u"dev-00000000000c"_s, u"dev-00000000000d"_s }, 3 },
        { LocationSamples::unset(), std::nullopt, { u"dev-00000000000c"_s, u"dev-00000000000d"_s }, 0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.status.headline.toStdString());
        const std::unique_ptr<ThisMacModel> model = LocationSamples::thisMac(row.status);
        EXPECT_TRUE(model->seeded());
        EXPECT_EQ(model->status(), row.status);
        // Turns a null device into nullopt, so that both rows go through one comparison and a null
        // device is never read.
        EXPECT_EQ(model->device() ? std::optional<QString>(model->device()->id) : std::nullopt, row.device);
        EXPECT_EQ(fieldList(model->devices(), &PlatformDevice::id), row.devices);
        EXPECT_EQ(model->grants().size(), row.grants);
        EXPECT_EQ(model->macName(), u"Ensel's MacBook Pro"_s);
        EXPECT_EQ(model->chip(), u"Snapdragon X Elite"_s);
    }
    const std::unique_ptr<ThisMacModel> unset = LocationSamples::thisMac(LocationSamples::unset());
    // Position 1 is dev-00000000000d here because the unset list starts with dev-00000000000c; in
    // the ready list the same device is at position 2.
    const PlatformDevice &attic = unset->devices().at(1);
    EXPECT_EQ(attic.name, u"Attic"_s);
    EXPECT_FALSE(attic.online);
    EXPECT_EQ(attic.lastSeen, LocationSamples::now().addDays(-3));
    EXPECT_TRUE(unset->devices().at(0).online);
    // The summary is fixed text. Its 3 agents agree with the three rows of the first test placed
    // on dev-0123456789ab, so moving an agent there or away means changing this text too.
    EXPECT_EQ(LocationSamples::ready().summary, u"Ready \u00b7 3 agents \u00b7 41 GB free"_s);
    EXPECT_EQ(LocationSamples::grants().at(0).path, LocationSamples::home() + u"/Projects/site"_s);
}

TEST(LocationSamplesTest, ThePlatformFollowsWhatItIsGivenAndOffersThreeRuntimes)
{
    const std::unique_ptr<PlatformModel> plain = LocationSamples::platform();
    EXPECT_TRUE(plain->seeded());
    EXPECT_FALSE(plain->localDefaults());
    EXPECT_TRUE(plain->following().isEmpty());
    EXPECT_TRUE(plain->moveRefusals().isEmpty());
    // Needed before the capability is read through the optional in the lines below.
    ASSERT_TRUE(plain->moves());
    EXPECT_EQ(plain->moves()->supports, QList<MoveCapability::Support> { MoveCapability::Support(u"managed"_s) });
    EXPECT_FALSE(plain->moves()->movesFolders());
    QStringList types;
    for (const PlatformRuntime &runtime : plain->support().runtimes())
        types.append(runtime.type);
    EXPECT_EQ(types, (QStringList { u"claude-code"_s, u"codex"_s, u"opencode"_s }));
    EXPECT_EQ(plain->agents(), LocationSamples::agents());
    EXPECT_EQ(plain->devices(), LocationSamples::devices());

    const MoveRefusal refused { .code = u"move_turn_running"_s, .to = PlatformPlacement::cloud() };
    // Both maps are keyed by agent id: the first gives the moves being followed, the second the
    // refusals. One agent may stand in both at once.
    const std::unique_ptr<PlatformModel> following = LocationSamples::platform(
        { { u"agt-000000000013"_s, LocationSamples::restored() } }, { { u"agt-000000000013"_s, refused } });
    EXPECT_EQ(following->following().value(u"agt-000000000013"_s), LocationSamples::restored());
    EXPECT_EQ(following->moveRefusals().value(u"agt-000000000013"_s), refused);
    // Each call is a model of its own.
    EXPECT_TRUE(plain->following().isEmpty());
}

TEST(LocationSamplesTest, ThePlatformCarriesThePlatformSamplesCredentialsAndProfiles)
{
    const std::unique_ptr<PlatformModel> model = LocationSamples::platform();
    EXPECT_EQ(model->credentials(), PlatformSamples::credentials());
    EXPECT_EQ(model->profileDocuments(), PlatformSamples::profiles());
    EXPECT_EQ(model->profiles(), PlatformSamples::summaries(PlatformSamples::profiles()));
    ASSERT_FALSE(model->profiles().isEmpty());
    // Versions number the profiles by position from 1, so the last version equals the number of
    // documents.
    EXPECT_EQ(model->profiles().constLast().version, PlatformSamples::profiles().size());
    EXPECT_TRUE(model->keys().isEmpty());
    EXPECT_EQ(model->github(), std::nullopt);
    // Both sample sets must share one clock, or ages worked out from data mixed in one model would
    // disagree.
    EXPECT_EQ(LocationSamples::now(), PlatformSamples::now());
}

TEST(LocationSamplesTest, ItsModelsReachNoServiceAndWriteNoSetting)
{
    // One tripwire watches all three models, so the request and settings checks at the end speak
    // for them together.
    SeededTripwire tripwire;
    const std::unique_ptr<PlatformModel> platform
        = LocationSamples::platform({ { u"agt-000000000013"_s, LocationSamples::waiting() } });
    const std::unique_ptr<ThisMacModel> ready = LocationSamples::thisMac(LocationSamples::ready());
    const std::unique_ptr<ThisMacModel> unset = LocationSamples::thisMac(LocationSamples::unset());
    // A copy taken before the exercise, so that a later change in the model cannot also change the
    // value it is compared with.
    const ThisMacStatus before = ready->status();

    tripwire.exercise(*platform);
    tripwire.exercise(*ready);
    tripwire.exercise(*unset);

    EXPECT_TRUE(tripwire.fake.requests().isEmpty());
    EXPECT_EQ(tripwire.written(), QStringList {});
    EXPECT_EQ(platform->agents(), LocationSamples::agents());
    EXPECT_EQ(platform->following().size(), 1);
    EXPECT_EQ(ready->status(), before);
    EXPECT_FALSE(ready->hasLoginItem());
}

} // namespace
} // namespace quenby::test
