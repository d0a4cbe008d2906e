// A person moves an agent back into its folder on another computer, and resolves the one
// conflict the move's merge left there.

#include "Support/WholePath.h"

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

class KeyringMergeWholePathTest : public WholePathTest
{ };

TEST_F(KeyringMergeWholePathTest, APersonMovesAnAgentIntoItsFolderAndResolvesTheConflictItLeft)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(skipTour());

    const std::optional<QJsonObject> allAgents = m_probe->settled(find(u"shell-platform-agents"_s));
    ASSERT_TRUE(allAgents) << "the signed-in window never showed its sidebar";
    click(*allAgents);

    // The agent's row menu, by the pointer's other button: Move…
    const QString name = u"Explore the docs"_s;
    const std::optional<QJsonObject> row = m_probe->settled(find(u"platform-agent-row"_s, name));
    ASSERT_TRUE(row) << "the Agents page never listed " << name.toStdString();
    click(*row, 1, 3);
    const std::optional<QJsonObject> moveItem = m_probe->settled(menuItem(u"Move\u2026"_s));
    ASSERT_TRUE(moveItem) << "the row menu holds no Move item";
    click(*moveItem);

    // The computer it came from, back into its folder there, picked with the pointer; Return
    // moves.
    const std::optional<QJsonObject> destination
        = m_probe->settled(find(u"move-destination"_s, u"Back into site"_s));
    ASSERT_TRUE(destination) << "the move sheet did not offer the agent's computer";
    click(*destination);
    ASSERT_TRUE(m_probe->settled(find(u"move-sheet-go"_s, u"Move back into site"_s)))
        << "the picked row is not the way back into the agent's folder";
    keys({ u"Return"_s });

    // The stand-in moves it a step at each read; the merge into the folder leaves one conflict.
    const std::optional<QJsonObject> resolve = m_probe->settled(find(u"move-sheet-resolve"_s, u"Resolve conflict"_s));
    ASSERT_TRUE(resolve) << "the finished move offered no conflict to resolve";
    click(*resolve);

    // The Resolve conflicts page: the file, then the person's own side of it.
    const QString file = FakePlatformWorld::movedConflict.toString();
    const std::optional<QJsonObject> fileRow = m_probe->settled(find(u"merge-file-row"_s, file));
    ASSERT_TRUE(fileRow) << "the merge page never listed " << file.toStdString();
    click(*fileRow);
    const std::optional<QJsonObject> keep = m_probe->settled(find(u"merge-keep"_s, u"Keep yours"_s));
    ASSERT_TRUE(keep) << "the sides of the file never showed";
    click(*keep);

    const std::optional<QJsonObject> back = m_probe->settled(find(u"merge-back"_s, u"Back to agents"_s));
    ASSERT_TRUE(back) << "the settled merge never showed its result";
    ASSERT_TRUE(m_probe->await(find(u"merge-resolved"_s)));
    click(*back);
    ASSERT_TRUE(m_probe->settled(find(u"platform-agent-row"_s, name))) << "Back to agents did not open the Agents page";

    // What reached the platform, in the order a person's steps caused it.
    const QString agent = u"/v1/platform/agents/"_s + FakePlatformWorld::looseAgent.toString();
    const QString move = u"mv-000000000001"_s;
    const QString merge = agent + u"/merges/mg-000000000001"_s;
    const QStringList wanted { QString(u"POST "_s + agent + u"/move"_s), QString(u"GET "_s + agent + u"/moves/"_s + move),
        QString(u"GET "_s + merge), QString(u"GET "_s + merge + u"/conflict"_s),
        QString(u"POST "_s + merge + u"/resolve"_s), u"GET /v1/platform/agents"_s };
    QStringList received;
    const qsizetype reached = awaitRequests(wanted, received);
    EXPECT_EQ(reached, wanted.size()) << "requests received:\n" << received.join(u'\n').toStdString();
    // One move and one resolution: nothing was sent twice.
    EXPECT_EQ(received.count(QString(u"POST "_s + agent + u"/move"_s)), 1);
    EXPECT_EQ(received.count(QString(u"POST "_s + merge + u"/resolve"_s)), 1);
}

} // namespace
