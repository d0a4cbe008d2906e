#include "Renders/LaneRenders.h"

#include "AppMode.h"
#include "Renders/RenderLane.h"
#include "Shell/Agents/Renders/AgentsRenders.h"
#include "Shell/Board/Renders/BoardRenders.h"
#include "Shell/Board/Renders/BoardsSidebarRenders.h"
#include "Shell/Teams/Renders/TeamsRenders.h"
#include "Shell/ThisMac/Renders/ThisMacRenders.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(LaneRendersTest, EveryLaneTheStartCanNameDrawsAndNoOtherName)
{
    ASSERT_FALSE(RenderLane::inOrder().isEmpty());
    QStringList names;
    for (const RenderLane &lane : RenderLane::inOrder()) {
        SCOPED_TRACE(lane.name.toStdString());
        EXPECT_TRUE(LaneRenders::draws(lane.name));
        EXPECT_FALSE(names.contains(lane.name));
        names.append(lane.name);
        // A lane claims the plain request of its own word; the boards group shares the board's
        // word and takes only some of its states.
        const QString flag = lane.name == u"boards-sidebar"_s ? u"--render-launch-board-sidebar-menu-dark"_s
                                                               : u"--render-launch-"_s + lane.name + u"-dark"_s;
        EXPECT_TRUE(lane.claims({ u"larkwell"_s, flag, u"x.png"_s }));
    }
    for (const QString &name : { u""_s, u"kitchen"_s, u"Kit"_s }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(LaneRenders::draws(name));
        // Asked to draw under a name no lane has, nothing is drawn.
        EXPECT_FALSE(LaneRenders::render(name, { u"larkwell"_s, u"--render-launch-kit-dark"_s, u"x.png"_s }));
    }
}

TEST(LaneRendersTest, ALaneDeclinesArgumentsThatAreNotItsRequest)
{
    // Declined before anything is drawn or written.
    for (const QStringList &arguments : { QStringList { u"larkwell"_s, u"--render-launch-kitchen-dark"_s, u"x.png"_s },
             QStringList { u"larkwell"_s, u"--render-launch-kit-dark"_s } }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_FALSE(LaneRenders::render(u"kit"_s, arguments));
    }
}

// What the render script draws comes from the lanes' own tables: every card state, every This
// Computer piece, no state a lane would draw as its placeholder, each scene in both looks under a
// name of its own, and each a run the start hands to a render.
TEST(LaneRendersTest, TheSceneListNamesEverySceneOfTheLanesOnceInBothLooks)
{
    const QList<LaneRenders::Scene> scenes = LaneRenders::scenes();
    QStringList files;
    QStringList flags;
    for (const LaneRenders::Scene &scene : scenes) {
        SCOPED_TRACE(scene.file.toStdString());
        EXPECT_FALSE(files.contains(scene.file));
        // Pictures, the installer's TIFF, or a folder the render fills.
        EXPECT_TRUE(scene.file.endsWith(u".png"_s) || scene.file.endsWith(u".tiff"_s) || scene.file.endsWith(u'/'));
        files.append(scene.file);
        ASSERT_FALSE(scene.arguments.isEmpty());
        flags.append(scene.arguments.first());
        const AppMode mode
            = AppMode::decide(QStringList { u"larkwell"_s } + scene.arguments + QStringList { u"x.png"_s });
        EXPECT_NE(mode.kind, AppModeKind::Application);
        EXPECT_NE(mode.kind, AppModeKind::UsageError);
    }
    for (const QString &card : BoardRenders::cardStates()) {
        SCOPED_TRACE(card.toStdString());
        EXPECT_TRUE(flags.contains(u"--render-launch-board-card-"_s + card + u"-light"_s));
        EXPECT_TRUE(files.contains(u"board-card-"_s + card + u"-dark.png"_s));
    }
    for (const ThisMacRenders::PieceFlag &piece : ThisMacRenders::pieceFlags) {
        SCOPED_TRACE(piece.prefix.toString().toStdString());
        EXPECT_TRUE(flags.contains(piece.prefix + u"-light"_s));
        EXPECT_TRUE(flags.contains(piece.prefix + u"-dark"_s));
    }
    for (const QString &state : AgentsRenders::states()) {
        const QString name = state.isEmpty() ? u"agents"_s : u"agents-"_s + state;
        EXPECT_TRUE(files.contains(name + u"-light.png"_s)) << name.toStdString();
    }
    // The renders outside the lanes are drawn too: the first-run sheet's steps in both looks,
    // every settings pane, the chat's Latest pill and the installer's background.
    for (const QString &step : { u"welcome"_s, u"around"_s, u"dictation"_s, u"finish"_s }) {
        EXPECT_TRUE(flags.contains(u"--render-tour-"_s + step)) << step.toStdString();
        EXPECT_TRUE(flags.contains(u"--render-tour-"_s + step + u"-light"_s)) << step.toStdString();
    }
    for (const QString &tab : { u"general"_s, u"terminal"_s, u"shortcut"_s, u"dictation"_s, u"privacy"_s, u"updates"_s })
        EXPECT_TRUE(flags.contains(u"--render-settings-pane-"_s + tab + u"-light"_s)) << tab.toStdString();
    EXPECT_TRUE(files.contains(u"settings-pane-general-520-dark.png"_s));
    EXPECT_TRUE(flags.contains(u"--render-chat-latest"_s));
    EXPECT_TRUE(files.contains(u"dmg-background.tiff"_s));
    // The board lane has no plain "sidebar" state: it would draw its placeholder.
    EXPECT_FALSE(flags.contains(u"--render-launch-board-sidebar-light"_s));
    EXPECT_TRUE(flags.contains(u"--render-launch-board-sidebar-menu-light"_s));
    for (const QString &file : files) {
        const QString name = file.chopped(file.endsWith(u"-dark.png"_s) ? 9 : 10);
        if (!name.startsWith(u"board-"_s))
            continue;
        const QString state = name.mid(6);
        if (TeamsRenders::drawsBoard(state) || BoardsSidebarRenders::draws(state))
            continue;
        const BoardRenders::Scene scene = BoardRenders::route(state).scene;
        EXPECT_NE(scene, BoardRenders::Scene::unknown) << state.toStdString();
        EXPECT_NE(scene, BoardRenders::Scene::unknownCard) << state.toStdString();
    }

    // The pairs drawn alike name scenes of the list, and the lines say both.
    const QString lines = LaneRenders::sceneLines();
    for (const LaneRenders::Alike &pair : LaneRenders::alikeScenes()) {
        SCOPED_TRACE(pair.first.toStdString());
        EXPECT_TRUE(files.contains(pair.first));
        EXPECT_TRUE(files.contains(pair.second)) << pair.second.toStdString();
        EXPECT_TRUE(lines.contains(u"\nalike\t"_s + pair.first + u'\t' + pair.second + u'\n'));
    }
    EXPECT_TRUE(lines.startsWith(scenes.first().file + u'\t' + scenes.first().arguments.join(u'\t') + u'\n'));
}
