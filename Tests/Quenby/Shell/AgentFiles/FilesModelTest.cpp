/*
 * Covers how a FilesModel is obtained and what it answers: from a live platform, without a usable
 * client, and from seeded samples. The platform is configured first, then made, then handed to
 * FilesModel::make, and the first read of the root tells which kind of reader the model got.
 * Request counts on the fake platform show that refusals and samples never reach the network. The
 * remaining tests build models directly over a refusing reader to check their flags and clock.
 */
#include "Shell/AgentFiles/FilesModel.h"

#include "Cloud/CloudWords.h"
#include "Files/FilesRefusingReader.h"
#include "Files/FilesSession.h"

#include "Fakes/Platform/FakeFilesArea.h"
#include "Quenby/Shell/PlatformModelFixture.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class FilesModelTest : public PlatformModelFixture
{
protected:
    // A reference into the fixture's fake platform, so files put here are what the models read.
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    const QString agent = agentID(0xe1);

    // The samples are static and outlive a test; left in place, a sample for this agent could
    // answer in the next one.
    void TearDown() override { FilesModel::samples().clear(); }

    // What the model's first read of the root ends in: a failure code, or none once read.
    static std::optional<QString> rootRead(FilesModel &made)
    {
        // The load runs to its end first, so an empty result means the root was read and not
        // merely that no failure has come yet.
        runTask(made.session().load());
        return made.session().root().failure();
    }
};

TEST_F(FilesModelTest, ALiveModelReadsThroughThePlatformsFilesService)
{
    files.serve(agent);
    files.putFile(agent, u"notes.txt"_s, "hello\n");
    PlatformModel &platform = live();

    const std::shared_ptr<FilesModel> made = FilesModel::make(agent, platform);
    EXPECT_EQ(made->agent(), agent);
    EXPECT_EQ(rootRead(*made), std::nullopt);
    ASSERT_EQ(made->session().browseRows().size(), 1);
    EXPECT_EQ(made->session().browseRows().first().name, u"notes.txt"_s);
    // A new model each time outside renders.
    EXPECT_NE(FilesModel::make(agent, platform), made);

    // The answer has three states: true, false, and nullopt when it can't be told. The other tests
    // cover the latter two.
    EXPECT_EQ(runTask(FilesModel::supported(agent, &platform)), std::optional<bool>(true));
}

TEST_F(FilesModelTest, WithoutAClientEveryReadIsRefusedWithTheReasonAndNothingCanBeTold)
{
    const struct
    {
        const char *name;
        bool configured;
        bool signedIn;
        QString agent;
        QString code;
    } cases[] = {
        { "no platform address", false, true, agentID(0xe1), u"not_deployed"_s },
        { "signed out", true, false, agentID(0xe1), u"sign_in_required"_s },
        { "an agent id the files client refuses", true, true, u"agt-NOT-AN-ID"_s, u"invalid_request"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration and the user are put in place before make() builds the platform for
        // this case.
        configured = c.configured;
        if (c.signedIn)
            signIn(u"person-a"_s);
        else
            user.reset();
        PlatformModel &platform = make();
        const std::shared_ptr<FilesModel> made = FilesModel::make(c.agent, platform);
        EXPECT_EQ(rootRead(*made), c.code);
        // The saved versions and downloads are refused the same way.
        EXPECT_EQ(made->session().versions(), QList<FilesVersion>());
        QString said;
        // Answers the question of where to save at once, so the download goes on to its refusal
        // without a person choosing a place.
        made->setAskWhere([](const QString &) { return std::optional(QUrl::fromLocalFile(u"/tmp/never.zip"_s)); });
        made->download(std::nullopt, true, u"Builder"_s);
        // The download ends asynchronously; the toast is read only once the model says it is no
        // longer downloading.
        ASSERT_TRUE(spinFor([&] { return !made->downloading(); }));
        // A code with a sentence of its own is told with it, and one without falls back to the
        // general title.
        EXPECT_EQ(made->toast(), CloudWords::ownSentence(c.code).value_or(u"Couldn’t read its files"_s));
        // The malformed id comes with a working account, so this skips it; the check below runs
        // for the first two rows alone.
        if (c.signedIn && c.configured)
            continue;
        EXPECT_EQ(runTask(FilesModel::supported(c.agent, &platform)), std::nullopt);
    }
    EXPECT_EQ(runTask(FilesModel::supported(agent, nullptr)), std::nullopt);
    // Counted over all the cases: each refusal, the malformed id's included, is decided before
    // anything is sent.
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(FilesModelTest, TheRangePopoversFlagsTellOnlyOfRealChanges)
{
    FilesModel made(agent, std::make_shared<FilesRefusingReader>());
    EXPECT_FALSE(made.rangeOpen());
    EXPECT_FALSE(made.allVersions());
    int opened = 0;
    int widened = 0;
    QObject::connect(&made, &FilesModel::rangeOpenChanged, &made, [&] { ++opened; });
    QObject::connect(&made, &FilesModel::allVersionsChanged, &made, [&] { ++widened; });
    // Starting from closed, the first, third and fifth values are changes and the other two repeat
    // the state, which gives the 3 signals expected below.
    for (const bool open : { true, true, false, false, true }) {
        made.setRangeOpen(open);
        EXPECT_EQ(made.rangeOpen(), open);
    }
    made.setAllVersions(true);
    made.setAllVersions(true);
    EXPECT_TRUE(made.allVersions());
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(widened, 1);
}

TEST_F(FilesModelTest, ASeededPlatformAnswersFromItsSamples)
{
    PlatformModel::Services seeded = services();
    // Set before the platform is made, since the services are moved into it.
    seeded.seeded = true;
    PlatformModel &platform = make(std::move(seeded));
    const auto sample = std::make_shared<FilesModel>(agent, std::make_shared<FilesRefusingReader>());
    FilesModel::samples().insert(agent, sample);

    EXPECT_EQ(FilesModel::make(agent, platform), sample);
    // Asked twice because a seeded agent shares one model, unlike the live case, where each call
    // gives a new one.
    EXPECT_EQ(FilesModel::make(agent, platform), sample);
    EXPECT_EQ(runTask(FilesModel::supported(agent, &platform)), std::optional<bool>(true));

    const QString other = agentID(0xe2);
    const std::shared_ptr<FilesModel> first = FilesModel::make(other, platform);
    const std::shared_ptr<FilesModel> second = FilesModel::make(other, platform);
    EXPECT_NE(first, second);
    // Without a sample the tab says the files are unavailable.
    EXPECT_EQ(rootRead(*first), u"unavailable"_s);
    // A seeded platform knows that it has no files for this agent, so the answer is false and not
    // the nullopt of a missing client.
    EXPECT_EQ(runTask(FilesModel::supported(other, &platform)), std::optional<bool>(false));
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(FilesModelTest, TheClockIsTheOneGiven)
{
    const QDateTime fixed = QDateTime::fromSecsSinceEpoch(1'780'000'000, QTimeZone::utc());
    FilesModel made(agent, std::make_shared<FilesRefusingReader>(), [fixed] { return fixed; });
    EXPECT_EQ(made.now(), fixed);
    FilesModel unset(agent, std::make_shared<FilesRefusingReader>());
    // With no clock given the model reads the real time. The two readings happen at different
    // moments, so 5 seconds either way are allowed.
    EXPECT_LE(std::abs(unset.now().secsTo(QDateTime::currentDateTimeUtc())), 5);
}

} // namespace
