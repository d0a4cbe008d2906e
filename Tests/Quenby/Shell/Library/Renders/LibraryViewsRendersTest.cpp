/*
 * Follows a library render from its name to its picture. scene() turns a state such as teams-item
 * into a page and a view, handedOn() rewrites the command line for pages that another lane draws,
 * and render() tells by its result whether it took the arguments. The drawing test then runs whole
 * scenes by state name and holds one of them against a stored picture, and the last test covers
 * names and argument lists that are turned down.
 */
#include "Shell/Library/Renders/LibraryViewsRenders.h"

#include "Design/WorkspaceFont.h"

#include "Support/LaneSceneRuns.h"
#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

using ViewsScene = LibraryViewsRenders::Scene;

TEST(LibraryViewsRendersTest, AStateIsAPageAndAViewSplitAtItsFirstHyphen)
{
    const struct
    {
        QString state;
        // No value means that the state is refused, either because it does not split into two
        // pieces or because the pair is unknown.
        std::optional<ViewsScene> scene;
    } cases[] = {
        { u"profiles-cards"_s, ViewsScene { u"profiles"_s, u"cards"_s } },
        { u"teams-item"_s, ViewsScene { u"teams"_s, u"item"_s } },
        { u"connections-empty"_s, ViewsScene { u"connections"_s, u"empty"_s } },
        { u"skills-explore"_s, ViewsScene { u"skills"_s, u"explore"_s } },
        // A page alone, or with nothing after its hyphen, is one piece.
        { u"profiles"_s, std::nullopt },
        { u"profiles-"_s, std::nullopt },
        { u"-profiles"_s, std::nullopt },
        { QString(), std::nullopt },
        // Only the first hyphen splits: the rest stays in the view, which is then unknown.
        { u"teams-item-x"_s, std::nullopt },
        { u"profiles--cards"_s, std::nullopt },
        { u"Profiles-cards"_s, std::nullopt },
        { u"boards-cards"_s, std::nullopt },
        { u"skills-grid"_s, std::nullopt },
    };
    // In profiles--cards the first hyphen leaves the view -cards, which no page has.
    // Profiles-cards fails on its capital letter, boards-cards on the page and skills-grid on the
    // view.
    for (const auto &each : cases) {
        SCOPED_TRACE(each.state.toStdString());
        EXPECT_EQ(LibraryViewsRenders::scene(each.state), each.scene);
    }
}

TEST(LibraryViewsRendersTest, TheOtherPagesAreHandedToTheirLaneWithTheProgramAndPathKept)
{
    // The flag names a scene x that no case uses and always says dark, though about half the cases
    // are light. A correct result can therefore come only from the scene and the dark argument,
    // not from reading this flag again.
    const QStringList given { u"/opt/larkwell"_s, u"--render-launch-library-x-dark"_s, u"shots/out.png"_s };
    const struct
    {
        ViewsScene scene;
        bool dark;
        // The whole flag is written out for each case, because the names do not follow one
        // pattern: the item view becomes page-running for teams, detail for skills and
        // detail-signed-in for connections.
        QString flag;
    } cases[] = {
        { { u"teams"_s, u"cards"_s }, true, u"--render-launch-teams-mine-cards-dark"_s },
        { { u"teams"_s, u"list"_s }, false, u"--render-launch-teams-mine-list-light"_s },
        { { u"teams"_s, u"explore"_s }, true, u"--render-launch-teams-explore-dark"_s },
        { { u"teams"_s, u"item"_s }, false, u"--render-launch-teams-page-running-light"_s },
        { { u"teams"_s, u"empty"_s }, true, u"--render-launch-teams-empty-dark"_s },
        // Cards and list hand on one scene; the layout override alone tells them apart.
        { { u"skills"_s, u"cards"_s }, true, u"--render-launch-marketplace-skills-library-dark"_s },
        { { u"skills"_s, u"list"_s }, true, u"--render-launch-marketplace-skills-library-dark"_s },
        { { u"skills"_s, u"explore"_s }, false, u"--render-launch-marketplace-skills-explore-light"_s },
        { { u"skills"_s, u"item"_s }, false, u"--render-launch-marketplace-skills-detail-light"_s },
        { { u"skills"_s, u"empty"_s }, true, u"--render-launch-marketplace-skills-empty-dark"_s },
        { { u"connections"_s, u"cards"_s }, false, u"--render-launch-marketplace-connections-library-light"_s },
        { { u"connections"_s, u"item"_s }, true, u"--render-launch-marketplace-connections-detail-signed-in-dark"_s },
        { { u"connections"_s, u"empty"_s }, false, u"--render-launch-marketplace-connections-empty-light"_s },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(QString(each.scene.page + u"-"_s + each.scene.view).toStdString());
        const std::optional<QStringList> rebuilt = LibraryViewsRenders::handedOn(given, each.scene, each.dark);
        // Only the middle argument is replaced. The program and the relative output path must pass
        // through unchanged, and the list must stay three long.
        EXPECT_EQ(rebuilt, std::optional<QStringList>(QStringList { given[0], each.flag, given[2] }));
    }
    // The profiles scenes are drawn here.
    EXPECT_EQ(LibraryViewsRenders::handedOn(given, { u"profiles"_s, u"item"_s }, false), std::nullopt);
}

TEST(LibraryViewsRendersTest, TheExecutableDrawsTheProfilesScenesAndTheHandedOnOnes)
{
    WorkspaceFont::registerUnbundled();
    std::vector<LaneState> scenes;
    // Loops over the list of views itself, so a view added there is drawn here without a change to
    // this test.
    for (const QStringView view : LibraryViewsRenders::views)
        scenes.push_back({ u"profiles-"_s + view, laneWindowPixels });
    // One handed-on scene of each other page.
    for (const QString &state : { u"teams-item"_s, u"skills-cards"_s, u"connections-list"_s })
        scenes.push_back({ state, laneWindowPixels });
    // All scenes go through one call, and the pictures come back under their state names. A name
    // that is absent would read as a null image, which is why the cards picture is checked with
    // contains() before it is used.
    const QMap<QString, QImage> pictures = drawLaneScenes(LibraryViewsRenders::lane.toString(), scenes);

    // The one golden of the lane: the Profiles page as cards, light.
    ASSERT_TRUE(pictures.contains(u"profiles-cards"_s));
    // The picture is passed through laneQuarter before the comparison, so the stored one has to be
    // in that form too. The difference must stay strictly below 0.02, which leaves room for small
    // drawing differences.
    EXPECT_LT(RenderSheet::goldenDifference(laneQuarter(pictures.value(u"profiles-cards"_s)),
                  RenderSheet::goldenPath(u"Quenby/Shell/Library/Goldens"_s, u"library-profiles-cards.png"_s)),
        0.02);
    // The explore and item views are other pages than the listing.
    EXPECT_NE(pictures.value(u"profiles-cards"_s), pictures.value(u"profiles-explore"_s));
}

TEST(LibraryViewsRendersTest, AnUnknownSceneEndsWithOneLineAndNoFile)
{
    // The name in each message is the flag without --render-launch- and without its -dark or
    // -light ending. For library-profiles--dark that leaves library-profiles- with its hyphen,
    // while library-dark leaves just library.
    checkRefusedScenes({
        { u"--render-launch-library-dark"_s, u"No library render named library"_s },
        { u"--render-launch-library-profiles-light"_s, u"No library render named library-profiles"_s },
        { u"--render-launch-library-profiles--dark"_s, u"No library render named library-profiles-"_s },
        { u"--render-launch-library-teams-item-x-light"_s, u"No library render named library-teams-item-x"_s },
    });
    // render() returns false for each of these. The first names a valid scene but has no output
    // path. The second shows that library must be followed by a hyphen, not merely begin the word.
    // The third is the very flag that handedOn() builds for teams-empty in dark, so a scene that
    // has been handed on is not taken up here again.
    for (const QStringList &arguments :
        { QStringList { u"larkwell"_s, u"--render-launch-library-profiles-cards-dark"_s },
            QStringList { u"larkwell"_s, u"--render-launch-libraryx-profiles-cards-dark"_s, u"x.png"_s },
            QStringList { u"larkwell"_s, u"--render-launch-teams-empty-dark"_s, u"x.png"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_FALSE(LibraryViewsRenders::render(arguments));
    }
}

} // namespace quenby::test
