/*
 * Builds single cells of the agents table from a hand-made row and inspects the widgets that come
 * back. Two sources feed a cell: the row's own fields decide its words, dot and tooltip, while the
 * conflicts button depends on the agent the platform model holds under the row's id. The button's
 * test therefore publishes agents before it asks for a cell. Cells come without a parent, so the
 * tests own them and delete them.
 */
#include "Shell/Agents/AgentsCells.h"

#include "AgentWorkspace.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentsTableRow.h"
#include "Shell/Agents/RuntimeLabel.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Kit/StateChip.h"
#include "Shell/Models/PlatformModel.h"

#include "Quenby/Shell/ShellFixture.h"
#include "Support/JsonText.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Only the id and the two flags vary. The tests compare against the fixed values, such as the
// tooltip that joins both chips into "Launch week, Reviewers".
AgentsTableRow cellRow(const QString &id, bool restarted, bool settingsChanged)
{
    AgentsTableRow row;
    row.id = id;
    row.name = u"Scout"_s;
    row.word = u"Idle"_s;
    row.restarted = restarted;
    row.settingsChanged = settingsChanged;
    row.chips = { u"Launch week"_s, u"Reviewers"_s };
    row.team = u"Reviewers"_s;
    return row;
}

} // namespace

TEST(AgentsCellsTest, TheConflictsButtonShowsForALiveAgentWithAnOpenMergeAndOpensItsMergePage)
{
    ShellFixture fixture;
    // Both agents have an unresolved merge, so it is the terminated state that keeps the button
    // from the second one.
    PlatformModel::Context(fixture.platform)
        .publishAgents({
            *PlatformAgent::fromJSON(json(R"({"id": "agt-00000000c001", "name": "Scout", "state": "idle",
                "unresolvedMerge": "mrg-00000000c0m1"})")),
            *PlatformAgent::fromJSON(json(R"({"id": "agt-00000000c002", "name": "Old", "state": "terminated",
                "unresolvedMerge": "mrg-00000000c0m2"})")),
        });
    std::unique_ptr<QWidget> live(
        AgentsCells::stateCell(cellRow(u"agt-00000000c001"_s, false, false), fixture.platform, fixture.shell.get()));
    auto *button = live->findChild<QAbstractButton *>(u"agents-conflicts"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), u"Open Resolve conflicts for Scout"_s);
    button->click();
    EXPECT_EQ(fixture.shell->section(), AppSection::mergeOf(u"agt-00000000c001"_s, u"mrg-00000000c0m1"_s));

    // The second id belongs to no published agent, which covers a row whose agent the model does
    // not know.
    for (const QString &id : { u"agt-00000000c002"_s, u"agt-00000000gone"_s }) {
        SCOPED_TRACE(id.toStdString());
        std::unique_ptr<QWidget> cell(
            AgentsCells::stateCell(cellRow(id, false, false), fixture.platform, fixture.shell.get()));
        EXPECT_EQ(cell->findChild<QAbstractButton *>(u"agents-conflicts"_s), nullptr);
    }
}

TEST(AgentsCellsTest, RestartedWordsAndTheSettingsDotFollowTheChipInOrder)
{
    ShellFixture fixture;
    std::unique_ptr<QWidget> cell(
        AgentsCells::stateCell(cellRow(u"agt-1"_s, true, true), fixture.platform, fixture.shell.get()));
    // The search includes nested children, so a single label also means that the chip holds no
    // QLabel of its own.
    const QList<QLabel *> labels = cell->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), u"· restarted"_s);
    // Children are listed in the order they were added: the chip, the restarted words, then the
    // dot, which is told by its tooltip.
    const QList<QWidget *> children = cell->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children[2]->toolTip().isEmpty(), false);

    // With nothing after it the chip is the whole cell, with no holder around it.
    std::unique_ptr<QWidget> plain(
        AgentsCells::stateCell(cellRow(u"agt-1"_s, false, false), fixture.platform, fixture.shell.get()));
    auto *chip = qobject_cast<StateChip *>(plain.get());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->props().word, cellRow(u"agt-1"_s, false, false).word);
    EXPECT_TRUE(plain->findChildren<QWidget *>().isEmpty());
}

TEST(AgentsCellsTest, TheBoardAndTeamCellShowsOneChipAndTellsTheRestInItsTooltip)
{
    ShellFixture fixture;
    AgentsTableRow row = cellRow(u"agt-1"_s, false, false);
    std::unique_ptr<QWidget> member(AgentsCells::cell(row, 1, fixture.platform, fixture.shell.get()));
    EXPECT_EQ(member->toolTip(), u"Launch week, Reviewers"_s);
    EXPECT_EQ(member->findChild<QWidget *>(u"agents-team-lead"_s), nullptr);
    // Nothing else in the row changes, so this flag alone swaps the list of chips in the tooltip
    // for the lead's words and adds the mark.
    row.teamLead = true;
    std::unique_ptr<QWidget> lead(AgentsCells::cell(row, 1, fixture.platform, fixture.shell.get()));
    EXPECT_EQ(lead->toolTip(), u"Leads Reviewers"_s);
    EXPECT_NE(lead->findChild<QWidget *>(u"agents-team-lead"_s), nullptr);
}

TEST(AgentsCellsTest, TheRuntimeLabelNamesTheRuntimeWithNoTextOfItsOwn)
{
    std::unique_ptr<RuntimeTag> tag(RuntimeLabel::make(u"claude-code"_s));
    EXPECT_EQ(tag->props().type, u"claude-code"_s);
    EXPECT_FALSE(tag->props().text.has_value());
    EXPECT_EQ(tag->props().size, 11);
}
