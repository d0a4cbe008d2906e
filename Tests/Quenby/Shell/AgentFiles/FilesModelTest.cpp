#include "Shell/AgentFiles/FilesModel.h"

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
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    const QString agent = agentID(0xe1);

    void TearDown() override { FilesModel::samples().clear(); }

    // What the model's first read of the root ends in: a failure code, or none once read.
    static std::optional<QString> rootRead(FilesModel &made)
    {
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

    EXPECT_EQ(runTask(FilesModel::supported(agent, &platform)), std::optional<bool>(true));
}

TEST_F(FilesModelTest, WithoutAClientEveryReadIsRefusedAndNothingCanBeTold)
{
    configured = false;
    PlatformModel &platform = make();

    const std::shared_ptr<FilesModel> made = FilesModel::make(agent, platform);
    EXPECT_EQ(rootRead(*made), FilesRefusingReader::code);
    EXPECT_EQ(runTask(FilesModel::supported(agent, &platform)), std::nullopt);
    EXPECT_EQ(runTask(FilesModel::supported(agent, nullptr)), std::nullopt);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(FilesModelTest, ASeededPlatformAnswersFromItsSamples)
{
    PlatformModel::Services seeded = services();
    seeded.seeded = true;
    PlatformModel &platform = make(std::move(seeded));
    const auto sample = std::make_shared<FilesModel>(agent, std::make_shared<FilesRefusingReader>());
    FilesModel::samples().insert(agent, sample);

    EXPECT_EQ(FilesModel::make(agent, platform), sample);
    EXPECT_EQ(FilesModel::make(agent, platform), sample);
    EXPECT_EQ(runTask(FilesModel::supported(agent, &platform)), std::optional<bool>(true));

    const QString other = agentID(0xe2);
    const std::shared_ptr<FilesModel> first = FilesModel::make(other, platform);
    const std::shared_ptr<FilesModel> second = FilesModel::make(other, platform);
    EXPECT_NE(first, second);
    EXPECT_EQ(rootRead(*first), FilesRefusingReader::code);
    EXPECT_EQ(runTask(FilesModel::supported(other, &platform)), std::optional<bool>(false));
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(FilesModelTest, TheClockIsTheOneGiven)
{
    const QDateTime fixed = QDateTime::fromSecsSinceEpoch(1'780'000'000, QTimeZone::utc());
    FilesModel made(agent, std::make_shared<FilesRefusingReader>(), [fixed] { return fixed; });
    EXPECT_EQ(made.now(), fixed);
    FilesModel unset(agent, std::make_shared<FilesRefusingReader>());
    EXPECT_LE(std::abs(unset.now().secsTo(QDateTime::currentDateTimeUtc())), 5);
}

} // namespace
