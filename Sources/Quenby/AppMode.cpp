#include "AppMode.h"

#include "Account/LarkwellAccount.h"
#include "Renders/RenderLane.h"
#include "Shell/Renders/LaunchRenderRequest.h"
#include "Shell/Renders/ShellRender.h"

#include <algorithm>
#include <iterator>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Where a flag stands in the usage text.
enum class AppModeUsageSection {
    launch, // the desktop application's own flags
    command, // answers and jobs that draw nothing
    check, // self-checks
    render, // renders
};

// One check or job the start runs for exactly the flag and one file. A prefix row hands the
// rest of the flag on (what to draw); the others hand on the file alone.
struct AppModeTableRow
{
    QStringView flag;
    bool prefix = false;
    AppModeKind kind = AppModeKind::Application;
    // For the usage text: what follows the flag, what the run does, and where it stands.
    QStringView takes = u" FILE";
    QStringView does = {};
    AppModeUsageSection section = AppModeUsageSection::check;
};

constexpr QStringView appModeTourPrefix = u"--render-tour-";

// The dictation self-checks, each with its one report file (the fixture: its exchange
// folder), tested before the login-item refresh.
constexpr AppModeTableRow appModeDictationChecks[] = {
    { u"--check-dictation-availability", false, AppModeKind::CheckDictationAvailability, u" FILE",
        u"the dictation shortcut's binding rules" },
    { u"--check-input-startup", false, AppModeKind::CheckInputStartup, u" FILE",
        u"the capture's start to its first audio, three trials" },
    { u"--check-capture-latency", false, AppModeKind::CheckCaptureLatency, u" FILE",
        u"the sound server's start to its first audio" },
    { u"--check-interaction", false, AppModeKind::CheckInteraction, u" FILE",
        u"paste and shortcuts against the fixture window" },
    { u"--interaction-fixture", false, AppModeKind::InteractionFixture, u" FOLDER",
        u"the fixture window the interaction check drives, talking through FOLDER" },
};

// Tested after the permission report, in this order.
constexpr AppModeTableRow appModeChecksAfterPermissions[] = {
    { u"--check-login-item", false, AppModeKind::CheckLoginItem, u" FILE",
        u"register the application's login item and take it away again" },
    { u"--check-capture-start", false, AppModeKind::CheckCaptureStart, u" FILE", u"time the default microphone's start" },
    { u"--generate-icons", false, AppModeKind::GenerateIcons, u" FOLDER", u"write the application's icon set",
        AppModeUsageSection::command },
    { appModeTourPrefix, true, AppModeKind::RenderTour, u"SPEC FILE",
        u"draw the first-run sheet: a step (welcome, around, dictation, finish; add -replay, -on, -light), "
        u"opening-MS for a moment of the opening, or opening-gif",
        AppModeUsageSection::render },
    { u"--check-shell", false, AppModeKind::CheckShell, u" FILE", u"the window shell's widths, typing and settings" },
};

// Tested after every render lane has declined the run: the interface checks of the chat, the
// market, the profiles and the board, and the chat's Latest pill render, in this order.
constexpr AppModeTableRow appModeChecksAfterLanes[] = {
    { u"--render-chat-latest", false, AppModeKind::RenderChatLatest, u" FOLDER",
        u"draw the chat's Latest pill in its four states into FOLDER", AppModeUsageSection::render },
    { u"--check-chat-scroll", false, AppModeKind::CheckChatScroll, u" FILE",
        u"the chat's scrolling, sending and clicks in its padding" },
    { u"--check-chat-smooth", false, AppModeKind::CheckChatSmooth, u" FILE",
        u"the chat's frame times on the agent page, with the build type and the machine's load" },
    { u"--check-chat-listen", false, AppModeKind::CheckChatListen, u" FILE",
        u"the reply box's own dictation on the agent page and on a card" },
    { u"--check-market-cache", false, AppModeKind::CheckMarketCache, u" FILE",
        u"the marketplace store as its pages use it" },
    { u"--check-chat-typing", false, AppModeKind::CheckChatTyping, u" FILE",
        u"a burst of keys into the reply box lands whole" },
    { u"--check-profile-typing", false, AppModeKind::CheckProfileTyping, u" FILE",
        u"typing into the profile and team editors" },
    { u"--check-market-typing", false, AppModeKind::CheckMarketTyping, u" FILE",
        u"typing into the marketplace searches under slow answers" },
    { u"--check-board-pan", false, AppModeKind::CheckBoardPan, u" FILE", u"time a pan of the sample board" },
    { u"--check-board-back", false, AppModeKind::CheckBoardBack, u" FILE",
        u"the sample board kept as it was left across an agent's page" },
    { u"--check-board-hits", false, AppModeKind::CheckBoardHits, u" FILE",
        u"clicks, drags and Esc on the sample board reach their targets" },
    { u"--check-board", false, AppModeKind::CheckBoard, u" FILE", u"the board in the off-screen window" },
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

// Flags some mode or the launch answers, each with its words for the usage text, in the text's
// order. A mode's flag given in any other form than its own (a word short, a word over, after
// another flag) is a mistake said aloud: run as a launch it would hand off to a running copy,
// or open the window, having done nothing it was asked.
struct AppModeOwnFlag
{
    QStringView flag;
    QStringView takes;
    QStringView does;
    AppModeUsageSection section = AppModeUsageSection::command;
};

constexpr QStringView appModeAccountMenuFlag = u"--render-account-menu";

constexpr AppModeOwnFlag appModeOwnFlags[] = {
    { u"--menu-bar-only", {}, u"start in the tray", AppModeUsageSection::launch },
    { u"--settings", {}, u"open the window on its settings", AppModeUsageSection::launch },
    { u"--request-accessibility", {}, u"ask for what dictation needs to paste and use mouse shortcuts",
        AppModeUsageSection::launch },
    { u"--workspace-preview", {}, u"start without updates or dictation", AppModeUsageSection::launch },
    { u"--check-window", u" FILE",
        u"the window's self-check (the settings in the window, the tray after it closes) in place of the launch",
        AppModeUsageSection::check },
    { u"--larkwell", u" FOLDER [VERB...]",
        u"the larkwell command (ls, run, move, presync, attach, help) run in FOLDER; the installed shim calls this" },
    { u"--cloud", u" WORD [FOLDER]", u"the older pod commands: one WORD run in FOLDER" },
    { u"--help", {}, u"show this text (also -h)" },
    { u"--cloud-capability", {}, u"print the cloud capability and exit" },
    { u"--larkwell-commands-v2", {}, u"print the command-line capability and exit" },
    { appModeAccountMenuFlag, u" STATE FILE", u"draw the account menu to a PNG file; STATE is one of",
        AppModeUsageSection::render },
    { u"--import-provider", u" RUNTIME FILE",
        u"import the runtime's own setup into the home it runs with and write the import report to FILE" },
    { u"--check-permissions", u" [FILE]",
        u"report what this display and computer give dictation, to FILE or standard output; it judges "
        u"nothing, so it exits 0 whenever the report is written" },
    { u"--refresh-login-item", u" FILE", u"move an enabled login item to this copy" },
    { u"--check-cloud-dictation", u" AUDIO ADDRESS FILE",
        u"stream the sound file AUDIO to the dictation service at ADDRESS", AppModeUsageSection::check },
    { u"--export-branding", u" FOLDER", u"write the brand assets (icons, mark, wordmark, card)" },
    { u"--render-dmg-background", u" FILE", u"draw the installer window's background to a TIFF file",
        AppModeUsageSection::render },
    { u"--render-list", {},
        u"print every scene the renders draw, one a line: the PNG file's name and the arguments before its path, "
        u"separated by tabs, then the pairs drawn alike (scripts/render-all draws them)",
        AppModeUsageSection::render },
    { u"--sample-board", u" [--dark] [--fresh]",
        u"open a window on sample boards to try by hand; no account needed, nothing is sent, board writes are "
        u"printed; --fresh leaves the conversations unseeded" },
};

// Flags that begin a family, the rest of the flag naming what to draw.
struct AppModeFlagFamily
{
    QStringView prefix;
    QStringView usage;
    QStringView does;
};

constexpr QStringView appModeSettingsPanePrefix = u"--render-settings-pane";

const AppModeFlagFamily appModeFlagFamilies[] = {
    { appModeSettingsPanePrefix, u"--render-settings-pane[-TAB-][light] WIDTH FILE",
        u"draw the settings at WIDTH points to a PNG file; TAB as general, terminal, shortcut, dictation, privacy "
        u"or updates" },
    { ShellRender::platformFlag, u"--render-shell-platform[-WORDS] FILE",
        u"draw the whole window over sample data to a PNG file; WORDS as platform-agents, platform-agent-, "
        u"platform-needs, platform-merge[-move], dark or light, compact, -rail, and This Computer's pieces" },
    { ShellRender::workspaceFlag, u"--render-workspace[-WORDS] FILE",
        u"draw the workspace window, which has no platform, to a PNG file; WORDS as light, compact, "
        u"settings[-TAB-], profile, -rail, -peek or -railhover" },
};

// The form a flag decide() answers is given in, as the usage text writes it; empty for the
// launch's own switches, which stand anywhere and alone; none for a flag nobody answers.
std::optional<QString> appModeFormOf(const QString &program, const QString &flag)
{
    const QString call = u"larkwell "_s;
    for (const AppModeOwnFlag &own : appModeOwnFlags) {
        if (flag == own.flag)
            return own.section == AppModeUsageSection::launch ? QString() : call + own.flag + own.takes;
    }
    for (const std::span<const AppModeTableRow> rows : { std::span<const AppModeTableRow>(appModeDictationChecks),
             std::span<const AppModeTableRow>(appModeChecksAfterPermissions),
             std::span<const AppModeTableRow>(appModeChecksAfterLanes) }) {
        for (const AppModeTableRow &row : rows) {
            if (row.prefix ? flag.startsWith(row.flag) : flag == row.flag)
                return call + row.flag + row.takes;
        }
    }
    for (const AppModeFlagFamily &family : appModeFlagFamilies) {
        if (flag.startsWith(family.prefix))
            return call + family.usage;
    }
    if (AppMode::previewFlags().contains(flag))
        return call + flag + u" FILE"_s;
    if (RenderLane::claiming({ program, flag, u"x"_s }))
        return call + LaunchRender::flagPrefix + u"LANE[-SCENE]-light|dark FILE"_s;
    return std::nullopt;
}

// `text` from column `indent`, broken between words so no line passes `width` columns.
QString appModeWrapped(const QString &text, qsizetype indent, qsizetype width)
{
    QString wrapped;
    qsizetype column = indent;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (column > indent && column + 1 + word.size() > width) {
            wrapped += u'\n' + QString(indent, u' ');
            column = indent;
        } else if (column > indent) {
            wrapped += u' ';
            ++column;
        }
        wrapped += word;
        column += word.size();
    }
    return wrapped;
}

constexpr qsizetype appModeUsageIndent = 32;
constexpr qsizetype appModeUsageWidth = 96;

// One entry of the usage text: the call, then what it does beside it or under it.
QString appModeUsageEntry(const QString &call, const QString &does)
{
    QString entry = u"  "_s + call;
    if (does.isEmpty())
        return entry + u'\n';
    if (entry.size() < appModeUsageIndent)
        entry += QString(appModeUsageIndent - entry.size(), u' ');
    else
        entry += u'\n' + QString(appModeUsageIndent, u' ');
    return entry + appModeWrapped(does, appModeUsageIndent, appModeUsageWidth) + u'\n';
}

// Every entry of `section`, the own flags first, then the tables' rows in the order decided.
QString appModeSectionUsage(AppModeUsageSection section)
{
    QString text;
    for (const AppModeOwnFlag &row : appModeOwnFlags) {
        if (row.section != section)
            continue;
        QString does = row.does.toString();
        if (row.flag == appModeAccountMenuFlag)
            does += u' ' + AccountMenuSamples::names().join(u", "_s);
        text += appModeUsageEntry(u"larkwell "_s + row.flag + row.takes, does);
    }
    for (const std::span<const AppModeTableRow> rows : { std::span<const AppModeTableRow>(appModeDictationChecks),
             std::span<const AppModeTableRow>(appModeChecksAfterPermissions),
             std::span<const AppModeTableRow>(appModeChecksAfterLanes) }) {
        for (const AppModeTableRow &row : rows) {
            if (row.section == section)
                text += appModeUsageEntry(u"larkwell "_s + row.flag + row.takes, row.does.toString());
        }
    }
    return text;
}

} // namespace

QList<AppMode::AcceptedFlag> AppMode::acceptedFlags()
{
    QList<AcceptedFlag> accepted;
    for (const AppModeOwnFlag &own : appModeOwnFlags)
        accepted.append({ own.flag.toString(), false });
    for (const std::span<const AppModeTableRow> rows : { std::span<const AppModeTableRow>(appModeDictationChecks),
             std::span<const AppModeTableRow>(appModeChecksAfterPermissions),
             std::span<const AppModeTableRow>(appModeChecksAfterLanes) }) {
        for (const AppModeTableRow &row : rows)
            accepted.append({ row.flag.toString(), row.prefix });
    }
    for (const AppModeFlagFamily &family : appModeFlagFamilies)
        accepted.append({ family.prefix.toString(), true });
    for (const QString &preview : previewFlags())
        accepted.append({ preview, false });
    return accepted;
}

QString AppMode::usage()
{
    QString text = u"Larkwell: a desktop home for AI coding agents.\n\nUsage:\n"_s;
    text += appModeUsageEntry(u"larkwell"_s, u"start the desktop application; with any of these:"_s);
    text += appModeSectionUsage(AppModeUsageSection::launch);
    text += u"\nThe command line and jobs:\n"_s;
    text += appModeSectionUsage(AppModeUsageSection::command);
    text += u"\nSelf-checks (each runs on its own and writes a JSON report; a check exits 0 only on a pass):\n"_s;
    text += appModeSectionUsage(AppModeUsageSection::check);
    text += u"\nRenders (each draws sample data off-screen):\n"_s;
    text += appModeSectionUsage(AppModeUsageSection::render);
    for (const AppModeFlagFamily &family : appModeFlagFamilies)
        text += appModeUsageEntry(u"larkwell "_s + family.usage, family.does.toString());
    text += appModeUsageEntry(u"larkwell PREVIEW FILE"_s,
        u"draw a fixed preview to a PNG file; PREVIEW is one of "_s + previewFlags().join(u", "_s));
    text += appModeUsageEntry(u"larkwell "_s + LaunchRender::flagPrefix + u"LANE[-SCENE]-light|dark FILE"_s,
        u"draw one scene of a view to a PNG file; LANE as one of these, SCENE as scripts/render-all names them:"_s);
    for (const RenderLane &lane : RenderLane::inOrder()) {
        const QString call = lane.word == lane.name ? lane.name : lane.word + u" (lane "_s + lane.name + u')';
        text += appModeUsageEntry(u"  "_s + call, lane.shows);
    }
    return text;
}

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
    // ignored). Either flag alone is no tool run, and is refused with the launch's flags.
    if (arguments.size() >= 3 && arguments.at(1) == u"--cloud"_s) {
        const QString word = arguments.at(2);
        return { .kind = AppModeKind::CommandLine,
            .toolArguments = word == u"fetch"_s ? QStringList { word } : QStringList { u"cloud"_s, word },
            .folder = arguments.size() >= 4 ? arguments.at(3) : QString() };
    }
    if (arguments.size() >= 3 && arguments.at(1) == u"--larkwell"_s)
        return { .kind = AppModeKind::CommandLine, .toolArguments = arguments.mid(3), .folder = arguments.at(2) };
    // A verb of the tool typed to the executable itself ("larkwell ls") runs as the tool in the
    // current folder, as the shim would; the desktop never starts the program with one first.
    static const QStringList toolVerbs { u"ls"_s, u"list"_s, u"run"_s, u"move"_s, u"attach"_s, u"presync"_s,
        u"help"_s };
    if (arguments.size() >= 2 && toolVerbs.contains(arguments.at(1)))
        return { .kind = AppModeKind::CommandLine, .toolArguments = arguments.mid(1) };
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
    if (count == 4 && arguments.at(1).startsWith(appModeSettingsPanePrefix))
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
    if (count == 2 && arguments.at(1) == u"--render-list"_s)
        return { AppModeKind::RenderList };
    // Its options ("--dark", "--fresh") may follow in any number and order.
    if (count >= 2 && arguments.at(1) == u"--sample-board"_s)
        return { .kind = AppModeKind::SampleBoard };

    // The whole window over sample data, then the fixed previews: exactly the flag and its
    // file, tested after every other mode; any other count is refused with the launch's flags.
    if (count == 3
        && (arguments.at(1).startsWith(ShellRender::platformFlag) || arguments.at(1).startsWith(ShellRender::workspaceFlag)))
        return { .kind = AppModeKind::RenderShell, .output = arguments.at(2), .flag = arguments.at(1) };
    if (count == 3 && previewFlags().contains(arguments.at(1)))
        return { .kind = AppModeKind::RenderPreview, .output = arguments.at(2), .flag = arguments.at(1) };

    // The window check: exactly its flag and a report, checked beside the window's own start.
    const bool windowCheck = count == 3 && arguments.at(1) == u"--check-window"_s && !arguments.at(2).isEmpty();

    // A normal launch: the flags it honours may stand anywhere after the program. A mistyped
    // flag, or a mode's flag in a form no mode took, says so instead of starting the whole
    // application silently; single-dash options are Qt's own ("-platform", "-style") and
    // words without dashes are the desktop's.
    const QStringList flags = arguments.mid(windowCheck ? 3 : 1);
    for (const QString &flag : flags) {
        if (!flag.startsWith(u"--"_s))
            continue;
        const std::optional<QString> form = appModeFormOf(arguments.value(0), flag);
        if (!form)
            return { .kind = AppModeKind::UsageError, .problem = u"Unknown option "_s + flag + u'.' };
        if (!form->isEmpty())
            return { .kind = AppModeKind::UsageError, .problem = flag + u" is used as: "_s + *form + u'.' };
    }
    const bool preview = flags.contains(u"--workspace-preview"_s);
    AppMode mode { AppModeKind::Application };
    mode.launch = {
        .activateServices = !preview && !windowCheck,
        .activateShortcuts = !windowCheck,
        .prepareLaunch = !windowCheck,
        .menuBarOnly = flags.contains(u"--menu-bar-only"_s),
        .openSettings = flags.contains(u"--settings"_s),
        .requestAccessibility = flags.contains(u"--request-accessibility"_s),
        .windowCheckReport = windowCheck ? arguments.at(2) : QString(),
        .signedOutScreen = !preview && !windowCheck,
    };
    return mode;
}

} // namespace quenby
