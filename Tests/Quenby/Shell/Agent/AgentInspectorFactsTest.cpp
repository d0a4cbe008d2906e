#include "Shell/Agent/AgentInspectorFacts.h"

#include "Shell/Agent/AgentInspectorLink.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/RuntimeTag.h"

#include "Support/WidgetProbe.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(AgentInspectorFactsTest, LabelsInLabelCaseAndValuesByKind)
{
    int shown = 0;
    AgentInspectorFacts facts(
        { { { u"PROFILE"_s, u"Builder"_s, std::nullopt }, { u"Runtime"_s, u"Claude Code 1.0.0"_s, u"claude-code"_s },
              { u"Board"_s, u"Launch"_s, std::nullopt }, { u"42"_s, u"—"_s, std::nullopt } },
            [&] { ++shown; } });
    layOut(facts, 316);
    const QStringList labels { u"Profile"_s, u"Runtime"_s, u"Board"_s, u"42"_s };
    for (int row = 0; row < labels.size(); ++row) {
        auto *label = facts.findChild<QLabel *>(u"agent-fact-label-%1"_s.arg(row));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), labels.at(row));
    }
    auto *runtime = facts.findChild<RuntimeTag *>();
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->label(), u"Claude Code 1.0.0"_s);
    auto *link = byIdentifier<AgentInspectorLink>(facts, u"agent-show-on-board"_s);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->props().text, u"Launch →"_s);
    EXPECT_EQ(link->toolTip(), u"Show on board"_s);
    link->click();
    EXPECT_EQ(shown, 1);
    // Two rules, above and below, 14 points from the grid.
    const QList<KitRule *> rules = facts.findChildren<KitRule *>();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(frameIn(facts, *rules.first()).top(), 0);
    EXPECT_EQ(frameIn(facts, *rules.last()).bottom(), facts.height() - 1);
    EXPECT_EQ(frameIn(facts, *facts.findChild<QLabel *>(u"agent-fact-label-0"_s)).top(), 1 + 14);
}

TEST(AgentInspectorFactsTest, OnlyTheBoardFactOfAnAgentOnABoardLinks)
{
    const struct
    {
        const char *name;
        AgentInspector::Fact fact;
        bool onBoard;
        bool links;
    } cases[] = {
        { "board", { u"Board"_s, u"Launch"_s, std::nullopt }, true, true },
        { "no board id", { u"Board"_s, u"Launch"_s, std::nullopt }, false, false },
        { "no board", { u"Board"_s, u"—"_s, std::nullopt }, true, false },
        { "another label", { u"Team"_s, u"Launch"_s, std::nullopt }, true, false },
        { "the label in capitals", { u"BOARD"_s, u"Launch"_s, std::nullopt }, true, false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AgentInspectorFacts::linksBoard(row.fact, row.onBoard), row.links);
        AgentInspectorFacts facts({ { row.fact }, row.onBoard ? std::function<void()>([] {}) : nullptr });
        EXPECT_EQ(byIdentifier(facts, u"agent-show-on-board"_s) != nullptr, row.links);
    }
}
