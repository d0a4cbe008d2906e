/*
 * Holds the sample data behind the computer page to its exact shape. A text selects a scenario,
 * ThisMacSamples::model builds a seeded ThisMacModel from it and a clock, and the tests read back
 * the phase, devices, folder grants and daemon status. Two instants are kept apart throughout, the
 * fixed sample instant and the test's own clock, so a time shows where it came from. Later tests
 * compare the fixtures with one another, build the platform and credentials models, and last watch
 * that seeded models send no request and write no settings file.
 */
#include "Shell/ThisMac/Renders/ThisMacSamples.h"

#include "Shell/Credentials/Renders/CredentialsSamples.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/PlatformSamples.h"

#include "Support/FieldList.h"
#include "Support/SampleRecordText.h"
#include "Quenby/Shell/SeededTripwire.h"
#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"
#include "Support/TestClock.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

namespace Text = SampleRecordText;

// A clock well away from the sample instant, so a value read from the wrong one shows.
const QDateTime thisMacSampleClock = QDateTime(QDate(2027, 3, 4), QTime(9, 30), Qt::UTC);

// Scenarios are found by looking for a token anywhere in the text, so "before-setup-after" matches
// as well as a full flag. Several tokens can lead to the same scenario, as "-out-of-space" and
// "-disk-low" do.
TEST(ThisMacSamplesTest, TheFirstScenarioWhoseTokenTheTextHoldsWins)
{
    const QString here = u"dev-0123456789ab"_s;
    const QString studio = u"dev-abcdefabcdef"_s;
    const QString office = u"dev-0a1b2c3d4e5f"_s;
    // The lists without this computer go with the rows where the model has no device of its own:
    // not set up, waiting for approval, and signed in to another account.
    const QStringList otherMacs { studio, office };
    const QStringList all { here, studio, office };
    const QStringList fleet { here, studio, office, u"dev-00000000b0c5"_s };
    const QStringList ok { u"quillet"_s, u"larkwell-site"_s, u"Reports"_s };
    const QStringList troubled { u"quillet"_s, u"notes"_s, u"old-api"_s };
    // The accessors return references, so the rows can hold addresses. Null stands for a scenario
    // in which the model has no daemon status.
    const AgentdStatus *none = nullptr;
    const AgentdStatus *ready = &ThisMacSamples::readyDaemon();
    const AgentdStatus *downloading = &ThisMacSamples::downloadingDaemon();
    const AgentdStatus *spaceLow = &ThisMacSamples::spaceLowDaemon();
    const AgentdStatus *outOfSpace = &ThisMacSamples::outOfSpaceDaemon();
    using Phase = ThisMacStatus::Phase;

    struct Row
    {
        QString text;
        Phase phase;
        // Whether the model knows this computer as a device. When it does, the device must equal
        // the whole thisDevice() fixture.
        bool device;
        QStringList devices;
        QStringList grants;
        const AgentdStatus *agentd;
        // Whether the model has a time of last check. It goes with the device: the rows without
        // one have never been checked.
        bool checked;
        qsizetype hostAccess;
    };
    // "-space-low-downloading" holds two tokens and comes out as preparing, so the downloading
    // scenario has to stay ahead of the space-low one. A launch flag such as
    // "--render-launch-mac-light" gets the untroubled folders, while a text without a scenario
    // token, the empty one included, gets three devices and the troubled folders.
    const QList<Row> rows {
        { u"--render-shell-platform-this-mac-not-set-up-dark"_s, Phase::notSetUp, false, otherMacs, {}, none, false,
            0 },
        { u"before-setup-after"_s, Phase::notSetUp, false, otherMacs, {}, none, false, 0 },
        { u"-needs-approval"_s, Phase::requiresApproval, false, otherMacs, {}, none, false, 0 },
        { u"x-approval"_s, Phase::requiresApproval, false, otherMacs, {}, none, false, 0 },
        { u"-not-answering"_s, Phase::notAnswering, true, all, {}, none, true, 0 },
        { u"-getting-ready"_s, Phase::preparing, true, { here }, {}, downloading, true, 0 },
        // Two scenarios' tokens: the one first in the table wins.
        { u"-space-low-downloading"_s, Phase::preparing, true, { here }, {}, downloading, true, 0 },
        { u"-space-low"_s, Phase::ready, true, { here }, ok, spaceLow, true, 0 },
        { u"-out-of-space"_s, Phase::diskLow, true, { here }, ok, outOfSpace, true, 0 },
        { u"-disk-low"_s, Phase::diskLow, true, { here }, ok, outOfSpace, true, 0 },
        { u"-other-account"_s, Phase::otherAccount, false, otherMacs, {}, ready, false, 0 },
        { u"-commands"_s, Phase::ready, true, { here }, { u"quillet"_s }, ready, true, 3 },
        { u"-devices"_s, Phase::ready, true, fleet, { u"quillet"_s }, ready, true, 3 },
        { u"--render-launch-mac-light"_s, Phase::ready, true, { here }, ok, ready, true, 0 },
        { u"--render-shell-platform-this-mac-light"_s, Phase::ready, true, all, troubled, ready, true, 0 },
        // Tokens are matched with their letter case.
        { u"-SPACE-LOW"_s, Phase::ready, true, all, troubled, ready, true, 0 },
        { QString(), Phase::ready, true, all, troubled, ready, true, 0 },
    };
    TestClock clock(thisMacSampleClock);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const std::unique_ptr<ThisMacModel> model = ThisMacSamples::model(row.text, clock);
        EXPECT_TRUE(model->seeded());
        // Phases are compared by name, so a failure prints words.
        EXPECT_EQ(Text::phaseName(model->status().phase), Text::phaseName(row.phase));
        EXPECT_EQ(model->device().has_value(), row.device);
        if (model->device()) {
            EXPECT_EQ(*model->device(), ThisMacSamples::thisDevice());
        }
        EXPECT_EQ(fieldList(model->devices(), &PlatformDevice::id), row.devices);
        EXPECT_EQ(fieldList(model->grants(), &FolderGrant::name), row.grants);
        EXPECT_EQ(model->agentd().has_value(), row.agentd != nullptr);
        // The expectation above does not stop the test when it fails, so both sides are checked
        // again before they are dereferenced.
        if (row.agentd && model->agentd()) {
            EXPECT_EQ(*model->agentd(), *row.agentd);
        }
        // The check lies 20 seconds before the clock that was passed in: 09:30:00 gives 09:29:40.
        // A value taken from the sample instant would be far off.
        EXPECT_EQ(model->checkedAt(), row.checked ? std::optional(thisMacSampleClock.addSecs(-20)) : std::nullopt);
        EXPECT_EQ(model->hostAccess().size(), row.hostAccess);
        EXPECT_EQ(model->macName(), u"Ensel’s Mac"_s);
        EXPECT_EQ(model->macOS(), u"6.1.0"_s);
        EXPECT_EQ(model->chip(), u"Snapdragon X Elite"_s);
        // The scenarios have no local items and no offer to adopt; credentialsThisMac, tested
        // further down, has both.
        EXPECT_TRUE(model->localItems().isEmpty());
        EXPECT_FALSE(model->adoptOffered());
        EXPECT_FALSE(model->confirmingDisconnect());
    }
}

TEST(ThisMacSamplesTest, HostCommandsAllowTwoAgentsAndDenyTheThird)
{
    TestClock clock(thisMacSampleClock);
    const std::unique_ptr<ThisMacModel> model = ThisMacSamples::model(u"-commands"_s, clock);
    // Stops the test here if the size is wrong, since the loop reads indexes 0 to 2.
    ASSERT_EQ(model->hostAccess().size(), 3);
    const QStringList states { u"allowed"_s, u"allowed"_s, u"denied"_s };
    for (qsizetype index = 0; index < 3; ++index) {
        const HostAccess &entry = model->hostAccess().at(index);
        EXPECT_EQ(entry.agent, ThisMacSamples::agents().at(index).id);
        EXPECT_EQ(entry.state->raw(), states.at(index));
        // Unlike the time of last check, this one is the fixed sample instant, although the model
        // was built with another clock.
        EXPECT_EQ(entry.since, ThisMacSamples::now());
    }
}

TEST(ThisMacSamplesTest, TheFixturesKeepTheirForms)
{
    EXPECT_EQ(ThisMacSamples::now(), PlatformSamples::now());
    // The prefix "sha256:" has 7 characters and a SHA-256 value has 64 hex digits: 7 + 64 = 71.
    EXPECT_EQ(ThisMacSamples::digest().size(), 71);
    EXPECT_TRUE(ThisMacSamples::digest().startsWith(u"sha256:5e5e"_s));
    // Five letters come first, so the apostrophe is at index 5. It must be the curly U+2019 and
    // not the plain one from the keyboard.
    EXPECT_EQ(ThisMacSamples::thisDevice().name.at(5), QChar(0x2019));
    EXPECT_EQ(ThisMacSamples::thisDevice().imageDigest, ThisMacSamples::digest());
    // The ending checked below takes up 12 of the 17 characters, which leaves 5 before it.
    EXPECT_EQ(ThisMacSamples::account.size(), 17);
    EXPECT_TRUE(ThisMacSamples::account.endsWith(u"@example.com"));

    // devices() is seen at the sample instant; the fleet at the clock it is built on.
    EXPECT_EQ(ThisMacSamples::devices().at(1).lastSeen, ThisMacSamples::now().addSecs(-10'800));
    EXPECT_EQ(ThisMacSamples::devices().at(2).lastSeen, ThisMacSamples::now());
    const QList<PlatformDevice> fleet = ThisMacSamples::fleetAt(thisMacSampleClock);
    ASSERT_EQ(fleet.size(), 4);
    EXPECT_EQ(fleet.at(0), ThisMacSamples::thisDevice());
    // 10,800 seconds are three hours, so on a clock at 09:30 this device was last seen at 06:30.
    EXPECT_EQ(fleet.at(1).lastSeen, thisMacSampleClock.addSecs(-10'800));
    EXPECT_EQ(fleet.at(2).lastSeen, thisMacSampleClock);
    EXPECT_EQ(fleet.at(3).lastSeen, thisMacSampleClock);
    EXPECT_EQ(fleet.at(2).id, ThisMacSamples::devices().at(2).id) << "the Office PC shares the mini's id";
    // Ids are compared and not whole devices, because fleet() is not given this test's clock and
    // its times may differ.
    EXPECT_EQ(fieldList(ThisMacSamples::fleet(), &PlatformDevice::id), fieldList(fleet, &PlatformDevice::id));

    // The first three agents run here; the fleet moves 4 and 5 to the PC and 6 to the box.
    const QList<std::optional<QString>> hosts {
        u"dev-0123456789ab"_s,
        u"dev-0123456789ab"_s,
        u"dev-0123456789ab"_s,
        std::nullopt,
        std::nullopt,
        std::nullopt,
        std::nullopt,
    };
    // Matched by index with the agents, so the agents counted as 4, 5 and 6 above are at indexes
    // 3, 4 and 5. An empty entry means that the agent is on no device; the seventh is on none in
    // either list.
    const QList<std::optional<QString>> fleetHosts {
        u"dev-0123456789ab"_s,
        u"dev-0123456789ab"_s,
        u"dev-0123456789ab"_s,
        u"dev-0a1b2c3d4e5f"_s,
        u"dev-0a1b2c3d4e5f"_s,
        u"dev-00000000b0c5"_s,
        std::nullopt,
    };
    ASSERT_EQ(ThisMacSamples::agents().size(), 7);
    ASSERT_EQ(ThisMacSamples::fleetAgents().size(), 7);
    for (qsizetype index = 0; index < 7; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ThisMacSamples::agents().at(index).placement.device(), hosts.at(index));
        EXPECT_EQ(ThisMacSamples::fleetAgents().at(index).placement.device(), fleetHosts.at(index));
        EXPECT_FALSE(ThisMacSamples::agents().at(index).placement.folder().has_value());
        EXPECT_EQ(ThisMacSamples::agents().at(index).name, PlatformSamples::agents().at(index).name);
    }

    // Folder paths lie under the home folder; the troubled grants reuse the ids.
    const QString home = QDir::homePath();
    // One loop covers both lists joined. The slash after the home folder matters: without it
    // "/home/ab/x" would pass as lying under "/home/a".
    for (const FolderGrant &grant : ThisMacSamples::grants() + ThisMacSamples::troubledGrants())
        EXPECT_TRUE(grant.path->startsWith(home + u"/"_s)) << grant.path->toStdString();
    EXPECT_EQ(ThisMacSamples::grants().at(0).agents,
        (QStringList { ThisMacSamples::agents().at(0).id, ThisMacSamples::agents().at(1).id }));
    EXPECT_EQ(ThisMacSamples::grants().at(2).agents, QStringList {}) << "an empty list, not a missing one";
    // At index 2 this flag is false in the grants and true in the device's own folders, so neither
    // list can stand in for the other.
    EXPECT_FALSE(ThisMacSamples::grants().at(2).readOnlyOnly);
    EXPECT_TRUE(ThisMacSamples::thisDevice().folders.at(2).readOnlyOnly);
    EXPECT_EQ(ThisMacSamples::troubledGrants().at(0), ThisMacSamples::grants().at(0));
    EXPECT_EQ(ThisMacSamples::troubledGrants().at(1).id, ThisMacSamples::grants().at(1).id);
    EXPECT_EQ(ThisMacSamples::troubledGrants().at(1).state->raw(), u"replaced"_s);
    EXPECT_TRUE(ThisMacSamples::troubledGrants().at(1).readOnlyOnly);
    EXPECT_EQ(ThisMacSamples::troubledGrants().at(2).state->raw(), u"missing"_s);
    // A folder that is missing has no size at all, which is not the same as a size of 0.
    EXPECT_EQ(ThisMacSamples::troubledGrants().at(2).bytes, std::nullopt);

    // Two keyring credentials, then the platform's three; the item kinds are written apart.
    ASSERT_EQ(ThisMacSamples::credentials().size(), 5);
    // Skips the two keyring entries and compares the remaining three in order.
    EXPECT_EQ(ThisMacSamples::credentials().mid(2), PlatformSamples::credentials());
    EXPECT_EQ(ThisMacSamples::credentials().at(0).kind.raw(), u"api-key"_s);
    // The same kind is written "api-key" on a credential and "apiKey" on a local item, so the two
    // texts can't be compared directly. What ties an item to its credential is the item name,
    // checked next.
    EXPECT_EQ(ThisMacSamples::localItems().at(0).kind, u"apiKey"_s);
    EXPECT_EQ(ThisMacSamples::localItems().at(0).item, ThisMacSamples::credentials().at(0).keychainItem);
    EXPECT_EQ(ThisMacSamples::localItems().at(1).item, ThisMacSamples::credentials().at(1).keychainItem);
}

TEST(ThisMacSamplesTest, TheDaemonVariantsChangeOnlyTheirOwnParts)
{
    AgentdStatus downloading = ThisMacSamples::downloadingDaemon();
    EXPECT_EQ(downloading.image->want, ThisMacSamples::digest());
    EXPECT_EQ(downloading.image->ready, std::nullopt);
    EXPECT_EQ(downloading.units->running, 0);
    // With the two changed parts put back, one comparison of the whole status shows that no other
    // field differs from the ready daemon. A field added to the status later is covered too, if
    // its equality includes it.
    downloading.image = ThisMacSamples::readyDaemon().image;
    downloading.units = ThisMacSamples::readyDaemon().units;
    EXPECT_EQ(downloading, ThisMacSamples::readyDaemon());

    for (const AgentdStatus *variant : { &ThisMacSamples::spaceLowDaemon(), &ThisMacSamples::outOfSpaceDaemon() }) {
        // Copied so that the disk can be replaced without touching the shared fixture.
        AgentdStatus other = *variant;
        EXPECT_EQ(other.disk->totalBytes, 460'000'000'000);
        other.disk = ThisMacSamples::readyDaemon().disk;
        EXPECT_EQ(other, ThisMacSamples::readyDaemon());
    }
    // The space-low daemon does not report low itself. That fits the scenario table, where it
    // stays Phase::ready and the out-of-space one gives Phase::diskLow.
    EXPECT_EQ(ThisMacSamples::spaceLowDaemon().disk->low, false);
    EXPECT_EQ(ThisMacSamples::outOfSpaceDaemon().disk->low, true);
    EXPECT_EQ(ThisMacSamples::readyDaemon().pairing->device, ThisMacSamples::thisDevice().id);
    EXPECT_EQ(ThisMacSamples::readyDaemon().store->raw(), u"data-protection"_s);
    EXPECT_EQ(Text::phaseName(ThisMacSamples::readyAt(thisMacSampleClock).phase), u"ready"_s);
    EXPECT_EQ(Text::phaseName(ThisMacSamples::ready().phase), u"ready"_s);
}

TEST(ThisMacSamplesTest, TheCredentialsComputerOffersToAdoptTwoItems)
{
    const std::unique_ptr<ThisMacModel> model = ThisMacSamples::credentialsThisMac();
    EXPECT_TRUE(model->seeded());
    EXPECT_TRUE(model->adoptOffered());
    EXPECT_EQ(model->localItems(), ThisMacSamples::localItems());
    // The two items cover both answers, one that can't be read and one that can.
    EXPECT_EQ(model->localItems().at(0).readable, false);
    EXPECT_EQ(model->localItems().at(1).readable, true);
    // This model is ready but has no time of last check, whereas the ready scenarios have one.
    EXPECT_EQ(model->checkedAt(), std::nullopt);
    EXPECT_EQ(model->grants(), ThisMacSamples::troubledGrants());
    EXPECT_EQ(model->devices(), ThisMacSamples::devices());
    EXPECT_EQ(Text::phaseName(model->status().phase), u"ready"_s);
}

TEST(ThisMacSamplesTest, ThePlatformModelsTakeWhatTheyAreGiven)
{
    // An absent argument means the default: the sample agents, and this computer as the one
    // device.
    const std::unique_ptr<PlatformModel> plain = ThisMacSamples::platform(std::nullopt, std::nullopt);
    EXPECT_EQ(plain->agents(), ThisMacSamples::agents());
    EXPECT_EQ(plain->devices(), QList { ThisMacSamples::thisDevice() });
    EXPECT_EQ(plain->credentials(), PlatformSamples::credentials());
    EXPECT_EQ(plain->keys(), PlatformSamples::keys(PlatformSamples::keyNames()));
    EXPECT_FALSE(plain->moves().has_value());

    const std::unique_ptr<PlatformModel> given
        = ThisMacSamples::platform(ThisMacSamples::fleetAgents(), ThisMacSamples::fleetAt(thisMacSampleClock));
    EXPECT_EQ(given->agents(), ThisMacSamples::fleetAgents());
    EXPECT_EQ(given->devices().size(), 4);
    // An empty list is a value like any other and is kept. If it were treated as absent, the
    // defaults would come back and no sample could show an empty platform.
    const std::unique_ptr<PlatformModel> nothing
        = ThisMacSamples::platform(QList<PlatformAgent> {}, QList<PlatformDevice> {});
    EXPECT_TRUE(nothing->agents().isEmpty());
    EXPECT_TRUE(nothing->devices().isEmpty());

    const std::unique_ptr<PlatformModel> credentials = ThisMacSamples::credentialsModel();
    EXPECT_EQ(credentials->agents(), PlatformSamples::agents()) << "the agents stay where the platform has them";
    EXPECT_TRUE(credentials->devices().isEmpty());
    EXPECT_EQ(credentials->credentials(), ThisMacSamples::credentials());
    // The three sample key names may grow only with this count, since index 3 is read next.
    ASSERT_EQ(credentials->keys().size(), 4);
    EXPECT_EQ(credentials->keys().at(3).name, u"OPENAI_API_KEY"_s);
    // A unique_ptr can't be copied into a braced list, so the loop goes over addresses.
    for (const std::unique_ptr<PlatformModel> *model : { &plain, &given, &credentials }) {
        const QList<PlatformProfileSummary> &summaries = (*model)->profiles();
        ASSERT_EQ(summaries.size(), 3);
        EXPECT_EQ(summaries.at(2).version, 3);
    }
}

TEST(ThisMacSamplesTest, ASeededComputerModelReachesNothingAndRemembersNothing)
{
    // Set up before the first model is built, so that it is in place while models are built as
    // well as while they are used.
    SeededTripwire tripwire;

    TestClock clock(thisMacSampleClock);
    // Functions and not finished models, so each model is built inside the loop under its own
    // trace name.
    const QList<std::pair<const char *, std::function<std::unique_ptr<ThisMacModel>()>>> builders {
        { "ready", [&clock] { return ThisMacSamples::model(QString(), clock); } },
        { "not set up", [&clock] { return ThisMacSamples::model(u"-setup"_s, clock); } },
        { "devices", [&clock] { return ThisMacSamples::model(u"-devices"_s, clock); } },
        { "adopt", [] { return ThisMacSamples::credentialsThisMac(); } },
        { "credentials", [] { return CredentialsSamples::thisMac(false); } },
        { "credentials empty", [] { return CredentialsSamples::thisMac(true); } },
    };
    for (const auto &[name, build] : builders) {
        SCOPED_TRACE(name);
        const std::unique_ptr<ThisMacModel> model = build();
        EXPECT_TRUE(model->seeded());
        EXPECT_FALSE(model->hasLoginItem());
        // The whole model is written out as JSON before it is exercised and again afterwards.
        // Equal bytes mean that nothing recorded there has changed, without naming each field.
        const QByteArray before = Text::thisMac(*model).toJSON();
        tripwire.exercise(*model);
        EXPECT_EQ(Text::thisMac(*model).toJSON(), before) << "a seeded model changed by itself";
        // No action may be left under way once the model has been exercised.
        EXPECT_EQ(model->working(), std::nullopt);
    }
    // Checked once after the loop, so the count and the list of written files cover all six
    // builders together.
    EXPECT_EQ(tripwire.fake.requestCount(), 0);
    EXPECT_EQ(tripwire.written(), QStringList()) << "a sample model wrote a settings file";
}

} // namespace
} // namespace quenby::test
