/*
 * Turns a command-line flag and a file path into a picture of a single view or of a whole sample
 * window. render() tries the lane request first, then the three-argument piece form.
 * thisMacPiece() builds the sample models and the view, and thisMacSnapshot() or thisMacWindow()
 * captures them. Both of those end in thisMacWrite(), which ends the process on failure, while the
 * lane path returns false instead. Views and shells get raw pointers to the models, so the models
 * have to outlive them.
 */
#include "Shell/ThisMac/Renders/ThisMacRenders.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/AppSection.h"
#include "Shell/Credentials/AddCredentialSheet.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/ShellGround.h"
#include "Shell/ThisMac/DialogFolderPicker.h"
#include "Shell/ThisMac/FolderConfirmView.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"

#include <QDir>
#include <QPalette>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::ThisMacRenders {

namespace {

// The single views load nothing: a shorter settle than the window's.
constexpr std::chrono::milliseconds thisMacPieceSettle { 500 };
constexpr std::chrono::milliseconds thisMacWindowSettle { 600 };
constexpr QSizeF thisMacWindowSize { 1440, 900 };

// The account's plan on the lane's window, and on the flags' whole windows.
constexpr QStringView thisMacLanePlan = u"{\"plan\":\"pro\",\"credits\":{\"left\":0.64}}";
constexpr QByteArrayView thisMacShellPlan = R"({"plan":"pro","cloud":{"usedHours":18,"grantedHours":100}})";

// Ends the process with status 1, so callers need no path for going on after a failure.
[[noreturn]] void thisMacFail(const QString &reason)
{
    std::fputs((failurePrefix + reason + u'\n').toUtf8().constData(), stderr);
    // _exit() does not flush stdio, so the reason is pushed out first.
    std::fflush(stderr);
    // Nothing of the half-made render is worth tearing down: the exit is immediate.
    ::_exit(1);
}

void thisMacWrite(const QImage &picture, const QString &path)
{
    const std::optional<QByteArray> png = LaunchRender::encode(picture);
    if (!png)
        thisMacFail(u"no image"_s);
    // save() gives a reason when it fails and nothing when it succeeds.
    if (const std::optional<QString> reason = LaunchRender::save(*png, path))
        thisMacFail(*reason);
}

// One piece drawn alone at its fitting size, in the flag's look.
void thisMacSnapshot(QWidget &view, bool dark, const QString &path)
{
    // Both guards last until the function returns, so they cover the whole capture.
    const ScopedAppearance appearance(dark ? Appearance::dark : Appearance::light);
    const KitMotion::Pin still(false);
    const QImage picture = LaunchRender::image(view, std::nullopt, thisMacPieceSettle);
    view.hide();
    thisMacWrite(picture, path);
}

// The caller gives up the raw content pointer and keeps just the ground.
std::unique_ptr<QWidget> thisMacOnGround(QWidget *content)
{
    auto ground = std::make_unique<ShellGround>();
    KitLayout::Column({ content }).attachTo(ground.get());
    return ground;
}

void thisMacWindow(
    bool dark, const AppSection &section, PlatformModel &platform, ThisMacModel &thisMac, const QString &path)
{
    SampleShell sample({ .dark = dark,
        .section = section,
        .platform = &platform,
        .thisMac = &thisMac,
        .plan = thisMacShellPlan.toByteArray(),
        .permissions = true });
    const QImage picture = LaunchRender::image(sample.view(), thisMacWindowSize, thisMacWindowSettle);
    sample.view().hide();
    // A failed write exits here, so finish() runs only after the picture is saved.
    thisMacWrite(picture, path);
    sample.finish();
}

// The lists for Fleet::commands are given but empty, unlike the std::nullopt that laneScene()
// passes for both.
std::unique_ptr<PlatformModel> thisMacFleetPlatform(const QString &flag)
{
    switch (fleetOf(flag)) {
    case Fleet::devices:
        return ThisMacSamples::platform(ThisMacSamples::fleetAgents(), ThisMacSamples::fleet());
    case Fleet::commands:
        return ThisMacSamples::platform(QList<PlatformAgent>(), QList<PlatformDevice>());
    case Fleet::general:
        break;
    }
    return PlatformSamples::model(std::nullopt);
}

void thisMacPiece(Piece piece, const QString &flag, const QString &path)
{
    // "dark" counts wherever it stands in the flag, not just at its end.
    const bool dark = flag.contains(u"dark"_s);
    switch (piece) {
    case Piece::folderConfirm: {
        const ScopedAppearance appearance(dark ? Appearance::dark : Appearance::light);
        // The path lies under the home folder and `home` is left empty, so the view falls back to
        // the same QDir::homePath() and the question can shorten the path to "~/Projects/notes".
        FolderConfirmView view({ .path = QDir::homePath() + u"/Projects/notes"_s, .use = [] {}, .cancel = [] {} });
        thisMacSnapshot(view, dark, path);
        return;
    }
    case Piece::folder: {
        // Set before the view is built because the palette below reads theme colours at once; the
        // guard inside thisMacSnapshot() would come too late for them.
        const ScopedAppearance appearance(dark ? Appearance::dark : Appearance::light);
        std::unique_ptr<QWidget> view(DialogFolderPicker::accessory(true, nullptr));
        // Opaque, on the window's ground, as it sits under the folder list.
        QPalette palette = view->palette();
        palette.setColor(QPalette::Window, WorkspaceTheme::background());
        palette.setColor(QPalette::WindowText, WorkspaceTheme::text());
        // The accessory's note draws with the PlaceholderText role, so it takes its colour from
        // here.
        palette.setColor(QPalette::PlaceholderText, WorkspaceTheme::secondary());
        view->setPalette(palette);
        view->setAutoFillBackground(true);
        thisMacSnapshot(*view, dark, path);
        return;
    }
    case Piece::credentialsLocalAdd: {
        const ScopedAppearance appearance(dark ? Appearance::dark : Appearance::light);
        // Declared before the view, so it is destroyed after the sheet that points to it.
        const std::unique_ptr<PlatformModel> platform = ThisMacSamples::credentialsModel();
        const std::unique_ptr<QWidget> view = thisMacOnGround(new AddCredentialSheet({ .platform = platform.get(),
            .onThisMac = true,
            .done = [](std::optional<QString>) {},
            .inPage = false,
            .local = true }));
        thisMacSnapshot(*view, dark, path);
        return;
    }
    // The whole-window pieces pass `dark` to SampleShell, so no appearance guard is set in this
    // case or the next.
    case Piece::credentialsLocal: {
        const std::unique_ptr<PlatformModel> platform = ThisMacSamples::credentialsModel();
        const std::unique_ptr<ThisMacModel> thisMac = ThisMacSamples::credentialsThisMac();
        thisMacWindow(dark, AppSection::of(AppSection::Page::credentials), *platform, *thisMac, path);
        return;
    }
    case Piece::thisMac: {
        // The same flag picks both models, so the devices and the page's own state belong to one
        // scene.
        const std::unique_ptr<PlatformModel> platform = thisMacFleetPlatform(flag);
        const std::unique_ptr<ThisMacModel> thisMac = ThisMacSamples::model(flag);
        thisMacWindow(dark, AppSection::of(AppSection::Page::thisMac), *platform, *thisMac, path);
        return;
    }
    }
}

} // namespace

std::optional<Piece> pieceOf(const QString &flag)
{
    // The first matching row wins, so a prefix that begins another row's longer prefix has to come
    // after it in the table.
    for (const PieceFlag &row : pieceFlags) {
        if (flag.startsWith(row.prefix))
            return row.piece;
    }
    return std::nullopt;
}

Fleet fleetOf(const QString &flag)
{
    // Tested first, so a flag holding both "-devices" and "-commands" gives Fleet::devices.
    if (flag.contains(u"-devices"_s))
        return Fleet::devices;
    if (flag.contains(u"-commands"_s))
        return Fleet::commands;
    return Fleet::general;
}

LaneScene::LaneScene() = default;
// Moving hands over the pointers and leaves the models where they are, so the shell's raw pointers
// to them stay valid.
LaneScene::LaneScene(LaneScene &&) noexcept = default;
LaneScene::~LaneScene()
{
    // The shell points to the scene's platform and thisMac, so it goes first, whatever order the
    // members are declared in.
    shell.reset();
}

LaneScene laneScene(const LaunchRender::Request &request, const QString &flag)
{
    LaneScene scene;
    scene.thisMac = ThisMacSamples::model(flag);
    // Only the scene that asks for it shows the question before leaving the account.
    scene.thisMac->setConfirmingDisconnect(request.state == u"disconnect"_s);
    // The account's agents on this computer and its record, so the Devices row, the agents
    // box and the folders' users count the same three agents.
    scene.platform = ThisMacSamples::platform(std::nullopt, std::nullopt);
    // Built last, since it takes the addresses of both models above.
    scene.shell = std::make_unique<SampleShell>(SampleShell::Inputs { .dark = request.dark,
        .section = AppSection::of(AppSection::Page::thisMac),
        .platform = scene.platform.get(),
        .thisMac = scene.thisMac.get(),
        .plan = thisMacLanePlan.toString().toUtf8(),
        .permissions = true });
    return scene;
}

bool claimsPiece(const QStringList &arguments)
{
    // Expects the program name, the flag and the output path. The size check comes first so that
    // at(1) is never out of range.
    return arguments.size() == 3 && pieceOf(arguments.at(1)).has_value();
}

bool render(const QStringList &arguments)
{
    if (const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString())) {
        LaneScene scene = laneScene(*request, arguments.at(1));
        const bool written
            = LaunchRender::write(scene.shell->view(), *request, LaunchRender::window(), LaunchRender::windowSettle);
        // Runs whether or not the write succeeded; the result is kept until the shell has
        // finished.
        scene.shell->finish();
        return written;
    }
    // Here false means the arguments are not for this renderer and nothing was drawn.
    if (!claimsPiece(arguments))
        return false;
    const QString &flag = arguments.at(1);
    // claimsPiece() has already found a piece for this flag, so the optional holds a value. A
    // relative path is resolved against the current directory, and an absolute one is kept.
    thisMacPiece(*pieceOf(flag), flag, QDir::current().absoluteFilePath(arguments.at(2)));
    return true;
}

} // namespace quenby::ThisMacRenders
