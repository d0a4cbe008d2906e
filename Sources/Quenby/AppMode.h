#pragma once

#include "Account/Renders/AccountMenuSample.h"
#include "LaunchSwitches.h"

#include <QString>
#include <QStringList>

namespace quenby {

// What the process becomes, decided from the argument vector alone before any application
// object exists.
enum class AppModeKind {
    CloudCapability, // print "cloud-1"
    CommandsCapability, // print "larkwell-2"
    CommandLine, // the larkwell tool: `toolArguments` in `folder` (empty: the current folder)
    Help, // print the usage text
    SignInCallback, // hand `callback` to the running copy and exit
    RenderAccountMenu, // render the account menu in `sample` to the PNG file `output`
    ImportProvider, // import runtime `runtime`'s own setup into its home, the report to `output`
    CheckPermissions, // the permission report, to `output` or standard output when empty
    CheckLoginItem, // register and unregister the application's login item, report to `output`
    RefreshLoginItem, // move an enabled login item to this copy, report to `output`
    CheckCaptureStart, // time the default microphone's start, report to `output`
    CheckBoard, // the board's self-check in the off-screen window, report to `output`
    CheckShell, // the window shell's widths, typing and settings check, report to `output`
    CheckProfileTyping, // typing into the profile and team editors, report to `output`
    CheckMarketCache, // the marketplace store as its pages use it, report to `output`
    CheckMarketTyping, // typing into the marketplace searches under slow answers, report to `output`
    CheckDictationAvailability, // the dictation shortcut's binding rules, report to `output`
    CheckInputStartup, // the capture's start to its first audio, three trials, report to `output`
    CheckCaptureLatency, // the sound server's start to its first audio, report to `output`
    CheckInteraction, // paste and shortcuts against the fixture window, report to `output`
    InteractionFixture, // the fixture window, talking through the exchange folder `output`
    CheckCloudDictation, // `audio` into the dictation service at `address`, report to `output`
    GenerateIcons, // the application icon set into the folder `output`
    RenderSettingsPane, // the settings named by `flag` at `width` points, to the PNG file `output`
    RenderShell, // the whole window over sample data as `flag` names it, to the PNG file `output`
    RenderPreview, // the fixed preview `flag` names (one of previewFlags()), to the PNG file `output`
    RenderTour, // the first-run sheet `flag` names (after "--render-tour-"), to the PNG or GIF file `output`
    ExportBranding, // the brand assets into the folder `output`
    RenderDMGBackground, // the disk-image picture to the TIFF file `output`
    CheckBoardPan, // time a pan of the sample board, report to `output`
    CheckBoardBack, // the sample board kept as left across an agent's page, report to `output`
    CheckBoardHits, // clicks, drags and Esc on the sample board reach their targets, report to `output`
    RenderChatLatest, // the Latest pill's four pictures into the folder `output`
    CheckChatScroll, // the chat's scrolling, sending and padding-click check, report to `output`
    CheckChatSmooth, // the chat's frame times on the agent page, report to `output`
    CheckChatListen, // the reply box's own dictation on the page and on a card, report to `output`
    CheckChatTyping, // a burst of keys into the reply box lands whole, report to `output`
    LaneRender, // a design render that the lane named `lane` claimed (RenderLane), from the whole vector
    RenderList, // print every scene the renders draw, a line each: the PNG file's name and the arguments
    SampleBoard, // the window over the sample boards, to try by hand, from the whole vector
    UsageError, // print `problem` and the usage text, exit 2
    Application, // the desktop application
};

struct AppMode
{
    AppModeKind kind = AppModeKind::Application;
    QString callback;
    AccountMenuSample sample = AccountMenuSample::signedOut;
    QString output;
    QString runtime;
    QString problem;
    // The flag itself, for modes whose flag carries words ("--render-settings-pane-updates-").
    QString flag;
    QString width;
    LaunchSwitches launch;
    // The command-line tool's words, the verb first, and the folder it was started in.
    QStringList toolArguments;
    QString folder;
    QString lane;
    // The cloud dictation check's sound file and service address.
    QString audio;
    QString address;

    // `arguments` is the vector as the process received it, the program path first.
    [[nodiscard]] static AppMode decide(const QStringList &arguments);
    // The flags of the fixed previews of the settings window and the dictation overlay, each
    // taking one PNG file.
    [[nodiscard]] static const QStringList &previewFlags();
    // A flag decide() answers: exactly, or as the start of a longer flag. Render lanes'
    // requests come on top (RenderLane::inOrder()).
    struct AcceptedFlag
    {
        QString flag;
        bool prefix = false;
    };
    // Every flag decide() answers outside the render lanes, from the tables it decides from.
    [[nodiscard]] static QList<AcceptedFlag> acceptedFlags();
    // The usage text "--help" prints, made from the same tables and the render lanes, so a
    // flag decide() answers cannot be missing from it.
    [[nodiscard]] static QString usage();
    // The vector main() was given, as the strings decide() reads.
    [[nodiscard]] static QStringList argumentsOf(int argc, char **argv);
};

} // namespace quenby
