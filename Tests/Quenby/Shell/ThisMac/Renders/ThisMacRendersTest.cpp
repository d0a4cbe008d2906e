/*
 * Pins down how a command-line flag selects a picture of the computer page and what that picture
 * shows. The first tests resolve flags and arguments alone, with nothing drawn. The next ones
 * parse a lane request, build a scene from it, show it through LaunchRender and compare the model
 * with the widgets on view; a scene is finished at the end of its pass. The last test runs the
 * executable, which writes image files whose size and brightness are measured.
 */
#include "Shell/ThisMac/Renders/ThisMacRenders.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/LaunchRenderRequest.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"
#include "Shell/ThisMac/ThisMacDeviceRow.h"
#include "Shell/ThisMac/ThisMacDevicesTable.h"
#include "Shell/ThisMac/ThisMacPage.h"
#include "Shell/ThisMac/ThisMacReadyBoxes.h"

#include "Support/LaneRenderRuns.h"
#include "Support/TempDir.h"
#include "Support/WidgetProbe.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

// One flag's name can be the start of another's: "-folder" begins "-folder-confirm". If the
// shorter were tested first, "--render-shell-platform-folder-confirm-dark" would come out as
// Piece::folder. The same holds for "-credentials-local" and "-credentials-local-add".
TEST(ThisMacRendersTest, TheLongerFlagsAreTestedBeforeTheirOwnPrefixes)
{
    using Piece = ThisMacRenders::Piece;
    const struct
    {
        QString flag;
        // Empty when the flag belongs to no piece here, as with "--render-shell-platform-this",
        // which stops short of "-this-mac".
        std::optional<Piece> piece;
    } cases[] = {
        { u"--render-shell-platform-folder-confirm"_s, Piece::folderConfirm },
        { u"--render-shell-platform-folder-confirm-dark"_s, Piece::folderConfirm },
        { u"--render-shell-platform-folder"_s, Piece::folder },
        { u"--render-shell-platform-folder-light"_s, Piece::folder },
        { u"--render-shell-platform-credentials-local-add-light"_s, Piece::credentialsLocalAdd },
        { u"--render-shell-platform-credentials-local"_s, Piece::credentialsLocal },
        { u"--render-shell-platform-credentials-local-dark"_s, Piece::credentialsLocal },
        { u"--render-shell-platform-this-mac"_s, Piece::thisMac },
        { u"--render-shell-platform-this-mac-devices-commands-dark"_s, Piece::thisMac },
        // The shell's own flags begin the same way and are left to it.
        { u"--render-shell-platform-credentials"_s, std::nullopt },
        { u"--render-shell-platform-agents-dark"_s, std::nullopt },
        { u"--render-shell-platform"_s, std::nullopt },
        { u"--render-shell-platform-this"_s, std::nullopt },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.flag.toStdString());
        EXPECT_EQ(ThisMacRenders::pieceOf(each.flag), each.piece);
        // Three arguments are passed, program, flag and output path, so the flag alone decides.
        // claimsPiece has to agree with pieceOf: a flag is claimed exactly when it names a piece.
        EXPECT_EQ(ThisMacRenders::claimsPiece({ u"larkwell"_s, each.flag, u"x.png"_s }), each.piece.has_value());
    }
}

// The place of a word in the flag does not matter: "-commands-devices" and "-devices-commands"
// both give Fleet::devices. A flag with neither word, "-ready-dark" for instance, gives
// Fleet::general.
TEST(ThisMacRendersTest, DevicesWinOverCommandsAndTheBareFlagTakesTheGeneralSamples)
{
    using Fleet = ThisMacRenders::Fleet;
    const struct
    {
        QString flag;
        Fleet fleet;
    } cases[] = {
        { u"--render-shell-platform-this-mac-devices-commands-dark"_s, Fleet::devices },
        { u"--render-shell-platform-this-mac-commands-devices"_s, Fleet::devices },
        { u"--render-shell-platform-this-mac-commands-light"_s, Fleet::commands },
        { u"--render-shell-platform-this-mac"_s, Fleet::general },
        { u"--render-shell-platform-this-mac-ready-dark"_s, Fleet::general },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.flag.toStdString());
        EXPECT_EQ(ThisMacRenders::fleetOf(each.flag), each.fleet);
    }
}

TEST(ThisMacRendersTest, TwoOrFourArgumentsAreNotClaimedAndNothingIsWritten)
{
    const TempDir folder;
    const QString output = folder.filePath(u"x.png"_s);
    // Four rows have a known flag but the wrong number of arguments. The other two have the right
    // number and a foreign flag; "--render-launch-macs-dark" shows that the lane name must match
    // whole, since "mac" is only the start of "macs".
    for (const QStringList &arguments : {
             QStringList { u"larkwell"_s, u"--render-shell-platform-folder-confirm-dark"_s },
             QStringList { u"larkwell"_s, u"--render-shell-platform-folder-confirm-dark"_s, output, u"more"_s },
             QStringList { u"larkwell"_s, u"--render-shell-platform-agents-dark"_s, output },
             QStringList { u"larkwell"_s, u"--render-launch-mac-dark"_s },
             QStringList { u"larkwell"_s, u"--render-launch-mac-dark"_s, output, u"more"_s },
             QStringList { u"larkwell"_s, u"--render-launch-macs-dark"_s, output },
         }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_FALSE(ThisMacRenders::claimsPiece(arguments));
        // Calling render itself, and not just the check before it, proves that it turns the same
        // arguments down.
        EXPECT_FALSE(ThisMacRenders::render(arguments));
    }
    // Several rows carry a real path in this folder, so an empty folder shows that turning them
    // down came before any writing.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(ThisMacRendersTest, TheLaneShowsTheDisconnectQuestionOnlyForItsState)
{
    WorkspaceFont::registerUnbundled();
    const struct
    {
        QString flag;
        bool dialog;
    } cases[] = {
        { u"--render-launch-mac-disconnect-light"_s, true },
        { u"--render-launch-mac-dark"_s, false },
        { u"--render-launch-mac-ready-light"_s, false },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.flag.toStdString());
        // The lane name "mac" is passed apart from the flag, and the result is an optional, so it
        // is asserted before the scene dereferences it.
        const std::optional<LaunchRender::Request> request
            = LaunchRender::request({ u"larkwell"_s, each.flag, u"x.png"_s }, u"mac"_s);
        ASSERT_TRUE(request.has_value());
        ThisMacRenders::LaneScene scene = ThisMacRenders::laneScene(*request, each.flag);
        // The question is checked twice: here in the model, before anything is shown, and below as
        // a widget on view. A scene whose model and page disagree fails one of them.
        EXPECT_EQ(scene.thisMac->confirmingDisconnect(), each.dialog);
        LaunchRender::show(scene.shell->view(), LaunchRender::window(), std::chrono::milliseconds(100));
        QWidget *dialog = byIdentifier(scene.shell->view(), u"this-mac-disconnect-dialog"_s);
        EXPECT_EQ(shownIn(scene.shell->view(), dialog), each.dialog);
        // Holds in every row, so a missing dialog can't be explained by a page that was never
        // built.
        EXPECT_NE(byIdentifier(scene.shell->view(), u"shell-page-this-mac"_s), nullptr);
        scene.shell->finish();
    }
}

TEST(ThisMacRendersTest, TheLaneCountsOneSetOfAgentsAndNamesALinuxComputersProcessor)
{
    WorkspaceFont::registerUnbundled();
    for (const QString &flag : { u"--render-launch-mac-dark"_s, u"--render-launch-mac-ready-light"_s }) {
        SCOPED_TRACE(flag.toStdString());
        const std::optional<LaunchRender::Request> request
            = LaunchRender::request({ u"larkwell"_s, flag, u"x.png"_s }, u"mac"_s);
        ASSERT_TRUE(request.has_value());
        ThisMacRenders::LaneScene scene = ThisMacRenders::laneScene(*request, flag);
        LaunchRender::show(scene.shell->view(), LaunchRender::window(), std::chrono::milliseconds(100));
        auto *page = scene.shell->view().findChild<ThisMacPage *>();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->devicesTable(), nullptr);
        ASSERT_NE(page->readyBoxes(), nullptr);
        // Looked up by device id and not by position, so the order of the table may change without
        // touching this test.
        ThisMacDeviceRow *mine = page->devicesTable()->row(ThisMacSamples::thisDevice().id);
        ASSERT_NE(mine, nullptr);
        // The row, the agents box and the folders' users are the same three agents.
        EXPECT_EQ(mine->look().row.agents, u"3 agents"_s);
        EXPECT_EQ(page->readyBoxes()->ready().agents, u"3"_s);
        // Adds up list lengths, so an agent using two folders would count twice. A grant without
        // an agents list adds nothing. The sample grants must therefore name three users in total
        // to match the "3 agents" in the row.
        qsizetype users = 0;
        for (const FolderGrant &grant : scene.thisMac->grants())
            users += grant.agents ? grant.agents->size() : 0;
        EXPECT_EQ(users, 3);
        // This computer runs Linux on a processor a Linux computer has, never a Mac's.
        EXPECT_EQ(mine->look().row.system, QString(u"Linux · "_s + PlatformSamples::personProcessor));
        EXPECT_FALSE(mine->look().row.system.contains(u"Apple"_s));
        EXPECT_TRUE(page->readyBoxes()->ready().header.contains(u"Linux 6 · "_s + PlatformSamples::personProcessor))
            << page->readyBoxes()->ready().header.toStdString();
        scene.shell->finish();
    }
}

TEST(ThisMacRendersTest, TheExecutableDrawsThePiecesAndTheWindowsAndSaysWhyAWriteFailed)
{
    const LaneRenderRuns runs;
    const int ratio = 2;
    // Pictures are measured in device pixels: at ratio 2 a window of 1440 by 900 is 2880 by 1800.
    const QSize window(1440 * ratio, 900 * ratio);
    const struct
    {
        QString flag;
        QString output;
        // A zero size: the piece's own size, smaller than the window.
        QSize size;
    } cases[] = {
        { u"--render-shell-platform-folder-confirm-dark"_s, u"confirm.png"_s, QSize(440 * ratio, 0) },
        { u"--render-shell-platform-folder-light"_s, u"folder.png"_s, {} },
        { u"--render-shell-platform-credentials-local-add-light"_s, u"add.png"_s, {} },
        { u"--render-shell-platform-this-mac-devices-commands-dark"_s, u"fleet.png"_s, window },
        { u"--render-launch-mac-disconnect-light"_s, u"lane.png"_s, window },
        { u"--render-shell-platform-folder-confirm-light"_s, u"missing/x.png"_s, {} },
    };
    // Built in the order of the cases, so one index serves the case, the request and its result
    // below.
    std::vector<LaneRenderRuns::Run> asked;
    for (const auto &each : cases)
        asked.push_back({ each.flag, each.output });
    const std::vector<CommandLineRun> results = runs.render(asked);
    // Stops one short: the last request is the one meant to fail, and it is examined after the
    // loop.
    for (std::size_t i = 0; i + 1 < asked.size(); ++i) {
        SCOPED_TRACE(asked[i].flag.toStdString());
        EXPECT_EQ(results[i].exit, 0) << results[i].err.toStdString();
        const QImage picture = runs.picture(asked[i].output);
        ASSERT_FALSE(picture.isNull());
        // Width and height are checked apart, so a case can fix one of them. The confirmation must
        // be 440 * 2 = 880 pixels wide, while its height of 0 leaves the height open.
        if (cases[i].size.width() > 0) {
            EXPECT_EQ(picture.width(), cases[i].size.width());
        }
        if (cases[i].size.height() > 0) {
            EXPECT_EQ(picture.height(), cases[i].size.height());
        }
        // isEmpty is true when either side is zero or less. It covers 880 by 0 as well as a
        // default QSize, which is -1 by -1. Such a picture must have less than half the window's
        // area: 2880 * 1800 / 2 = 2,592,000 pixels.
        if (cases[i].size.isEmpty()) {
            EXPECT_LT(picture.width() * picture.height(), window.width() * window.height() / 2);
        }
    }
    // The confirmation's picture is dark, the accessory's light.
    EXPECT_LT(LaneRenderRuns::luminance(runs.picture(u"confirm.png"_s)), 80);
    EXPECT_GT(LaneRenderRuns::luminance(runs.picture(u"folder.png"_s)), 170);

    // This request writes to "missing/x.png". It must end with exit code 1 and a message on the
    // error stream, and leave no file behind.
    const CommandLineRun &missing = results.back();
    EXPECT_EQ(missing.exit, 1);
    EXPECT_TRUE(missing.err.contains(u"This Mac render failed: "_s)) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(runs.world.folder(u"work/missing/x.png"_s)));
    // Read after all the runs, so it covers the pictures that succeeded as well as the one that
    // failed.
    EXPECT_EQ(runs.world.requests(), QStringList());
}

} // namespace
} // namespace quenby::test
