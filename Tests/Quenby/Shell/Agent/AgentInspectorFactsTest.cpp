/*
 * Checks the inspector's grid of facts: the text and kind of widget a fact turns into, which fact
 * becomes a link, and which widgets outlive a change of props. Each test builds the widget from a
 * list of facts and a callback, then finds cells by object names that end in the row number. A
 * null callback stands for an agent that is on no board. The last test keeps the cells' addresses
 * from before setProps() and compares them with those after it, to tell a kept widget from a new
 * one.
 */
#include "Shell/Agent/AgentInspectorFacts.h"

#include "Shell/Agent/AgentInspectorLink.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/RuntimeTag.h"

#include "Support/WidgetProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(AgentInspectorFactsTest, LabelsInLabelCaseAndValuesByKind)
{
    int shown = 0;
    // The first label goes in as PROFILE and has to come out as Profile, while 42 has no letters
    // to recase and stays as it is.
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
    // QRect::bottom() is top + height - 1, so a rule on the last pixel row ends at height() - 1,
    // not at height().
    EXPECT_EQ(frameIn(facts, *rules.last()).bottom(), facts.height() - 1);
    // The upper rule fills pixel row 0 and the gap takes the next 14, so the first label starts at
    // 15.
    EXPECT_EQ(frameIn(facts, *facts.findChild<QLabel *>(u"agent-fact-label-0"_s)).top(), 1 + 14);
}

TEST(AgentInspectorFactsTest, OnlyTheBoardFactOfAnAgentOnABoardLinks)
{
    // A link needs three things at once: the exact label Board, a value other than the dash, and
    // an agent on a board. The first row has them all and each later row spoils one.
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
        // The same flag feeds both checks: linksBoard() gets it as a bool, the widget as a
        // callback that is set or null.
        AgentInspectorFacts facts({ { row.fact }, row.onBoard ? std::function<void()>([] {}) : nullptr });
        EXPECT_EQ(byIdentifier(facts, u"agent-show-on-board"_s) != nullptr, row.links);
    }
}

TEST(AgentInspectorFactsTest, AnotherAgentsFactsMakeAgainOnlyTheValuesThatDiffer)
{
    const QList<AgentInspector::Fact> first { { u"Profile"_s, u"Builder"_s, std::nullopt },
        { u"Runtime"_s, u"Claude Code 1.0.0"_s, u"claude-code"_s }, { u"Board"_s, u"Launch"_s, std::nullopt } };
    const struct
    {
        const char *name;
        QList<AgentInspector::Fact> next;
        bool onBoard;
        // Whether the labels are kept, and which rows' values are made again.
        bool labelsKept;
        // Rows that must get a new value widget. When the labels aren't kept, this lists every row
        // of `next`, as the whole grid is made again.
        QList<int> remade;
    } cases[] = {
        { "the same facts", first, false, true, {} },
        { "another profile",
            { { u"Profile"_s, u"Reviewer"_s, std::nullopt }, first.at(1), first.at(2) }, false, true, { 0 } },
        { "another runtime",
            { first.at(0), { u"Runtime"_s, u"Codex 2"_s, u"codex"_s }, first.at(2) }, false, true, { 1 } },
        { "another label", { first.at(0), first.at(1), { u"Team"_s, u"Launch"_s, std::nullopt } }, false, false,
            { 0, 1, 2 } },
        { "one fact fewer", { first.at(0), first.at(1) }, false, false, { 0, 1 } },
        // The board fact becomes a link: a value of another kind.
        { "now on a board", first, true, false, { 0, 1, 2 } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Each case starts from a new widget showing `first` without a link, so nothing carries
        // over from the case before.
        AgentInspectorFacts facts({ first, nullptr });
        layOut(facts, 316);
        // Asks for three rows whatever the number of facts. A row that doesn't exist gives a null
        // entry, so the lists can be indexed alike in the case with two facts.
        const auto cellsOf = [&facts](const char *kind) {
            QList<QWidget *> cells;
            for (int at = 0; at < 3; ++at)
                cells.append(facts.findChild<QWidget *>(u"agent-fact-%1-%2"_s.arg(QLatin1String(kind)).arg(at)));
            return cells;
        };
        // From here on these old cells are only compared by address, never read, because
        // setProps() may have them deleted.
        const QList<QWidget *> labels = cellsOf("label");
        const QList<QWidget *> values = cellsOf("value");
        facts.setProps({ row.next, row.onBoard ? std::function<void()>([] {}) : nullptr });
        // A widget given to deleteLater() stays a child until this event is delivered. Without it
        // the lookups below could find an old cell under the same name, and the counts would
        // include it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        layOut(facts, 316);
        const QList<QWidget *> labelsNow = cellsOf("label");
        const QList<QWidget *> valuesNow = cellsOf("value");
        for (int at = 0; at < row.next.size(); ++at) {
            SCOPED_TRACE(at);
            EXPECT_EQ(labelsNow.at(at) == labels.at(at), row.labelsKept);
            // In the case that puts the agent on a board, row 2 holds a link, which is looked for
            // by its own identifier further down.
            if (!(row.onBoard && at == 2)) {
                // With another profile `remade` is { 0 }: row 0 must have a new address, and rows
                // 1 and 2 the old ones.
                EXPECT_EQ(valuesNow.at(at) == values.at(at), !row.remade.contains(at));
            }
            // Two null cells would pass as equal above, so the label must be shown to exist before
            // its text is read.
            ASSERT_NE(labelsNow.at(at), nullptr);
            EXPECT_EQ(static_cast<QLabel *>(labelsNow.at(at))->text(), row.next.at(at).label);
        }
        // Each fact has one label and one value, and the values read as the facts do.
        qsizetype labelCount = 0;
        for (const QLabel *label : facts.findChildren<QLabel *>())
            labelCount += label->objectName().startsWith(u"agent-fact-label-"_s) ? 1 : 0;
        EXPECT_EQ(labelCount, row.next.size());
        EXPECT_EQ(facts.findChildren<RuntimeTag *>().size(), 1);
        // Row 1 is the runtime in each case, so the single tag has to read as that fact does, such
        // as Codex 2 after the change of runtime.
        EXPECT_EQ(facts.findChildren<RuntimeTag *>().value(0)->label(), row.next.at(1).value);
        EXPECT_EQ(byIdentifier(facts, u"agent-show-on-board"_s) != nullptr, row.onBoard);
        if (!row.onBoard && row.next.size() > 2) {
            EXPECT_EQ(valuesNow.at(2)->accessibleName(), row.next.at(2).value);
        }
    }
}
