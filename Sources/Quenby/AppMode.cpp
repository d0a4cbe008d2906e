#include "AppMode.h"

#include "Account/LarkwellAccount.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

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
    if (count == 3 && arguments.at(1) == u"--refresh-login-item"_s)
        return { .kind = AppModeKind::RefreshLoginItem, .output = arguments.at(2) };
    if (count == 3 && arguments.at(1) == u"--check-capture-start"_s)
        return { .kind = AppModeKind::CheckCaptureStart, .output = arguments.at(2) };
    if ((count == 2 || count == 3) && arguments.at(1) == u"--check-permissions"_s)
        return { .kind = AppModeKind::CheckPermissions, .output = count == 3 ? arguments.at(2) : QString() };
    if (count == 3 && arguments.at(1) == u"--check-login-item"_s)
        return { .kind = AppModeKind::CheckLoginItem, .output = arguments.at(2) };
    if (count == 3 && arguments.at(1) == u"--generate-icons"_s)
        return { .kind = AppModeKind::GenerateIcons, .output = arguments.at(2) };
    if (count >= 2 && arguments.at(1) == u"--export-branding"_s) {
        // An empty folder would export into whatever folder the script happened to be in.
        if (count < 3 || arguments.at(2).isEmpty())
            return { .kind = AppModeKind::UsageError, .problem = u"--export-branding takes a folder."_s };
        return { .kind = AppModeKind::ExportBranding, .output = arguments.at(2) };
    }
    // Only the exact form applies; any other count goes on to the other modes.
    if (count == 3 && arguments.at(1) == u"--render-dmg-background"_s)
        return { .kind = AppModeKind::RenderDMGBackground, .output = arguments.at(2) };

    // "--render-tour-" directly followed by what to draw, then the file.
    constexpr QStringView tourRender = u"--render-tour-";
    if (count >= 2 && arguments.at(1).startsWith(tourRender)) {
        if (count != 3)
            return { .kind = AppModeKind::UsageError, .problem = u"--render-tour-SPEC takes a PNG or GIF file."_s };
        return {
            .kind = AppModeKind::RenderTour, .output = arguments.at(2), .flag = arguments.at(1).mid(tourRender.size())
        };
    }
    if (count == 4 && arguments.at(1).startsWith(u"--render-settings-pane"_s))
        return { .kind = AppModeKind::RenderSettingsPane,
            .output = arguments.at(3),
            .flag = arguments.at(1),
            .width = arguments.at(2) };
    // Exactly the flag and its file, tested after every other mode; any other count launches.
    if (count == 3 && previewFlags().contains(arguments.at(1)))
        return { .kind = AppModeKind::RenderPreview, .output = arguments.at(2), .flag = arguments.at(1) };

    // A normal launch: the flags it honours may stand anywhere after the program.
    const QStringList flags = arguments.mid(1);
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
