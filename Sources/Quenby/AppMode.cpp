#include "AppMode.h"

#include "Account/LarkwellAccount.h"
#include "Renders/RenderLane.h"
#include "Shell/Renders/ShellRender.h"

#include <algorithm>
#include <iterator>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// One check or job the start runs for exactly the flag and one file. A prefix row hands the
// rest of the flag on (what to draw); the others hand on the file alone.
struct AppModeTableRow
{
    QStringView flag;
    bool prefix = false;
    AppModeKind kind = AppModeKind::Application;
};

constexpr QStringView appModeTourPrefix = u"--render-tour-";

// The dictation self-checks, each with its one report file (the fixture: its exchange
// folder), tested before the login-item refresh.
constexpr AppModeTableRow appModeDictationChecks[] = {
    { u"--check-dictation-availability", false, AppModeKind::CheckDictationAvailability },
    { u"--check-input-startup", false, AppModeKind::CheckInputStartup },
    { u"--check-capture-latency", false, AppModeKind::CheckCaptureLatency },
    { u"--check-interaction", false, AppModeKind::CheckInteraction },
    { u"--interaction-fixture", false, AppModeKind::InteractionFixture },
};

// Tested after the permission report, in this order.
constexpr AppModeTableRow appModeChecksAfterPermissions[] = {
    { u"--check-login-item", false, AppModeKind::CheckLoginItem },
    { u"--check-capture-start", false, AppModeKind::CheckCaptureStart },
    { u"--generate-icons", false, AppModeKind::GenerateIcons },
    { appModeTourPrefix, true, AppModeKind::RenderTour },
    { u"--check-shell", false, AppModeKind::CheckShell },
};

// Tested after every render lane has declined the run: the interface checks of the chat, the
// market, the profiles and the board, and the chat's Latest pill render, in this order.
constexpr AppModeTableRow appModeChecksAfterLanes[] = {
    { u"--render-chat-latest", false, AppModeKind::RenderChatLatest },
    { u"--check-chat-scroll", false, AppModeKind::CheckChatScroll },
    { u"--check-chat-smooth", false, AppModeKind::CheckChatSmooth },
    { u"--check-chat-listen", false, AppModeKind::CheckChatListen },
    { u"--check-market-cache", false, AppModeKind::CheckMarketCache },
    { u"--check-chat-typing", false, AppModeKind::CheckChatTyping },
    { u"--check-profile-typing", false, AppModeKind::CheckProfileTyping },
    { u"--check-market-typing", false, AppModeKind::CheckMarketTyping },
    { u"--check-board-pan", false, AppModeKind::CheckBoardPan },
    { u"--check-board-back", false, AppModeKind::CheckBoardBack },
    { u"--check-board-hits", false, AppModeKind::CheckBoardHits },
    { u"--check-board", false, AppModeKind::CheckBoard },
};

std::optional<AppMode> appModeFromTable(std::span<const AppModeTableRow> rows, const QStringList &arguments)
{
    if (arguments.size() != 3)
        return std::nullopt;
    const QString &flag = arguments.at(1);
    for (const AppModeTableRow &row : rows) {
        if (row.prefix ? flag.startsWith(row.flag) : flag == row.flag)
            return AppMode {
                .kind = row.kind, .output = arguments.at(2), .flag = row.prefix ? flag.mid(row.flag.size()) : QString()
            };
    }
    return std::nullopt;
}

// Flags some mode or the launch answers, whatever count of arguments follows them: a known
// flag with the wrong count launches, as it always has; only a flag nobody answers is a
// mistake.
constexpr QStringView appModeOwnFlags[] = {
    u"--cloud-capability",
    u"--larkwell-commands-v2",
    u"--cloud",
    u"--larkwell",
    u"--help",
    u"--render-account-menu",
    u"--import-provider",
    u"--check-cloud-dictation",
    u"--refresh-login-item",
    u"--export-branding",
    u"--check-permissions",
    u"--render-dmg-background",
    u"--sample-board",
    u"--workspace-preview",
    u"--check-window",
    u"--menu-bar-only",
    u"--settings",
};

bool appModeKnowsFlag(const QString &program, const QString &flag)
{
    const auto inTable = [&flag](std::span<const AppModeTableRow> rows) {
        return std::any_of(rows.begin(), rows.end(),
            [&flag](const AppModeTableRow &row) { return row.prefix ? flag.startsWith(row.flag) : flag == row.flag; });
    };
    return std::find(std::begin(appModeOwnFlags), std::end(appModeOwnFlags), flag) != std::end(appModeOwnFlags)
        || inTable(appModeDictationChecks) || inTable(appModeChecksAfterPermissions)
        || inTable(appModeChecksAfterLanes) || flag.startsWith(u"--render-settings-pane"_s)
        || flag.startsWith(ShellRender::platformFlag) || flag.startsWith(ShellRender::workspaceFlag)
        || AppMode::previewFlags().contains(flag) || RenderLane::claiming({ program, flag, u"x"_s }).has_value();
}

} // namespace

QStringList AppMode::argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

const QStringList &AppMode::previewFlags()
{
    static const QStringList all {
        u"--render-updates"_s,
        u"--render-updates-dark"_s,
        u"--render-preview"_s,
        u"--render-writing"_s,
        u"--render-lid-warning"_s,
        u"--render-dark"_s,
        u"--render-writing-dark"_s,
        u"--render-markdown"_s,
        u"--render-overlay-light"_s,
        u"--render-overlay-dark"_s,
        u"--render-overlay-system"_s,
        u"--render-live-overlay-dark"_s,
        u"--render-live-overlay-light"_s,
    };
    return all;
}

AppMode AppMode::decide(const QStringList &arguments)
{
    // First match wins, and each test reads the vector as given: no option parsing.
    if (arguments.size() >= 2 && arguments.at(1) == u"--cloud-capability"_s)
        return { AppModeKind::CloudCapability };
    if (arguments.size() >= 2 && arguments.at(1) == u"--larkwell-commands-v2"_s)
        return { AppModeKind::CommandsCapability };
    // The command-line tool, from the command shim ("--larkwell", the folder, the words) or
    // the older pod commands ("--cloud", one word, an optional folder; anything after that is
    // ignored). Either flag alone is no tool run.
    if (arguments.size() >= 3 && arguments.at(1) == u"--cloud"_s) {
        const QString word = arguments.at(2);
        return { .kind = AppModeKind::CommandLine,
            .toolArguments = word == u"fetch"_s ? QStringList { word } : QStringList { u"cloud"_s, word },
            .folder = arguments.size() >= 4 ? arguments.at(3) : QString() };
    }
    if (arguments.size() >= 3 && arguments.at(1) == u"--larkwell"_s)
        return { .kind = AppModeKind::CommandLine, .toolArguments = arguments.mid(3), .folder = arguments.at(2) };
    if (arguments.size() == 2 && (arguments.at(1) == u"--help"_s || arguments.at(1) == u"-h"_s))
        return { AppModeKind::Help };
    // The desktop starts "larkwell %u" for the sign-in callback scheme.
    const QString callbackPrefix = LarkwellAccount::callbackScheme.toString() + u':';
    if (arguments.size() == 2 && arguments.at(1).startsWith(callbackPrefix, Qt::CaseInsensitive))
        return { .kind = AppModeKind::SignInCallback, .callback = arguments.at(1) };
    if (arguments.size() >= 2 && arguments.at(1) == u"--render-account-menu"_s) {
        if (arguments.size() != 4)
            return { .kind = AppModeKind::UsageError,
                .problem = u"--render-account-menu takes a state and a PNG file."_s };
        const std::optional<AccountMenuSample> sample = AccountMenuSamples::named(arguments.at(2));
        if (!sample)
            return { .kind = AppModeKind::UsageError,
                .problem = u"Unknown account menu state \""_s + arguments.at(2) + u"\"; use one of "_s
                    + AccountMenuSamples::names().join(u", "_s) + u'.' };
        return { .kind = AppModeKind::RenderAccountMenu, .sample = *sample, .output = arguments.at(3) };
    }
    if (arguments.size() >= 2 && arguments.at(1) == u"--import-provider"_s) {
        if (arguments.size() != 4 || arguments.at(2).isEmpty() || arguments.at(3).isEmpty())
            return { .kind = AppModeKind::UsageError,
                .problem = u"--import-provider takes a runtime id and a report file."_s };
        return { .kind = AppModeKind::ImportProvider, .output = arguments.at(3), .runtime = arguments.at(2) };
    }
    const qsizetype count = arguments.size();
    // The sound file, the service address and the report, exactly.
    if (count == 5 && arguments.at(1) == u"--check-cloud-dictation"_s)
        return { .kind = AppModeKind::CheckCloudDictation, .output = arguments.at(4), .audio = arguments.at(2),
            .address = arguments.at(3) };
    if (std::optional<AppMode> row = appModeFromTable(appModeDictationChecks, arguments))
        return *row;
    if (count == 3 && arguments.at(1) == u"--refresh-login-item"_s)
        return { .kind = AppModeKind::RefreshLoginItem, .output = arguments.at(2) };
    if (count >= 2 && arguments.at(1) == u"--export-branding"_s) {
        // An empty folder would export into whatever folder the script happened to be in.
        if (count < 3 || arguments.at(2).isEmpty())
            return { .kind = AppModeKind::UsageError, .problem = u"--export-branding takes a folder."_s };
        return { .kind = AppModeKind::ExportBranding, .output = arguments.at(2) };
    }
    if ((count == 2 || count == 3) && arguments.at(1) == u"--check-permissions"_s)
        return { .kind = AppModeKind::CheckPermissions, .output = count == 3 ? arguments.at(2) : QString() };
    if (std::optional<AppMode> row = appModeFromTable(appModeChecksAfterPermissions, arguments))
        return *row;
    // A tour render with anything but its file is a mistake worth saying, not a launch.
    if (count >= 2 && arguments.at(1).startsWith(appModeTourPrefix))
        return { .kind = AppModeKind::UsageError, .problem = u"--render-tour-SPEC takes a PNG or GIF file."_s };
    if (count == 4 && arguments.at(1).startsWith(u"--render-settings-pane"_s))
        return { .kind = AppModeKind::RenderSettingsPane,
            .output = arguments.at(3),
            .flag = arguments.at(1),
            .width = arguments.at(2) };

    // The delegated renders: the disk-image background first, then each lane in its order.
    // Only the exact form applies; any other count goes on to the other modes.
    if (count == 3 && arguments.at(1) == u"--render-dmg-background"_s)
        return { .kind = AppModeKind::RenderDMGBackground, .output = arguments.at(2) };
    if (std::optional<QString> lane = RenderLane::claiming(arguments))
        return { .kind = AppModeKind::LaneRender, .lane = *lane };
    if (std::optional<AppMode> row = appModeFromTable(appModeChecksAfterLanes, arguments))
        return *row;
    // Its options ("--dark", "--fresh") may follow in any number and order.
    if (count >= 2 && arguments.at(1) == u"--sample-board"_s)
        return { .kind = AppModeKind::SampleBoard };

    // The whole window over sample data, then the fixed previews: exactly the flag and its
    // file, tested after every other mode; any other count launches.
    if (count == 3
        && (arguments.at(1).startsWith(ShellRender::platformFlag) || arguments.at(1).startsWith(ShellRender::workspaceFlag)))
        return { .kind = AppModeKind::RenderShell, .output = arguments.at(2), .flag = arguments.at(1) };
    if (count == 3 && previewFlags().contains(arguments.at(1)))
        return { .kind = AppModeKind::RenderPreview, .output = arguments.at(2), .flag = arguments.at(1) };

    // A normal launch: the flags it honours may stand anywhere after the program. A mistyped
    // flag says so instead of starting the whole application silently; single-dash options
    // are Qt's own ("-platform", "-style") and words without dashes are the desktop's.
    const QStringList flags = arguments.mid(1);
    for (const QString &flag : flags) {
        if (flag.startsWith(u"--"_s) && !appModeKnowsFlag(arguments.value(0), flag))
            return { .kind = AppModeKind::UsageError, .problem = u"Unknown option "_s + flag + u'.' };
    }
    const bool preview = flags.contains(u"--workspace-preview"_s);
    const bool windowCheck = flags.contains(u"--check-window"_s);
    AppMode mode { AppModeKind::Application };
    mode.launch = {
        .activateServices = !preview && !windowCheck,
        .activateShortcuts = !windowCheck,
        .prepareLaunch = !windowCheck,
        .menuBarOnly = flags.contains(u"--menu-bar-only"_s),
        .openSettings = flags.contains(u"--settings"_s),
        .windowCheckReport = count == 3 && arguments.at(1) == u"--check-window"_s ? arguments.at(2) : QString(),
        .signedOutScreen = !preview && !windowCheck,
    };
    return mode;
}

} // namespace quenby
