/*
 * Checks TeamMiniGraph in two ways: the static geometry functions get exact numbers, and real
 * widgets are rendered and probed for a coloured pixel. The geometry test feeds the output of
 * places() into cards(), so a card is checked against the centre it came from. The rendering test
 * builds its widgets from a generated sample team and needs the sheet rendered before it looks up
 * the first graph and grabs it alone.
 */
#include "Shell/Teams/TeamMiniGraph.h"

#include "Board/LinePermission.h"

#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

void expectMiniPlace(const QHash<QString, QPointF> &places, const QString &id, QPointF expected)
{
    // Names the id in any failure, since one test calls this for several ids. The assertion below
    // leaves only this helper, so the caller goes on to its next check.
    SCOPED_TRACE(id.toStdString());
    ASSERT_TRUE(places.contains(id));
    EXPECT_NEAR(places.value(id).x(), expected.x(), 1e-9);
    EXPECT_NEAR(places.value(id).y(), expected.y(), 1e-9);
}

// Valid for 1 to 5 members: first() needs a non-empty list and names.at() has five entries.
TeamMiniGraph::Props miniSampleTeam(int members)
{
    const QStringList names { u"Planner"_s, u"Builder"_s, u"Reviewer"_s, u"Tester"_s, u"Writer with a long name"_s };
    TeamMiniGraph::Props props;
    for (int i = 0; i < members; ++i) {
        const QString id = u"node-%1"_s.arg(i);
        props.nodes.append(id);
        props.names.insert(id, names.at(i));
    }
    props.lead = props.nodes.first();
    const QSet<LinePermission> both { LinePermission::delegateTask, LinePermission::sendMessage };
    const QSet<LinePermission> messages { LinePermission::sendMessage };
    for (int i = 1; i < members; ++i)
        props.edges.append({ props.nodes.first(), props.nodes.at(i), both, {} });
    // From three members on, node-2 answers the lead, giving that pair lines in both directions,
    // and node-1 to node-2 adds a line that bypasses the lead.
    if (members > 2) {
        props.edges.append({ props.nodes.at(2), props.nodes.first(), messages, {} });
        props.edges.append({ props.nodes.at(1), props.nodes.at(2), messages, {} });
    }
    return props;
}

} // namespace

TEST(TeamMiniGraphTest, MembersSitOnACircleOfRadius59InTheSheet)
{
    const QSizeF sheet(300, 150);
    EXPECT_DOUBLE_EQ(TeamMiniGraph::radius(sheet), 59);
    // Here width is the limit: 100 minus half a 92-wide card minus a margin of 6 gives 48. In the
    // sheet above, height is: 75 - 10 - 6 = 59.
    EXPECT_DOUBLE_EQ(TeamMiniGraph::radius(QSizeF(200, 300)), 48);

    expectMiniPlace(TeamMiniGraph::places({ u"a"_s }, sheet), u"a"_s, { 150, 75 });
    const QHash<QString, QPointF> two = TeamMiniGraph::places({ u"a"_s, u"b"_s }, sheet);
    expectMiniPlace(two, u"a"_s, { 150, 16 });
    expectMiniPlace(two, u"b"_s, { 150, 134 });
    const QHash<QString, QPointF> four = TeamMiniGraph::places({ u"a"_s, u"b"_s, u"c"_s, u"d"_s }, sheet);
    expectMiniPlace(four, u"a"_s, { 150, 16 });
    expectMiniPlace(four, u"b"_s, { 209, 75 });
    expectMiniPlace(four, u"c"_s, { 150, 134 });
    expectMiniPlace(four, u"d"_s, { 91, 75 });
    // A repeated id keeps the place of its first entry.
    const QHash<QString, QPointF> repeated = TeamMiniGraph::places({ u"a"_s, u"b"_s, u"a"_s, u"d"_s }, sheet);
    expectMiniPlace(repeated, u"a"_s, { 150, 16 });
    EXPECT_EQ(repeated.size(), 3);

    const QHash<QString, CanvasRect> cards = TeamMiniGraph::cards(two);
    // Cards are centred on their place: 150 - 46 = 104 and 16 - 10 = 6.
    EXPECT_EQ(cards.value(u"a"_s), (CanvasRect { 104, 6, 92, 20 }));
}

TEST(TeamMiniGraphTest, RendersLightAndDarkWithTheLeadRingedInCoral)
{
    RenderSheet sheet(u"team-mini-graph"_s, 2);
    for (const int members : { 1, 2, 3, 5 }) {
        auto *graph = new TeamMiniGraph(miniSampleTeam(members));
        graph->setFixedSize(300, 150);
        sheet.add(u"%1 members"_s.arg(members), graph);
    }
    // Narrower than the sheet: the circle shrinks to fit the cards beside it.
    auto *narrow = new TeamMiniGraph(miniSampleTeam(4));
    // Half the width gives 110 - 46 - 6 = 58, just under the 59 that the height allows.
    narrow->setFixedSize(220, 150);
    sheet.add(u"4 members, 220 wide"_s, narrow);
    const QImage light = sheet.renderAll();
    ASSERT_FALSE(light.isNull());

    // The first graph's lead pill sits at the centre of the first cell; its border is coral.
    QWidget *first = sheet.page().findChildren<TeamMiniGraph *>().first();
    const ScopedAppearance pinned(Appearance::light);
    const QImage alone = first->grab().toImage();
    const QColor coral = WorkspaceTheme::coral();
    bool ringed = false;
    for (int x = 90; x < 150 && !ringed; ++x) {
        // A 20-high card centred on y 75 starts at 65, so row 66 runs along its top border. The
        // scan starts left of the card's edge at 104, and the tolerance of 40 per channel allows
        // for blended border pixels.
        const QColor seen = alone.pixelColor(x, 75 - 9);
        ringed = std::abs(seen.red() - coral.red()) < 40 && std::abs(seen.green() - coral.green()) < 40
            && std::abs(seen.blue() - coral.blue()) < 40;
    }
    EXPECT_TRUE(ringed);
    // Clicks pass through.
    EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
}
