#include "Shell/Agent/AgentRepositoryLine.h"

#include "Files/RepositoryLine.h"
#include "Shell/Models/PlatformModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

const QString kLineAgent = u"agt-00000000f001"_s;

PlatformWorkspaceRepository lineRepo(QString path, std::optional<QString> github, std::optional<QString> branch,
    bool dirty = false, std::optional<qint64> ahead = std::nullopt)
{
    return PlatformWorkspaceRepository(std::move(path), std::move(branch), dirty, std::nullopt, std::move(github),
        ahead, std::nullopt);
}

class AgentRepositoryLineTest : public ::testing::Test
{
public:
    AgentRepositoryLine &make()
    {
        PlatformAgent agent;
        agent.id = kLineAgent;
        line = std::make_unique<AgentRepositoryLine>(AgentRepositoryLine::Props {
            .agent = agent, .model = &model, .toggled = [this](bool open) { opens.append(open); } });
        return *line;
    }
    void hold(QList<PlatformWorkspaceRepository> repositories)
    {
        PlatformModel::Context(model).setRepositories({ { kLineAgent, std::move(repositories) } });
    }

    PlatformModel model;
    std::unique_ptr<AgentRepositoryLine> line;
    QList<bool> opens;
};

TEST_F(AgentRepositoryLineTest, NoRepositoryNoLine)
{
    make();
    EXPECT_TRUE(line->words().isEmpty());
    EXPECT_EQ(line->sizeHint().width(), 0);
    EXPECT_TRUE(line->accessibleName().isEmpty());
}

TEST_F(AgentRepositoryLineTest, TheLineNamesTheGitHubRepositoryAndCountsTheOthers)
{
    make();
    hold({ lineRepo(u"."_s, std::nullopt, u"main"_s), lineRepo(u"site"_s, u"acme/site"_s, u"fix-nav"_s, true, 2),
        lineRepo(u"docs"_s, std::nullopt, std::nullopt) });

    const PlatformWorkspaceRepository shown = *line->shown();
    EXPECT_EQ(shown.path, u"site"_s);
    const QStringList words = line->words();
    ASSERT_GE(words.size(), 4);
    EXPECT_EQ(words.at(0), u"acme/site"_s);
    EXPECT_EQ(words.at(1), u"fix-nav"_s);
    EXPECT_EQ(words.at(2), RepositoryLine::dirty());
    EXPECT_EQ(words.last(), RepositoryLine::more(2));
    EXPECT_TRUE(words.contains(*RepositoryLine::sync(shown)));
    EXPECT_EQ(line->accessibleName(), RepositoryLine::sentence(shown));
    EXPECT_EQ(line->toolTip(), RepositoryLine::sentence(shown));
    EXPECT_GT(line->sizeHint().width(), 0);
}

TEST_F(AgentRepositoryLineTest, TheWorkspaceWithoutABranchReadsWorkspaceAndNoBranch)
{
    make();
    hold({ lineRepo(u"."_s, std::nullopt, std::nullopt) });
    EXPECT_EQ(line->words(), (QStringList { u"workspace"_s, RepositoryLine::noBranch() }));
    EXPECT_TRUE(line->accessibleName().contains(u", on "_s + RepositoryLine::noBranch()));
}

TEST_F(AgentRepositoryLineTest, APressFlipsTheOpenStateWhichStartsClosed)
{
    make();
    hold({ lineRepo(u"."_s, std::nullopt, u"main"_s) });
    EXPECT_FALSE(line->props().open);
    line->click();
    line->click();
    EXPECT_EQ(opens, (QList<bool> { true, false }));
}

} // namespace
} // namespace quenby::test
