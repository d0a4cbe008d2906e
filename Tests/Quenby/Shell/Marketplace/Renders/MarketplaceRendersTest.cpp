/*
 * Draws the marketplace scenes and checks the names and arguments that lead to them. Scene names
 * come from the states list, go into the drawing helper with a size, and come back as the keys of
 * the finished pictures. One picture is compared with a stored image; the other tests cover
 * refused names, declined argument lists and the sample skill text.
 */
#include "Shell/Marketplace/Renders/MarketplaceRenders.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"

#include "Support/LaneSceneRuns.h"
#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

TEST(MarketplaceRendersTest, TheExecutableDrawsEveryMarketplaceSceneWithoutReachingTheNetwork)
{
    WorkspaceFont::registerUnbundled();
    std::vector<LaneState> scenes;
    for (const QStringView state : MarketplaceRenders::states) {
        // The markdown scene is tall enough to hold the whole skill text.
        const QSize pixels = state == u"skills-detail-markdown" ? QSize(2880, 4000) : laneWindowPixels;
        scenes.push_back({ state.toString(), pixels });
    }
    const QMap<QString, QImage> pictures = drawLaneScenes(MarketplaceRenders::lane.toString(), scenes);

    // The one golden of the lane: the Connections storefront, the table's first (light) row.
    ASSERT_TRUE(pictures.contains(u"connections-explore"_s));
    // QMap::value gives a null image for a missing key, hence the assertion before it. Small drift
    // in the drawing is accepted: a difference below 0.02 passes, 0.02 itself fails.
    EXPECT_LT(
        RenderSheet::goldenDifference(laneQuarter(pictures.value(u"connections-explore"_s)),
            RenderSheet::goldenPath(u"Quenby/Shell/Marketplace/Goldens"_s, u"marketplace-connections-explore.png"_s)),
        0.02);
}

TEST(MarketplaceRendersTest, AnUnknownSceneEndsWithOneLineAndOtherArgumentsAreDeclined)
{
    // The refusal names what is left once the prefix and the light or dark ending are cut:
    // "--render-launch-marketplace-skills-x-light" gives "marketplace-skills-x". Names are
    // case-sensitive, so "Skills-library" is refused.
    checkRefusedScenes({
        // The lane alone: the name is the lane's.
        { u"--render-launch-marketplace-dark"_s, u"No marketplace render named marketplace"_s },
        { u"--render-launch-marketplace-skills-x-light"_s, u"No marketplace render named marketplace-skills-x"_s },
        { u"--render-launch-marketplace-Skills-library-dark"_s,
            u"No marketplace render named marketplace-Skills-library"_s },
    });
    EXPECT_EQ(MarketplaceRenders::unknownSceneLine(u"marketplace"_s), u"No marketplace render named marketplace"_s);

    // Declined before anything is installed.
    MarketplaceSources::reset();
    // In order: nothing after the scene argument, one argument too many, a lane name with an extra
    // "s", and a scene without its light or dark ending. The slots were emptied just before, so a
    // value found in them would have come from the declined call.
    for (const QStringList &arguments : {
             QStringList { u"larkwell"_s, u"--render-launch-marketplace-skills-library-dark"_s },
             QStringList { u"larkwell"_s, u"--render-launch-marketplace-skills-library-dark"_s, u"x.png"_s, u"y"_s },
             QStringList { u"larkwell"_s, u"--render-launch-marketplaces-skills-library-dark"_s, u"x.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-marketplace-skills-library"_s, u"x.png"_s },
         }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_FALSE(MarketplaceRenders::render(arguments));
        EXPECT_FALSE(MarketplaceSources::connections().has_value());
        EXPECT_FALSE(MarketplaceSources::skills().has_value());
    }
}

TEST(MarketplaceRendersTest, TheMarkdownSceneShowsHeadingsListsATableAndFencedCode)
{
    const QString &text = MarketplaceRenders::markdown();
    for (const QString &part : { u"name: frontend-design"_s,
             u"description: Review UI code for Web Interface Guidelines compliance."_s, u"# Web Interface Guidelines"_s,
             u"## How It Works"_s, u"**Single server:**"_s, u"```bash"_s, u"## Rule Categories by Priority"_s,
             u"| Priority | Category | Impact | Prefix |"_s, u"Eliminating Waterfalls"_s, u"Bundle Size Optimization"_s,
             u"Server-Side Performance"_s, u"## Usage"_s, u"- Then report what you found."_s }) {
        SCOPED_TRACE(part.toStdString());
        EXPECT_TRUE(text.contains(part));
    }
    EXPECT_TRUE(text.startsWith(u"---\n"_s));
    // Four fence marks are two code blocks, each opened and closed. A block left open would make
    // the count odd.
    EXPECT_EQ(text.count(u"```"_s), 4);
}

} // namespace quenby::test
