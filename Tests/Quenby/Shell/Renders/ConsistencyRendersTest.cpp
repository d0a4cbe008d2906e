/*
 * Checks both answers the consistency lane gives to a render request: known scenes come back as
 * pictures of the expected size, and requests that do not fit are turned away. The first test
 * passes a table of scene names and sizes to drawLaneScenes and gets the pictures back keyed by
 * scene name. The second keeps apart a wrong scene, which is refused with a line naming it, and
 * wrong arguments, for which render simply returns false.
 */
#include "Shell/Renders/ConsistencyRenders.h"

#include "Design/WorkspaceFont.h"

#include "Support/LaneSceneRuns.h"
#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

TEST(ConsistencyRendersTest, TheExecutableDrawsEverySceneAtItsSize)
{
    WorkspaceFont::registerUnbundled();
    // The kit scenes keep their fixed sizes; the pages take the window.
    const std::vector<LaneState> scenes {
        { u"row-actions"_s, laneWindowPixels },
        { u"row-menu-credential"_s, laneWindowPixels },
        { u"row-menu-team"_s, laneWindowPixels },
        { u"add-buttons"_s, QSize(1800, 840) },
        { u"delete"_s, QSize(2080, 1040) },
        { u"fields"_s, QSize(1800, 1960) },
        { u"empty-states"_s, QSize(2800, 1040) },
        { u"profile-advanced"_s, QSize(1800, 1240) },
    };
    // A state added to the lane without a row in this table stops the test here, before anything
    // is drawn.
    ASSERT_EQ(scenes.size(), ConsistencyRenders::states.size());
    const QMap<QString, QImage> pictures = drawLaneScenes(ConsistencyRenders::lane.toString(), scenes);

    // The one golden of the lane: the form fields, light.
    ASSERT_TRUE(pictures.contains(u"fields"_s));
    // QMap::value() returns a null image for a missing key, so the check above has to stop the
    // test before this comparison.
    EXPECT_LT(RenderSheet::goldenDifference(laneQuarter(pictures.value(u"fields"_s)),
                  RenderSheet::goldenPath(u"Quenby/Shell/Goldens"_s, u"consistency-fields.png"_s)),
        0.02);
    // The two credentials scenes differ by their row menu.
    EXPECT_NE(pictures.value(u"row-actions"_s), pictures.value(u"row-menu-credential"_s));
}

TEST(ConsistencyRendersTest, AnUnknownSceneEndsWithOneLineAndOtherArgumentsAreDeclined)
{
    // The line names the scene without its look: consistency-fields-x-light is reported as
    // consistency-fields-x. Case counts, so Delete is unknown although delete is a scene.
    checkRefusedScenes({
        { u"--render-launch-consistency-dark"_s, u"No consistency render named consistency"_s },
        { u"--render-launch-consistency-fields-x-light"_s, u"No consistency render named consistency-fields-x"_s },
        { u"--render-launch-consistency-Delete-dark"_s, u"No consistency render named consistency-Delete"_s },
    });
    // One argument too few, one too many, and a lane spelled differently.
    for (const QStringList &arguments : { QStringList { u"larkwell"_s, u"--render-launch-consistency-delete-dark"_s },
             QStringList { u"larkwell"_s, u"--render-launch-consistency-delete-dark"_s, u"x.png"_s, u"y"_s },
             QStringList { u"larkwell"_s, u"--render-launch-consistent-delete-dark"_s, u"x.png"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_FALSE(ConsistencyRenders::render(arguments));
    }
}

} // namespace quenby::test
